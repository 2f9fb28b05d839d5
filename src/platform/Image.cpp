// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The picture control and its picture; see Image.h.
#include "platform/Image.h"

#include "platform/BmpReader.h"
#include "platform/Error.h"
#include "platform/Logging.h"
#include "platform/Paths.h"
#include "platform/PictureSize.h"
#include "platform/SvgFilter.h"
#include "platform/WmfReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <limits>
#include <new>

namespace {

struct PictureText
{
    Q_DECLARE_TR_FUNCTIONS(Picture)
};

// Qt's own default: enough for a picture of 8192 x 8192 pixels.
constexpr int allocationLimitMb = 256;

// The reader's format name for a file name, or an error. Only extensions of at most three
// letters count, with ".jpeg" as the one longer name that is accepted.
QByteArray formatFor(const QString &fileName)
{
    const QString name = fileName.mid(qMax(fileName.lastIndexOf(u'\\'), fileName.lastIndexOf(u'/')) + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        throw EInvalidGraphic(PictureText::tr("The picture file %1 has no extension.").arg(fileName));
    const QString extension = name.mid(dot + 1).toLower();
    if (extension.size() <= 3 || extension == u"jpeg") {
        static const QHash<QString, QByteArray> formats = {
            {QStringLiteral("bmp"), "bmp"}, {QStringLiteral("ico"), "ico"},   {QStringLiteral("wmf"), "wmf"},
            {QStringLiteral("png"), "png"}, {QStringLiteral("jpg"), "jpeg"},  {QStringLiteral("jpeg"), "jpeg"},
            {QStringLiteral("gif"), "gif"}, {QStringLiteral("svg"), "svg"},
        };
        const auto found = formats.constFind(extension);
        if (found != formats.constEnd())
            return found.value();
    }
    throw EInvalidGraphic(PictureText::tr("Unknown picture file extension (.%1).").arg(name.mid(dot + 1)));
}

QFile &openFile(QFile &file, qint64 maxSize)
{
    if (!file.open(QIODevice::ReadOnly))
        throw EInvalidGraphic(PictureText::tr("cannot open the file (%1)").arg(file.errorString()));
    if (file.size() > maxSize)
        throw EInvalidGraphic(PictureText::tr("the file is too large"));
    return file;
}

// A picture larger than the bound, scaled once to fit within it; others as they are.
QImage heldWithin(QImage image, const QSize &bound)
{
    const QSize held = sizeWithin(image.size(), bound);
    return held == image.size() ? image : image.scaled(held, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

Picture::Picture(std::function<void()> changed, std::function<QSize()> shownBound)
    : changed_(std::move(changed)), shownBound_(std::move(shownBound))
{
}

Picture::~Picture() = default;

void Picture::LoadFromFile(const QString &fileName)
{
    try {
        const QByteArray format = formatFor(fileName);
        const QString path = paths::resolve(fileName);
        if (!QFileInfo(path).isFile())
            throw EInvalidGraphic(PictureText::tr("The picture file %1 does not exist.").arg(fileName));
        try {
            load(path, format);
        } catch (const EInvalidGraphic &error) {
            throw EInvalidGraphic(PictureText::tr("The picture file %1 cannot be read: %2.").arg(fileName, error.message()));
        } catch (const std::bad_alloc &) {
            // A picture too big for the memory left is a picture that cannot be read; the
            // allocator's own words mean nothing to whoever sees them.
            qCWarning(lcPicture) << "no memory to decode" << fileName;
            throw EInvalidGraphic(PictureText::tr("The picture file %1 cannot be read: it is too large.").arg(fileName));
        }
    } catch (...) {
        // A failed load empties the control: an old picture would show beside the new word.
        clear();
        throw;
    }
    if (changed_)
        changed_();
}

void Picture::clear()
{
    ++generation_;
    image_ = QImage();
    svg_.reset();
    size_ = QSize(0, 0);
    if (changed_)
        changed_();
}

void Picture::load(const QString &path, const QByteArray &format)
{
    const QSize bound = shownBound_ ? shownBound_() : QSize();
    QImage image;
    std::unique_ptr<QSvgRenderer> svg;
    QSize size;

    if (format == "wmf") {
        QFile file(path);
        const WmfReader reader(openFile(file, WmfReader::maxFileSize).readAll());
        image = reader.render();
        size = reader.size();
    } else if (format == "svg") {
        QFile file(path);
        openFile(file, svgfilter::maxSize);
        svg = std::make_unique<QSvgRenderer>();
        if (!svg->load(svgfilter::safeSvg(file.readAll())))
            throw EInvalidGraphic(PictureText::tr("not a valid SVG picture"));
        size = svg->defaultSize();
        if (size.isEmpty())
            throw EInvalidGraphic(PictureText::tr("the SVG picture has no size"));
        if (size.width() > maxVectorSide || size.height() > maxVectorSide)
            throw EInvalidGraphic(
                PictureText::tr("%1 x %2 pixels is too large").arg(size.width()).arg(size.height()));
    } else if (format == "bmp") {
        QFile file(path);
        image = readBmp(openFile(file, std::numeric_limits<qint64>::max()), bound, &size);
    } else {
        QImageReader reader(path, format);
        reader.setAutoDetectImageFormat(false);
        reader.setDecideFormatFromContent(false);
        reader.setAllocationLimit(allocationLimitMb);
        // JPEG and PNG decode straight at the size shown; the header gives the own size.
        const QSize own = reader.size();
        if (own.isValid() && qint64(own.width()) * own.height() > maxPicturePixels)
            throw EInvalidGraphic(PictureText::tr("%1 x %2 pixels is too large").arg(own.width()).arg(own.height()));
        const bool scalable = format == "jpeg" || format == "png";
        if (const QSize held = sizeWithin(own, bound); scalable && own.isValid() && held != own)
            reader.setScaledSize(held);
        image = reader.read();
        if (image.isNull())
            throw EInvalidGraphic(reader.errorString());
        size = reader.scaledSize().isValid() ? own : image.size();
    }

    image_ = heldWithin(std::move(image), bound);
    svg_ = std::move(svg);
    size_ = size;
    ++generation_;
}

QImage Picture::render(const QRect &source, const QSize &target) const
{
    if (source.isEmpty() || target.isEmpty() || size_.isEmpty())
        return QImage();
    const double sx = double(target.width()) / source.width();
    const double sy = double(target.height()) / source.height();
    if (svg_) {
        QImage result(target, QImage::Format_ARGB32_Premultiplied);
        result.fill(Qt::transparent);
        QPainter painter(&result);
        svg_->render(&painter, QRectF(-source.x() * sx, -source.y() * sy, size_.width() * sx, size_.height() * sy));
        return result;
    }
    if (image_.isNull())
        return QImage();
    // The source in the held pixels, which may be fewer than the own ones.
    const double hx = double(image_.width()) / size_.width();
    const double hy = double(image_.height()) / size_.height();
    const QRect held =
        QRectF(source.x() * hx, source.y() * hy, source.width() * hx, source.height() * hy).toAlignedRect() &
        image_.rect();
    const QImage part = held == image_.rect() ? image_ : image_.copy(held);
    return part.size() == target ? part : part.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void Picture::draw(QPainter &painter, const QRect &target) const
{
    painter.drawImage(target.topLeft(), render(QRect(QPoint(0, 0), size_), target.size()));
}

Image::Image(QWidget *parent) : QWidget(parent) {}

void Image::setStretch(bool stretch)
{
    if (stretch_ == stretch)
        return;
    stretch_ = stretch;
    update();
}

QSize Image::shownBound() const
{
    // The fit keeps the picture within its panel.
    const QSize area = parentWidget() ? parentWidget()->size() : size();
    return area.isEmpty() ? QSize() : area * devicePixelRatioF();
}

void Image::paintEvent(QPaintEvent *)
{
    if (!picture_.HasGraphic()) {
        shown_ = QImage();
        return;
    }
    const QSize own(picture_.GraphicWidth(), picture_.GraphicHeight());
    // Stretched: the whole picture over the control; else its own pixels that the control shows.
    const QRect source = stretch_ ? QRect(QPoint(0, 0), own) : QRect(QPoint(0, 0), own.boundedTo(size()));
    const QSize shownSize = stretch_ ? size() : source.size();
    const qreal ratio = devicePixelRatioF();
    const QSize target = (QSizeF(shownSize) * ratio).toSize();
    if (shownGeneration_ != picture_.generation() || shownSource_ != source || shownTarget_ != target) {
        shown_ = picture_.render(source, target);
        shown_.setDevicePixelRatio(ratio);
        shownGeneration_ = picture_.generation();
        shownSource_ = source;
        shownTarget_ = target;
    }
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), shown_);
}
