// Media files for tests, made on the spot: a PCM tone as a WAV file of any length, and a
// short MJPEG video as an AVI file made with ffmpeg when it is installed.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QtEndian>
#include <QtTest>
#include <cmath>

namespace mediafixture {

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile out(path);
    QVERIFY2(out.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(out.write(bytes), bytes.size());
}

// A mono 16-bit PCM WAV of a 440 Hz tone at 16 kHz.
inline void writeWav(const QString &path, double seconds)
{
    constexpr quint32 rate = 16000;
    const quint32 samples = quint32(rate * seconds);
    QByteArray data;
    for (quint32 i = 0; i < samples; ++i) {
        const auto value = qint16(std::lround(8000 * std::sin(2 * M_PI * 440 * i / rate)));
        char bytes[2];
        qToLittleEndian(value, bytes);
        data.append(bytes, 2);
    }
    QByteArray file;
    auto u32 = [&file](quint32 v) { char b[4]; qToLittleEndian(v, b); file.append(b, 4); };
    auto u16 = [&file](quint16 v) { char b[2]; qToLittleEndian(v, b); file.append(b, 2); };
    file.append("RIFF");
    u32(36 + quint32(data.size()));
    file.append("WAVEfmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    file.append("data");
    u32(quint32(data.size()));
    file.append(data);
    writeBytes(path, file);
}

// A 64 x 48 test pattern at 10 frames a second. made is false when ffmpeg is missing, so
// the caller can skip what needs a video.
inline void writeAvi(const QString &path, double seconds, bool &made)
{
    made = false;
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        return;
    QProcess process;
    process.start(ffmpeg, {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                           QStringLiteral("testsrc=size=64x48:rate=10:duration=%1").arg(seconds), "-c:v",
                           "mjpeg", path});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    made = true;
}

} // namespace mediafixture
