// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The real program in a real X window: it starts maximised on the sample lesson with
// the first K word shown, closes through the window manager and on a termination
// signal, and a word table it cannot use ends it with the error box and exit code 1.
#include "XSession.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

namespace {

bool isPaleYellow(QRgb c)
{
    return qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 128;
}

// Points across the bottom of the screen that are the word panel's pale yellow.
int yellowAcross(const QImage &shot)
{
    int yellow = 0;
    for (int px = 20; px < shot.width() - 20; px += 40)
        yellow += isPaleYellow(shot.pixel(px, shot.height() - 12));
    return yellow;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool wordPanelShown(const QImage &shot)
{
    return !shot.isNull() && yellowAcross(shot) > (shot.width() - 40) / 40 * 3 / 4;
}

} // namespace

class TestE2EStartup : public QObject
{
    Q_OBJECT

private slots:
    void startsOnTheSampleLesson()
    {
        PrimerRun primer;
        QVERIFY2(!primer.window.isEmpty(), qPrintable(primer.failure));
        XSession &x = primer.x;
        QVERIFY(primer.area.width() >= x.screenSize().width() - 10);
        QVERIFY(primer.area.height() >= x.screenSize().height() - 60);

        const QImage shot = x.waitForScreen(wordPanelShown);
        shot.save(QDir(QStringLiteral(TAVUKKI_SHOTS)).filePath(QStringLiteral("startup.png")));
        QVERIFY(!shot.isNull());
        // The word panel fills the bottom of the window in pale yellow.
        QVERIFY2(wordPanelShown(shot), qPrintable(QString::number(yellowAcross(shot))));

        // The word shown is the first K word, in capitals.
        QString expected;
        for (const WordRow &row : wordRows(primer.file(QStringLiteral("tavuk.sqlite"))))
            if (expected.isEmpty() && row.kirjain == u"K")
                expected = row.sana;
        QVERIFY(!expected.isEmpty());
        QCOMPARE(primer.word(), expected.toUpper());

        QVERIFY(x.close(primer.window));
        QCOMPARE(x.waitForExit(), 0);
        QVERIFY(QFile::exists(primer.settingsFile()));
    }

    // The window manager's bindings hold from the first key on: no key typed in a new
    // session brings a new keyboard map, which would make openbox let go of alt+F4 while
    // it takes its bindings back.
    void firstKeysKeepTheKeyboardMap_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("primerShown");
        QTest::newRow("a modifier alone") << QStringLiteral("shift") << false;
        QTest::newRow("the close key") << QStringLiteral("alt+F4") << false;
        QTest::newRow("a modifier, the primer shown") << QStringLiteral("shift") << true;
    }
    void firstKeysKeepTheKeyboardMap()
    {
        QFETCH(QString, keys);
        QFETCH(bool, primerShown);
        if (primerShown) {
            PrimerRun primer;
            QVERIFY2(!primer.window.isEmpty(), qPrintable(primer.failure));
            QCOMPARE(primer.x.keymapChangesWhenTyping(keys), 0);
        } else {
            XSession x;
            QVERIFY2(x.ok(), qPrintable(x.error()));
            QCOMPARE(x.keymapChangesWhenTyping(keys), 0);
        }
    }

    // A window manager that fails to open the display (as openbox now and then does on a
    // loaded machine) is started again: without one no alt+F4 closes a window.
    void windowManagerFailingAtFirstIsStartedAgain()
    {
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        QVERIFY(!openbox.isEmpty());
        QTemporaryDir bin;
        const QString fake = QDir(bin.path()).filePath(QStringLiteral("openbox"));
        QFile script(fake);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "if [ ! -e \"$0.failed\" ]; then : > \"$0.failed\"; echo 'cannot open the display' >&2; exit 1; fi\n"
                     "exec '" + openbox.toLocal8Bit() + "' \"$@\"\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.path().toLocal8Bit() + ':' + path);
        XSession x;
        qputenv("PATH", path);
        QVERIFY2(x.ok(), qPrintable(x.error()));
        QVERIFY(QFile::exists(fake + QStringLiteral(".failed")));
        QVERIFY(x.run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                    .contains(u"window id"));
    }

    void terminationSignalClosesNormally()
    {
        PrimerRun primer;
        QVERIFY2(!primer.window.isEmpty(), qPrintable(primer.failure));
        ::kill(pid_t(primer.x.program().processId()), SIGTERM);
        QCOMPARE(primer.x.waitForExit(), 0);
        QVERIFY(QFile::exists(primer.settingsFile()));
    }

    // The players' threads end with the window, whether it is closed by the window manager
    // or by a signal, after a video has played.
    void closesAfterAVideo_data()
    {
        QTest::addColumn<bool>("bySignal");
        QTest::newRow("window manager") << false;
        QTest::newRow("SIGTERM") << true;
    }

    void closesAfterAVideo()
    {
        QFETCH(bool, bySignal);
        PrimerRun primer;
        QVERIFY2(!primer.window.isEmpty(), qPrintable(primer.failure));
        const QString database = primer.file(QStringLiteral("tavuk.sqlite"));
        QString video;
        for (const WordRow &row : wordRows(database))
            if (video.isEmpty() && row.kuva.endsWith(QLatin1String(".avi"), Qt::CaseInsensitive))
                video = row.kuva;
        QVERIFY2(!video.isEmpty(), "the sample lesson has no video");
        wordfile::exec(database, QStringLiteral("update tavuk set Kuva = '%1' where Kirjain = 'A'").arg(video), 10000);
        primer.waitForSound(primer.rowShown().aani);
        QVERIFY(primer.x.activate(primer.window));
        QVERIFY(primer.x.key(QStringLiteral("a")));
        QTRY_VERIFY_WITH_TIMEOUT(primer.rowShown().kirjain == u"A", 10000);
        primer.waitForSound(primer.rowShown().aani);

        if (bySignal) {
            ::kill(pid_t(primer.x.program().processId()), SIGTERM);
        } else {
            QVERIFY(primer.x.activate(primer.window));
            QVERIFY(primer.x.key(QStringLiteral("alt+F4")));
        }
        QCOMPARE(primer.x.waitForExit(10000), 0);
        QVERIFY(readAll(primer.settingsFile()).contains("[Options 1]\r\n"));
    }

    // With a sound server, as on a desktop, a start, a word with its video and sound, and a
    // close print nothing but the players' and fields' reports the harness turns on: a line
    // on the standard error is a fault to look into.
    void quietWhileAllIsWell()
    {
        QTemporaryDir runtime;
        PrimerRun primer(
            [](const QString &folder) {
                if (!copyFolder(sampleLessonFolder(), folder))
                    return QStringLiteral("could not copy the sample lesson");
                wordfile::exec(QDir(folder).filePath(QStringLiteral("tavuk.sqlite")),
                               QStringLiteral("update tavuk set Kuva = 'auto.avi' where Kirjain = 'A'"), 10000);
                return QString();
            },
            {},
            {QStringLiteral("XDG_RUNTIME_DIR=") + runtime.path(),
             QStringLiteral("QT_MESSAGE_PATTERN=%{if-category}%{category}: %{endif}%{message}")});
        QVERIFY2(!primer.window.isEmpty(), qPrintable(primer.failure));
        QVERIFY(primer.waitForSound(primer.rowShown().aani));
        QVERIFY(primer.x.key(QStringLiteral("a")));
        XSession::PlayerReport video;
        while ((video = primer.x.nextReport(QStringLiteral("MediaPlayerAvi"))).what == u"plays") {
        }
        QCOMPARE(video.what, QStringLiteral("ends"));
        QVERIFY(primer.x.close(primer.window));
        QCOMPARE(primer.x.waitForExit(), 0);

        QStringList others;
        for (const QString &line : primer.x.errors().split(u'\n', Qt::SkipEmptyParts))
            if (!line.startsWith(QLatin1String("tavukki.")))
                others << line;
        QVERIFY2(others.isEmpty(), qPrintable(others.join(u'\n')));
    }

    void badTableEndsWithTheErrorBox()
    {
        QTemporaryDir lesson;
        wordfile::create(QDir(lesson.path()).filePath(QStringLiteral("tavuk.sqlite")), {},
                         "create table tavuk (Kirjain char(3), Nro real, Sana char(30), Kuva char(20), \"Ääni\" char(20))");

        XSession x;
        QVERIFY2(x.ok(), qPrintable(x.error()));
        QVERIFY(x.start(QStringLiteral(TAVUKKI_BINARY), lesson.path()));
        const QString box = x.waitForWindow(QStringLiteral("Application Error"));
        QVERIFY2(!box.isEmpty(), qPrintable(x.errors()));
        x.screenshot(QDir(QStringLiteral(TAVUKKI_SHOTS)).filePath(QStringLiteral("startup-error.png")));
        QVERIFY(x.activate(box));
        QVERIFY(x.key(QStringLiteral("Return")));
        QCOMPARE(x.waitForExit(), 1);
        const QString err = x.errors();
        QVERIFY2(err.contains(QStringLiteral(
                     "Exception EDatabaseError in module tavukki: Field 'Sana' is not of the expected type.")),
                 qPrintable(err));
        QVERIFY(!QFile::exists(QDir(lesson.path()).filePath(QStringLiteral("TAVUK.INI"))));
    }
};

TAVUKKI_E2E_MAIN(TestE2EStartup)
#include "tst_e2e_startup.moc"
