// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading, framing and storing a new picture; see PictureImport.h.
#include "picture/PictureImport.h"

#include "lesson/MediaStore.h"
#include "picture/PictureGeometry.h"
#include "platform/Error.h"
#include "platform/Image.h"
#include "platform/Logging.h"
#include "platform/PictureSize.h"
#include "platform/SvgFilter.h"
#include "platform/WmfReader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QUrl>

#include <new>

namespace pictureimport {
namespace {

// Turns outside picture data into a Loaded and a Loaded into a file in the lesson's bmp folder.
// Files, drops and encoded clipboard data all reach fromBytes, which picks the WMF, SVG or raster
// reader from the content; decoded images enter through fromImage. Size limits are tested before
// the costly work, and refusals are thrown as Exception with a translated message. On the way out,
// store runs encode, then checkShown, and only then writes to the lesson. There is no shared
// state; this struct only gives the free functions a tr() context.
struct PictureImport
{
    Q_DECLARE_TR_FUNCTIONS(PictureImport)
};

// A vector picture is drawn this large for the preview.
constexpr int previewSide = 1024;

// Both tests look at the leading bytes only, so a damaged metafile still passes here and is
// refused later by WmfReader.
bool isWmf(const QByteArray &bytes)
{
    if (bytes.startsWith(QByteArray::fromHex("d7cdc69a")))
        return true;
    // A metafile without the placeable header: memory or disk type, a nine-word header.
    return bytes.size() >= 18 && (bytes.at(0) == 1 || bytes.at(0) == 2) && bytes.at(1) == 0 && bytes.at(2) == 9 &&
           bytes.at(3) == 0;
}

bool isSvg(const QByteArray &bytes)
{
    // Only the first 4096 bytes are searched, so a large file of another kind costs little. The
    // <svg tag must begin within them, after any XML declaration or comment.
    const QByteArray head = bytes.left(4096);
    qsizetype start = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    // The cast to uchar keeps bytes above 127 from becoming negative, which would turn into huge
    // code points.
    while (start < head.size() && QChar::isSpace(uchar(head.at(start))))
        ++start;
    return start < head.size() && head.at(start) == '<' && head.contains("<svg");
}

QString described(const QByteArray &format, const QSize &size)
{
    return PictureImport::tr("%1, %2 x %3 pixels").arg(QString::fromLatin1(format).toUpper()).arg(size.width()).arg(size.height());
}

void checkPixels(const QString &name, const QSize &size)
{
    // Widened before multiplying, since two int sides can overflow an int. At four bytes a pixel,
    // 8192 x 8192 takes exactly 256 MB and still passes the second test; one more row does not.
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > maxPicturePixels || pixels * 4 > qint64(allocationLimitMb) * 1024 * 1024)
        throw Exception(PictureImport::tr("The picture %1 is too large: %2 x %3 pixels.")
                            .arg(name)
                            .arg(size.width())
                            .arg(size.height()));
}

Loaded readRaster(const QByteArray &bytes, const QString &name, const QByteArray &format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // The format was already found from the content by fromBytes, so the reader uses that handler
    // and does not guess again.
    reader.setDecideFormatFromContent(false);
    reader.setAllocationLimit(allocationLimitMb);
    // A phone's photo is stored sideways with a note of how to turn it.
    reader.setAutoTransform(true);
    // The size comes from the header, so checkPixels can refuse a huge picture before read()
    // allocates its pixels. It is the size before the automatic turn, which does not change the
    // number of pixels.
    const QSize own = reader.size();
    if (!own.isValid())
        throw Exception(PictureImport::tr("The picture %1 is damaged: %2.").arg(name, reader.errorString()));
    checkPixels(name, own);
    Loaded loaded;
    try {
        loaded.image = reader.read();
    } catch (const std::bad_alloc &) {
        throw Exception(PictureImport::tr("The picture %1 is too large to read.").arg(name));
    }
    if (loaded.image.isNull())
        throw Exception(PictureImport::tr("The picture %1 is damaged: %2.").arg(name, reader.errorString()));
    loaded.photo = format == "jpeg";
    // Taken from the decoded image, so a 4000 x 3000 photo stored sideways is described as 3000 x
    // 4000.
    loaded.description = described(format, loaded.image.size());
    return loaded;
}

Loaded readSvg(const QByteArray &bytes, const QString &name)
{
    if (bytes.size() > svgfilter::maxSize)
        throw Exception(PictureImport::tr("The picture %1 is larger than %2 MB.").arg(name).arg(svgfilter::maxSize >> 20));
    QSvgRenderer renderer;
    try {
        // A file the filter rejects and one the renderer cannot load both end in the catch below,
        // so the user sees one form of message.
        if (!renderer.load(svgfilter::safeSvg(bytes)))
            throw EInvalidGraphic(PictureImport::tr("not a valid SVG picture"));
    } catch (const EInvalidGraphic &error) {
        throw Exception(PictureImport::tr("The picture %1 is damaged: %2.").arg(name, error.message()));
    }
    const QSize own = renderer.defaultSize();
    // An empty size must stop here: the scaling below needs real proportions to work from.
    if (own.isEmpty() || own.width() > Picture::maxVectorSide || own.height() > Picture::maxVectorSide)
        throw Exception(PictureImport::tr("The picture %1 has no size the primer can show (%2 x %3).")
                            .arg(name)
                            .arg(own.width())
                            .arg(own.height()));
    Loaded loaded;
    loaded.kind = Kind::Svg;
    loaded.original = bytes;
    // Small drawings are enlarged too: 200 x 100 is drawn at 1024 x 512. A very thin one would
    // round to height 0, so each side is at least 1. Only the preview uses this image; encode
    // returns the original bytes.
    loaded.image = QImage(own.scaled(previewSide, previewSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)),
                          QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before the drawing is painted over
    // it.
    loaded.image.fill(Qt::transparent);
    QPainter painter(&loaded.image);
    renderer.render(&painter);
    loaded.description = described("svg", own);
    return loaded;
}

Loaded readWmf(const QByteArray &bytes, const QString &name)
{
    Loaded loaded;
    loaded.kind = Kind::Wmf;
    loaded.original = bytes;
    try {
        // Construction and render() both stand inside the try, so an EInvalidGraphic from either
        // becomes a message with the picture's name.
        const WmfReader reader(bytes);
        loaded.image = reader.render();
        loaded.description = described("wmf", reader.size());
    } catch (const EInvalidGraphic &error) {
        // Damaged, or asking for more drawing than the primer allows a picture.
        throw Exception(PictureImport::tr("The picture %1 cannot be shown: %2.").arg(name, error.message()));
    }
    return loaded;
}

// An alpha channel alone proves nothing, as many opaque images have one, so the pixels are
// searched until one is not fully opaque. Converting to ARGB32 first makes every pixel a QRgb,
// whatever the source format.
bool hasTransparency(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return false;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return true;
        }
    }
    return false;
}

// Encodes into memory, so checkShown can test the bytes before anything reaches the lesson. A
// quality of -1 means the writer's default.
QByteArray written(const QImage &image, const QByteArray &format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        throw Exception(PictureImport::tr("Cannot write the picture: %1.").arg(writer.errorString()));
    return bytes;
}

} // namespace

Loaded fromBytes(const QByteArray &bytes, const QString &name)
{
    if (bytes.size() > maxFileSize)
        throw Exception(PictureImport::tr("The picture %1 is larger than %2 MB.").arg(name).arg(maxFileSize >> 20));
    if (bytes.isEmpty())
        throw Exception(PictureImport::tr("The picture %1 is empty.").arg(name));
    // The vector kinds are tested before Qt is asked, because they have their own readers and must
    // keep their original bytes.
    if (isWmf(bytes))
        return readWmf(bytes, name);
    if (isSvg(bytes))
        return readSvg(bytes, name);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer);
    // An explicit list: a format that Qt could decode through a plugin but that is not named here
    // is refused, as is content Qt does not recognise, for which the format is empty.
    if (format == "png" || format == "jpeg" || format == "bmp" || format == "gif")
        return readRaster(bytes, name, format);
    throw Exception(PictureImport::tr("%1 is not a picture the primer can show (PNG, JPEG, SVG, BMP, GIF or WMF).").arg(name));
}

Loaded fromFile(const QString &path)
{
    const QString name = QDir::toNativeSeparators(QFileInfo(path).fileName());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(PictureImport::tr("Cannot open %1: %2.").arg(name, file.errorString()));
    if (file.size() > maxFileSize)
        throw Exception(PictureImport::tr("The picture %1 is larger than %2 MB.").arg(name).arg(maxFileSize >> 20));
    // The size reported above may be stale if the file grows, so the read is bounded too. The one
    // extra byte lets fromBytes notice: 67108865 bytes exceed the 64 MB limit and are refused
    // rather than cut short.
    return fromBytes(file.read(maxFileSize + 1), name);
}

Loaded fromImage(const QImage &image, bool photo, QImageIOHandler::Transformations orientation)
{
    if (image.isNull())
        throw Exception(PictureImport::tr("There is no picture to take."));
    // The phrase takes the place of a file name in the message, as in "The picture from the camera
    // is too large".
    checkPixels(photo ? PictureImport::tr("from the camera") : PictureImport::tr("on the clipboard"), image.size());
    Loaded loaded;
    QTransform turn;
    if (orientation & QImageIOHandler::TransformationMirror)
        turn.scale(-1, 1);
    if (orientation & QImageIOHandler::TransformationFlip)
        turn.scale(1, -1);
    if (orientation & QImageIOHandler::TransformationRotate90)
        turn.rotate(90);
    loaded.image = turn.isIdentity() ? image : image.transformed(turn);
    loaded.photo = photo;
    loaded.description = PictureImport::tr("%1 x %2 pixels").arg(loaded.image.width()).arg(loaded.image.height());
    return loaded;
}

// A cheap test that reads and decodes nothing, so it may accept what fromMimeData then refuses,
// such as a local text file. A web link alone does not count.
bool hasPicture(const QMimeData &mime)
{
    if (mime.hasImage())
        return true;
    for (const QUrl &url : mime.urls()) {
        if (url.isLocalFile())
            return true;
    }
    for (const QString &format : mime.formats()) {
        if (format.startsWith(u"image/"))
            return true;
    }
    return false;
}

std::optional<Loaded> fromMimeData(const QMimeData &mime)
{
    for (const QUrl &url : mime.urls()) {
        // The first local file decides: if it is refused, the exception goes to the caller and no
        // later file or image data is tried.
        if (url.isLocalFile())
            return fromFile(url.toLocalFile());
    }
    // The encoded bytes first: they are checked before they are decoded. A clipboard offers
    // one picture in several formats; the ones read here come before the others.
    QStringList formats;
    // The order is the preference: with both PNG and JPEG on offer, PNG is taken. Only the first
    // entry of the finished list is read.
    for (const char *known : {"image/png", "image/jpeg", "image/gif", "image/bmp", "image/svg+xml"}) {
        if (mime.hasFormat(QLatin1String(known)))
            formats << QLatin1String(known);
    }
    for (const QString &format : mime.formats()) {
        if (format.startsWith(u"image/") && !formats.contains(format))
            formats << format;
    }
    if (!formats.isEmpty())
        return fromBytes(mime.data(formats.constFirst()), PictureImport::tr("on the clipboard"));
    // Reached only when no image/ format is offered. The image counts as no photo, so encode
    // writes it as PNG; a failed cast gives a null image, which fromImage refuses.
    if (mime.hasImage())
        return fromImage(qvariant_cast<QImage>(mime.imageData()), false);
    return std::nullopt;
}

Encoded encode(const Loaded &picture, const QRect &crop)
{
    // Vector files are returned byte for byte, and the crop is ignored.
    if (picture.kind == Kind::Svg)
        return {picture.original, QStringLiteral("svg")};
    if (picture.kind == Kind::Wmf)
        return {picture.original, QStringLiteral("wmf")};
    // Cut to the image first, because QImage::copy would fill any area outside it with blank
    // pixels.
    QImage part = crop.isEmpty() ? picture.image : picture.image.copy(crop & picture.image.rect());
    const QSize size = picturegeometry::storedSize(part.size(), maxStoredSide);
    // storedSize has already kept the proportions, so the exact size can be used: a 4000 x 3000
    // crop becomes 1600 x 1200. Smaller pictures are not enlarged.
    if (size != part.size())
        part = part.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Tested after cropping, so transparent edges that were cut off do not force a photo into PNG.
    // JPEG cannot hold transparency, so this test must come before the photo test.
    if (hasTransparency(part))
        return {written(part.convertToFormat(QImage::Format_ARGB32), "png", -1), QStringLiteral("png")};
    if (picture.photo)
        return {written(part.convertToFormat(QImage::Format_RGB32), "jpeg", jpegQuality), QStringLiteral("jpg")};
    // Drawings and screenshots keep their sharp edges.
    return {written(part.hasAlphaChannel() ? part.convertToFormat(QImage::Format_RGB32) : part, "png", -1),
            QStringLiteral("png")};
}

void checkShown(const Encoded &file)
{
    // The folder and the test file are removed when this object goes out of scope, also when an
    // exception is thrown.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw Exception(PictureImport::tr("Cannot make a temporary folder: %1.").arg(folder.errorString()));
    const QString path = folder.filePath(QStringLiteral("check.") + file.extension);
    QFile out(path);
    // write() may only fill a buffer, so flush() is needed to bring out a full disk here, while
    // errorString() can still explain it.
    if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size() || !out.flush())
        throw Exception(PictureImport::tr("Cannot write %1: %2.").arg(QDir::toNativeSeparators(path), out.errorString()));
    // Closed before loading, so the loader opens a complete file that is no longer held open for
    // writing.
    out.close();
    Picture shown;
    try {
        shown.LoadFromFile(path);
    } catch (const EInvalidGraphic &error) {
        qCWarning(lcPicture) << "the primer would not show a stored picture:" << error.message();
        throw Exception(PictureImport::tr("The primer cannot show this picture: %1").arg(error.message()));
    }
}

QString store(const QString &lessonFolder, const QString &word, const Loaded &picture, const QRect &crop)
{
    const Encoded file = encode(picture, crop);
    // Must come before the store call: a picture the primer refuses throws here and leaves nothing
    // in the lesson folder.
    checkShown(file);
    return mediastore::store(QDir(lessonFolder).filePath(QStringLiteral("bmp")), word, file.extension, file.bytes);
}

} // namespace pictureimport
