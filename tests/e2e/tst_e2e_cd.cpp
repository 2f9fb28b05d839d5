// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The CD bar in the real program, with an image in place of the drive: closing the window
// while the music plays ends the program cleanly and writes its settings, a disc put in
// after the start is played at the next press of play, and a drive that takes seconds to
// answer holds up neither the window's showing nor its close.
#include "CdFixture.h"
#include "XSession.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {

const QString cdRules = QStringLiteral(
    "QT_LOGGING_RULES=tavukki.media.info=true;tavukki.media.warning=true;tavukki.data.info=true;"
    "tavukki.cd.info=true;tavukki.cd.warning=true");
constexpr int slowDriveMs = 5000;
const QString playing = QStringLiteral("playing from frame");

// The slow-drive shim, put before libcdio. A sanitizer build wants its runtime first among
// the libraries; the shim allocates nothing it would miss.
QStringList shimPreload()
{
    QString asan = qEnvironmentVariable("ASAN_OPTIONS");
    if (!asan.isEmpty())
        asan += u':';
    return {QStringLiteral("LD_PRELOAD=") + QStringLiteral(TAVUKKI_CD_SHIM),
            QStringLiteral("ASAN_OPTIONS=") + asan + QStringLiteral("verify_asan_link_order=0")};
}

// The program on a copy of the sample lesson in an X session of its own, with a sound
// server, started with the environment given.
struct CdPrimer
{
    bool start(const QStringList &environment)
    {
        if (!x.ok())
            return fail(x.error());
        if (sampleLessonFolder().isEmpty())
            return fail(QStringLiteral("no sample lesson: run the set-up first (scripts/setup.sh)"));
        if (!x.startSoundServer())
            return fail(QStringLiteral("the sound server did not start"));
        return restart(environment);
    }

    bool restart(const QStringList &environment)
    {
        lesson = std::make_unique<QTemporaryDir>();
        if (!copyFolder(sampleLessonFolder(), lesson->path()))
            return fail(QStringLiteral("could not copy the sample lesson"));
        QElapsedTimer timer;
        timer.start();
        if (!x.start(QStringLiteral(TAVUKKI_BINARY), lesson->path(), {}, QStringList{cdRules} + environment))
            return fail(QStringLiteral("the program did not start"));
        window = x.waitForWindow(QStringLiteral("Win Tavukki"));
        shownMs = timer.elapsed();
        if (window.isEmpty())
            return fail(QStringLiteral("no window: ") + x.errors());
        x.waitForScreen([&](const QImage &) { return x.geometry(window).width() >= x.screenSize().width() - 10; },
                        10000);
        area = x.geometry(window);
        return true;
    }

    bool fail(const QString &why)
    {
        failure = why;
        return false;
    }

    // Presses a button of the CD bar, on the database page: 0 is play, 4 eject.
    bool press(int button)
    {
        const QPoint at = designPoint(area, 5 + 192 + 141 * (2 * button + 1) / 10, 26 + 1 + 10);
        return x.click(at.x(), at.y());
    }
    bool pressPlay() { return press(0); }

    // Presses play until the music starts once more, for up to msecs: the bar's buttons come alive
    // when the drive has answered.
    bool playStarts(int msecs)
    {
        const int before = int(x.errors().count(playing));
        QDeadlineTimer deadline(msecs);
        while (!deadline.hasExpired()) {
            if (pressPlay() && saidTimes(playing, before + 1, 500))
                return true;
        }
        return false;
    }

    // How many times the program has said what is given, waiting up to msecs for count.
    bool saidTimes(const QString &what, int count, int msecs = 15000)
    {
        QDeadlineTimer deadline(msecs);
        while (x.errors().count(what) < count) {
            if (deadline.hasExpired())
                return false;
            QTest::qWait(50);
        }
        return true;
    }

    QByteArray settings() const
    {
        QFile file(QDir(lesson->path()).filePath(QStringLiteral("TAVUK.INI")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    XSession x;
    std::unique_ptr<QTemporaryDir> lesson;
    QString window, failure;
    QRect area;
    qint64 shownMs = 0;
};

} // namespace

class TestE2ECd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(disc_.isValid());
        CHECKED(cdfixture::writeImage(disc_.path(), {{750}, {750}}));
    }

    // Closing while the music goes through a real sound server, again and again: each close
    // ends with exit code 0 and the settings written.
    void closesWhileTheMusicPlays()
    {
        CdPrimer primer;
        const QStringList environment{QStringLiteral("TAVUKKI_CD_IMAGE=") + cdfixture::cuePath(disc_.path())};
        QVERIFY2(primer.start(environment), qPrintable(primer.failure));
        for (int run = 0; run < 20; ++run) {
            if (run > 0)
                QVERIFY2(primer.restart(environment), qPrintable(primer.failure));
            QVERIFY2(primer.playStarts(15000), qPrintable(QStringLiteral("run %1: %2").arg(run).arg(primer.x.errors())));
            QVERIFY2(primer.x.close(primer.window), qPrintable(QStringLiteral("run %1").arg(run)));
            const int code = primer.x.waitForExit(15000);
            QVERIFY2(code == 0, qPrintable(QStringLiteral("run %1: exit code %2\n%3").arg(run).arg(code).arg(primer.x.errors())));
            const QByteArray written = primer.settings();
            QVERIFY2(written.contains("[Options]\r\n") && written.contains("[Options 1]\r\n"),
                     qPrintable(QStringLiteral("run %1: %2").arg(run).arg(QString::fromLatin1(written))));
        }
    }

    // No disc at the start: an image named that is not there yet, or a drive found by the
    // shim with nothing in it. Play is there to press; it looks again, and once the disc is
    // there it plays it.
    void aDiscPutInAfterTheStartIsPlayed_data()
    {
        QTest::addColumn<bool>("drive");
        QTest::addColumn<QString>("emptySaid");
        QTest::newRow("an image not there yet") << false << "no disc image at";
        QTest::newRow("an empty drive") << true << "no disc in";
    }
    void aDiscPutInAfterTheStartIsPlayed()
    {
        QFETCH(bool, drive);
        QFETCH(QString, emptySaid);
        QTemporaryDir later;
        QVERIFY(later.isValid());
        const QString cue = cdfixture::cuePath(later.path());
        CdPrimer primer;
        const QStringList environment =
            drive ? shimPreload() << QStringLiteral("TAVUKKI_SHIM_DRIVE=") + cue
                  : QStringList{QStringLiteral("TAVUKKI_CD_IMAGE=") + cue};
        QVERIFY2(primer.start(environment), qPrintable(primer.failure));
        QVERIFY2(primer.saidTimes(emptySaid, 1), qPrintable(primer.x.errors()));
        QDeadlineTimer deadline(15000);
        while (!(primer.pressPlay() && primer.saidTimes(emptySaid, 2, 500)) && !deadline.hasExpired()) {
        }
        QVERIFY2(primer.x.errors().count(emptySaid) >= 2, qPrintable(primer.x.errors()));
        QVERIFY(!primer.x.errors().contains(playing));

        CHECKED(cdfixture::writeImage(later.path(), {{750}, {750}}));
        QVERIFY2(primer.playStarts(15000), qPrintable(primer.x.errors()));
        QVERIFY(primer.x.close(primer.window));
        QCOMPARE(primer.x.waitForExit(15000), 0);
    }

    // A tray that does not open (the shim's drive has none) leaves the disc where it was:
    // the failure is logged, and play plays the disc still in the drive.
    void aFailedEjectKeepsTheDisc()
    {
        CdPrimer primer;
        QVERIFY2(primer.start(shimPreload() << QStringLiteral("TAVUKKI_SHIM_DRIVE=") + cdfixture::cuePath(disc_.path())),
                 qPrintable(primer.failure));
        QVERIFY2(primer.playStarts(15000), qPrintable(primer.x.errors()));
        QVERIFY(primer.press(4));
        QVERIFY2(primer.saidTimes(QStringLiteral("cannot eject"), 1), qPrintable(primer.x.errors()));
        QVERIFY2(primer.playStarts(15000), qPrintable(primer.x.errors()));
        QVERIFY(primer.x.close(primer.window));
        QCOMPARE(primer.x.waitForExit(15000), 0);
    }

    // A drive that takes seconds for each answer, pretended by a shim before libcdio.
    void aSlowDriveHoldsNothingUp_data()
    {
        QTest::addColumn<bool>("closeAtOnce");
        QTest::newRow("the drive's answer shows when it comes") << false;
        QTest::newRow("closing while the drive is asked") << true;
    }
    void aSlowDriveHoldsNothingUp()
    {
        QFETCH(bool, closeAtOnce);
        CdPrimer primer;
        QVERIFY2(primer.start(shimPreload() << QStringLiteral("TAVUKKI_SHIM_DELAY_MS=%1").arg(slowDriveMs)
                                            << QStringLiteral("TAVUKKI_SHIM_DRIVE=") + cdfixture::cuePath(disc_.path())),
                 qPrintable(primer.failure));
        QVERIFY2(primer.shownMs < slowDriveMs / 2,
                 qPrintable(QStringLiteral("the window showed after %1 ms").arg(primer.shownMs)));
        qInfo("the window showed after %lld ms", primer.shownMs);
        QElapsedTimer timer;
        timer.start();
        if (closeAtOnce) {
            QVERIFY(primer.x.close(primer.window));
            QCOMPARE(primer.x.waitForExit(15000), 0);
            qInfo("the program ended %lld ms after the close began", timer.elapsed());
            // The close waits for the drive no longer than its limit.
            QVERIFY2(timer.elapsed() < 3000 + 2000, qPrintable(QString::number(timer.elapsed())));
            return;
        }
        // The drive search and the open each take their time; then the disc plays.
        QVERIFY2(primer.playStarts(4 * slowDriveMs), qPrintable(primer.x.errors()));
        QVERIFY(timer.elapsed() >= slowDriveMs);
        QVERIFY(primer.x.close(primer.window));
        QCOMPARE(primer.x.waitForExit(15000), 0);
    }

private:
    QTemporaryDir disc_;
};

TAVUKKI_E2E_MAIN(TestE2ECd)
#include "tst_e2e_cd.moc"
