// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The CD device and the wave sounds on a real sound output: a sound server of the
// test's own with a sink whose monitor is recorded. Each frame of the test disc tells
// its place on the disc (CdFixture.h), and the server mixes at unit volume by adding
// samples, so what the monitor plays shows which frames were heard, in which order, and
// whether a word sound was mixed in (it adds a constant to the right channel).
#include "CdFixture.h"
#include "MediaFixture.h"
#include "SoundServer.h"
#include "TestMain.h"

#include "platform/CdSinkOutput.h"
#include "platform/MediaEngine.h"
#include "platform/WaveSound.h"

#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTemporaryDir>

using namespace cdfixture;
using Mode = CdAudio::Mode;

namespace {

constexpr int waitMs = 15000;
constexpr qint64 framesPerSecond = CdOutput::framesPerSecond;
// Two tracks of twenty seconds.
constexpr int trackSectors = 20 * sectorsPerSecond;
constexpr qint64 track2 = qint64(trackSectors) * framesPerSector;
// What the word sound adds to the right channel, the high half of a disc frame's number.
constexpr int wordMark = 1000;
// How far a resumed play may start from the last frame the monitor played. The monitor
// has each frame as the sink renders it, which is ahead of when it is heard by the sink's
// latency, at most the output's buffer (half a second): a play that goes on from what was
// heard repeats that much of the monitor, never skips any. A count that takes what the
// server holds for played skips the sink's latency, one that takes nothing for held all
// that was written.
constexpr qint64 repeatFrames = framesPerSecond / 2;
constexpr qint64 skipFrames = framesPerSecond / 50;
// The first milliseconds of a stream may be missing from the monitor: the sink renders
// ahead, and takes back what it rendered to mix a new stream in sooner, but the monitor
// has sent it on already.
constexpr qint64 startFrames = framesPerSecond / 50;

struct Heard
{
    qint64 frame;
    bool word;
};

// The music frames the monitor played, and whether a word sound was mixed into each;
// silence (frame 0 of the disc is silence too) is left out.
QList<Heard> heardOf(const QByteArray &pcm)
{
    QList<Heard> heard;
    for (qint64 i = 0; i < pcm.size() / 4; ++i) {
        const auto low = quint16(qFromLittleEndian<qint16>(pcm.constData() + i * 4));
        qint32 high = qFromLittleEndian<qint16>(pcm.constData() + i * 4 + 2);
        if (low == 0 && high == 0)
            continue;
        const bool word = high >= wordMark / 2;
        if (word)
            high -= wordMark;
        heard.append({qint64(high) << 16 | low, word});
    }
    return heard;
}

// Stretches of music played one frame after the other.
QList<Run> runsOf(const QList<Heard> &heard)
{
    QList<Run> runs;
    for (const Heard &h : heard) {
        if (runs.isEmpty() || runs.last().first + runs.last().frames != h.frame)
            runs.append({h.frame, 0});
        ++runs.last().frames;
    }
    // A stretch of a few frames is the edge of a word sound on silence, not music.
    runs.removeIf([](const Run &r) { return r.frames < 64; });
    return runs;
}

QString show(const QList<Run> &runs)
{
    QStringList parts;
    for (const Run &r : runs)
        parts << QStringLiteral("%1+%2").arg(r.first).arg(r.frames);
    return parts.join(u' ');
}

// Half a second of a word sound in the CD's own format: silence on the left, the mark on
// the right.
WaveSound wordSound()
{
    WaveSound sound;
    sound.format.setSampleRate(44100);
    sound.format.setChannelCount(2);
    sound.format.setSampleFormat(QAudioFormat::Int16);
    char frame[4];
    qToLittleEndian<qint16>(0, frame);
    qToLittleEndian<qint16>(wordMark, frame + 2);
    for (int i = 0; i < 22050; ++i)
        sound.samples.append(frame, 4);
    return sound;
}

qint64 soundFrames(const QByteArray &pcm)
{
    qint64 frames = 0;
    for (qint64 i = 0; i < pcm.size() / 4; ++i)
        frames += qFromLittleEndian<quint32>(pcm.constData() + i * 4) != 0;
    return frames;
}

qint64 wordFrames(const QList<Heard> &heard)
{
    return std::count_if(heard.begin(), heard.end(), [](const Heard &h) { return h.word; });
}

} // namespace

class TestCdSink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void framesReachTheSinkInOrder();
    void wordSoundOverTheMusic();
    void backAfterTheServerRestarts();
    void generalPlayerBackAfterTheServerRestarts();
    void followsTheDefaultOutput();

private:
    // Waits until the monitor has played the music for so many seconds more.
    void hear(double seconds);

    SoundServer server_;
    QTemporaryDir folder_;
    std::unique_ptr<CdAudio> device_;
};

void TestCdSink::initTestCase()
{
    if (const QString missing = SoundServer::missing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    QVERIFY(folder_.isValid());
    const QString why = server_.start();
    QVERIFY2(why.isEmpty(), qPrintable(why));
    CHECKED(writeImage(folder_.path(), {{trackSectors}, {trackSectors}}));
}

void TestCdSink::init()
{
    device_ = std::make_unique<CdAudio>(nullptr, speakerOutput());
    device_->openImage(cuePath(folder_.path()));
    QTRY_COMPARE_WITH_TIMEOUT(device_->mode(), Mode::Stopped, waitMs);
    QVERIFY(server_.record());
}

void TestCdSink::cleanup()
{
    device_.reset();
}

void TestCdSink::hear(double seconds)
{
    const qint64 before = heardOf(server_.recorded()).size();
    QTRY_VERIFY_WITH_TIMEOUT(heardOf(server_.recorded()).size() >= before + qint64(seconds * framesPerSecond), waitMs);
}

// Play, stop, play, next and previous: each stretch the monitor plays starts where the
// device says it should, and a stop followed by a play skips nothing of the music.
void TestCdSink::framesReachTheSinkInOrder()
{
    device_->play();
    QTRY_COMPARE_WITH_TIMEOUT(device_->mode(), Mode::Playing, waitMs);
    hear(1.5);
    device_->stop();
    QTest::qWait(500);
    device_->play();
    QTRY_COMPARE_WITH_TIMEOUT(device_->mode(), Mode::Playing, waitMs);
    hear(1);
    device_->next();
    hear(1);
    // Within its first seconds, previous goes back to the track before.
    device_->previous();
    hear(1);
    device_->stop();
    QTest::qWait(300);

    const QList<Run> runs = runsOf(heardOf(server_.recorded()));
    QVERIFY2(runs.size() == 4, qPrintable(show(runs)));
    QVERIFY2(runs[0].first <= startFrames, qPrintable(show(runs)));
    const qint64 skipped = runs[1].first - (runs[0].first + runs[0].frames);
    qInfo("a stop and play went on %lld frames after the last one heard (%s)", skipped, qPrintable(show(runs)));
    QVERIFY2(skipped >= -repeatFrames && skipped <= skipFrames,
             qPrintable(QStringLiteral("skipped %1 frames at a stop and play: %2").arg(skipped).arg(show(runs))));
    QVERIFY2(runs[2].first >= track2 && runs[2].first <= track2 + startFrames, qPrintable(show(runs)));
    // Frame 0 is silence.
    QVERIFY2(runs[3].first >= 1 && runs[3].first <= startFrames, qPrintable(show(runs)));
}

// A word sound on its own output is mixed into the music, which goes on under it.
void TestCdSink::wordSoundOverTheMusic()
{
    WaveOutput word;
    QSignalSpy finished(&word, &WaveOutput::finished);
    device_->play();
    QTRY_COMPARE_WITH_TIMEOUT(device_->mode(), Mode::Playing, waitMs);
    hear(0.5);
    word.play(wordSound());
    QVERIFY(word.toDevice());
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, waitMs);
    hear(0.5);

    const QList<Heard> heard = heardOf(server_.recorded());
    const QList<Run> runs = runsOf(heard);
    QVERIFY2(runs.size() == 1, qPrintable(show(runs)));
    // The whole sound was heard, with the music under it, in one stretch to its last frame.
    const qint64 words = wordFrames(heard);
    QVERIFY2(words >= 22050 - startFrames, qPrintable(QString::number(words)));
    const auto isWord = [](const Heard &h) { return h.word; };
    const qint64 first = std::find_if(heard.begin(), heard.end(), isWord) - heard.begin();
    const qint64 last = std::find_if(heard.rbegin(), heard.rend(), isWord).base() - heard.begin();
    QVERIFY2(last - first == words,
             qPrintable(QStringLiteral("%1 frames of the word sound over %2 of the music").arg(words).arg(last - first)));
}

// The server is killed under a playing disc and a kept word output, and started again on
// the same socket: the music goes on from about where it was, and the next word sound is
// heard.
void TestCdSink::backAfterTheServerRestarts()
{
    WaveOutput word;
    QSignalSpy finished(&word, &WaveOutput::finished);
    word.play(wordSound());
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, waitMs);
    device_->play();
    QTRY_COMPARE_WITH_TIMEOUT(device_->mode(), Mode::Playing, waitMs);
    hear(1);

    const qint64 before = device_->position();
    server_.kill();
    QTest::qWait(1000);
    QCOMPARE(server_.start(), QString());
    QVERIFY(server_.record());
    QTRY_VERIFY_WITH_TIMEOUT(!runsOf(heardOf(server_.recorded())).isEmpty(), waitMs);
    const QList<Run> runs = runsOf(heardOf(server_.recorded()));
    // What the dead server held and had not played is played again: about a buffer.
    QVERIFY2(std::abs(runs[0].first - before) <= framesPerSecond,
             qPrintable(QStringLiteral("at %1 before, then %2").arg(before).arg(show(runs))));
    QCOMPARE(device_->mode(), Mode::Playing);

    word.play(wordSound());
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, waitMs);
    QVERIFY(word.toDevice());
    hear(0.3);
    QVERIFY2(wordFrames(heardOf(server_.recorded())) >= 22050 - startFrames, "the word sound was not heard");
}

// A sound of an encoding only the general player decodes, two seconds long, is heard before
// and after the server restarts: each play builds its pipeline, and its sound sink, anew.
void TestCdSink::generalPlayerBackAfterTheServerRestarts()
{
    const QString path = folder_.filePath(QStringLiteral("tone.wav"));
    bool made = false;
    CHECKED(mediafixture::writeAc3Wave(path, 2, made));
    if (!made)
        QSKIP("ffmpeg is not installed, so there is no AC-3 sound to play");
    MediaEngine engine;
    QList<std::pair<quint64, int>> statuses;
    connect(&engine, &MediaEngine::status, this, [&](quint64 play, int status) { statuses.append({play, status}); });
    const auto ended = [&](quint64 play) {
        return statuses.contains(std::pair<quint64, int>(play, QMediaPlayer::EndOfMedia));
    };
    MediaStreams streams;
    streams.audio = true;
    for (quint64 play = 1; play <= 2; ++play) {
        if (play == 2) {
            server_.kill();
            QTest::qWait(1000);
            QCOMPARE(server_.start(), QString());
            QVERIFY(server_.record());
            // Until the player's sound system has found the server again, as a key pressed a
            // moment later would find it.
            QTest::qWait(4000);
        }
        engine.start(play, QUrl::fromLocalFile(path), streams);
        QTRY_VERIFY_WITH_TIMEOUT(ended(play), waitMs);
        QTest::qWait(1500);
        // Heard to its end, near enough: the encoder's delay and a loaded machine's gaps
        // take some of the two seconds.
        QVERIFY2(soundFrames(server_.recorded()) >= framesPerSecond * 2 * 3 / 4,
                 qPrintable(QStringLiteral("play %1: %2 frames heard").arg(play).arg(soundFrames(server_.recorded()))));
    }
    QVERIFY(engine.finish());
}

// Another output becomes the default: the next word sound, on an output kept open from
// before, and the next play of the disc are heard there.
void TestCdSink::followsTheDefaultOutput()
{
    WaveOutput word;
    QSignalSpy finished(&word, &WaveOutput::finished);
    word.play(wordSound());
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, waitMs);

    QVERIFY(server_.addSink(QStringLiteral("other")));
    QVERIFY(server_.control({QStringLiteral("set-default-sink"), QStringLiteral("other")}));
    QTRY_COMPARE_WITH_TIMEOUT(QMediaDevices::defaultAudioOutput().id(), QByteArray("other"), waitMs);
    QVERIFY(server_.record(QStringLiteral("other")));
    word.play(wordSound());
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, waitMs);
    QTest::qWait(300);
    QVERIFY2(wordFrames(heardOf(server_.recorded())) >= 22050 - startFrames, "the word sound was not heard");

    device_->play();
    QTRY_COMPARE_WITH_TIMEOUT(device_->mode(), Mode::Playing, waitMs);
    hear(0.5);
    device_->stop();
    QVERIFY(server_.control({QStringLiteral("set-default-sink"), QLatin1String(SoundServer::sinkName)}));
}

TAVUKKI_TEST_MAIN(TestCdSink)
#include "tst_cdsink.moc"
