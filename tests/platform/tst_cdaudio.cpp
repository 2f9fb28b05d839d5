// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The CD player bar and its device on CUE/BIN images made by the test: which frames of the
// disc reach the output after play, stop, next and previous, what each button offers in
// each state, and the discs it cannot play.
#include "CdFixture.h"
#include "SoundServer.h"
#include "FixtureCheck.h"
#include "TestMain.h"
#include "platform/CDPlayerBar.h"
#include "platform/Error.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QThread>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace cdfixture;
using Mode = CdAudio::Mode;

namespace {

constexpr int waitMs = 10000;
// The test output plays four seconds of music in one.
constexpr double speed = 4;
constexpr qint64 framesPerSecond = CdOutput::framesPerSecond;

// Two audio tracks of four seconds each, or the same after a data track of one second,
// or a data track alone.
QList<Track> disc(const QString &kind)
{
    if (kind == u"data")
        return {{75, false}};
    if (kind == u"mixed")
        return {{75, false}, {300}, {300}};
    return {{300}, {300}};
}

// The bar on an image, with what its output heard.
struct Player
{
    explicit Player(const QString &kind = QStringLiteral("audio"))
    {
        QVERIFY(folder.isValid());
        CHECKED(writeImage(folder.path(), disc(kind)));
        bar.OpenImage(cuePath(folder.path()));
        QTRY_VERIFY_WITH_TIMEOUT(device->mode() != Mode::Looking, waitMs);
    }

    // Runs steps separated by ";": a button's name clicks it (and waits for the play to
    // start), "+S" waits until S seconds more have been heard, "at S" until the position is
    // S seconds into its track, "quiet" checks that nothing is heard for a while, "end"
    // waits until the disc has played to its end.
    void run(const QString &script)
    {
        for (QString step : script.split(u';', Qt::SkipEmptyParts)) {
            step = step.trimmed();
            if (step.startsWith(u'+')) {
                const qint64 target = heard.size() / 4 + qint64(step.mid(1).toDouble() * framesPerSecond);
                QTRY_VERIFY_WITH_TIMEOUT(heard.size() / 4 >= target, waitMs);
            } else if (step.startsWith(QStringLiteral("at "))) {
                const qint64 into = qint64(step.mid(3).toDouble() * framesPerSecond);
                QTRY_VERIFY_WITH_TIMEOUT(device->position() - trackStart() >= into, waitMs);
            } else if (step == u"quiet") {
                const qsizetype before = heard.size();
                QTest::qWait(300);
                QCOMPARE(heard.size(), before);
            } else if (step == u"end") {
                QTRY_VERIFY_WITH_TIMEOUT(device->mode() == Mode::Stopped, waitMs);
            } else {
                click(step);
                if (QTest::currentTestFailed())
                    return;
                if (step == u"play")
                    QTRY_VERIFY_WITH_TIMEOUT(device->mode() != Mode::Looking, waitMs);
            }
            if (QTest::currentTestFailed())
                return;
        }
    }

    void click(const QString &name)
    {
        QToolButton *button = bar.findChild<QToolButton *>(name);
        QVERIFY2(button, qPrintable(name));
        QVERIFY2(button->isEnabled(), qPrintable(name + QStringLiteral(" is greyed out")));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    qint64 trackStart() const
    {
        for (const CdTrack &t : device->toc())
            if (t.number == device->track())
                return qint64(t.firstSector) * framesPerSector;
        return -1;
    }

    // The buttons' states as 1 (can be pressed) and 0 (greyed out): play, stop, next,
    // previous, eject.
    QString buttons() const { return buttonsOf(bar); }
    static QString buttonsOf(const CDPlayerBar &bar)
    {
        QString states;
        for (int i = 0; i < CDPlayerBar::buttonCount; ++i)
            states += bar.button(CDPlayerBar::Button(i))->isEnabled() ? u'1' : u'0';
        return states;
    }

    QTemporaryDir folder;
    QByteArray heard;
    CDPlayerBar bar{nullptr, std::make_unique<HeardOutput>(heard, speed)};
    CdAudio *device = bar.device();
};

// Runs given as their start in seconds from the start of the disc, and "a-b" for a run
// that must also end at b.
void checkRuns(const QByteArray &heard, const QString &expected)
{
    const QList<Run> runs = runsOf(heard);
    const QStringList want = expected.split(u' ', Qt::SkipEmptyParts);
    QStringList got;
    for (const Run &r : runs)
        got << QStringLiteral("%1-%2").arg(double(r.first) / framesPerSecond).arg(double(r.first + r.frames) / framesPerSecond);
    QVERIFY2(runs.size() == want.size(), qPrintable(got.join(u' ')));
    for (int i = 0; i < runs.size(); ++i) {
        const QStringList ends = want[i].split(u'-');
        QVERIFY2(runs[i].first == qint64(ends[0].toDouble() * framesPerSecond), qPrintable(got.join(u' ')));
        if (ends.size() > 1)
            QVERIFY2(runs[i].first + runs[i].frames == qint64(ends[1].toDouble() * framesPerSecond),
                     qPrintable(got.join(u' ')));
    }
}

} // namespace

class TestCdAudio : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { soundProblem_ = sound_.start(); }

    void playsWhereTheButtonsSay_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("runs");
        QTest::addColumn<int>("track");
        QTest::addColumn<bool>("playing");
        QTest::newRow("play starts track 1") << "audio" << "play; +1" << "0" << 1 << true;
        QTest::newRow("play skips a data track") << "mixed" << "play; +1" << "1" << 2 << true;
        QTest::newRow("next moves to track 2") << "audio" << "play; +0.5; next; +0.5" << "0 4" << 2 << true;
        QTest::newRow("stop, then play goes on") << "audio" << "play; +1; stop; quiet; play; +0.5" << "0" << 1 << true;
        QTest::newRow("next while stopped") << "audio" << "play; +0.5; stop; next; quiet; play; +0.5" << "0 4" << 2
                                            << true;
        QTest::newRow("previous early in track 2") << "audio" << "play; +0.5; next; +0.5; previous; +0.5" << "0 4 0"
                                                   << 1 << true;
        QTest::newRow("previous late in track 2") << "audio" << "play; +0.2; next; at 3.3; previous; +0.5" << "0 4 4"
                                                  << 2 << true;
        QTest::newRow("previous early in track 1") << "audio" << "play; +0.5; previous; +0.5" << "0 0" << 1 << true;
        QTest::newRow("end of the last track") << "audio" << "play; +0.2; next; end" << "0 4-8" << 1 << false;
        QTest::newRow("play after the end") << "audio" << "play; +0.2; next; end; play; +0.3" << "0 4-8 0" << 1 << true;
    }
    void playsWhereTheButtonsSay()
    {
        QFETCH(QString, kind);
        QFETCH(QString, script);
        QFETCH(QString, runs);
        QFETCH(int, track);
        QFETCH(bool, playing);
        Player p(kind);
        CHECKED(p.run(script));
        CHECKED(checkRuns(p.heard, runs));
        QCOMPARE(p.device->track(), track);
        QCOMPARE(p.device->mode(), playing ? Mode::Playing : Mode::Stopped);
    }

    void buttonsShowWhatTheDeviceCanDo_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("buttons");
        QTest::newRow("data disc") << "data" << "" << "10000";
        QTest::newRow("audio disc at its start") << "audio" << "" << "10100";
        QTest::newRow("playing track 1") << "audio" << "play" << "01110";
        QTest::newRow("playing the last track") << "audio" << "play; next" << "01010";
        QTest::newRow("stopped in the last track") << "audio" << "play; next; +0.2; stop" << "10010";
        QTest::newRow("stopped, then back to the start") << "audio" << "play; +0.2; stop; previous" << "10100";
        QTest::newRow("mixed disc at its start") << "mixed" << "" << "10100";
    }
    void buttonsShowWhatTheDeviceCanDo()
    {
        QFETCH(QString, kind);
        QFETCH(QString, script);
        QFETCH(QString, buttons);
        Player p(kind);
        CHECKED(p.run(script));
        QCOMPARE(p.buttons(), buttons);
    }

    void ejectingAnImageIsRefused()
    {
        Player p;
        CHECKED(p.run(QStringLiteral("play; +0.3")));
        QCOMPARE(p.buttons().at(CDPlayerBar::btEject), u'0');
        QVERIFY(!p.device->eject());
        QCOMPARE(p.device->mode(), Mode::Playing);
        // The music goes on, and the device still does what it did.
        CHECKED(p.run(QStringLiteral("+0.3; stop; play; +0.3")));
        CHECKED(checkRuns(p.heard, QStringLiteral("0")));
    }

    void aDiscPutInLaterIsFoundOnPlay()
    {
        Player p(QStringLiteral("data"));
        QCOMPARE(p.device->mode(), Mode::NoDisc);
        CHECKED(p.run(QStringLiteral("play; quiet")));
        QCOMPARE(p.device->mode(), Mode::NoDisc);
        QCOMPARE(p.buttons(), QStringLiteral("10000"));

        CHECKED(writeImage(p.folder.path(), disc(QStringLiteral("audio"))));
        CHECKED(p.run(QStringLiteral("play; +0.3")));
        QCOMPARE(p.device->mode(), Mode::Playing);
        CHECKED(checkRuns(p.heard, QStringLiteral("0")));
    }

    // A drive counts by its device node, with or without a disc in it; a file that is no
    // device, and other devices, are no drives.
    void drivesAreTheirDeviceNodes_data()
    {
        QTest::addColumn<QStringList>("nodes");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("drives");
        QTest::newRow("two drives") << QStringList{"sr1", "sr0", "sda", "srx"} << QStringList{} << QStringList{"sr0", "sr1"};
        QTest::newRow("a file named as a drive") << QStringList{"sr1"} << QStringList{"sr0"} << QStringList{"sr1"};
        QTest::newRow("the link alone") << QStringList{"cdrom", "sda"} << QStringList{} << QStringList{"cdrom"};
        QTest::newRow("a drive and its link") << QStringList{"cdrom", "sr0"} << QStringList{} << QStringList{"sr0"};
    }
    void drivesAreTheirDeviceNodes()
    {
        QFETCH(QStringList, nodes);
        QFETCH(QStringList, files);
        QFETCH(QStringList, drives);
        QTemporaryDir dev;
        QVERIFY(dev.isValid());
        // A FIFO stands for a device node: neither is a regular file.
        for (const QString &node : nodes)
            QCOMPARE(::mkfifo(QFile::encodeName(dev.filePath(node)).constData(), 0600), 0);
        for (const QString &name : files) {
            QFile file(dev.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QStringList expected;
        for (const QString &d : drives)
            expected << dev.filePath(d);
        QCOMPARE(CdAudio::drives(dev.path()), expected);
    }

    // A drive this user may not read is told from an empty one. As root (in CI) the
    // drive is asked about as nobody, whom its mode keeps out, as the group cdrom does.
    void aDriveThisUserMayNotRead_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("readable, no disc") << 0644 << true;
        QTest::newRow("not readable") << 0 << false;
    }
    void aDriveThisUserMayNotRead()
    {
        QFETCH(int, mode);
        QFETCH(bool, allowed);
        QTemporaryDir dev;
        QVERIFY(dev.isValid());
        QVERIFY(QFile::setPermissions(dev.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                    | QFileDevice::ReadOther | QFileDevice::ExeOther));
        const QByteArray node = QFile::encodeName(dev.filePath(QStringLiteral("sr0")));
        QCOMPARE(::mkfifo(node.constData(), 0600), 0);
        QCOMPARE(::chmod(node.constData(), mode_t(mode)), 0);
        const auto expected = allowed ? CdAudio::DriveTrouble::NoDisc : CdAudio::DriveTrouble::NotAllowed;
        if (::geteuid() != 0) {
            QCOMPARE(CdAudio::whyNotOpened(dev.filePath(QStringLiteral("sr0"))), expected);
            return;
        }
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            constexpr uid_t nobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
                ::_exit(100);
            ::_exit(int(CdAudio::whyNotOpened(QFile::decodeName(node))));
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), int(expected));
    }

    void anImageThatCannotBeReadIsADeviceError()
    {
        QTemporaryDir folder;
        CDPlayerBar bar(nullptr, std::make_unique<ClockedOutput>());
        QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, bar.OpenImage(folder.filePath(QStringLiteral("none.cue"))));
        QCOMPARE(bar.device()->mode(), Mode::NoDevice);
        for (int i = 0; i < CDPlayerBar::buttonCount; ++i)
            QVERIFY(!bar.button(CDPlayerBar::Button(i))->isEnabled());
    }

    void buttonsAreAPlayerBarThatTakesNoFocus()
    {
        QWidget window;
        auto layout = new QVBoxLayout(&window);
        auto edit = new QLineEdit(&window);
        layout->addWidget(edit);
        QTemporaryDir folder;
        QByteArray heard;
        auto bar = new CDPlayerBar(&window, std::make_unique<HeardOutput>(heard, speed));
        bar->setFixedSize(141, 20);
        layout->addWidget(bar);
        CHECKED(writeImage(folder.path(), disc(QStringLiteral("audio"))));
        bar->OpenImage(cuePath(folder.path()));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        edit->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(bar->button(CDPlayerBar::btPlay)->isEnabled(), waitMs);

        QCOMPARE(bar->focusPolicy(), Qt::NoFocus);
        QImage icons[CDPlayerBar::buttonCount];
        for (int i = 0; i < CDPlayerBar::buttonCount; ++i) {
            QToolButton *b = bar->button(CDPlayerBar::Button(i));
            QCOMPARE(b->focusPolicy(), Qt::NoFocus);
            QVERIFY(!b->icon().isNull());
            QVERIFY(b->geometry().right() < bar->width());
            icons[i] = b->icon().pixmap(16).toImage();
            for (int j = 0; j < i; ++j)
                QVERIFY2(icons[i] != icons[j], "two buttons look alike");
        }
        QTest::mouseClick(bar->button(CDPlayerBar::btPlay), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(bar->device()->mode(), Mode::Playing, waitMs);
        QCOMPARE(QApplication::focusWidget(), edit);
    }

    // Closing the sound output runs events of its own; neither the pump nor a report of the
    // reader may reach the device's members while it goes. Each row ends the device at a
    // time when something is on its way, through the machine's own sound output.
    void endsWhilePlaying_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("shutDownFirst");
        for (bool first : {false, true}) {
            const char *how = first ? ", shut down first" : "";
            QTest::addRow("playing%s", how) << "play; +0.3" << first;
            QTest::addRow("sectors on their way%s", how) << "play; +0.3; busy" << first;
            QTest::addRow("a table of contents on its way%s", how) << "look; busy" << first;
            QTest::addRow("stopped, a table of contents on its way%s", how) << "play; +0.3; stop; look; busy" << first;
        }
    }
    void endsWhilePlaying()
    {
        QFETCH(QString, script);
        QFETCH(bool, shutDownFirst);
        if (!soundProblem_.isEmpty())
            QSKIP(qPrintable(soundProblem_));
        QVERIFY2(!QMediaDevices::defaultAudioOutput().isNull(), "the sound server's sink is not the default output");
        QTemporaryDir folder;
        CHECKED(writeImage(folder.path(), disc(QStringLiteral("audio"))));
        auto bar = std::make_unique<CDPlayerBar>(nullptr);
        CdAudio *device = bar->device();
        bar->OpenImage(cuePath(folder.path()));
        QTRY_COMPARE_WITH_TIMEOUT(device->mode(), Mode::Stopped, waitMs);
        for (QString step : script.split(u';', Qt::SkipEmptyParts)) {
            step = step.trimmed();
            if (step == u"play") {
                device->play();
                QTRY_COMPARE_WITH_TIMEOUT(device->mode(), Mode::Playing, waitMs);
            } else if (step == u"stop") {
                device->stop();
            } else if (step == u"look") {
                // Play looks for a disc put in since; its answer comes back queued.
                device->play();
                QCOMPARE(device->mode(), Mode::Looking);
            } else if (step == u"busy") {
                // The window's thread is busy while the reader answers.
                QThread::msleep(300);
            } else if (step.startsWith(u'+')) {
                const qint64 from = device->position();
                QTRY_VERIFY_WITH_TIMEOUT(device->position() - from >= qint64(step.mid(1).toDouble() * framesPerSecond),
                                         waitMs);
            }
        }
        if (shutDownFirst) {
            QElapsedTimer timer;
            timer.start();
            device->shutDown();
            QVERIFY(timer.elapsed() < CdAudio::shutDownLimitMs);
            QCOMPARE(device->mode(), Mode::NoDevice);
            QCOMPARE(Player::buttonsOf(*bar), QStringLiteral("00000"));
            // What was on its way arrives, and is dropped.
            QTest::qWait(200);
            QCOMPARE(device->mode(), Mode::NoDevice);
            device->play();
            QCOMPARE(device->mode(), Mode::NoDevice);
        }
        bar.reset();
        QTest::qWait(200);
    }

private:
    SoundServer sound_;
    QString soundProblem_;
};

TAVUKKI_TEST_MAIN(TestCdAudio)
#include "tst_cdaudio.moc"
