// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// AVI files for the tests of a video's first frame: real ones made with ffmpeg (when it is
// installed), and ones put together chunk by chunk, so that each size, name and order in
// them can be set as a damaged or hostile file would have it.
#pragma once

#include "FixtureCheck.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QtEndian>

namespace avifixture {

inline QByteArray le32(quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 4);
}

// A chunk as RIFF writes it: name, size, data, padded to an even length.
inline QByteArray chunk(const char *name, const QByteArray &data)
{
    QByteArray out = QByteArray(name, 4) + le32(quint32(data.size())) + data;
    if (data.size() % 2)
        out += '\0';
    return out;
}

inline QByteArray list(const char *type, const QByteArray &content)
{
    return chunk("LIST", QByteArray(type, 4) + content);
}

inline QByteArray riff(const QByteArray &content)
{
    return "RIFF" + le32(quint32(4 + content.size())) + "AVI " + content;
}

// A stream's header list: its kind ('vids', 'auds') and codec, given in the stream header
// and, unless strf is false, in a bitmap header after it.
inline QByteArray streamList(const char *kind, const char *codec, bool strf = true)
{
    QByteArray header = QByteArray(kind, 4) + QByteArray(codec, 4) + QByteArray(48, '\0');
    QByteArray format = le32(40) + le32(16) + le32(8) + QByteArray("\1\0\x18\0", 4) + QByteArray(codec, 4) +
                        QByteArray(20, '\0');
    return list("strl", chunk("strh", header) + (strf ? chunk("strf", format) : QByteArray()));
}

// The main header, which GStreamer needs and the first frame's reader does not.
inline QByteArray mainHeader()
{
    return chunk("avih", QByteArray(56, '\0'));
}

// A small JPEG picture: red on the left half, blue on the right.
inline QByteArray jpeg(QSize size = QSize(16, 8))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 2; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    FIXTURE_VERIFY(image.save(&buffer, "JPEG", 95));
    return bytes;
}

// The JPEG with the size its frame header gives changed, and nothing else.
inline QByteArray withDeclaredSize(QByteArray jpegBytes, int width, int height)
{
    for (qsizetype i = 2; i + 9 < jpegBytes.size(); ++i) {
        if (uchar(jpegBytes[i]) == 0xFF && (uchar(jpegBytes[i + 1]) == 0xC0 || uchar(jpegBytes[i + 1]) == 0xC2)) {
            qToBigEndian(quint16(height), jpegBytes.data() + i + 5);
            qToBigEndian(quint16(width), jpegBytes.data() + i + 7);
            return jpegBytes;
        }
    }
    FIXTURE_VERIFY2(false, "no frame header in the JPEG");
    return {};
}

// Whether ffmpeg is there to make the real files.
inline bool haveFfmpeg()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty();
}

// Runs ffmpeg quietly, writing to path over what is there.
inline void ffmpeg(const QStringList &arguments, const QString &path)
{
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("ffmpeg")),
                  QStringList{"-hide_banner", "-loglevel", "error", "-y"} + arguments + QStringList{path});
    FIXTURE_VERIFY(process.waitForFinished(60000));
    FIXTURE_VERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
}

// ffmpeg's test pattern of the given size, as the input of a video.
inline QStringList pattern(const QString &size = QStringLiteral("64x48"), double seconds = 1.0)
{
    return {"-f", "lavfi", "-i", QStringLiteral("testsrc=size=%1:rate=10:duration=%2").arg(size).arg(seconds)};
}

inline QStringList tone(double seconds = 1.0)
{
    return {"-f", "lavfi", "-i", QStringLiteral("sine=frequency=440:duration=%1").arg(seconds)};
}

// The first frame of a video as its own JPEG file, copied out by ffmpeg as it is stored.
inline void firstFrameJpeg(const QString &video, const QString &path)
{
    ffmpeg({"-i", video, "-frames:v", "1", "-c:v", "copy", "-f", "image2"}, path);
}

} // namespace avifixture
