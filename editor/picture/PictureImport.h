// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A new picture for a row: read from a file, a drop, the clipboard or the camera, checked
// before it is decoded, turned upright, framed, scaled and stored in the lesson's bmp/
// folder in a form the primer shows. A stored file is read back with the primer's own
// loader before it is named, so what the editor keeps is what a child sees.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QRect>
#include <QString>
#include <optional>

class QMimeData;

namespace pictureimport {

// Outside input: a file larger than this is not read at all.
inline constexpr qint64 maxFileSize = 64 * 1024 * 1024;
// Decoding stops at the primer's own allocation limit.
inline constexpr int allocationLimitMb = 256;
// The long side of a stored raster picture: sharp on any screen, small on a memory stick.
inline constexpr int maxStoredSide = 1600;
inline constexpr int jpegQuality = 90;

enum class Kind { Raster, Svg, Wmf };

struct Loaded
{
    Kind kind = Kind::Raster;
    // Upright and at its own size for a raster picture; a drawing of a vector one, for the preview.
    QImage image;
    // A vector picture's file, kept as it is.
    QByteArray original;
    // From a camera or a JPEG file: stored as JPEG unless it has transparency.
    bool photo = false;
    // What was read, for the dialog: "JPEG, 4000 x 3000 pixels".
    QString description;

    bool isVector() const { return kind != Kind::Raster; }
};

// Reads a picture from a file's bytes. The content decides the kind; the name only names
// it in messages. Throws Exception with a message for the user when the bytes are refused.
Loaded fromBytes(const QByteArray &bytes, const QString &name);
Loaded fromFile(const QString &path);
// A picture that is already decoded (the clipboard, a camera frame), turned by orientation.
Loaded fromImage(const QImage &image, bool photo, QImageIOHandler::Transformations orientation = {});

// Whether a drop or a paste carries something to try: image data or a local file.
bool hasPicture(const QMimeData &mime);
// The picture a drop or a paste carries: the first local file, else the image data.
// Nothing when it carries neither; throws Exception when what it carries is refused.
std::optional<Loaded> fromMimeData(const QMimeData &mime);

struct Encoded
{
    QByteArray bytes;
    QString extension;
};

// The file to store: a raster picture's crop (the whole picture when crop is empty)
// scaled to maxStoredSide, as JPEG or PNG; a vector picture's own bytes.
Encoded encode(const Loaded &picture, const QRect &crop = {});

// Reads the encoded file with the primer's picture loader; throws Exception with its
// message when the primer would not show it.
void checkShown(const Encoded &file);

// Encodes, checks and stores the picture in lessonFolder/bmp under a plain name from the
// word, and returns the name for the table's picture column. Throws Exception.
QString store(const QString &lessonFolder, const QString &word, const Loaded &picture, const QRect &crop = {});

} // namespace pictureimport
