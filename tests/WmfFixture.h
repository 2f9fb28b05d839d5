// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Metafiles written by hand for the picture tests and benchmarks: the records, the
// bitmaps they carry, and the files that ask for a lot of drawing.
#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QRgb>
#include <QtEndian>
#include <cmath>
#include <functional>

namespace wmffixture {

// Keeps the low 16 bits of value, so a negative coordinate goes in as two's complement: -1 becomes
// FF FF. A larger number wraps without a word.
inline void put16(QByteArray &bytes, int value)
{
    char field[2];
    qToLittleEndian<quint16>(quint16(value), field);
    bytes.append(field, 2);
}

inline void put32(QByteArray &bytes, quint32 value)
{
    char field[4];
    qToLittleEndian<quint32>(value, field);
    bytes.append(field, 4);
}

// A 24-bit device-independent bitmap, rows stored bottom-up, without the file header.
inline QByteArray dib24(int width, int height, const std::function<QRgb(int, int)> &pixel, int claimedWidth = 0,
                        int claimedHeight = 0)
{
    // Each row is padded to a multiple of four bytes: a width of 1 needs 3 and takes 4, a width of
    // 2 needs 6 and takes 8.
    const int stride = (width * 3 + 3) / 4 * 4;
    QByteArray bytes;
    put32(bytes, 40);
    // A claimed size changes only what the header says; the rows and the byte count below still
    // follow the real size. Zero means no claim, so a size of zero cannot be claimed this way.
    put32(bytes, claimedWidth ? claimedWidth : width);
    put32(bytes, claimedHeight ? claimedHeight : height);
    put16(bytes, 1);
    put16(bytes, 24);
    put32(bytes, 0);
    put32(bytes, stride * height);
    put32(bytes, 2835);
    put32(bytes, 2835);
    put32(bytes, 0);
    put32(bytes, 0);
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row;
        for (int x = 0; x < width; ++x) {
            const QRgb c = pixel(x, y);
            row.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
        }
        bytes.append(row.leftJustified(stride, '\0'));
    }
    return bytes;
}

// Metafile records written by hand; coordinates go in the files' y-first order.
class Wmf
{
public:
    enum : quint16 {
        SetWindowOrg = 0x020B,
        SetWindowExt = 0x020C,
        CreatePen = 0x02FA,
        CreateBrush = 0x02FC,
        SelectObject = 0x012D,
        DeleteObject = 0x01F0,
        MoveTo = 0x0214,
        LineTo = 0x0213,
        Rectangle = 0x041B,
        Ellipse = 0x0418,
        Polygon = 0x0324,
        Polyline = 0x0325,
        StretchDib = 0x0F43,
        DibStretchBlt = 0x0B41,
        DibBitBlt = 0x0940,
        DibCreatePatternBrush = 0x0142,
    };

    // The size field counts 16-bit words, three of them for itself and the function number. Eleven
    // words with a 44-byte tail give 3 + 11 + 22 = 36. The tail must have an even length, as the
    // division drops an odd byte; what dib24 returns always has one.
    Wmf &record(quint16 function, const QList<int> &words, const QByteArray &tail = {})
    {
        put32(records_, quint32(3 + words.size() + tail.size() / 2));
        put16(records_, function);
        for (const int word : words)
            put16(records_, word);
        records_.append(tail);
        return *this;
    }
    // Appends bytes as they are, with no size or function put before them, so a test can write a
    // malformed record. The file header's size still counts them.
    Wmf &raw(const QByteArray &bytes)
    {
        records_.append(bytes);
        return *this;
    }
    // Red goes in the low byte and green in the high byte of one word, blue in the next: qRgb(220,
    // 20, 20) gives 0x14DC and 0x0014.
    Wmf &brush(QRgb color) { return record(CreateBrush, {0, qGreen(color) << 8 | qRed(color), qBlue(color), 0}); }

    // Without a bounding box there is no placeable header.
    QByteArray bytes(int objects, QRect box = {}, int inch = 0, bool end = true) const
    {
        QByteArray file;
        if (!box.isNull()) {
            QByteArray header;
            put32(header, 0x9AC6CDD7);
            put16(header, 0);
            put16(header, box.left());
            put16(header, box.top());
            // Not box.right(), which in QRect is one less than left plus width.
            put16(header, box.left() + box.width());
            put16(header, box.top() + box.height());
            put16(header, inch);
            put32(header, 0);
            quint16 checksum = 0;
            // The checksum is the XOR of the ten words (20 bytes) before it, so it must come after
            // every other field.
            for (int i = 0; i < 10; ++i)
                checksum ^= qFromLittleEndian<quint16>(header.constData() + 2 * i);
            put16(header, checksum);
            file = header;
        }
        // Works on a copy, so that calling bytes() again does not find an end record already among
        // the records.
        QByteArray body = records_;
        if (end) {
            put32(body, 3);
            put16(body, 0);
        }
        put16(file, 1);
        put16(file, 9);
        put16(file, 0x0300);
        // In words: the 18 bytes of this header and the records, but not the placeable header.
        // With only an end record it is (18 + 6) / 2 = 12.
        put32(file, quint32((18 + body.size()) / 2));
        put16(file, objects);
        put32(file, 64);
        put16(file, 0);
        return file + body;
    }

private:
    QByteArray records_;
};

struct DrawingWork
{
    QByteArray name;
    QByteArray content;
    bool refused = false; // asks for more drawing than a picture may take
};

// Files on a 4096-unit canvas that ask for far more drawing than a picture needs, each of
// one kind of work, and a busy but ordinary picture.
inline QList<DrawingWork> drawingWorkFiles()
{
    constexpr QRgb red = qRgb(220, 20, 20);
    constexpr QRgb blue = qRgb(20, 40, 220);
    constexpr QRgb green = qRgb(20, 200, 60);
    QList<DrawingWork> files;
    constexpr int side = 4096;
    const Wmf canvas = Wmf().record(Wmf::SetWindowExt, {side, side});
    // The point count, then x and y for each point; unlike other coordinates, points go x first.
    // Points alternate between the top and bottom edges while x moves right: 2000 points start (0,
    // 0), (2, 4096), (4, 0).
    auto zigzag = [](int points) {
        QList<int> words{points};
        for (int i = 0; i < points; ++i)
            words << i * side / points << (i % 2 ? side : 0);
        return words;
    };

    Wmf ellipses = canvas;
    // SelectObject takes an object's slot, filled in order of creation: the pen is 0 and the brush
    // 1. The count given to bytes() must cover both.
    ellipses.record(Wmf::CreatePen, {1, 8000, 0, 0, 0}).record(Wmf::SelectObject, {0});
    ellipses.record(Wmf::CreateBrush, {2, 0x00FF, 0, 5}).record(Wmf::SelectObject, {1});
    for (int i = 0; i < 20000; ++i)
        ellipses.record(Wmf::Ellipse, {side, side, 0, 0});
    files.append({"full-canvas ellipses, dashed pen 8000 wide, hatched brush", ellipses.bytes(2), true});

    Wmf polygons = canvas;
    polygons.brush(red).record(Wmf::SelectObject, {0}).record(Wmf::CreatePen, {5, 0, 0, 0, 0}).record(Wmf::SelectObject, {1});
    // The last point is at the bottom, so the closing edge spans the full height too: 2000 edges
    // for each row to cross.
    for (int i = 0; i < 10; ++i)
        polygons.record(Wmf::Polygon, zigzag(2000));
    files.append({"polygons of 2000 points, every one crossing every row", polygons.bytes(2), true});

    Wmf lines = canvas;
    for (int i = 0; i < 10; ++i)
        lines.record(Wmf::Polyline, zigzag(16000));
    files.append({"zero-width pen along zigzags of 16000 points", lines.bytes(0), true});

    Wmf bitmaps = canvas;
    // One pixel keeps each record at 72 bytes while its drawing covers the whole canvas.
    const QByteArray pixel = dib24(1, 1, [](int, int) { return blue; });
    for (int i = 0; i < 20000; ++i)
        bitmaps.record(Wmf::StretchDib, {0x0020, 0x00CC, 0, 1, 1, 0, 0, side, side, 0, 0}, pixel);
    files.append({"bitmaps stretched over the canvas", bitmaps.bytes(0), true});

    // A thousand shapes of clip art, each a few hundredths of the picture, outlined.
    Wmf clipArt = canvas;
    clipArt.record(Wmf::CreatePen, {0, 20, 0, 0, 0}).record(Wmf::SelectObject, {0}).brush(green).record(Wmf::SelectObject, {1});
    for (int i = 0; i < 1000; ++i) {
        // The remainder stays below 3696, so a shape 400 units wide ends within the canvas. Fixed
        // steps give the same picture on each run.
        const int x = i * 37 % (side - 400);
        const int y = i * 53 % (side - 400);
        clipArt.record(i % 2 ? Wmf::Ellipse : Wmf::Rectangle, {y + 400, x + 400, y, x});
    }
    // 300 points around the centre at a radius of 1365, from (3413, 2048). The last stops one step
    // short of a full turn, and the polygon closes itself.
    QList<int> round{300};
    for (int i = 0; i < 300; ++i)
        round << int(side / 2 + side / 3 * std::cos(i * M_PI / 150)) << int(side / 2 + side / 3 * std::sin(i * M_PI / 150));
    clipArt.record(Wmf::Polygon, round);
    files.append({"a busy ordinary picture", clipArt.bytes(2), false});
    return files;
}

} // namespace wmffixture
