// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The checked decoder of BMP files, which the picture control and the metafile player's
// embedded bitmaps share.
#pragma once

#include <QImage>

class QIODevice;

// The BITMAPFILEHEADER that comes before the bitmap's own header.
inline constexpr int bmpFileHeaderSize = 14;

// Decodes a BMP file after checking its headers against the data, so that a short file or
// absurd dimensions fail instead of decoding into a large, partly blank image. Reads from
// the device's current position to its end; throws EInvalidGraphic. An uncompressed bitmap
// larger than bound (when given) is decoded at bound's size, of its nearest pixels; ownSize
// then receives the file's own size.
QImage readBmp(QIODevice &device, const QSize &bound = {}, QSize *ownSize = nullptr);
