// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Picture files of every format the picture control reads, as word sets found anywhere
// hold them: any bytes under each extension go through the control's loader and, when
// they load, are drawn stretched and at their own size. A bad file may only fail as a
// picture error, leaving the control empty; a good one has a sane size, and is held no
// larger than the panel it is loaded for.
#include "FuzzSupport.h"

#include "platform/Error.h"
#include "platform/Image.h"
#include "platform/WmfReader.h"

#include <QPainter>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 256 * 1024)
        return -1;
    static const char *const extensions[] = {"bmp", "ico", "wmf", "png", "jpg", "gif", "svg", "BMP"};
    const QString extension = QString::fromLatin1(extensions[data[0] % std::size(extensions)]);
    const QString name = QStringLiteral("pic.") + extension;
    fuzz::writeFile(name, QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)));

    int changes = 0;
    // Half the inputs load for a small panel, so that big pictures decode at its size.
    const bool bounded = data[0] / std::size(extensions) % 2 == 1;
    const QSize bound = bounded ? QSize(64, 48) : QSize();
    Picture picture([&] { ++changes; }, [&] { return bound; });
    try {
        picture.LoadFromFile(QStringLiteral(".\\") + name);
    } catch (const EInvalidGraphic &) {
        FUZZ_CHECK(!picture.HasGraphic() && picture.GraphicWidth() == 0 && picture.GraphicHeight() == 0,
                   "a failed .%s load left a picture of %d x %d", qPrintable(extension), picture.GraphicWidth(),
                   picture.GraphicHeight());
        return 0;
    }
    const int w = picture.GraphicWidth(), h = picture.GraphicHeight();
    // Our own readers cap each side; Qt's readers cap the memory, as much as a square of that side.
    const bool ownReader = extension.compare(u"bmp", Qt::CaseInsensitive) == 0 || extension == u"wmf" || extension == u"svg";
    const qint64 side = qMax(WmfReader::maxSide, Picture::maxVectorSide);
    FUZZ_CHECK(picture.HasGraphic() && w > 0 && h > 0 && qint64(w) * h <= side * side &&
                   (!ownReader || (w <= side && h <= side)),
               "a .%s picture of %d x %d", qPrintable(extension), w, h);
    FUZZ_CHECK(changes > 0, "a loaded picture did not tell its control to redraw");
    const QSize held = picture.heldSize();
    FUZZ_CHECK(!bounded || (held.width() <= bound.width() && held.height() <= bound.height()),
               "a .%s picture is held at %d x %d for a panel of %d x %d", qPrintable(extension), held.width(),
               held.height(), bound.width(), bound.height());

    QImage canvas(64, 48, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    picture.draw(painter, canvas.rect());
    picture.draw(painter, QRect(0, 0, w, h));
    return 0;
}
