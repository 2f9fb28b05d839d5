// Media files for tests, made on the spot: a PCM tone as a WAV file of any length, a plain
// BMP picture, and a short MJPEG video as an AVI file made with ffmpeg when it is installed.
// A file that cannot be made ends the test (see FixtureCheck.h).
#pragma once

#include "FixtureCheck.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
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
    FIXTURE_VERIFY2(out.open(QIODevice::WriteOnly), qPrintable(path));
    FIXTURE_COMPARE(out.write(bytes), bytes.size());
}

// A mono 16-bit PCM WAV of a tone at 16 kHz.
inline QByteArray wavBytes(double seconds, double hertz = 440)
{
    constexpr quint32 rate = 16000;
    const quint32 samples = quint32(rate * seconds);
    QByteArray file;
    const auto u32 = [&file](quint32 v) { char b[4]; qToLittleEndian(v, b); file.append(b, 4); };
    const auto u16 = [&file](quint16 v) { char b[2]; qToLittleEndian(v, b); file.append(b, 2); };
    file.append("RIFF");
    u32(36 + samples * 2);
    file.append("WAVEfmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    file.append("data");
    u32(samples * 2);
    for (quint32 i = 0; i < samples; ++i)
        u16(quint16(qint16(std::lround(8000 * std::sin(2 * M_PI * hertz * i / rate)))));
    return file;
}

inline void writeWav(const QString &path, double seconds)
{
    writeBytes(path, wavBytes(seconds));
}

// A plain BMP picture of the given size.
inline QByteArray bmpBytes(QSize size, QColor colour = Qt::darkGreen)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

inline void writeBmp(const QString &path, QSize size, QColor colour = Qt::darkGreen)
{
    const QByteArray bytes = bmpBytes(size, colour);
    FIXTURE_VERIFY2(!bytes.isEmpty(), qPrintable(path));
    writeBytes(path, bytes);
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
    FIXTURE_VERIFY(process.waitForFinished(60000));
    FIXTURE_COMPARE(process.exitCode(), 0);
    made = true;
}

} // namespace mediafixture
