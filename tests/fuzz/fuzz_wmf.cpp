// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The metafile reader on any bytes: it either refuses the file with a picture error, or
// gives a size within its limits and plays the records into an image of that size.
#include "FuzzSupport.h"

#include "platform/Error.h"
#include "platform/WmfReader.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 256 * 1024)
        return -1;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    std::optional<WmfReader> reader;
    try {
        reader.emplace(bytes);
    } catch (const EInvalidGraphic &) {
        return 0;
    }
    const QSize extent = reader->size();
    FUZZ_CHECK(extent.width() > 0 && extent.height() > 0 && extent.width() <= WmfReader::maxSide &&
                   extent.height() <= WmfReader::maxSide,
               "a metafile of %d x %d", extent.width(), extent.height());
    try {
        // Drawn at its size, or within the canvas bound keeping its shape.
        const QImage image = reader->render();
        const int side = WmfReader::maxCanvasSide;
        const QSize canvas = extent.width() > side || extent.height() > side
                                 ? extent.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1))
                                 : extent;
        FUZZ_CHECK(image.size() == canvas, "drawn at %d x %d, its size is %d x %d", image.width(), image.height(),
                   extent.width(), extent.height());
    } catch (const EInvalidGraphic &) {
    }
    return 0;
}
