// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The SVG path on any bytes: the filter either refuses the text with a picture error or
// writes a copy that names nothing outside itself, which Qt SVG then loads and, when its
// size is within the picture's limits, draws small. The copy holds no document type, no
// entity and no outside reference, and the filter leaves it as it is.
#include "FuzzSupport.h"

#include "platform/Error.h"
#include "platform/Image.h"
#include "platform/SvgFilter.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>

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
    QByteArray safe;
    try {
        safe = svgfilter::safeSvg(bytes);
    } catch (const EInvalidGraphic &) {
        return 0;
    }
    // Whatever the copy names is within itself, or data an image holds.
    QXmlStreamReader reader(safe);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        FUZZ_CHECK(token != QXmlStreamReader::DTD && token != QXmlStreamReader::EntityReference,
                   "a document type or an entity passed the filter");
        if (token != QXmlStreamReader::StartElement)
            continue;
        for (const QXmlStreamAttribute &attribute : reader.attributes()) {
            const QStringView value = attribute.value().trimmed();
            if (attribute.name() == u"href")
                FUZZ_CHECK(value.startsWith(u'#') || (reader.name() == u"image" && value.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)),
                           "an outside reference passed: %s", fuzz::shown(value.toString()).constData());
        }
    }
    // Filtering the copy takes out nothing more.
    FUZZ_CHECK(svgfilter::safeSvg(safe) == safe, "the filter's copy is not stable");

    QSvgRenderer renderer;
    if (!renderer.load(safe))
        return 0;
    const QSize own = renderer.defaultSize();
    if (own.isEmpty() || own.width() > Picture::maxVectorSide || own.height() > Picture::maxVectorSide)
        return 0;
    QImage canvas(64, 48, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    renderer.render(&painter, QRectF(canvas.rect()));
    return 0;
}
