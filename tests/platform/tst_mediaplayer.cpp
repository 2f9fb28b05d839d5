// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The media player control on the real backend: sounds and videos made here are opened,
// played and closed, and the end-of-play reports, the mode and the video widget in the
// display panel are watched. Files that cannot be decoded are refused at Open.
#include "TestMain.h"
#include "AviFixture.h"
#include "HostileFiles.h"
#include "MediaFixture.h"
#include "SndfileFixture.h"

#include "platform/Error.h"
#include "platform/MediaPlayer.h"
#include "platform/VideoPoster.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <cstring>
#include <memory>
#include <sys/resource.h>

using Mode = MediaPlayer::MPModes;
using Value = MediaPlayer::MPNotifyValues;

Q_DECLARE_METATYPE(Value)

namespace {

constexpr int waitMs = 15000;

using mediafixture::writeBytes;
using mediafixture::writeWav;

QByteArray garbage()
{
    QByteArray bytes;
    for (int i = 0; i < 4096; ++i)
        bytes.append(char((i * 7919 + 13) % 251));
    return bytes;
}

// The media log while it is alive: every line, the probe's included.
class MediaLog
{
public:
    MediaLog()
    {
        current_ = this;
        QLoggingCategory::setFilterRules(QStringLiteral("tavukki.media.info=true"));
        previous_ = qInstallMessageHandler(&MediaLog::handle);
    }
    ~MediaLog()
    {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
        current_ = nullptr;
    }
    bool probed() const
    {
        return std::any_of(lines.begin(), lines.end(), [](const QString &line) { return line.startsWith("probing"); });
    }
    QStringList lines;

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (current_ && qstrcmp(context.category, "tavukki.media") == 0)
            current_->lines << message;
        if (current_ && current_->previous_ && type != QtInfoMsg)
            current_->previous_(type, context, message);
    }
    static inline MediaLog *current_ = nullptr;
    QtMessageHandler previous_ = nullptr;
};

// A tone as AAC in a WAV file, as ffmpeg writes it; false when ffmpeg is missing.
bool writeAacWave(const QString &path)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        return false;
    QProcess process;
    process.start(ffmpeg, {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                           "sine=frequency=440:duration=0.5", "-ar", "48000", "-ac", "2", "-c:a", "aac", path});
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

// What the process holds in memory now, in bytes.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * 4096;
}

// A line of /proc/self/status that counts kilobytes, in bytes.
qint64 statusBytes(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// How much address space the process has mapped, in bytes.
qint64 mappedBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(0).toLongLong() * 4096;
}

// A panel as the video surface paints a frame into it: what a still must look like.
QImage paintedBySurface(const QImage &picture, QSize panel)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    QVideoFrame frame(
        QVideoFrameFormat(argb.size(), QVideoFrameFormat::pixelFormatFromImageFormat(argb.format())));
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    for (int y = 0; y < argb.height(); ++y)
        std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), argb.constScanLine(y), size_t(argb.width()) * 4);
    frame.unmap();
    QImage out(panel, QImage::Format_RGB32);
    out.fill(Qt::magenta);
    QPainter painter(&out);
    frame.paint(&painter, QRectF(QPointF(), QSizeF(panel)), {Qt::black, Qt::KeepAspectRatio});
    return out;
}

// How many pixels differ by more than a little in any colour.
int differentPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q)) > 4 || qAbs(qGreen(p) - qGreen(q)) > 4 || qAbs(qBlue(p) - qBlue(q)) > 4)
                ++count;
        }
    return count;
}

// The still over a panel, when one is shown.
VideoPoster *shownStill(QWidget &panel)
{
    for (VideoPoster *still : panel.findChildren<VideoPoster *>())
        if (still->isVisible())
            return still;
    return nullptr;
}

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
    void waveEncodings_data();
    void waveEncodings();
    void damagedWave_data();
    void damagedWave();
    void hostileWave_data();
    void hostileWave();
    void otherEncodingWave_data();
    void otherEncodingWave();
    void waveTooBigForMemory();
    void bigWaveHeldByAChunk();
    void bigWaveChangedWhilePlaying_data();
    void bigWaveChangedWhilePlaying();
    void videoPlaysInDisplay();
    void videoStillUntilFirstFrame_data();
    void videoStillUntilFirstFrame();
    void noVideoStill_data();
    void noVideoStill();
    void videosChangedWhileLoading();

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
    writeBytes("wav/garbage.wav", garbage());
    writeBytes("bmp/garbage.avi", QByteArray("RIFF\x10\0\0\0AVI LIST", 16) + garbage());
    // A real bitmap header is not needed: the extension alone must refuse it.
    writeBytes("bmp/kuva.bmp", QByteArray("BM") + QByteArray(64, '\0'));

    mediafixture::writeAvi("bmp/clip.avi", 1.5, haveVideo_);
    if (haveVideo_)
        mediafixture::writeAvi("bmp/short.avi", 0.5, haveVideo_);
    if (haveVideo_)
        mediafixture::writeAvi("bmp/talking.avi", 1.0, haveVideo_, true);
    if (haveVideo_) {
        avifixture::firstFrameJpeg("bmp/clip.avi", "first.jpg");
        avifixture::ffmpeg(avifixture::pattern() + QStringList{"-c:v", "mpeg4"}, "bmp/mpeg4.avi");
        // A first frame that can be shown in a file GStreamer refuses: it has no main header.
        QFile first("first.jpg");
        QVERIFY(first.open(QIODevice::ReadOnly));
        writeBytes("bmp/headless.avi",
                   avifixture::riff(avifixture::list("hdrl", avifixture::streamList("vids", "MJPG")) +
                                    avifixture::list("movi", avifixture::chunk("00dc", first.readAll()))));
    }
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
    QTest::newRow("damaged wave") << "wav\\garbage.wav" << false;
    QTest::newRow("damaged video") << "bmp\\garbage.avi" << false;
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
    QTest::addColumn<QString>("next");
    QTest::addColumn<QList<Value>>("expected");

    // A wave sound on its own path, and a video on the general player, which is kept and
    // so must not pass on what it still reports of a file it has left.
    for (const QString file : {"wav\\tone.wav", "bmp\\clip.avi"}) {
        const QString next = file.endsWith(".wav") ? "wav\\short.wav" : "bmp\\short.avi";
        const auto row = [&file](const char *name) {
            return &QTest::newRow(qPrintable(file.section('.', -1) + ": " + name));
        };
        *row("ran to its end") << file << "" << "" << QList<Value>{Value::nvSuccessful};
        *row("closed while playing") << file << "close" << "" << QList<Value>{Value::nvAborted};
        *row("played again while playing")
            << file << "play" << "" << QList<Value>{Value::nvSuperseded, Value::nvSuccessful};
        *row("opened again while playing")
            << file << "open" << next << QList<Value>{Value::nvAborted, Value::nvSuccessful};
        *row("closed, then another file") << file << "close, open" << next << QList<Value>{Value::nvAborted, Value::nvSuccessful};
    }
}

void TestMediaPlayer::reportsEndOfPlay()
{
    QFETCH(QString, fileName);
    QFETCH(QString, then);
    QFETCH(QString, next);
    QFETCH(QList<Value>, expected);
    if (fileName.endsWith(".avi") && !haveVideo_)
        QSKIP("ffmpeg is not installed, so there is no video to play");

    player_ = std::make_unique<MediaPlayer>();
    watchReports();
    player_->setFileName(fileName);
    player_->Open();
    player_->setNotify(true);
    player_->Play();
    QCOMPARE(player_->Mode(), Mode::mpPlaying);
    QVERIFY(reports_.isEmpty());

    // A second of sound, or a second and a half of video, must still be playing a moment
    // after it started.
    QTest::qWait(300);
    QCOMPARE(player_->Mode(), Mode::mpPlaying);

    if (then.startsWith("close")) {
        player_->Close();
        QVERIFY(reports_.isEmpty());
        QCOMPARE(player_->Mode(), Mode::mpNotReady);
        if (then.endsWith("open")) {
            // Well after the close, the same player plays another file.
            QTest::qWait(400);
            player_->setNotify(false);
            player_->setFileName(next);
            player_->Open();
            player_->setNotify(true);
            player_->Play();
        }
    } else if (then == "play") {
        player_->Play();
        QVERIFY(reports_.isEmpty());
        QCOMPARE(player_->Mode(), Mode::mpPlaying);
    } else if (then == "open") {
        player_->setNotify(false);
        player_->setFileName(next);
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

void TestMediaPlayer::waveEncodings_data()
{
    QTest::addColumn<QByteArray>("file");

    for (const auto &[name, encoding] : sndfilefixture::everyEncoding())
        QTest::newRow(name) << sndfilefixture::waveBytes(encoding, 0.8);
    QTest::newRow("extensible header, 16-bit PCM") << mediafixture::waveBytes({1, 16, 2, 48000, true}, 0.8);
}

void TestMediaPlayer::waveEncodings()
{
    QFETCH(QByteArray, file);
    writeBytes("wav/encoded.wav", file);

    player_ = std::make_unique<MediaPlayer>();
    watchReports();
    player_->setFileName("wav\\encoded.wav");
    player_->Open();
    QCOMPARE(player_->Mode(), Mode::mpStopped);
    player_->setNotify(true);
    player_->Play();
    // The sound takes its own time, with or without a sound card.
    QTest::qWait(400);
    QCOMPARE(player_->Mode(), Mode::mpPlaying);
    QVERIFY(reports_.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(reports_, QList<Value>{Value::nvSuccessful}, waitMs);
    QCOMPARE(player_->Mode(), Mode::mpStopped);
}

void TestMediaPlayer::damagedWave_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray good = mediafixture::waveBytes({}, 0.3);
    // The chunks of a good file: RIFF header 12 bytes, "fmt " chunk 24, then "data".
    const QByteArray header = good.left(12), fmt = good.mid(12, 24), data = good.mid(36);
    QByteArray noChannels = good;
    noChannels[22] = 0;
    QByteArray badAlign = good;
    badAlign[32] = 7;

    QTest::newRow("not RIFF") << QByteArray("RIFX") + good.mid(4);
    QTest::newRow("RIFF but not WAVE") << good.left(8) + "AVI " + good.mid(12);
    QTest::newRow("header only") << header;
    QTest::newRow("no data chunk") << header + fmt;
    QTest::newRow("data before the format") << header + data + fmt;
    QTest::newRow("format chunk cut short") << header + fmt.left(14);
    QTest::newRow("no channels") << noChannels;
    QTest::newRow("block size not that of a frame") << badAlign;
    // Headers that would have the player allocate gigabytes or pad a sound for minutes.
    QByteArray hugeRate = good;
    qToLittleEndian<quint32>(0x7FFFFFFF, hugeRate.data() + 24);
    QTest::newRow("huge rate") << hugeRate;
    QByteArray hugeData = good.left(44);
    qToLittleEndian<quint32>(0xFFFFFFF0, hugeData.data() + 40);
    QTest::newRow("huge data size, tiny file") << hugeData + good.mid(44, 100);
}

void TestMediaPlayer::damagedWave()
{
    QFETCH(QByteArray, bytes);
    writeBytes("wav/damaged.wav", bytes);

    player_ = std::make_unique<MediaPlayer>();
    player_->setFileName("wav\\damaged.wav");
    QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, player_->Open());
    QCOMPARE(player_->Mode(), Mode::mpNotReady);
}

// Headers of a few bytes that declare absurd sizes: each is refused at Open as damaged,
// from its header, with nothing sized by it and nothing sent to the probe, and a Play
// after the refusal plays nothing.
void TestMediaPlayer::hostileWave_data()
{
    QTest::addColumn<QByteArray>("bytes");
    for (const hostile::Case &c : hostile::absurdWaves())
        QTest::newRow(c.name) << c.bytes;
}

void TestMediaPlayer::hostileWave()
{
    QFETCH(QByteArray, bytes);
    writeBytes("wav/hostile.wav", bytes);

    player_ = std::make_unique<MediaPlayer>();
    watchReports();
    player_->setNotify(true);
    const qint64 before = residentBytes();
    {
        MediaLog log;
        player_->setFileName("wav\\hostile.wav");
        try {
            player_->Open();
            QFAIL("the file opened");
        } catch (const EMCIDeviceError &error) {
            QVERIFY2(error.message().contains("damaged"), qPrintable(error.message()));
        }
        QVERIFY2(!log.probed(), qPrintable(log.lines.join('\n')));
        player_->Play();
    }
    QCOMPARE(player_->Mode(), Mode::mpNotReady);
    QTest::qWait(100);
    QVERIFY(reports_.isEmpty());
    const qint64 grown = residentBytes() - before;
    QVERIFY2(grown < 4 << 20, qPrintable(QStringLiteral("%1 bytes more held").arg(grown)));
}

// A wave file of an encoding that only the general player decodes is a sound by its
// header alone, at any size, and is never probed: it plays there, and one GStreamer
// cannot decode after all ends its play as a failure.
void TestMediaPlayer::otherEncodingWave_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<Value>("end");

    bool made = false;
    mediafixture::writeAc3Wave("wav/ac3.wav", 0.5, made);
    if (made)
        QTest::newRow("AC-3") << "wav\\ac3.wav" << Value::nvSuccessful;
    if (writeAacWave("wav/aac.wav"))
        QTest::newRow("AAC") << "wav\\aac.wav" << Value::nvSuccessful;
    writeBytes("wav/notmp3.wav", hostile::undecodableWave(4096));
    QTest::newRow("MPEG layer 3 that is not") << "wav\\notmp3.wav" << Value::nvFailure;
    writeBytes("wav/bignotmp3.wav", hostile::undecodableWave(65 << 20));
    QTest::newRow("MPEG layer 3 that is not, 65 MB") << "wav\\bignotmp3.wav" << Value::nvFailure;
}

void TestMediaPlayer::otherEncodingWave()
{
    QFETCH(QString, fileName);
    QFETCH(Value, end);

    player_ = std::make_unique<MediaPlayer>();
    watchReports();
    player_->setFileName(fileName);
    {
        MediaLog log;
        try {
            player_->Open();
        } catch (const EMCIDeviceError &error) {
            QFAIL(qPrintable(error.message()));
        }
        QVERIFY2(!log.probed(), qPrintable(log.lines.join('\n')));
    }
    QCOMPARE(player_->Mode(), Mode::mpStopped);
    player_->setNotify(true);
    player_->Play();
    QCOMPARE(player_->Mode(), Mode::mpPlaying);
    QTRY_COMPARE_WITH_TIMEOUT(reports_.size(), 1, waitMs);
    QCOMPARE(reports_.first(), end);
    QCOMPARE(player_->Mode(), Mode::mpStopped);
}

// A big honest sound on a machine short of memory: it is played from its file, so it opens
// and plays in no more room than a word's sound needs.
void TestMediaPlayer::waveTooBigForMemory()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address sanitizer's allocator ends the process rather than fail an allocation");
#endif
    writeBytes("wav/big.wav", hostile::bigWave(65 << 20));
    player_ = std::make_unique<MediaPlayer>();
    player_->setFileName("wav\\big.wav");

    rlimit old{};
    QCOMPARE(getrlimit(RLIMIT_AS, &old), 0);
    // Room for anything but the sound's 65 MB of samples.
    rlimit tight = old;
    tight.rlim_cur = rlim_t(mappedBytes() + (32 << 20));
    QCOMPARE(setrlimit(RLIMIT_AS, &tight), 0);
    QString refused;
    try {
        player_->Open();
        player_->Play();
        QTest::qWait(100);
    } catch (const EMCIDeviceError &error) {
        refused = error.message();
    } catch (...) {
        setrlimit(RLIMIT_AS, &old);
        throw;
    }
    QCOMPARE(setrlimit(RLIMIT_AS, &old), 0);
    QVERIFY2(refused.isEmpty(), qPrintable(refused));
    QCOMPARE(player_->Mode(), Mode::mpPlaying);
    player_->Close();
    QCOMPARE(player_->Mode(), Mode::mpNotReady);
}

// What the process holds while a 65 MB sound plays: one chunk of it and the device's
// buffer, not the sound.
void TestMediaPlayer::bigWaveHeldByAChunk()
{
    writeBytes("wav/big.wav", hostile::bigWave(65 << 20));
    player_ = std::make_unique<MediaPlayer>();
    watchReports();
    // A word's sound first makes what every sound needs, the output among them.
    player_->setFileName("wav\\short.wav");
    player_->Open();
    player_->Play();
    QTest::qWait(50);
    player_->Close();

    const qint64 before = statusBytes("VmRSS:");
    player_->setFileName("wav\\big.wav");
    player_->setNotify(true);
    player_->Open();
    player_->Play();
    QTest::qWait(300);
    QCOMPARE(player_->Mode(), Mode::mpPlaying);
    const qint64 grown = statusBytes("VmRSS:") - before;
    QVERIFY2(grown < 16 << 20, qPrintable(QStringLiteral("%1 bytes more held").arg(grown)));
    player_->Close();
    QTRY_COMPARE_WITH_TIMEOUT(reports_.size(), 1, waitMs);
    QCOMPARE(reports_.first(), Value::nvAborted);
}

// A streamed sound's file cut short while it plays ends the play as a failure; one replaced
// by another file plays on from the file it opened, to its end.
void TestMediaPlayer::bigWaveChangedWhilePlaying_data()
{
    QTest::addColumn<qint64>("cutTo");
    QTest::addColumn<Value>("end");

    QTest::newRow("cut to its header") << qint64(44) << Value::nvFailure;
    QTest::newRow("cut to half") << qint64(-2) << Value::nvFailure;
    QTest::newRow("emptied") << qint64(0) << Value::nvFailure;
    QTest::newRow("replaced") << qint64(-1) << Value::nvSuccessful;
}

void TestMediaPlayer::bigWaveChangedWhilePlaying()
{
    QFETCH(qint64, cutTo);
    QFETCH(Value, end);

    // 9 MB of samples, a second and a half.
    const QByteArray bytes = sndfilefixture::waveBytes({SF_FORMAT_PCM_16, 8, 384000}, 1.5);
    writeBytes("wav/cut.wav", bytes);
    player_ = std::make_unique<MediaPlayer>();
    watchReports();
    player_->setFileName("wav\\cut.wav");
    player_->Open();
    player_->setNotify(true);
    player_->Play();
    QTest::qWait(300);
    QCOMPARE(player_->Mode(), Mode::mpPlaying);
    if (cutTo == -1) {
        writeBytes("wav/other.wav", garbage());
        QVERIFY(QFile::remove("wav/cut.wav"));
        QVERIFY(QFile::rename("wav/other.wav", "wav/cut.wav"));
    } else {
        QVERIFY(QFile::resize("wav/cut.wav", cutTo == -2 ? bytes.size() / 2 : cutTo));
    }
    QTRY_COMPARE_WITH_TIMEOUT(reports_.size(), 1, waitMs);
    QCOMPARE(reports_.first(), end);
    QCOMPARE(player_->Mode(), Mode::mpStopped);

    // Written whole again (in place, so the open file sees it), it plays from its start to its end.
    writeBytes("wav/cut.wav", bytes);
    reports_.clear();
    watchReports();
    player_->setNotify(true);
    player_->Play();
    QTRY_COMPARE_WITH_TIMEOUT(reports_.size(), 1, waitMs);
    QCOMPARE(reports_.first(), Value::nvSuccessful);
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

    // Until its first frame, the video's still stands in for it over the panel.
    QPointer<QVideoWidget> video = panel.findChild<QVideoWidget *>();
    QVERIFY(video);
    QVERIFY(!video->isVisible());
    QPointer<VideoPoster> still = shownStill(panel);
    QVERIFY(still);
    QCOMPARE(still->geometry(), panel.rect());
    QVERIFY(panel.children().indexOf(still) > panel.children().indexOf(picture));
    panel.resize(200, 150);
    QCOMPARE(video->geometry(), panel.rect());
    QCOMPARE(still->geometry(), panel.rect());

    QSignalSpy frames(video->videoSink(), &QVideoSink::videoFrameChanged);
    player_->Play();
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 2, waitMs);
    QCOMPARE(player_->Mode(), Mode::mpPlaying);
    QVERIFY(frames.last().at(0).value<QVideoFrame>().isValid());
    QVERIFY(video->isVisible());
    QCOMPARE(video->geometry(), panel.rect());
    QCOMPARE(panel.children().last(), video.data());
    QVERIFY(!shownStill(panel));

    // Closed, the surface is hidden and kept, and shows nothing more of the file.
    player_->Close();
    QVERIFY(video);
    QVERIFY(!video->isVisible());
    QCOMPARE(panel.findChildren<QVideoWidget *>().size(), 1);
    QTest::qWait(500);
    QVERIFY(!video->isVisible());
    QVERIFY(!video->videoSink()->videoFrame().isValid());

    // Opened again, the same surface shows the file from its start.
    frames.clear();
    player_->Open();
    QCOMPARE(panel.findChildren<QVideoWidget *>(), QList<QVideoWidget *>{video.data()});
    QCOMPARE(shownStill(panel), still.data());
    player_->Play();
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 2, waitMs);
    QVERIFY(video->isVisible());

    // A player that goes away takes its widgets with it.
    player_.reset();
    QVERIFY(!video);
    QVERIFY(!still);
    QVERIFY(!panel.findChild<QVideoWidget *>());
}

void TestMediaPlayer::videoStillUntilFirstFrame_data()
{
    QTest::addColumn<QSize>("panelSize");
    QTest::newRow("wide panel") << QSize(200, 60);
    QTest::newRow("tall panel") << QSize(90, 160);
    QTest::newRow("panel of the video's shape") << QSize(128, 96);
    QTest::newRow("panel of odd sides") << QSize(201, 77);
}

// The still is the video's first frame where the surface would show it, from Open and Play
// until the surface has a frame of its own; then, and after Close, it is gone.
void TestMediaPlayer::videoStillUntilFirstFrame()
{
    QFETCH(QSize, panelSize);
    if (!haveVideo_)
        QSKIP("ffmpeg is not installed, so there is no video to play");
    QWidget panel;
    panel.resize(panelSize);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    player_ = std::make_unique<MediaPlayer>();
    player_->setDisplay(&panel);
    player_->setFileName("bmp\\clip.avi");
    player_->Open();
    player_->Play();
    const QImage shown = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVideoWidget *video = panel.findChild<QVideoWidget *>();
    QVERIFY(video && !video->isVisible());
    QVERIFY(shownStill(panel));
    const QImage expected = paintedBySurface(QImage("first.jpg"), panelSize);
    QVERIFY(!expected.isNull());
    const int different = differentPixels(shown, expected);
    if (different != 0) {
        shown.save(QDir::temp().filePath("still-shown.png"));
        expected.save(QDir::temp().filePath("still-expected.png"));
    }
    QCOMPARE(different, 0);

    QSignalSpy frames(video->videoSink(), &QVideoSink::videoFrameChanged);
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 2, waitMs);
    QVERIFY(video->isVisible());
    QVERIFY(!shownStill(panel));

    player_->setFileName("bmp\\clip.avi");
    player_->Open();
    QVERIFY(shownStill(panel));
    player_->Close();
    QVERIFY(!shownStill(panel));
    QVERIFY(!video->isVisible());
}

void TestMediaPlayer::noVideoStill_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("opens");
    QTest::newRow("a video of another codec") << "bmp\\mpeg4.avi" << true;
    QTest::newRow("a sound") << "wav\\tone.wav" << true;
    QTest::newRow("a file that does not open") << "bmp\\headless.avi" << false;
    QTest::newRow("a damaged file") << "bmp\\garbage.avi" << false;
}

// A still shown for a video goes with the next Open, whatever it opens or fails to open,
// and a file without a first frame of its own shows its surface at once, as always.
void TestMediaPlayer::noVideoStill()
{
    QFETCH(QString, fileName);
    QFETCH(bool, opens);
    if (!haveVideo_)
        QSKIP("ffmpeg is not installed, so there is no video to play");
    QWidget panel;
    panel.resize(160, 120);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    player_ = std::make_unique<MediaPlayer>();
    player_->setDisplay(&panel);
    player_->setFileName("bmp\\clip.avi");
    player_->Open();
    QVERIFY(shownStill(panel));

    player_->setFileName(fileName);
    bool opened = true;
    try {
        player_->Open();
    } catch (const EMCIDeviceError &) {
        opened = false;
    }
    QCOMPARE(opened, opens);
    QVERIFY(!shownStill(panel));
    QVideoWidget *video = panel.findChild<QVideoWidget *>();
    QVERIFY(video);
    QCOMPARE(video->isVisible(), opened && fileName.endsWith(".avi"));
    QTest::qWait(300);
    QVERIFY(!shownStill(panel));
}

// Keys pressed faster than a video loads: each file is closed, or another opened, while the
// backend is still linking its streams. Taking a pipeline down at that moment could
// deadlock the player for good; the last play must still run to its end, and the player
// must still go away.
void TestMediaPlayer::videosChangedWhileLoading()
{
    if (!haveVideo_)
        QSKIP("ffmpeg is not installed, so there is no video to play");

    QWidget panel;
    panel.resize(160, 120);
    panel.show();
    player_ = std::make_unique<MediaPlayer>();
    player_->setDisplay(&panel);
    // With a sound stream, the backend links two streams one after the other.
    const QStringList files = {QStringLiteral("bmp\\talking.avi"), QStringLiteral("bmp\\clip.avi")};
    for (int i = 0; i < 40; ++i) {
        player_->setFileName(files[i % 2]);
        player_->Open();
        player_->Play();
        QTest::qWait((i * 7) % 40);
        if (i % 3 == 0)
            player_->Close();
    }
    watchReports();
    player_->setFileName(files[1]);
    player_->Open();
    player_->setNotify(true);
    player_->Play();
    QTRY_COMPARE_WITH_TIMEOUT(reports_, QList<Value>{Value::nvSuccessful}, waitMs);
    player_.reset();
}

TAVUKKI_TEST_MAIN(TestMediaPlayer)
#include "tst_mediaplayer.moc"
