// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The filter that every SVG picture passes before Qt SVG reads it: a picture may draw only
// what it holds itself. Qt SVG follows an <image> to any file it names (a FIFO there hangs
// the window, and an absolute path shows any picture on the machine), and Qt 6.4 has no
// switch to stop it, so the references are taken out of the text instead.
#pragma once

#include <QByteArray>

namespace svgfilter {

// Limits that keep a damaged or hostile file from taking the memory or the time.
inline constexpr qsizetype maxSize = 16 * 1024 * 1024;
inline constexpr int maxDepth = 256;
inline constexpr int maxElements = 200000;
// An image that an SVG holds is decoded whole when the SVG is read.
inline constexpr qint64 maxEmbeddedPixels = 16'000'000;

// A copy of the SVG text in which nothing names another file: href and xlink:href only to a
// data: URI or to a fragment (#id) of the picture itself, url() in attributes and style
// sheets only to a fragment, no @import, no xml:base, no processing instructions, no held
// image larger than maxEmbeddedPixels, no document type. A file whose document type
// declares anything (the only way to declare entities), deeper or larger than the limits,
// not well-formed, or with nothing left, is refused with EInvalidGraphic.
QByteArray safeSvg(const QByteArray &svg);

} // namespace svgfilter
