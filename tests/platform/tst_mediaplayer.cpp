// The media player control on the real backend: sounds and a video made here are opened,
// played and closed, and the end-of-play reports, the mode and the video widget in the
// display panel are watched.
#include "TestMain.h"
#include "MediaFixture.h"

#include "platform/Error.h"
#include "platform/MediaPlayer.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <memory>

using Mode = MediaPlayer::MPModes;
using Value = MediaPlayer::MPNotifyValues;

Q_DECLARE_METATYPE(Value)

namespace {

constexpr int waitMs = 15000;

using mediafixture::writeBytes;
using mediafixture::writeWav;

} // namespace

class TestMediaPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void open_data();
    void open();
    void reportsEndOfPlay_data();
    void reportsEndOfPlay();
    void noReportWithoutNotify_data();
    void noReportWithoutNotify();
    void videoPlaysInDisplay();

private:
    // Records the reports as they arrive; like the quiz's handler, it removes itself and
    // asks for no more reports after a successful end.
    void watchReports();

    QTemporaryDir dir_;
    QString oldCurrent_;
    bool haveVideo_ = false;
    std::unique_ptr<MediaPlayer> player_;
    QList<Value> reports_;
};

void TestMediaPlayer::initTestCase()
{
    QVERIFY(dir_.isValid());
    oldCurrent_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_.path()));
    QVERIFY(QDir().mkpath("wav"));
    QVERIFY(QDir().mkpath("bmp"));
    writeWav("wav/tone.wav", 1.0);
    writeWav("wav/short.wav", 0.3);
    writeWav("wav/noextension", 0.3);
    QByteArray garbage;
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 7919 + 13) % 251));
    writeBytes("wav/garbage.wav", garbage);
    // A real bitmap header is not needed: the extension alone must refuse it.
    writeBytes("bmp/kuva.bmp", QByteArray("BM") + QByteArray(64, '\0'));

    mediafixture::writeAvi("bmp/clip.avi", 1.5, haveVideo_);
}

void TestMediaPlayer::cleanupTestCase()
{
    QDir::setCurrent(oldCurrent_);
}

void TestMediaPlayer::cleanup()
{
    player_.reset();
    reports_.clear();
}

void TestMediaPlayer::watchReports()
{
    player_->setOnNotify([this] {
        reports_.append(player_->NotifyValue());
        if (player_->NotifyValue() == Value::nvSuccessful) {
            player_->setNotify(false);
            player_->setOnNotify(nullptr);
        }
    });
}

void TestMediaPlayer::open_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("opens");

    QTest::newRow("sound") << "wav\\tone.wav" << true;
    QTest::newRow("sound named in other case") << "WAV\\Tone.WAV" << true;
    QTest::newRow("video") << "bmp\\clip.avi" << true;
    QTest::newRow("missing file") << "wav\\missing.wav" << false;
    QTest::newRow("bitmap") << "bmp\\kuva.bmp" << false;
    QTest::newRow("no extension") << "wav\\noextension" << false;
    QTest::newRow("empty name completed") << "wav\\.wav" << false;
}

void TestMediaPlayer::open()
{
    QFETCH(QString, fileName);
    QFETCH(bool, opens);
    if (fileName.endsWith(".avi") && !haveVideo_)
        QSKIP("ffmpeg is not installed, so there is no video to open");

    player_ = std::make_unique<MediaPlayer>();
    QCOMPARE(player_->Mode(), Mode::mpNotReady);
    player_->Close();

    // A file already open is closed by the next Open, whether that one succeeds or not.
    player_->setFileName("wav\\short.wav");
    player_->Open();
    QCOMPARE(player_->Mode(), Mode::mpStopped);

    player_->setFileName(fileName);
    if (opens) {
        player_->Open();
        QCOMPARE(player_->Mode(), Mode::mpStopped);
    } else {
        QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, player_->Open());
        QCOMPARE(player_->Mode(), Mode::mpNotReady);
    }
    QCOMPARE(player_->FileName(), fileName);
    player_->Close();
    QCOMPARE(player_->Mode(), Mode::mpNotReady);
}

void TestMediaPlayer::reportsEndOfPlay_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("then");
    QTest::addColumn<QList<Value>>("expected");

    QTest::newRow("ran to its end") << "wav\\tone.wav" << "" << QList<Value>{Value::nvSuccessful};
    QTest::newRow("closed while playing") << "wav\\tone.wav" << "close" << QList<Value>{Value::nvAborted};
    QTest::newRow("undecodable file") << "wav\\garbage.wav" << "" << QList<Value>{Value::nvFailure};
    QTest::newRow("played again while playing")
        << "wav\\tone.wav" << "play" << QList<Value>{Value::nvSuperseded, Value::nvSuccessful};
    QTest::newRow("opened again while playing")
        << "wav\\tone.wav" << "open" << QList<Value>{Value::nvAborted, Value::nvSuccessful};
}

void TestMediaPlayer::reportsEndOfPlay()
{
    QFETCH(QString, fileName);
    QFETCH(QString, then);
    QFETCH(QList<Value>, expected);

    player_ = std::make_unique<MediaPlayer>();
    watchReports();
    player_->setFileName(fileName);
    player_->Open();
    player_->setNotify(true);
    player_->Play();
    QCOMPARE(player_->Mode(), Mode::mpPlaying);
    QVERIFY(reports_.isEmpty());

    if (fileName.endsWith("tone.wav")) {
        // One second of sound must still be playing a moment after it started.
        QTest::qWait(100);
        QCOMPARE(player_->Mode(), Mode::mpPlaying);
    }

    if (then == "close") {
        player_->Close();
        QVERIFY(reports_.isEmpty());
        QCOMPARE(player_->Mode(), Mode::mpNotReady);
    } else if (then == "play") {
        player_->Play();
        QVERIFY(reports_.isEmpty());
        QCOMPARE(player_->Mode(), Mode::mpPlaying);
    } else if (then == "open") {
        player_->setNotify(false);
        player_->setFileName("wav\\short.wav");
        player_->Open();
        QVERIFY(reports_.isEmpty());
        QCOMPARE(player_->Mode(), Mode::mpStopped);
        player_->setNotify(true);
        player_->Play();
    }

    QTRY_COMPARE_WITH_TIMEOUT(reports_.size(), expected.size(), waitMs);
    QVERIFY(player_->Mode() != Mode::mpPlaying);
    // Anything still queued would arrive now.
    QTest::qWait(300);
    QCOMPARE(reports_, expected);
    QCOMPARE(player_->hasOnNotify(), !expected.contains(Value::nvSuccessful));
    if (then != "close")
        QCOMPARE(player_->Mode(), Mode::mpStopped);
}

void TestMediaPlayer::noReportWithoutNotify_data()
{
    QTest::addColumn<bool>("closeWhilePlaying");

    QTest::newRow("played to its end") << false;
    QTest::newRow("closed while playing") << true;
}

void TestMediaPlayer::noReportWithoutNotify()
{
    QFETCH(bool, closeWhilePlaying);

    player_ = std::make_unique<MediaPlayer>();
    watchReports();
    player_->setFileName("wav\\short.wav");
    player_->Open();
    player_->Play();
    QCOMPARE(player_->Mode(), Mode::mpPlaying);
    if (closeWhilePlaying)
        player_->Close();
    QTRY_VERIFY_WITH_TIMEOUT(player_->Mode() != Mode::mpPlaying, waitMs);
    QTest::qWait(500);
    QVERIFY(reports_.isEmpty());
    QVERIFY(player_->hasOnNotify());
}

void TestMediaPlayer::videoPlaysInDisplay()
{
    if (!haveVideo_)
        QSKIP("ffmpeg is not installed, so there is no video to play");

    QWidget panel;
    panel.resize(160, 120);
    auto *picture = new QLabel(&panel);
    picture->setGeometry(panel.rect());
    panel.show();

    player_ = std::make_unique<MediaPlayer>();
    player_->setDisplay(&panel);
    player_->setFileName("bmp\\clip.avi");
    player_->Open();

    QPointer<QVideoWidget> video = panel.findChild<QVideoWidget *>();
    QVERIFY(video);
    QVERIFY(video->isVisible());
    QCOMPARE(video->geometry(), panel.rect());
    QCOMPARE(panel.children().last(), video.data());
    panel.resize(200, 150);
    QCOMPARE(video->geometry(), panel.rect());

    QSignalSpy frames(video->videoSink(), &QVideoSink::videoFrameChanged);
    player_->Play();
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 2, waitMs);
    QCOMPARE(player_->Mode(), Mode::mpPlaying);
    QVERIFY(frames.last().at(0).value<QVideoFrame>().isValid());

    player_->Close();
    QVERIFY(!video);
    QVERIFY(!panel.findChild<QVideoWidget *>());
    const auto framesAtClose = frames.count();
    QTest::qWait(500);
    QCOMPARE(frames.count(), framesAtClose);

    // A player that goes away with a video open takes its widget with it.
    player_->Open();
    player_->Play();
    QVERIFY(panel.findChild<QVideoWidget *>());
    player_.reset();
    QVERIFY(!panel.findChild<QVideoWidget *>());
}

TAVUKKI_TEST_MAIN(TestMediaPlayer)
#include "tst_mediaplayer.moc"
