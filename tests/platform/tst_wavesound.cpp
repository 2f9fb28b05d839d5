// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The wave decoder of the media player's quick path: each encoding old word sets hold
// decodes to the tone it was written from, from a file and from memory alike; a broken or
// hostile header is Damaged, an encoding the general player must take is told apart, and
// both are decided from the header without reading the data.
#include "HostileFiles.h"
#include "MediaFixture.h"
#include "SndfileFixture.h"
#include "TestMain.h"

#include "WatchedBuffer.h"
#include "platform/WaveSound.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>

Q_DECLARE_METATYPE(sndfilefixture::Encoding)
Q_DECLARE_METATYPE(WaveCheck)
Q_DECLARE_METATYPE(QAudioFormat::SampleFormat)

namespace {

using sndfilefixture::Encoding;

double sampleAt(const WaveSound &sound, qint64 index)
{
    const char *data = sound.samples.constData();
    switch (sound.format.sampleFormat()) {
    case QAudioFormat::Int16:
        return reinterpret_cast<const qint16 *>(data)[index] / 32768.0;
    case QAudioFormat::Int32:
        return reinterpret_cast<const qint32 *>(data)[index] / 2147483648.0;
    case QAudioFormat::Float:
        return reinterpret_cast<const float *>(data)[index];
    default:
        return std::nan("");
    }
}

void put(QByteArray &bytes, qsizetype at, quint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xff);
}

// The RIFF header, a plain "fmt " chunk and a data chunk's head, with the fields given.
QByteArray header(quint16 tag, quint16 channels, quint32 rate, quint16 align, quint16 bits, quint32 dataBytes)
{
    QByteArray bytes("RIFF\0\0\0\0WAVEfmt \x10\0\0\0", 20);
    bytes.resize(36);
    put(bytes, 4, 28 + dataBytes, 4);
    put(bytes, 20, tag, 2);
    put(bytes, 22, channels, 2);
    put(bytes, 24, rate, 4);
    put(bytes, 28, rate * align, 4);
    put(bytes, 32, align, 2);
    put(bytes, 34, bits, 2);
    bytes += "data";
    bytes.resize(44);
    put(bytes, 40, dataBytes, 4);
    return bytes;
}

} // namespace

class TestWaveSound : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void decodes_data();
    void decodes();
    void cutCopyPlaysAsFarAsItGoes();
    void sameFromFileAndMemory();
    void damaged_data();
    void damaged();
    void otherEncoding_data();
    void otherEncoding();
    void bigSoundPlaysFromItsFile_data();
    void bigSoundPlaysFromItsFile();
};

void TestWaveSound::initTestCase()
{
    // A file the primer cannot decode is dropped without a word to the child, and logged.
    QLoggingCategory::setFilterRules(QStringLiteral("tavukki.media.warning=true"));
}

void TestWaveSound::decodes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QAudioFormat::SampleFormat>("sampleFormat");
    // Root-mean-square distance from the tone, at full scale 1.
    QTest::addColumn<double>("tolerance");

    const auto row = [](const char *name, Encoding e, QAudioFormat::SampleFormat format, double tolerance) {
        QTest::newRow(name) << sndfilefixture::waveBytes(e, 0.5) << e.channels << e.rate << format << tolerance;
    };
    row("8-bit PCM", {SF_FORMAT_PCM_U8, 1, 8000}, QAudioFormat::Int16, 0.01);
    row("16-bit PCM, stereo", {SF_FORMAT_PCM_16, 2, 44100}, QAudioFormat::Int16, 0.001);
    row("24-bit PCM", {SF_FORMAT_PCM_24, 1, 48000}, QAudioFormat::Int32, 0.001);
    row("32-bit PCM, 3 channels", {SF_FORMAT_PCM_32, 3, 22050}, QAudioFormat::Int32, 0.001);
    row("32-bit float", {SF_FORMAT_FLOAT, 2, 32000}, QAudioFormat::Float, 1e-6);
    row("64-bit float", {SF_FORMAT_DOUBLE, 1, 11025}, QAudioFormat::Float, 1e-6);
    row("IMA ADPCM", {SF_FORMAT_IMA_ADPCM, 1, 16000}, QAudioFormat::Int16, 0.02);
    row("IMA ADPCM, stereo", {SF_FORMAT_IMA_ADPCM, 2, 22050}, QAudioFormat::Int16, 0.02);
    row("MS ADPCM", {SF_FORMAT_MS_ADPCM, 1, 11025}, QAudioFormat::Int16, 0.02);
    row("GSM 6.10", {SF_FORMAT_GSM610, 1, 8000}, QAudioFormat::Int16, 0.05);
    row("mu-law", {SF_FORMAT_ULAW, 1, 8000}, QAudioFormat::Int16, 0.01);
    row("a-law", {SF_FORMAT_ALAW, 1, 8000}, QAudioFormat::Int16, 0.01);
    // A header libsndfile does not write: the encoding in the extensible format's GUID.
    QTest::newRow("extensible header, 16-bit PCM")
        << mediafixture::waveBytes({1, 16, 2, 48000, true}, 0.5) << 2 << 48000 << QAudioFormat::Int16 << 0.001;
}

void TestWaveSound::decodes()
{
    QFETCH(QByteArray, file);
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(QAudioFormat::SampleFormat, sampleFormat);
    QFETCH(double, tolerance);

    WatchedBuffer header(file);
    QCOMPARE(checkWaveHeader(header), WaveCheck::Decoded);
    WaveSound sound;
    QCOMPARE(decodeWave(file, sound), WaveCheck::Decoded);
    QCOMPARE(sound.format.channelCount(), channels);
    QCOMPARE(sound.format.sampleRate(), rate);
    QCOMPARE(sound.format.sampleFormat(), sampleFormat);
    QCOMPARE(sound.samples.size() % sound.format.bytesPerFrame(), 0);
    // Block encodings end on a whole block, so a few frames of silence may follow.
    const qint64 frames = rate / 2;
    const qint64 decoded = sound.samples.size() / sound.format.bytesPerFrame();
    QVERIFY2(decoded >= frames && decoded < frames + 4096, qPrintable(QString::number(decoded)));
    QVERIFY(std::abs(sound.durationUs() - 500000) < qint64(4096) * 1000000 / rate);

    double error = 0;
    for (qint64 i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            const double d = sampleAt(sound, i * channels + c) - sndfilefixture::tone(i, rate);
            error += d * d;
        }
    }
    error = std::sqrt(error / double(frames * channels));
    QVERIFY2(error < tolerance, qPrintable(QStringLiteral("distance %1").arg(error)));

    // The media player reads from the file: the same samples come out.
    QTemporaryDir dir;
    QFile onDisk(dir.filePath(QStringLiteral("sound.wav")));
    mediafixture::writeBytes(onDisk.fileName(), file);
    QVERIFY(onDisk.open(QIODevice::ReadOnly));
    WaveSound fromFile;
    QCOMPARE(decodeWave(onDisk, fromFile), WaveCheck::Decoded);
    QCOMPARE(fromFile.format, sound.format);
    QVERIFY(fromFile.samples == sound.samples);
}

void TestWaveSound::cutCopyPlaysAsFarAsItGoes()
{
    const QByteArray whole = sndfilefixture::waveBytes({SF_FORMAT_PCM_16, 1, 8000}, 0.5);
    WaveSound sound;
    // Half the data is there; the header still says all of it.
    QCOMPARE(decodeWave(whole.left(44 + 4000), sound), WaveCheck::Decoded);
    QCOMPARE(sound.samples.size(), 4000);
    QCOMPARE(sound.samples, whole.mid(44, 4000));
}

// A mu-law file whose data chunk runs past the end, with a second RIFF header inside it:
// libsndfile seeks past the end, which a file allows and a buffer in memory refused.
void TestWaveSound::sameFromFileAndMemory()
{
    const QByteArray file = QByteArray::fromBase64(
        "UklGRooCAABXQVZFZm10IBIAAAAHAAEAwBYAAEAfAAABAAgAAABmYWN0BAAAAFgCHgBkYXRhKQIAAFJJRkY0AgAAV4xWWFdBVkVm"
        "bXQgFAAAABEAAQBAHwAA1w9jdAQAAADyAwAAZGF0YQIeAGRhdGEpAAEAAJ4AAAAA");
    WaveSound inMemory;
    const WaveCheck fromMemory = decodeWave(file, inMemory);
    QTemporaryDir dir;
    QFile onDisk(dir.filePath(QStringLiteral("sound.wav")));
    mediafixture::writeBytes(onDisk.fileName(), file);
    QVERIFY(onDisk.open(QIODevice::ReadOnly));
    WaveSound fromFile;
    QCOMPARE(decodeWave(onDisk, fromFile), fromMemory);
    QCOMPARE(fromMemory, WaveCheck::Decoded);
    QVERIFY(fromFile.samples == inMemory.samples);
}

void TestWaveSound::damaged_data()
{
    QTest::addColumn<QByteArray>("file");

    const QByteArray tone = sndfilefixture::waveBytes({SF_FORMAT_PCM_16, 1, 8000}, 0.1);
    const QByteArray samples = tone.mid(44);
    QTest::newRow("huge rate") << header(1, 1, 0x7FFFFFFF, 2, 16, samples.size()) + samples;
    QTest::newRow("rate above 384 kHz") << header(1, 1, 384001, 2, 16, samples.size()) + samples;
    QTest::newRow("rate 0") << header(1, 1, 0, 2, 16, samples.size()) + samples;
    QTest::newRow("no channels") << header(1, 0, 8000, 2, 16, samples.size()) + samples;
    QTest::newRow("65535 channels") << header(1, 65535, 8000, 65535, 8, samples.size()) + samples;
    QTest::newRow("9 channels") << header(1, 9, 8000, 18, 16, samples.size()) + samples;
    QTest::newRow("IMA ADPCM, 65535 channels") << header(0x11, 65535, 8000, 256, 4, samples.size()) + samples;
    // A tiny file that says it holds gigabytes: nothing may be sized by that.
    QTest::newRow("huge data size, tiny file") << header(1, 2, 44100, 4, 16, 0xFFFFFFF0) + samples.left(64);
    QTest::newRow("huge data size, ADPCM") << header(0x11, 1, 8000, 256, 4, 0x7FFFFFF0) + samples.left(64);
    QTest::newRow("block size not that of a frame") << header(1, 1, 8000, 7, 16, samples.size()) + samples;
    QTest::newRow("block size 0, ADPCM") << header(0x11, 1, 8000, 0, 4, samples.size()) + samples;
    QTest::newRow("not RIFF") << QByteArray("RIFX") + tone.mid(4);
    QTest::newRow("header only") << tone.left(12);
    QTest::newRow("format cut short") << tone.left(30);
    QTest::newRow("data before the format") << tone.left(12) + tone.mid(36) + tone.mid(12, 24);
    QByteArray storm = tone.left(12);
    for (int i = 0; i < 1000; ++i)
        storm += QByteArray("junk\0\0\0\0", 8);
    QTest::newRow("a thousand chunks before the format") << storm + tone.mid(12);
    // Widths no decoder reads, which the general player would size its buffers by.
    QTest::newRow("PCM of 65535 bits") << header(1, 1, 8000, 8191, 65535, samples.size()) + samples;
    QTest::newRow("PCM of 64 bits") << header(1, 1, 8000, 8, 64, samples.size()) + samples;
    QTest::newRow("12-bit PCM, block size of 1 byte") << header(1, 1, 8000, 1, 12, samples.size()) + samples;
    QTest::newRow("float of 24 bits") << header(3, 1, 8000, 3, 24, samples.size()) + samples;
    QTest::newRow("float, block size not that of a frame") << header(3, 2, 8000, 4, 32, samples.size()) + samples;
    QTest::newRow("MPEG layer 3 of 65535 bits") << header(0x55, 2, 44100, 1, 65535, samples.size()) + samples;
    QTest::newRow("an encoding nothing decodes") << header(0x1234, 1, 8000, 2, 16, samples.size()) + samples;
    for (const hostile::Case &c : hostile::absurdWaves())
        QTest::newRow(qPrintable(QStringLiteral("absurd: %1").arg(QLatin1String(c.name)))) << c.bytes;
}

void TestWaveSound::damaged()
{
    QFETCH(QByteArray, file);
    WatchedBuffer buffer(file);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^wave file \"\\(in memory\\)\" not decoded: ")));
    QCOMPARE(checkWaveHeader(buffer), WaveCheck::Damaged);
    WaveSound sound;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^wave file \"lesson.wav\" not decoded: ")));
    QCOMPARE(decodeWave(file, sound, QStringLiteral("lesson.wav")), WaveCheck::Damaged);
}

void TestWaveSound::otherEncoding_data()
{
    QTest::addColumn<QByteArray>("file");

    // A megabyte of data behind each header: the classification must not read it.
    const QByteArray data(1 << 20, '\x55');
    QTest::newRow("MPEG layer 3") << header(0x55, 2, 44100, 1, 0, data.size()) + data;
    QTest::newRow("Windows Media Audio") << header(0x161, 2, 44100, 4096, 16, data.size()) + data;
    QTest::newRow("12-bit PCM") << header(1, 1, 8000, 2, 12, data.size()) + data;
    QTest::newRow("20-bit PCM, stereo") << header(1, 2, 48000, 6, 20, data.size()) + data;
    QTest::newRow("AC-3") << header(0x2000, 2, 48000, 1536, 0, data.size()) + data;
    QTest::newRow("AAC") << header(0xFF, 2, 48000, 1536, 16, data.size()) + data;
    // Declared as more than the file holds: the header is judged, never the data.
    QTest::newRow("MPEG layer 3, 200 MB declared") << header(0x55, 2, 44100, 1, 0, 200 << 20) + data;
}

void TestWaveSound::otherEncoding()
{
    QFETCH(QByteArray, file);
    WatchedBuffer buffer(file);
    QCOMPARE(checkWaveHeader(buffer), WaveCheck::OtherEncoding);
    QVERIFY2(buffer.furthest <= 64, qPrintable(QString::number(buffer.furthest)));
    WatchedBuffer again(file);
    WaveSound sound;
    QCOMPARE(decodeWave(again, sound), WaveCheck::OtherEncoding);
    QVERIFY(again.furthest <= 64);
}


// A sound too big to hold is decoded as it plays: the output is fed the same samples as the
// whole sound decoded at once, no faster than the clock plays them, from the start at
// each play, and it ends at the sound's duration. Just under the limit, a file bigger
// than a read in one go is decoded whole. At 384 kHz and 8 channels a second is 6 to 12 MB.
void TestWaveSound::bigSoundPlaysFromItsFile_data()
{
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<bool>("streamed");

    QTest::newRow("16-bit PCM") << Encoding{SF_FORMAT_PCM_16, 8, 384000} << 1.5 << true;
    QTest::newRow("24-bit PCM, as 32 bits") << Encoding{SF_FORMAT_PCM_24, 8, 384000} << 0.8 << true;
    QTest::newRow("32-bit float") << Encoding{SF_FORMAT_FLOAT, 8, 384000} << 0.8 << true;
    QTest::newRow("64-bit float, as 32 bits") << Encoding{SF_FORMAT_DOUBLE, 8, 384000} << 0.8 << true;
    QTest::newRow("16-bit PCM just under the limit") << Encoding{SF_FORMAT_PCM_16, 8, 384000} << 1.3 << false;
}

void TestWaveSound::bigSoundPlaysFromItsFile()
{
    QFETCH(Encoding, encoding);
    QFETCH(double, seconds);
    QFETCH(bool, streamed);

    const QByteArray bytes = sndfilefixture::waveBytes(encoding, seconds);
    QVERIFY(bytes.size() > waveReadWhole);
    WaveSound whole;
    QCOMPARE(decodeWave(bytes, whole), WaveCheck::Decoded);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.wav"));
    mediafixture::writeBytes(path, bytes);

    auto file = std::make_unique<QFile>(path);
    QVERIFY(file->open(QIODevice::ReadOnly));
    WaveSound sound;
    QCOMPARE(openWave(std::move(file), sound), WaveCheck::Decoded);
    QCOMPARE(bool(sound.stream), streamed);
    QCOMPARE(sound.format, whole.format);
    QCOMPARE(sound.durationUs(), whole.durationUs());
    QCOMPARE(sound.samples.isEmpty(), streamed);

    WaveOutput output;
    QVERIFY(!output.toDevice());
    QBuffer fed;
    QVERIFY(fed.open(QIODevice::WriteOnly));
    output.copyClockedTo(&fed);
    QSignalSpy finished(&output, &WaveOutput::finished);
    QSignalSpy failed(&output, &WaveOutput::failed);

    // Stopped a moment in: no further than the clock and a device's buffer.
    output.play(sound);
    QTest::qWait(200);
    QVERIFY(output.playing());
    output.stop();
    QVERIFY(whole.samples.startsWith(fed.data()));
    if (streamed)
        QVERIFY2(fed.size() < whole.samples.size() / 2, qPrintable(QString::number(fed.size())));

    // Played again, from the start to the end.
    fed.close();
    fed.setData(QByteArray());
    QVERIFY(fed.open(QIODevice::WriteOnly));
    QElapsedTimer timer;
    timer.start();
    output.play(sound);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
    QVERIFY(timer.elapsed() >= sound.durationUs() / 1000);
    QCOMPARE(failed.count(), 0);
    QCOMPARE(fed.size(), whole.samples.size());
    QVERIFY(fed.data() == whole.samples);
}

TAVUKKI_TEST_MAIN(TestWaveSound)
#include "tst_wavesound.moc"
