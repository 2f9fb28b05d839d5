// The real program in a real X window: it starts maximised on the sample lesson with
// the first K word shown, closes through the window manager and on a termination
// signal, and a word table it cannot use ends it with the error box and exit code 1.
#include "XSession.h"

#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sqlite3.h>

namespace {

QString firstWord(const QString &database, const QString &letter)
{
    sqlite3 *db = nullptr;
    QString word;
    if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, "select Sana from tavuk where Kirjain = ? order by rowid limit 1", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, letter.toUtf8().constData(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            word = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return word;
}

bool isPaleYellow(QRgb c)
{
    return qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 128;
}

} // namespace

class TestE2EStartup : public QObject
{
    Q_OBJECT

private slots:
    void startsOnTheSampleLesson()
    {
        const QString sample = sampleLessonFolder();
        QVERIFY2(!sample.isEmpty(), "no sample lesson: run the set-up first (scripts/setup.sh)");
        QTemporaryDir lesson;
        QVERIFY(copyFolder(sample, lesson.path()));
        XSession x;
        QVERIFY2(x.ok(), qPrintable(x.error()));
        QVERIFY(x.start(QStringLiteral(TAVUKKI_BINARY), lesson.path()));
        const QString window = x.waitForWindow(QStringLiteral("Win Tavukki"));
        QVERIFY2(!window.isEmpty(), x.program().readAllStandardError().constData());
        QTRY_VERIFY_WITH_TIMEOUT(x.geometry(window).width() >= x.screenSize().width() - 10, 10000);
        QVERIFY(x.geometry(window).height() >= x.screenSize().height() - 60);
        QTest::qWait(1000);

        const QImage shot = x.screenshot(QDir(QStringLiteral(TAVUKKI_SHOTS)).filePath(QStringLiteral("startup.png")));
        QVERIFY(!shot.isNull());
        // The word panel fills the bottom of the window in pale yellow.
        int yellow = 0;
        for (int px = 20; px < shot.width() - 20; px += 40)
            yellow += isPaleYellow(shot.pixel(px, shot.height() - 12));
        QVERIFY2(yellow > (shot.width() - 40) / 40 * 3 / 4, qPrintable(QString::number(yellow)));

        // The word shown is the first K word, in capitals.
        const QRect g = x.geometry(window);
        QVERIFY(x.click(g.left() + g.width() - 40, g.bottom() - 40));
        QVERIFY(x.key(QStringLiteral("ctrl+a")));
        QVERIFY(x.key(QStringLiteral("ctrl+c")));
        const QString expected = firstWord(QDir(lesson.path()).filePath(QStringLiteral("tavuk.sqlite")), QStringLiteral("K"));
        QVERIFY(!expected.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(x.clipboard(), expected.toUpper(), 5000);

        QVERIFY(x.activate(window));
        QVERIFY(x.key(QStringLiteral("alt+F4")));
        QCOMPARE(x.waitForExit(), 0);
        QVERIFY(QFile::exists(QDir(lesson.path()).filePath(QStringLiteral("TAVUK.INI"))));
    }

    void terminationSignalClosesNormally()
    {
        const QString sample = sampleLessonFolder();
        QVERIFY2(!sample.isEmpty(), "no sample lesson: run the set-up first (scripts/setup.sh)");
        QTemporaryDir lesson;
        QVERIFY(copyFolder(sample, lesson.path()));
        XSession x;
        QVERIFY2(x.ok(), qPrintable(x.error()));
        QVERIFY(x.start(QStringLiteral(TAVUKKI_BINARY), lesson.path()));
        QVERIFY(!x.waitForWindow(QStringLiteral("Win Tavukki")).isEmpty());
        ::kill(pid_t(x.program().processId()), SIGTERM);
        QCOMPARE(x.waitForExit(), 0);
        QVERIFY(QFile::exists(QDir(lesson.path()).filePath(QStringLiteral("TAVUK.INI"))));
    }

    void badTableEndsWithTheErrorBox()
    {
        QTemporaryDir lesson;
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QDir(lesson.path()).filePath(QStringLiteral("tavuk.sqlite")).toUtf8().constData(), &db),
                 SQLITE_OK);
        sqlite3_exec(db,
                     "create table tavuk (Kirjain char(3), Nro real, Sana char(30), Kuva char(20), \"Ääni\" char(20))",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);

        XSession x;
        QVERIFY2(x.ok(), qPrintable(x.error()));
        QVERIFY(x.start(QStringLiteral(TAVUKKI_BINARY), lesson.path()));
        const QString box = x.waitForWindow(QStringLiteral("Application Error"));
        QVERIFY2(!box.isEmpty(), x.program().readAllStandardError().constData());
        x.screenshot(QDir(QStringLiteral(TAVUKKI_SHOTS)).filePath(QStringLiteral("startup-error.png")));
        QVERIFY(x.activate(box));
        QVERIFY(x.key(QStringLiteral("Return")));
        QCOMPARE(x.waitForExit(), 1);
        const QString err = QString::fromLocal8Bit(x.program().readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral(
                     "Exception EDatabaseError in module tavukki: Field 'Sana' is not of the expected type.")),
                 qPrintable(err));
        QVERIFY(!QFile::exists(QDir(lesson.path()).filePath(QStringLiteral("TAVUK.INI"))));
    }
};

QTEST_GUILESS_MAIN(TestE2EStartup)
#include "tst_e2e_startup.moc"
