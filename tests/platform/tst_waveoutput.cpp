// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Wave sounds of every encoding the quick path decodes, played on a real sound device: a
// PulseAudio server of this test's own with one sink. The device must take each
// decoded format as it is and play it out at its own pace, so the sound ends on the
// device's count and not on the clock that stands in for a missing device.
#include "MediaFixture.h"
#include "SndfileFixture.h"
#include "SoundServer.h"
#include "TestMain.h"

#include "platform/WaveSound.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <climits>
#include <memory>

Q_DECLARE_METATYPE(QAudioFormat::SampleFormat)

namespace {

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * 4096;
}

} // namespace

class TestWaveOutput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void playsOnTheDevice_data();
    void playsOnTheDevice();
    void paddingIsBounded_data();
    void paddingIsBounded();
    void streamsOnTheDevice_data();
    void streamsOnTheDevice();

private:
    SoundServer server_;
    QTemporaryDir dir_;
};

void TestWaveOutput::initTestCase()
{
    if (const QString missing = SoundServer::missing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    // Started before the first sound looks for the default device.
    const QString why = server_.start();
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

void TestWaveOutput::init()
{
    QVERIFY(server_.record());
}

void TestWaveOutput::playsOnTheDevice_data()
{
    QTest::addColumn<QByteArray>("file");

    for (const auto &[name, encoding] : sndfilefixture::everyEncoding())
        QTest::newRow(name) << sndfilefixture::waveBytes(encoding, 0.5);
    QTest::newRow("extensible header, 16-bit PCM") << mediafixture::waveBytes({1, 16, 2, 48000, true}, 0.5);
}

void TestWaveOutput::playsOnTheDevice()
{
    QFETCH(QByteArray, file);
    WaveSound sound;
    QCOMPARE(decodeWave(file, sound), WaveCheck::Decoded);

    WaveOutput output;
    QSignalSpy finished(&output, &WaveOutput::finished);
    QElapsedTimer timer;
    timer.start();
    output.play(sound);
    QVERIFY(output.playing());
    QVERIFY2(output.toDevice(), "the device refused the sound's format");
    const qint64 durationMs = sound.durationUs() / 1000;
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    const qint64 elapsed = timer.elapsed();
    QVERIFY(elapsed >= durationMs);
    QVERIFY2(output.toDevice(), "the device gave up the sound while playing");
    // The end comes on the device's count, well before the two seconds a device that
    // stops counting is given.
    QVERIFY2(elapsed < durationMs + 1500, qPrintable(QString::number(elapsed)));
}

// A short sound is padded with silence up to what the device needs to start: the padding
// is sized by the format, which the decoder bounds; should any format reach the output,
// the padding stays a few hundredths of a second of the most the decoder gives.
void TestWaveOutput::paddingIsBounded_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QAudioFormat::SampleFormat>("sampleFormat");

    QTest::newRow("rate 2^31-1, 8 channels of 32 bits") << INT_MAX << 8 << QAudioFormat::Int32;
    QTest::newRow("rate 2^31 wrapped negative") << INT_MIN << 2 << QAudioFormat::Int16;
    QTest::newRow("32767 channels") << 48000 << 32767 << QAudioFormat::Float;
    QTest::newRow("100 MHz, stereo") << 100000000 << 2 << QAudioFormat::Int16;
}

void TestWaveOutput::paddingIsBounded()
{
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(QAudioFormat::SampleFormat, sampleFormat);

    WaveSound sound;
    sound.format.setSampleRate(rate);
    sound.format.setChannelCount(channels);
    sound.format.setSampleFormat(sampleFormat);
    sound.samples = QByteArray(sound.format.bytesPerFrame() > 0 ? sound.format.bytesPerFrame() : 4, '\0');

    const qint64 before = residentBytes();
    WaveOutput output;
    output.play(sound);
    const qint64 grown = residentBytes() - before;
    QVERIFY2(grown < 8 << 20, qPrintable(QStringLiteral("%1 bytes more held").arg(grown)));
    output.stop();
    QVERIFY(!output.playing());
}

// A sound decoded as it plays, here a short one by a lower limit: each chunk is written as
// the device has room, it ends on the device's count, and plays again from its start.
void TestWaveOutput::streamsOnTheDevice_data()
{
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("16-bit PCM, stereo") << sndfilefixture::waveBytes({SF_FORMAT_PCM_16, 2, 44100}, 0.5);
    QTest::newRow("24-bit PCM") << sndfilefixture::waveBytes({SF_FORMAT_PCM_24, 1, 48000}, 0.5);
    QTest::newRow("32-bit float") << sndfilefixture::waveBytes({SF_FORMAT_FLOAT, 2, 32000}, 0.5);
}

void TestWaveOutput::streamsOnTheDevice()
{
    QFETCH(QByteArray, file);
    const QString path = dir_.filePath(QStringLiteral("streamed.wav"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(file), file.size());
    out.close();
    auto in = std::make_unique<QFile>(path);
    QVERIFY(in->open(QIODevice::ReadOnly));
    WaveSound sound;
    QCOMPARE(openWave(std::move(in), sound, 0), WaveCheck::Decoded);
    QVERIFY(sound.stream);

    WaveOutput output;
    QSignalSpy finished(&output, &WaveOutput::finished);
    QSignalSpy failed(&output, &WaveOutput::failed);
    for (int play = 1; play <= 2; ++play) {
        QElapsedTimer timer;
        timer.start();
        output.play(sound);
        QVERIFY(output.playing());
        QVERIFY2(output.toDevice(), "the device refused the sound's format");
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), play, 10000);
        QVERIFY(timer.elapsed() >= sound.durationUs() / 1000);
        QCOMPARE(failed.count(), 0);
    }
}

TAVUKKI_TEST_MAIN(TestWaveOutput)
#include "tst_waveoutput.moc"
