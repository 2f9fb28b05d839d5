// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A video's first frame, found by walking an AVI file's chunks and decoded for a small
// panel. On any bytes, a frame found lies within them and starts as a JPEG does, and the
// start of the file that holds it finds the same frame while a shorter start asks for
// more; a frame decoded is held no larger than the panel needs. Reading the file as the
// player does gives a frame exactly when the bytes in hand do.
#include "FuzzSupport.h"

#include "platform/PictureSize.h"
#include "platform/VideoPoster.h"

#include <vector>

namespace {

videoposter::FirstFrame scan(const uint8_t *data, size_t count, qint64 fileSize)
{
    // Exactly the bytes given, so that a read past them is caught.
    const std::vector<char> copy(data, data + count);
    return videoposter::findFirstFrame(QByteArrayView(copy.data(), qsizetype(copy.size())), fileSize);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 256 * 1024)
        return -1;
    using videoposter::Scan;
    const qint64 length = qint64(size);
    const videoposter::FirstFrame whole = scan(data, size, length);
    FUZZ_CHECK(whole.scan != Scan::NeedsMore, "the whole file asks for more of it");
    const qint64 end = whole.offset + whole.size;
    if (whole.scan == Scan::Found) {
        FUZZ_CHECK(whole.offset >= 12 && whole.size >= 4 && end <= length, "a frame at %lld of %lld bytes in %lld",
                   qlonglong(whole.offset), qlonglong(whole.size), qlonglong(length));
        FUZZ_CHECK(data[whole.offset] == 0xFF && data[whole.offset + 1] == 0xD8, "a frame that is no JPEG");
        const videoposter::FirstFrame held = scan(data, size_t(end), length);
        FUZZ_CHECK(held.scan == Scan::Found && held.offset == whole.offset && held.size == whole.size,
                   "the start that holds the frame finds %d at %lld", int(held.scan), qlonglong(held.offset));
        const videoposter::FirstFrame shorter = scan(data, size_t(end - 1), length);
        FUZZ_CHECK(shorter.scan == Scan::NeedsMore, "a start short of the frame finds %d", int(shorter.scan));
        FUZZ_CHECK(scan(data, size_t(end - 1), end - 1).scan == Scan::None, "a file cut in its frame has one");
    } else if (size > 0) {
        // Any start of a file with no frame has none either.
        const size_t cut = data[0] % size;
        FUZZ_CHECK(scan(data, cut, length).scan != Scan::Found, "the first %zu bytes have a frame", cut);
    }

    const QSize bound(64, 48);
    QImage frame;
    if (whole.scan == Scan::Found) {
        frame = videoposter::decodeFrame(QByteArrayView(reinterpret_cast<const char *>(data) + whole.offset, whole.size),
                                         bound);
        FUZZ_CHECK(frame.isNull() || (frame.width() <= 2 * bound.width() && frame.height() <= 2 * bound.height()),
                   "a frame decoded at %d x %d for a panel of 64 x 48", frame.width(), frame.height());
    }
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QImage read = videoposter::readFirstFrame(fuzz::writeFile(QStringLiteral("video.avi"), bytes), bound);
    FUZZ_CHECK(read.size() == frame.size(), "the file gives a frame of %d x %d, the bytes %d x %d", read.width(),
               read.height(), frame.width(), frame.height());
    return 0;
}
