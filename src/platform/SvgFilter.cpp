// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The SVG filter; see SvgFilter.h. The picture is read as XML and written again, element by
// element, so that what Qt SVG reads is only what was checked here.
#include "platform/SvgFilter.h"

#include "platform/Error.h"
#include "platform/Logging.h"

#include <QCoreApplication>
#include <QBuffer>
#include <QImageReader>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace svgfilter {
namespace {

struct PictureText
{
    Q_DECLARE_TR_FUNCTIONS(Picture)
};

[[noreturn]] void fail(const QString &why)
{
    throw EInvalidGraphic(PictureText::tr("not a valid SVG picture: %1").arg(why));
}

// A name without its namespace prefix: "href" of "xlink:href".
QStringView localName(QStringView qualified)
{
    return qualified.mid(qualified.lastIndexOf(u':') + 1);
}

bool isFragment(QStringView target)
{
    return target.trimmed().startsWith(u'#');
}

bool isData(QStringView target)
{
    return target.trimmed().startsWith(QLatin1String("data:"), Qt::CaseInsensitive);
}

// The size that an image held in a data: URI declares, or an invalid size. Qt SVG decodes
// such an image whole as it reads the file.
QSize embeddedSize(QStringView uri)
{
    const qsizetype comma = uri.indexOf(u',');
    if (comma < 0)
        return QSize();
    const QByteArray payload = uri.mid(comma + 1).toLatin1();
    QByteArray bytes = uri.left(comma).endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)
                           ? QByteArray::fromBase64(payload)
                           : QByteArray::fromPercentEncoding(payload);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}

// Every url() that names something but a fragment becomes none, whatever quotes it has.
QString withoutOutsideUrls(const QString &text)
{
    static const QRegularExpression url(QStringLiteral(R"(url\s*\(\s*(['"]?)(.*?)\1\s*\))"),
                                        QRegularExpression::CaseInsensitiveOption |
                                            QRegularExpression::DotMatchesEverythingOption);
    QString result;
    qsizetype last = 0;
    auto match = url.globalMatch(text);
    while (match.hasNext()) {
        const QRegularExpressionMatch m = match.next();
        result += QStringView(text).mid(last, m.capturedStart() - last);
        result += isFragment(m.capturedView(2)) ? m.capturedView(0) : QStringView(u"none");
        last = m.capturedEnd();
    }
    result += QStringView(text).mid(last);
    return result;
}

// A style sheet or style attribute. CSS escapes could spell url( or @import past the match
// above, so a style with any backslash is dropped whole.
QString safeStyle(const QString &text)
{
    if (text.contains(u'\\') || text.contains(QLatin1String("@import"), Qt::CaseInsensitive))
        return QString();
    return withoutOutsideUrls(text);
}

} // namespace

QByteArray safeSvg(const QByteArray &svg)
{
    if (svg.size() > maxSize)
        fail(PictureText::tr("the file is too large"));
    QXmlStreamReader reader(svg);
    // Entities would come from a document type, which is refused below; none is taken from outside.
    reader.setNamespaceProcessing(false);
    QByteArray out;
    QXmlStreamWriter writer(&out);
    int depth = 0;
    int elements = 0;
    int dropped = 0;
    int written = 0;
    bool inStyle = false;
    // A style sheet's text is judged whole: a comment or an instruction dropped from within
    // it would otherwise join its pieces into what was taken out ("@im" and "port").
    QString styleText;
    bool styleCdata = false;
    const auto writeStyle = [&] {
        const QString safe = safeStyle(styleText);
        // An emptied style sheet leaves no text, or the copy would differ when filtered again.
        if (!safe.isEmpty())
            styleCdata ? writer.writeCDATA(safe) : writer.writeCharacters(safe);
        styleText.clear();
        styleCdata = false;
    };

    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument: writer.writeStartDocument(); break;
        case QXmlStreamReader::EndDocument: writer.writeEndDocument(); break;
        case QXmlStreamReader::DTD:
            // Drawing programs write the bare SVG document type, which declares nothing and is
            // never fetched; one with declarations of its own is where entities come from.
            if (reader.text().contains(u'['))
                fail(PictureText::tr("its document type declares entities"));
            break;
        case QXmlStreamReader::EntityReference: fail(PictureText::tr("it refers to an entity"));
        case QXmlStreamReader::StartElement: {
            // A style sheet holds text only; an element within it goes whole, and the text
            // around it is judged as one.
            if (inStyle) {
                ++dropped;
                reader.skipCurrentElement();
                break;
            }
            if (++depth > maxDepth)
                fail(PictureText::tr("elements nest deeper than %1").arg(maxDepth));
            if (++elements > maxElements)
                fail(PictureText::tr("more than %1 elements").arg(maxElements));
            const QStringView local = localName(reader.name());
            inStyle = local == u"style";
            const QXmlStreamAttributes attributes = reader.attributes();
            if (local == u"image" || local == u"use" || local == u"feImage") {
                // Without what it names, such an element draws nothing: it goes whole. So does
                // an image too big to decode at once, as a bitmap of that size would.
                bool named = false, refused = false;
                for (const QXmlStreamAttribute &a : attributes) {
                    if (localName(a.qualifiedName()) != u"href")
                        continue;
                    named = true;
                    const QStringView target = a.value();
                    if (isFragment(target))
                        continue;
                    if (local != u"image" || !isData(target)) {
                        refused = true;
                        continue;
                    }
                    const QSize size = embeddedSize(target.trimmed());
                    refused = refused || (size.isValid() && qint64(size.width()) * size.height() > maxEmbeddedPixels);
                }
                if (refused || !named) {
                    ++dropped;
                    --depth;
                    inStyle = false;
                    reader.skipCurrentElement();
                    break;
                }
            }
            writer.writeStartElement(reader.qualifiedName().toString());
            ++written;
            for (const QXmlStreamAttribute &attribute : attributes) {
                const QString attributeName = attribute.qualifiedName().toString();
                const QStringView attributeLocal = localName(attributeName);
                QString value = attribute.value().toString();
                if (attributeLocal == u"href") {
                    // An image may be data it holds; anything else only points within the picture.
                    if (!isFragment(value) && !(local == u"image" && isData(value))) {
                        ++dropped;
                        continue;
                    }
                } else if (attributeName == u"xml:base") {
                    ++dropped;
                    continue;
                } else if (attributeLocal == u"style") {
                    value = safeStyle(value);
                } else if (value.contains(u'(')) {
                    value = withoutOutsideUrls(value);
                }
                writer.writeAttribute(attributeName, value);
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            writeStyle();
            --depth;
            inStyle = false;
            writer.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            if (inStyle) {
                styleText += reader.text();
                styleCdata = styleCdata || reader.isCDATA();
            } else if (reader.isCDATA()) {
                writer.writeCDATA(reader.text().toString());
            } else {
                writer.writeCharacters(reader.text().toString());
            }
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            // An xml-stylesheet instruction names a file; comments are not drawn.
            break;
        case QXmlStreamReader::Invalid:
        case QXmlStreamReader::NoToken: break;
        }
    }
    if (reader.hasError())
        fail(reader.errorString());
    if (written == 0)
        fail(PictureText::tr("nothing is left of it"));
    if (dropped > 0)
        qCWarning(lcPicture) << "an SVG picture named" << dropped << "outside references; they are not followed";
    return out;
}

} // namespace svgfilter
