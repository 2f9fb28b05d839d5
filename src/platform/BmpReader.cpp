// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The checked BMP decoder; see BmpReader.h. The headers are checked against the data before
// Qt's reader decodes the pixels.
#include "platform/BmpReader.h"

#include "platform/Error.h"
#include "platform/PictureSize.h"

#include <QCoreApplication>
#include <QBuffer>
#include <QImageReader>
#include <QIODevice>
#include <QtEndian>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Gives the free functions below a tr() in the "Picture" translation context, which they lack as
// non-members.
struct PictureText
{
    Q_DECLARE_TR_FUNCTIONS(Picture)
};

// Qt's own default, which is also what a maxSide x maxSide metafile canvas takes.
constexpr int allocationLimitMb = 256;

[[noreturn]] void failBitmap(const QString &why)
{
    throw EInvalidGraphic(PictureText::tr("not a valid bitmap: %1").arg(why));
}

// Qt sizes the table by the colours the file declares but looks pixels up unchecked, so a
// pixel past a short table would read beyond it on every draw. Missing entries are black.
void completeColorTable(QImage &image)
{
    const QImage::Format format = image.format();
    if (format != QImage::Format_Mono && format != QImage::Format_MonoLSB && format != QImage::Format_Indexed8)
        return;
    // The table must cover each value a pixel can hold: 2 entries at depth 1, 256 for
    // Format_Indexed8. A table already that long is left as it is.
    const int full = 1 << image.depth();
    QList<QRgb> table = image.colorTable();
    if (table.size() >= full)
        return;
    table.reserve(full);
    while (table.size() < full)
        table.append(qRgb(0, 0, 0));
    image.setColorTable(table);
}

// A smaller bitmap of the same kind, of the nearest pixels of the rows and columns that a
// picture of held size would show, read without touching the rows in between: a big file
// decodes in the time of the size it is shown at.
QByteArray sampledBmp(QIODevice &device, const QByteArray &head, bool core, qint64 tableEnd, int bitCount,
                      qint64 stride, const QSize &own, const QSize &held)
{
    // The head was peeked, so the device still stands at the file's start here; this must be
    // worked out before the first seek below.
    const qint64 bitsStart = device.pos() + qFromLittleEndian<quint32>(head.constData() + 10);
    // Rows are padded to whole 32-bit words: 10 pixels of 24 bits are 240 bits, which round up to
    // 8 words, or 32 bytes.
    const qint64 heldStride = ((qint64(held.width()) * bitCount + 31) / 32) * 4;
    // Headers, masks and colour table are copied unchanged, and just the sizes and offsets are
    // patched below. The caller has checked that head reaches tableEnd.
    QByteArray file = head.left(tableEnd);
    char *info = file.data() + bmpFileHeaderSize;
    if (core) {
        qToLittleEndian<quint16>(quint16(held.width()), info + 4);
        qToLittleEndian<quint16>(quint16(held.height()), info + 6);
    } else {
        // A negative height marks a top-down file. The sign is kept because the rows are copied in
        // file order; losing it would turn the picture upside down.
        const bool topDown = qFromLittleEndian<qint32>(info + 8) < 0;
        qToLittleEndian<qint32>(held.width(), info + 4);
        qToLittleEndian<qint32>(topDown ? -held.height() : held.height(), info + 8);
        qToLittleEndian<quint32>(quint32(heldStride * held.height()), info + 20);
    }
    // The new pixels follow the table directly, so a gap between table and pixels in the source is
    // not carried over.
    qToLittleEndian<quint32>(quint32(tableEnd), file.data() + 10);
    qToLittleEndian<quint32>(quint32(tableEnd + heldStride * held.height()), file.data() + 2);

    std::vector<qint64> columns(size_t(held.width()));
    // Takes the source column under the middle of each held column: 10 columns held as 4 give 1,
    // 3, 6 and 8. The result stays below own.width(), so no column lies past the row.
    for (int x = 0; x < held.width(); ++x)
        columns[size_t(x)] = (2 * qint64(x) + 1) * own.width() / (2 * qint64(held.width()));
    // Zero for 1 and 4 bits per pixel, which sends those depths to the bit-packing branch below.
    const int bytesPerPixel = bitCount / 8;
    QByteArray row(stride, '\0');
    QByteArray out(heldStride, '\0');
    for (int y = 0; y < held.height(); ++y) {
        // Rows keep their order in the file, bottom-up or top-down alike.
        const qint64 from = (2 * qint64(y) + 1) * own.height() / (2 * qint64(held.height()));
        if (!device.seek(bitsStart + from * stride) || device.read(row.data(), stride) != stride)
            failBitmap(PictureText::tr("the pixel data cannot be read"));
        // Packed pixels are ORed into the row, so the bits of the previous row must be cleared
        // first.
        out.fill('\0');
        const uchar *in = reinterpret_cast<const uchar *>(row.constData());
        uchar *to = reinterpret_cast<uchar *>(out.data());
        for (int x = 0; x < held.width(); ++x) {
            const qint64 column = columns[size_t(x)];
            if (bytesPerPixel > 0) {
                std::memcpy(to + qint64(x) * bytesPerPixel, in + column * bytesPerPixel, size_t(bytesPerPixel));
            } else {
                // The leftmost pixel sits in the highest bits. At 4 bits, column 5 starts at bit
                // 20: byte 2, shift 8 - 4 - 4 = 0, the low half; column 4 has shift 4, the high
                // half.
                const qint64 bit = column * bitCount;
                const int value = (in[bit / 8] >> (8 - bitCount - bit % 8)) & ((1 << bitCount) - 1);
                const qint64 at = qint64(x) * bitCount;
                to[at / 8] = uchar(to[at / 8] | value << (8 - bitCount - at % 8));
            }
        }
        file.append(out);
    }
    return file;
}

// Checks run from the fixed fields outwards, each relying on those before it, and the pixels are
// decoded last. own is set once the headers have passed; a failure throws EInvalidGraphic.
QImage decodeBmp(QIODevice &device, const QByteArray &head, qint64 available, const QSize &bound, QSize &own)
{
    // Compares by subtraction, so that a large length cannot overflow the sum at + length.
    const auto has = [&](qsizetype at, qsizetype length) {
        return at >= 0 && length >= 0 && at <= head.size() && length <= head.size() - at;
    };
    if (!has(0, bmpFileHeaderSize + 12) || head[0] != 'B' || head[1] != 'M')
        failBitmap(PictureText::tr("it has no bitmap header"));
    const quint32 bitsOffset = qFromLittleEndian<quint32>(head.constData() + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(head.constData() + bmpFileHeaderSize);
    // The 12-byte header has unsigned 16-bit dimensions, 3-byte palette entries and no compression
    // or colour-count field, so those two stay 0.
    const bool core = infoSize == 12;
    if (!core && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 64 && infoSize != 108
        && infoSize != 124)
        failBitmap(PictureText::tr("unknown header size %1").arg(infoSize));
    if (!has(bmpFileHeaderSize, infoSize))
        failBitmap(PictureText::tr("the header is cut short"));

    const char *info = head.constData() + bmpFileHeaderSize;
    qint64 width = 0;
    qint64 height = 0;
    quint16 planes = 0;
    quint16 bitCount = 0;
    quint32 compression = 0;
    quint32 colorsUsed = 0;
    if (core) {
        width = qFromLittleEndian<quint16>(info + 4);
        height = qFromLittleEndian<quint16>(info + 6);
        planes = qFromLittleEndian<quint16>(info + 8);
        bitCount = qFromLittleEndian<quint16>(info + 10);
    } else {
        width = qFromLittleEndian<qint32>(info + 4);
        height = qFromLittleEndian<qint32>(info + 8);
        planes = qFromLittleEndian<quint16>(info + 12);
        bitCount = qFromLittleEndian<quint16>(info + 14);
        compression = qFromLittleEndian<quint32>(info + 16);
        colorsUsed = qFromLittleEndian<quint32>(info + 32);
    }
    // The height is already widened to 64 bits, so even the lowest 32-bit value has a positive
    // counterpart.
    const qint64 rows = std::llabs(height);
    if (width <= 0 || rows == 0 || planes != 1)
        failBitmap(PictureText::tr("bad dimensions"));
    if (width > maxPicturePixels || rows > maxPicturePixels || width * rows > maxPicturePixels)
        failBitmap(PictureText::tr("%1 x %2 pixels is too large").arg(width).arg(rows));
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        failBitmap(PictureText::tr("%1 bits per pixel").arg(bitCount));
    const bool rle = compression == 1 || compression == 2;
    // Compression 1 is run-length coding for 8 bits, 2 the same for 4 bits, and 3 means colour
    // masks for 16 or 32 bits. Run-length data must also be bottom-up.
    if (compression > 3 || (compression == 1 && bitCount != 8) || (compression == 2 && bitCount != 4)
        || (compression == 3 && bitCount != 16 && bitCount != 32) || (rle && height < 0))
        failBitmap(PictureText::tr("unsupported compression %1").arg(compression));
    if (bitCount <= 8 && colorsUsed > (1u << bitCount))
        failBitmap(PictureText::tr("%1 palette entries").arg(colorsUsed));

    // A colour count of 0 means a full table at 8 bits or fewer, such as 256 entries for 8 bits.
    // At higher depths the declared count is taken as it stands.
    const qint64 entries = bitCount <= 8 && colorsUsed == 0 ? (1 << bitCount) : colorsUsed;
    // With the 40-byte header the three 4-byte masks follow it; the longer headers hold them
    // inside.
    const qint64 masks = compression == 3 && infoSize == 40 ? 12 : 0;
    // For a 40-byte header at 8 bits with a full table: 14 + 40 + 0 + 256 * 4 = 1078, the lowest
    // pixel offset accepted.
    const qint64 tableEnd = bmpFileHeaderSize + infoSize + masks + entries * (core ? 3 : 4);
    if (bitsOffset < tableEnd || bitsOffset > available)
        failBitmap(PictureText::tr("the pixel data is out of place"));
    const qint64 stride = ((width * bitCount + 31) / 32) * 4;
    // The length of run-length data does not follow from the dimensions, so this test covers
    // uncompressed rows alone.
    if (!rle && available - bitsOffset < stride * rows)
        failBitmap(PictureText::tr("the pixel data is cut short"));

    own = QSize(int(width), int(rows));
    QBuffer sampled;
    QIODevice *source = &device;
    // Sampling needs rows at fixed offsets, which run-length data lacks, and the whole table
    // within head. Otherwise the reader takes the device itself and decodes at full size.
    if (const QSize held = sizeWithin(own, bound); !rle && tableEnd <= head.size() && held != own) {
        sampled.setData(sampledBmp(device, head, core, tableEnd, bitCount, stride, own, held));
        sampled.open(QIODevice::ReadOnly);
        source = &sampled;
    }
    QImageReader reader(source, "bmp");
    // Keeps the reader to the BMP format whose headers were just checked, instead of letting the
    // content choose another decoder.
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(allocationLimitMb);
    QImage image = reader.read();
    if (image.isNull())
        failBitmap(reader.errorString());
    completeColorTable(image);
    return image;
}

} // namespace

QImage readBmp(QIODevice &device, const QSize &bound, QSize *ownSize)
{
    // Room for the file header, the longest info header, three masks and 256 four-byte colours:
    // 1174 bytes. Peeking leaves the position at the start, which the offsets in decodeBmp() count
    // from.
    constexpr qint64 headLimit = bmpFileHeaderSize + 124 + 12 + 256 * 4;
    const qint64 available = device.size() - device.pos();
    const QByteArray head = device.peek(qMin(available, headLimit));
    QSize own;
    QImage image = decodeBmp(device, head, available, bound, own);
    // Reached after a successful decode; on an exception the caller's size keeps its old value.
    if (ownSize)
        *ownSize = own;
    return image;
}
