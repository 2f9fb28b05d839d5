// The picture control and its picture; see Image.h.
#include "platform/Image.h"

#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/WmfReader.h"

#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <limits>

namespace {

// Qt's own default: enough for a picture of 8192 x 8192 pixels.
constexpr int allocationLimitMb = 256;

// The reader's format name for a file name, or an error. Only extensions of at most three
// letters count, with ".jpeg" as the one longer name that is accepted.
QByteArray formatFor(const QString &fileName)
{
    const QString name = fileName.mid(qMax(fileName.lastIndexOf(u'\\'), fileName.lastIndexOf(u'/')) + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        throw EInvalidGraphic(QStringLiteral("The picture file %1 has no extension.").arg(fileName));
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
    throw EInvalidGraphic(QStringLiteral("Unknown picture file extension (.%1).").arg(name.mid(dot + 1)));
}

QFile &openFile(QFile &file, qint64 maxSize)
{
    if (!file.open(QIODevice::ReadOnly))
        throw EInvalidGraphic(QStringLiteral("cannot open the file (%1)").arg(file.errorString()));
    if (file.size() > maxSize)
        throw EInvalidGraphic(QStringLiteral("the file is too large"));
    return file;
}

} // namespace

Picture::Picture(std::function<void()> changed) : changed_(std::move(changed)) {}

Picture::~Picture() = default;

void Picture::LoadFromFile(const QString &fileName)
{
    try {
        const QByteArray format = formatFor(fileName);
        const QString path = paths::resolve(fileName);
        if (!QFileInfo(path).isFile())
            throw EInvalidGraphic(QStringLiteral("The picture file %1 does not exist.").arg(fileName));
        try {
            load(path, format);
        } catch (const EInvalidGraphic &error) {
            throw EInvalidGraphic(QStringLiteral("The picture file %1 cannot be read: %2.").arg(fileName, error.message()));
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
    image_ = QImage();
    svg_.reset();
    size_ = QSize(0, 0);
    if (changed_)
        changed_();
}

void Picture::load(const QString &path, const QByteArray &format)
{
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
        openFile(file, WmfReader::maxFileSize);
        svg = std::make_unique<QSvgRenderer>();
        if (!svg->load(file.readAll()))
            throw EInvalidGraphic(QStringLiteral("not a valid SVG picture"));
        size = svg->defaultSize();
        if (size.isEmpty())
            throw EInvalidGraphic(QStringLiteral("the SVG picture has no size"));
        if (size.width() > maxVectorSide || size.height() > maxVectorSide)
            throw EInvalidGraphic(
                QStringLiteral("%1 x %2 pixels is too large").arg(size.width()).arg(size.height()));
    } else if (format == "bmp") {
        QFile file(path);
        image = readBmp(openFile(file, std::numeric_limits<qint64>::max()));
        size = image.size();
    } else {
        QImageReader reader(path, format);
        reader.setAutoDetectImageFormat(false);
        reader.setDecideFormatFromContent(false);
        reader.setAllocationLimit(allocationLimitMb);
        image = reader.read();
        if (image.isNull())
            throw EInvalidGraphic(reader.errorString());
        size = image.size();
    }

    image_ = std::move(image);
    svg_ = std::move(svg);
    size_ = size;
}

void Picture::draw(QPainter &painter, const QRect &target) const
{
    if (svg_)
        svg_->render(&painter, QRectF(target));
    else if (!image_.isNull())
        painter.drawImage(target, image_);
}

Image::Image(QWidget *parent) : QWidget(parent) {}

void Image::setStretch(bool stretch)
{
    if (stretch_ == stretch)
        return;
    stretch_ = stretch;
    update();
}

void Image::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    picture_.draw(painter, stretch_ ? rect() : QRect(0, 0, picture_.GraphicWidth(), picture_.GraphicHeight()));
}
