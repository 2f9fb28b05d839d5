// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Lesson files made to do harm, kept to a few bytes each where the harm allows: wave
// headers that declare absurd sizes, pictures that declare huge sizes, name other files or
// ask for seconds of drawing. Shared by the loaders' tests, the window's end-to-end test
// and the benchmarks, so that each case is written once.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <QtEndian>

namespace hostile {

inline void put16(QByteArray &bytes, quint16 value)
{
    char field[2];
    qToLittleEndian(value, field);
    bytes.append(field, 2);
}

inline void put32(QByteArray &bytes, quint32 value)
{
    char field[4];
    qToLittleEndian(value, field);
    bytes.append(field, 4);
}

// What a wave file's format chunk declares.
struct WaveHeader
{
    quint16 tag = 1; // PCM
    quint16 channels = 1;
    quint32 rate = 16000;
    quint16 bits = 16;
    // Of the data chunk as declared; the data held may be shorter.
    quint32 dataBytes = 16;
};

// A wave file whose header says what it is told to, followed by the data given (by
// default a few silent bytes).
inline QByteArray wave(const WaveHeader &h, const QByteArray &data = QByteArray(16, '\0'))
{
    const quint16 align = quint16(qMax(1, h.channels * (h.bits / 8)));
    QByteArray file("RIFF");
    put32(file, quint32(4 + 8 + 16 + 8 + data.size()));
    file.append("WAVEfmt ");
    put32(file, 16);
    put16(file, h.tag);
    put16(file, h.channels);
    put32(file, h.rate);
    put32(file, h.rate * align);
    put16(file, align);
    put16(file, h.bits);
    file.append("data");
    put32(file, h.dataBytes);
    file.append(data);
    return file;
}

struct Case
{
    const char *name;
    QByteArray bytes;
};

// Headers of a few bytes whose sizes, taken at their word, ask for terabytes or wrap
// negative inside Qt's audio format.
inline QList<Case> absurdWaves()
{
    return {
        {"rate 2^31", wave({1, 1, 0x80000000u, 16, 16})},
        {"rate 2^32-1", wave({1, 1, 0xFFFFFFFFu, 16, 16})},
        {"rate 2^31-1, stereo 16-bit", wave({1, 2, 0x7FFFFFFFu, 16, 16})},
        {"rate 100 MHz, stereo 16-bit", wave({1, 2, 100000000u, 16, 16})},
        {"32768 channels", wave({1, 32768, 16000, 16, 16})},
        {"65535 channels", wave({1, 65535, 16000, 16, 16})},
        {"rate 0", wave({1, 1, 0, 16, 16})},
        {"no channels", wave({1, 0, 16000, 16, 16})},
        {"65535 bits", wave({1, 1, 16000, 65535, 16})},
        {"data of 4 GB declared", wave({1, 1, 16000, 16, 0xFFFFFFF0u})},
        {"float, rate 2^31", wave({3, 1, 0x80000000u, 32, 16})},
        {"mu-law, 65535 channels", wave({7, 65535, 8000, 8, 16})},
        {"PCM of 0 bits", wave({1, 1, 16000, 0, 16})},
        {"PCM of 40 bits", wave({1, 1, 16000, 40, 16})},
        {"float of 16 bits", wave({3, 1, 16000, 16, 16})},
        {"float of 65535 bits", wave({3, 2, 16000, 65535, 16})},
        {"MP3, rate 2^31", wave({0x55, 2, 0x80000000u, 0, 16})},
        {"MP3, 65535 bits", wave({0x55, 2, 44100, 65535, 16})},
        {"an encoding nothing decodes", wave({0x1234, 1, 16000, 16, 16})},
    };
}

// A wave file of an encoding that only the general player decodes (MPEG layer 3), whose
// data is not that encoding: the header is all a check of it may read, at any size.
inline QByteArray undecodableWave(qint64 dataBytes)
{
    QByteArray cycle;
    for (int i = 0; i < 251; ++i)
        cycle.append(char((i * 7919 + 13) % 251));
    const QByteArray data = cycle.repeated(dataBytes / cycle.size() + 1).left(dataBytes);
    return wave({0x55, 2, 44100, 0, quint32(dataBytes)}, data);
}

// A good PCM sound of the given size in bytes: one that is big but honest.
inline QByteArray bigWave(qint64 dataBytes)
{
    return wave({1, 1, 16000, 16, quint32(dataBytes)}, QByteArray(dataBytes, '\0'));
}

// An SVG picture that draws an image from the given reference.
inline QByteArray svgImage(const QString &href)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                          "width=\"200\" height=\"200\"><rect width=\"200\" height=\"200\" fill=\"green\"/>"
                          "<image x=\"0\" y=\"0\" width=\"200\" height=\"200\" xlink:href=\"%1\"/></svg>")
        .arg(href)
        .toUtf8();
}

// An SVG picture whose declared size is the given one.
inline QByteArray svgSized(const QSize &size)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
                          "<rect width=\"100%\" height=\"100%\" fill=\"green\"/></svg>")
        .arg(size.width())
        .arg(size.height())
        .toUtf8();
}

// A 1-bit BMP of the given size: 8 MB for 8192 x 8192, but 64 million pixels to decode.
inline QByteArray bigMonoBmp(const QSize &size)
{
    const quint32 stride = quint32((size.width() + 31) / 32 * 4);
    const quint32 pixels = stride * quint32(size.height());
    QByteArray file("BM");
    put32(file, 14 + 40 + 8 + pixels);
    put32(file, 0);
    put32(file, 14 + 40 + 8);
    put32(file, 40);
    put32(file, quint32(size.width()));
    put32(file, quint32(size.height()));
    put16(file, 1);
    put16(file, 1);
    put32(file, 0);
    put32(file, pixels);
    put32(file, 2835);
    put32(file, 2835);
    put32(file, 2);
    put32(file, 0);
    put32(file, 0x00FFFFFF);
    put32(file, 0x00208020);
    file.append(QByteArray(qsizetype(pixels), '\x55'));
    return file;
}

// A metafile of records given as words: a placeable header (a box from (0, top) to (side,
// side) at 96 units an inch) when side is not 0, else none, then the records and the end
// record.
inline QByteArray wmf(const QList<QList<int>> &records, int objects, int side = 0, int top = 0)
{
    QByteArray body;
    for (const QList<int> &record : records) {
        put32(body, quint32(2 + record.size()));
        for (const int word : record)
            put16(body, quint16(word));
    }
    put32(body, 3);
    put16(body, 0);
    QByteArray file;
    if (side != 0) {
        const quint16 header[] = {0xCDD7, 0x9AC6, 0, 0, quint16(top), quint16(side), quint16(side), 96, 0, 0};
        quint16 checksum = 0;
        for (const quint16 word : header) {
            put16(file, word);
            checksum ^= word;
        }
        put16(file, checksum);
    }
    for (const int word : {1, 9, 0x0300})
        put16(file, quint16(word));
    put32(file, quint32((18 + body.size()) / 2));
    put16(file, quint16(objects));
    put32(file, 64);
    put16(file, 0);
    return file + body;
}

// A window one unit wide and 25615 tall over a 2000-pixel canvas, a dashed pen 2 units wide,
// a triangle along the tall axis: each dash was built thousands of pixels wide, and the
// window froze for many seconds at every load.
inline QByteArray stretchedPenWmf()
{
    return wmf({{0x020C, 25615, -1}, {0x02FA, 1, 2, 0, 0, 0}, {0x012D, 0}, {0x0324, 3, 0, 0, 0, 25615, 1, 12000}}, 1,
               2000);
}

// A window one unit tall: a 2-unit solid pen along a triangle two million pixels off the
// canvas, which the rasterizer walked row by row for seconds.
inline QByteArray offCanvasPenWmf()
{
    return wmf({{0x020C, -1, 25615}, {0x02FA, 0, 2, 0, 0, 0}, {0x012D, 0}, {0x0324, 3, 0, 0, 1000, 0, 500, 1000}}, 1,
               2000);
}

// Found by the fuzzer: a window one unit tall, and a triangle whose edges cross the canvas
// from a million pixels above it to a million below; the rasterizer walked them again for
// every band of the canvas, even with no pen, for seconds.
inline QByteArray acrossCanvasWmf()
{
    return wmf({{0x020C, -1, 25615}, {0x02FA, 0, 2, 0, 0, 0}, {0x012D, 0}, {0x0324, 3, 0, 0, -5912, 3, 1, 1012}}, 1,
               2000, 246);
}

// Found by the fuzzer: a dashed pen with pointed joins, thousands of pixels wider than the
// ellipse it outlines; the dasher cut the curve into lines, each join crossing every row.
inline QByteArray wideDashedPenWmf()
{
    return wmf({{0x020C, 1000, 1000},
                {0x020C, 25615, -1},
                {0x02FA, 0x2003, 1026, 0, 0, 0},
                {0x012D, 0},
                {0x02FC, 2, 0xFF, 0, 3},
                {0x012D, 1},
                {0x0418, 25615, 1, 0, 0}},
               2);
}

// An SVG picture that fills itself green and then uses the given reference in the given
// way: %1 in the text stands for the reference.
inline QByteArray svgReferring(const QString &use, const QString &href)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                          "width=\"200\" height=\"200\"><rect width=\"200\" height=\"200\" fill=\"green\"/>%1</svg>")
        .arg(use.arg(href))
        .toUtf8();
}

// The ways an SVG picture can name another file, each with %1 for the name.
inline QList<QPair<const char *, QString>> svgReferenceKinds()
{
    return {
        {"image xlink:href", QStringLiteral("<image width=\"200\" height=\"200\" xlink:href=\"%1\"/>")},
        {"image href", QStringLiteral("<image width=\"200\" height=\"200\" href=\"%1\"/>")},
        {"use of another file", QStringLiteral("<use xlink:href=\"%1#a\"/>")},
        {"fill url()", QStringLiteral("<rect width=\"200\" height=\"200\" fill=\"url(%1#g)\"/>")},
        {"style url()", QStringLiteral("<rect width=\"200\" height=\"200\" style=\"fill:url('%1#g')\"/>")},
        {"style sheet url()", QStringLiteral("<style>rect { fill: url(%1#g) }</style>")},
        {"style sheet @import", QStringLiteral("<style>@import url(\"%1\");</style>")},
        {"stylesheet instruction", QStringLiteral("<?xml-stylesheet href=\"%1\"?>")},
    };
}

// Entities that grow tenfold at each of nine levels: a few hundred bytes that expand to a
// billion characters, or an entity that reads a file.
inline QByteArray svgEntities(bool external = false, const QString &path = {})
{
    QString dtd = QStringLiteral("<!DOCTYPE svg [");
    if (external) {
        dtd += QStringLiteral("<!ENTITY e SYSTEM \"%1\">").arg(path);
    } else {
        dtd += QStringLiteral("<!ENTITY e0 \"lol\">");
        for (int i = 1; i < 10; ++i)
            dtd += QStringLiteral("<!ENTITY e%1 \"%2\">").arg(i).arg(QStringLiteral("&e%1;").arg(i - 1).repeated(10));
    }
    dtd += QStringLiteral("]>");
    return (dtd + QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\"><text>&e%1;</text></svg>")
                      .arg(external ? QString() : QStringLiteral("9")))
        .toUtf8();
}

// An SVG picture that holds the given PNG in a data: URI over a green square: Qt SVG decodes
// it whole while it reads the file, however large it says it is.
inline QByteArray svgHoldingPng(const QByteArray &png)
{
    return svgImage(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()));
}

// Groups nested depth deep around one rectangle: a recursion as deep as the file asks.
inline QByteArray svgDeep(int depth)
{
    return ("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\">" + QByteArray("<g>").repeated(depth) +
            "<rect width=\"20\" height=\"20\"/>" + QByteArray("</g>").repeated(depth) + "</svg>");
}

} // namespace hostile
