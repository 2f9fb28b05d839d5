// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Media files for tests, made on the spot: a tone as a WAV file of any length and encoding,
// a plain BMP picture, and a short MJPEG video as an AVI file made with ffmpeg when it is
// installed. A file that cannot be made ends the test (see FixtureCheck.h).
#pragma once

#include "FixtureCheck.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QtEndian>
#include <QtTest>
#include <cmath>
#include <cstring>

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

// How the samples of a WAV file are stored.
struct WaveEncoding
{
    quint16 tag = 1; // 1 PCM, 3 float, 7 mu-law
    quint16 bits = 16;
    quint16 channels = 1;
    quint32 rate = 16000;
    bool extensible = false; // the format tag given in WAVE_FORMAT_EXTENSIBLE's sub-format
};

// A tone in any encoding; the header's fields follow the encoding.
inline QByteArray waveBytes(const WaveEncoding &e, double seconds)
{
    const quint32 frames = quint32(e.rate * seconds);
    const quint16 align = quint16(e.channels * e.bits / 8);
    QByteArray samples;
    const auto put = [&samples](quint64 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            samples.append(char((v >> (8 * i)) & 0xff));
    };
    for (quint32 i = 0; i < frames; ++i) {
        const double x = 0.25 * std::sin(2 * M_PI * 440 * i / e.rate);
        for (int c = 0; c < e.channels; ++c) {
            if (e.tag == 3 && e.bits == 32) {
                const float f = float(x);
                quint32 w;
                std::memcpy(&w, &f, 4);
                put(w, 4);
            } else if (e.tag == 3) {
                quint64 w;
                std::memcpy(&w, &x, 8);
                put(w, 8);
            } else if (e.tag == 7) {
                put(x >= 0 ? 0x80 : 0x00, 1);
            } else if (e.bits == 8) {
                put(quint8(128 + std::lround(x * 127)), 1);
            } else {
                const double full = std::ldexp(1.0, e.bits - 1) - 1;
                put(quint64(qint64(std::llround(x * full))), e.bits / 8);
            }
        }
    }
    QByteArray file;
    const auto u32 = [&file](quint32 v) { char b[4]; qToLittleEndian(v, b); file.append(b, 4); };
    const auto u16 = [&file](quint16 v) { char b[2]; qToLittleEndian(v, b); file.append(b, 2); };
    const quint32 fmtLength = e.extensible ? 40 : 16;
    file.append("RIFF");
    u32(4 + 8 + fmtLength + 8 + quint32(samples.size()));
    file.append("WAVEfmt ");
    u32(fmtLength);
    u16(e.extensible ? 0xFFFE : e.tag);
    u16(e.channels);
    u32(e.rate);
    u32(e.rate * align);
    u16(align);
    u16(e.bits);
    if (e.extensible) {
        u16(22);
        u16(e.bits);
        u32(0);
        // The sub-format GUID: the format tag, then the fixed tail of every such GUID.
        u16(e.tag);
        file.append(QByteArray::fromHex("000000001000800000aa00389b71"));
    }
    file.append("data");
    u32(quint32(samples.size()));
    file.append(samples);
    return file;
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
// A small video; with a sound stream too when asked, as the lesson's videos have.
inline void writeAvi(const QString &path, double seconds, bool &made, bool withSound = false)
{
    made = false;
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        return;
    QProcess process;
    QStringList arguments = {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                             QStringLiteral("testsrc=size=64x48:rate=10:duration=%1").arg(seconds)};
    if (withSound)
        arguments << "-f" << "lavfi" << "-i" << QStringLiteral("sine=frequency=440:duration=%1").arg(seconds) << "-c:a"
                  << "pcm_s16le";
    arguments << "-c:v" << "mjpeg" << path;
    process.start(ffmpeg, arguments);
    FIXTURE_VERIFY(process.waitForFinished(60000));
    FIXTURE_COMPARE(process.exitCode(), 0);
    made = true;
}

// A tone as AC-3 in a WAV file, an encoding only the general player decodes. made is
// false when ffmpeg is missing.
inline void writeAc3Wave(const QString &path, double seconds, bool &made)
{
    made = false;
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        return;
    QProcess process;
    process.start(ffmpeg, {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                           QStringLiteral("sine=frequency=440:duration=%1").arg(seconds), "-ar", "48000", "-ac", "2",
                           "-c:a", "ac3", path});
    FIXTURE_VERIFY(process.waitForFinished(60000));
    FIXTURE_COMPARE(process.exitCode(), 0);
    made = true;
}

// Overwrites the samples of a WAV file with noise, in place, keeping its header, its size
// and its modification time: to a check that trusts those, it is the file it was.
inline void spoilInPlace(const QString &path)
{
    QFile file(path);
    FIXTURE_VERIFY2(file.open(QIODevice::ReadWrite), qPrintable(path));
    const QDateTime modified = file.fileTime(QFileDevice::FileModificationTime);
    QByteArray bytes = file.readAll();
    const qsizetype data = bytes.indexOf("data");
    FIXTURE_VERIFY2(data > 0, qPrintable(path));
    for (qsizetype i = data + 8; i < bytes.size(); ++i)
        bytes[i] = char((i * 7919 + 13) % 251);
    FIXTURE_VERIFY(file.seek(0));
    FIXTURE_COMPARE(file.write(bytes), bytes.size());
    // Written out first, or the close would set the time anew.
    FIXTURE_VERIFY(file.flush());
    FIXTURE_VERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

} // namespace mediafixture
