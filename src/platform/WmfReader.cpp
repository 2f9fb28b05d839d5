// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The metafile player; see WmfReader.h. Every read goes through Bytes, which refuses to
// look past the record or the file it was given.
#include "platform/WmfReader.h"

#include "platform/BmpReader.h"
#include "platform/Error.h"

#include <QCoreApplication>
#include <QBuffer>
#include <QIODevice>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace {

struct PictureText
{
    Q_DECLARE_TR_FUNCTIONS(Picture)
};

constexpr int maxSavedStates = 1024;
constexpr quint32 placeableKey = 0x9AC6CDD7;
constexpr int placeableHeaderSize = 22;
constexpr int standardHeaderSize = 18;
constexpr int recordHeaderSize = 6;

// Every record costs a little even when it draws nothing.
constexpr double recordCost = 64;
// A fill through a hatch or pattern costs about eight plain fills per pixel, a scaled,
// smoothed bitmap four times that.
constexpr double textureWeight = 8;
constexpr double stretchWeight = 32;
// Each row that an edge crosses costs the rasterizer as much as a few dozen pixels of fill;
// and the rasterizer walks the whole edge again for each band of rows it draws, so a tall
// edge costs with the square of its rows past the first few bands.
constexpr double rowCost = 48;
constexpr double tallEdge = 256;
constexpr double tallEdgeCost = 1.0 / 8;
// Each edge of an outline costs its rows and a little more; a row crowded with edges costs
// more again, with the square of the crowd.
constexpr double edgeOverhead = 16;
constexpr double crossingCost = 600;
// What a wide pen's join at a corner, and each dash of a wide dashed pen, cost beyond the
// pixels they cover: the outline is built and flattened, and every dash is filled apart.
constexpr double joinCost = 2000;
// A zero-width pen, for each pixel of its length.
constexpr double thinPenCost = 64;
constexpr double dashCost = 64000;
// A wide pen's outline, for each pixel of the path's length, and four times that for each
// pixel of its width: the outline's cells, also those in the margin beyond the canvas.
constexpr double strokeLengthCost = 40;

enum Function : quint16 {
    Eof = 0x0000,
    SaveDc = 0x001E,
    SetBkMode = 0x0102,
    SetPolyFillMode = 0x0106,
    RestoreDc = 0x0127,
    SelectObject = 0x012D,
    DibCreatePatternBrush = 0x0142,
    DeleteObject = 0x01F0,
    CreatePatternBrush = 0x01F9,
    CreatePalette = 0x00F7,
    SetBkColor = 0x0201,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    CreatePenIndirect = 0x02FA,
    CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC,
    Polygon = 0x0324,
    Polyline = 0x0325,
    Ellipse = 0x0418,
    Rectangle = 0x041B,
    PolyPolygon = 0x0538,
    RoundRect = 0x061C,
    CreateRegion = 0x06FF,
    DibBitBlt = 0x0940,
    DibStretchBlt = 0x0B41,
    StretchDib = 0x0F43,
};

enum PenStyle : quint16 { PenSolid, PenDash, PenDot, PenDashDot, PenDashDotDot, PenNull, PenInsideFrame };
enum BrushStyle : quint16 { BrushSolid, BrushNull, BrushHatched, BrushPattern, BrushDibPattern = 5, BrushDibPatternPt = 6 };
enum RasterOp : quint32 { Blackness = 0x00000042, PatCopy = 0x00F00021, Whiteness = 0x00FF0062 };
constexpr quint16 dibRgbColors = 0;
constexpr quint16 bkTransparent = 1;
constexpr quint16 fillWinding = 2;

[[noreturn]] void fail(const QString &why)
{
    throw EInvalidGraphic(PictureText::tr("not a valid metafile: %1").arg(why));
}

// A little-endian view that cannot be read past its end.
class Bytes
{
public:
    Bytes(const char *data, qsizetype size) : data_(data), size_(size) {}

    qsizetype size() const { return size_; }
    const char *data() const { return data_; }

    quint16 u16(qsizetype at) const { return qFromLittleEndian<quint16>(at_(at, 2)); }
    qint16 s16(qsizetype at) const { return qFromLittleEndian<qint16>(at_(at, 2)); }
    quint32 u32(qsizetype at) const { return qFromLittleEndian<quint32>(at_(at, 4)); }
    qint32 s32(qsizetype at) const { return qFromLittleEndian<qint32>(at_(at, 4)); }
    QPointF point(qsizetype at) const { return QPointF(s16(at), s16(at + 2)); } // x, y
    // Most records give coordinates y first.
    QPointF pointYx(qsizetype at) const { return QPointF(s16(at + 2), s16(at)); }
    QColor color(qsizetype at) const
    {
        const uchar *c = at_(at, 4);
        return QColor(c[0], c[1], c[2]);
    }
    Bytes from(qsizetype at) const
    {
        at_(at, 0);
        return Bytes(data_ + at, size_ - at);
    }
    bool has(qsizetype at, qsizetype length) const
    {
        return at >= 0 && length >= 0 && at <= size_ && length <= size_ - at;
    }

private:
    const uchar *at_(qsizetype at, qsizetype length) const
    {
        if (!has(at, length))
            fail(PictureText::tr("a record is shorter than what it holds"));
        return reinterpret_cast<const uchar *>(data_ + at);
    }

    const char *data_;
    qsizetype size_;
};

// A device-independent bitmap as a metafile record holds it, decoded through a BMP header.
struct Dib
{
    QImage image;
    bool bottomUp = true;
};

Dib decodeDib(Bytes dib)
{
    const quint32 infoSize = dib.u32(0);
    const bool core = infoSize == 12;
    if (!core && infoSize < 40)
        fail(PictureText::tr("a bitmap has a header of %1 bytes").arg(infoSize));
    const quint16 bitCount = core ? dib.u16(10) : dib.u16(14);
    const quint32 compression = core ? 0 : dib.u32(16);
    const quint32 colorsUsed = core ? 0 : dib.u32(32);
    const qint64 entries = bitCount <= 8 && colorsUsed == 0 ? (1 << bitCount) : qMin<qint64>(colorsUsed, 65536);
    const qint64 masks = compression == 3 && infoSize == 40 ? 12 : 0;
    const qint64 bitsOffset = bmpFileHeaderSize + infoSize + masks + entries * (core ? 3 : 4);

    QByteArray file;
    file.reserve(bmpFileHeaderSize + dib.size());
    file.append("BM", 2);
    char field[4];
    qToLittleEndian<quint32>(quint32(qMin<qint64>(bmpFileHeaderSize + dib.size(), 0xFFFFFFFF)), field);
    file.append(field, 4);
    file.append(4, '\0');
    qToLittleEndian<quint32>(quint32(qMin<qint64>(bitsOffset, 0xFFFFFFFF)), field);
    file.append(field, 4);
    file.append(dib.data(), dib.size());

    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    Dib result;
    try {
        result.image = readBmp(buffer);
    } catch (const EInvalidGraphic &error) {
        fail(PictureText::tr("an embedded bitmap is damaged (%1)").arg(error.message()));
    }
    result.bottomUp = core || dib.s32(8) > 0;
    return result;
}

struct BrushSpec
{
    quint16 style = BrushSolid;
    QColor color = Qt::white;
    quint16 hatch = 0;
    QImage pattern;
};

struct GdiObject
{
    enum Kind { Empty, Pen, Brush, Other };
    Kind kind = Empty;
    QPen pen;
    BrushSpec brush;
};

struct DcState
{
    QPen pen = QPen(Qt::black, 0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    BrushSpec brush;
    QColor bkColor = Qt::white;
    bool opaqueBk = true;
    Qt::FillRule fillRule = Qt::OddEvenFill;
    QPointF windowOrg;
    QSizeF windowExt;
    QPointF position;
};

class Player
{
public:
    Player(const QByteArray &data, QImage &canvas, int objectCount, QRectF window, double &spent)
        : data_(data.constData(), data.size()), canvas_(canvas), painter_(&canvas),
          objects_(objectCount), spent_(spent)
    {
        painter_.setRenderHint(QPainter::Antialiasing);
        painter_.setRenderHint(QPainter::SmoothPixmapTransform);
        state_.windowOrg = window.topLeft();
        state_.windowExt = window.size();
        applyWindow();
    }

    void play(const WmfReader::Record &record)
    {
        charge(recordCost);
        const Bytes p = data_.from(record.offset);
        const Bytes params(p.data(), record.length);
        switch (record.function) {
        case SaveDc:
            if (saved_.size() >= maxSavedStates)
                fail(PictureText::tr("too many saved states"));
            saved_.push_back(state_);
            break;
        case RestoreDc: restore(params.s16(0)); break;
        case SetBkColor: state_.bkColor = params.color(0); break;
        case SetBkMode: state_.opaqueBk = params.u16(0) != bkTransparent; break;
        case SetPolyFillMode: state_.fillRule = params.u16(0) == fillWinding ? Qt::WindingFill : Qt::OddEvenFill; break;
        case SetWindowOrg:
            state_.windowOrg = params.pointYx(0);
            applyWindow();
            break;
        case SetWindowExt: {
            const QPointF ext = params.pointYx(0);
            // A zero extent is refused by the device context, which keeps the old one.
            if (ext.x() != 0 && ext.y() != 0) {
                state_.windowExt = QSizeF(ext.x(), ext.y());
                applyWindow();
            }
            break;
        }
        case MoveTo: state_.position = params.pointYx(0); break;
        case LineTo: {
            const QPointF to = params.pointYx(0);
            QPainterPath path(state_.position);
            path.lineTo(to);
            stroke(path);
            state_.position = to;
            break;
        }
        case Rectangle: {
            QPainterPath path;
            path.addRect(rectAt(params, 0));
            fillAndStroke(path);
            break;
        }
        case Ellipse: {
            QPainterPath path;
            path.addEllipse(rectAt(params, 0));
            fillAndStroke(path);
            break;
        }
        case RoundRect: {
            const QPointF corner = params.pointYx(0);
            QPainterPath path;
            path.addRoundedRect(rectAt(params, 4), std::abs(corner.x()) / 2, std::abs(corner.y()) / 2);
            fillAndStroke(path);
            break;
        }
        case Polyline: {
            const QPolygonF points = polygonAt(params, 2, params.s16(0));
            QPainterPath path;
            path.addPolygon(points);
            stroke(path);
            break;
        }
        case Polygon: {
            QPainterPath path;
            path.addPolygon(polygonAt(params, 2, params.s16(0)));
            path.closeSubpath();
            fillAndStroke(path);
            break;
        }
        case PolyPolygon: playPolyPolygon(params); break;
        case CreatePenIndirect: create(GdiObject{GdiObject::Pen, penAt(params), {}}); break;
        case CreateBrushIndirect: {
            BrushSpec brush;
            brush.style = params.u16(0);
            brush.color = params.color(2);
            brush.hatch = params.u16(6);
            create(GdiObject{GdiObject::Brush, {}, brush});
            break;
        }
        case DibCreatePatternBrush: create(GdiObject{GdiObject::Brush, {}, patternBrushAt(params)}); break;
        case CreatePatternBrush: {
            // An old device-dependent pattern: drawn as no fill rather than in wrong colours.
            BrushSpec brush;
            brush.style = BrushNull;
            create(GdiObject{GdiObject::Brush, {}, brush});
            break;
        }
        case CreateFontIndirect:
        case CreatePalette:
        case CreateRegion: create(GdiObject{GdiObject::Other, {}, {}}); break;
        case SelectObject: select(params.u16(0)); break;
        case DeleteObject: object(params.u16(0)) = GdiObject{}; break;
        case StretchDib:
            if (params.u16(4) == dibRgbColors)
                drawDib(params.from(22), params.pointYx(10), params.pointYx(6), params.pointYx(18),
                        params.pointYx(14));
            break;
        case DibStretchBlt:
            if (withoutBitmap(record))
                blitWithoutBitmap(params.u32(0), params.pointYx(14), params.pointYx(18));
            else
                drawDib(params.from(20), params.pointYx(8), params.pointYx(4), params.pointYx(16),
                        params.pointYx(12));
            break;
        case DibBitBlt:
            if (withoutBitmap(record)) {
                blitWithoutBitmap(params.u32(0), params.pointYx(10), params.pointYx(14));
            } else {
                const QPointF size = params.pointYx(8);
                drawDib(params.from(16), params.pointYx(4), size, params.pointYx(12), size);
            }
            break;
        default:
            // Text, regions, palettes, escapes and the rest do not change the picture enough
            // to refuse a file for them.
            break;
        }
    }

private:
    // The record form that carries a raster operation and no bitmap.
    static bool withoutBitmap(const WmfReader::Record &record)
    {
        return record.length / 2 == record.function >> 8;
    }

    void applyWindow()
    {
        const QSizeF ext = state_.windowExt;
        QTransform transform;
        transform.scale(canvas_.width() / ext.width(), canvas_.height() / ext.height());
        transform.translate(-state_.windowOrg.x(), -state_.windowOrg.y());
        painter_.setTransform(transform);
    }

    void restore(int which)
    {
        // A saved state that is not there is ignored, as the device context does.
        const qsizetype count = qsizetype(saved_.size());
        const qsizetype index = which < 0 ? count + which : which - 1;
        if (index < 0 || index >= count)
            return;
        state_ = saved_[index];
        saved_.resize(index);
        applyWindow();
    }

    static QRectF rectAt(const Bytes &params, qsizetype at)
    {
        const qreal bottom = params.s16(at);
        const qreal right = params.s16(at + 2);
        const qreal top = params.s16(at + 4);
        const qreal left = params.s16(at + 6);
        return QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
    }

    static QPolygonF polygonAt(const Bytes &params, qsizetype at, qint64 count)
    {
        if (count < 0 || !params.has(at, count * 4))
            fail(PictureText::tr("a polygon has more points than its record holds"));
        QPolygonF points;
        points.reserve(count);
        for (qint64 i = 0; i < count; ++i)
            points.append(params.point(at + i * 4));
        return points;
    }

    void playPolyPolygon(const Bytes &params)
    {
        const quint16 polygons = params.u16(0);
        if (!params.has(2, qint64(polygons) * 2))
            fail(PictureText::tr("a polygon set has more polygons than its record holds"));
        QPainterPath path;
        qsizetype at = 2 + qsizetype(polygons) * 2;
        for (quint16 i = 0; i < polygons; ++i) {
            const quint16 count = params.u16(2 + i * 2);
            path.addPolygon(polygonAt(params, at, count));
            path.closeSubpath();
            at += qsizetype(count) * 4;
        }
        fillAndStroke(path);
    }

    static QPen penAt(const Bytes &params)
    {
        const quint16 style = params.u16(0);
        const qreal width = std::abs(params.s16(2));
        QPen pen(params.color(6), width);
        switch (style & 0x0F) {
        case PenDash: pen.setStyle(Qt::DashLine); break;
        case PenDot: pen.setStyle(Qt::DotLine); break;
        case PenDashDot: pen.setStyle(Qt::DashDotLine); break;
        case PenDashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
        case PenNull: pen.setStyle(Qt::NoPen); break;
        default: pen.setStyle(Qt::SolidLine); break;
        }
        const quint16 cap = style & 0x0F00;
        pen.setCapStyle(cap == 0x0100 ? Qt::SquareCap : cap == 0x0200 ? Qt::FlatCap : Qt::RoundCap);
        const quint16 join = style & 0xF000;
        pen.setJoinStyle(join == 0x1000 ? Qt::BevelJoin : join == 0x2000 ? Qt::MiterJoin : Qt::RoundJoin);
        return pen;
    }

    BrushSpec patternBrushAt(const Bytes &params)
    {
        BrushSpec brush;
        brush.style = BrushNull;
        const quint16 style = params.u16(0);
        if ((style == BrushDibPattern || style == BrushDibPatternPt) && params.u16(2) == dibRgbColors) {
            const QImage pattern = decodeDib(params.from(4)).image;
            charge(3 * double(pattern.width()) * pattern.height());
            // Converted once here, not again at every fill.
            brush.pattern = pattern.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            brush.style = BrushDibPatternPt;
        }
        return brush;
    }

    GdiObject &object(quint16 index)
    {
        if (index >= objects_.size() || objects_[index].kind == GdiObject::Empty)
            fail(PictureText::tr("object %1 does not exist").arg(index));
        return objects_[index];
    }

    void create(const GdiObject &created)
    {
        // A new object takes the lowest free slot of the table.
        for (GdiObject &slot : objects_) {
            if (slot.kind == GdiObject::Empty) {
                slot = created;
                return;
            }
        }
        fail(PictureText::tr("more objects than the header declares"));
    }

    void select(quint16 index)
    {
        const GdiObject &selected = object(index);
        if (selected.kind == GdiObject::Pen)
            state_.pen = selected.pen;
        else if (selected.kind == GdiObject::Brush)
            state_.brush = selected.brush;
    }

    QBrush brush() const
    {
        const BrushSpec &spec = state_.brush;
        switch (spec.style) {
        case BrushNull: return Qt::NoBrush;
        case BrushHatched: {
            static constexpr Qt::BrushStyle hatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                         Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
            return QBrush(spec.color, spec.hatch < 6 ? hatches[spec.hatch] : Qt::SolidPattern);
        }
        case BrushDibPatternPt: return spec.pattern.isNull() ? QBrush(Qt::NoBrush) : QBrush(spec.pattern);
        default: return QBrush(spec.color);
        }
    }

    // Counts the work of the next drawing step and refuses the file once it has asked for
    // more than the budget. The estimates are in canvas pixels, taken before the step runs,
    // and err on the high side: the area the step can touch on the canvas, and the rows that
    // the edges of its outline cross, which is what the rasterizer's time follows.
    void charge(double cost)
    {
        if (!(spent_ + cost <= WmfReader::drawingBudget))
            fail(PictureText::tr("it asks for more drawing than a picture may take"));
        spent_ += cost;
    }

    double areaOnCanvas(const QRectF &logical, double grow = 0) const
    {
        const QRectF box = painter_.transform().mapRect(logical).adjusted(-grow, -grow, grow, grow);
        const QRectF onCanvas = box & QRectF(canvas_.rect());
        return onCanvas.isValid() ? onCanvas.width() * onCanvas.height() : 0;
    }

    // What the rasterizer does for the edges of the path, each grown by the given amount
    // above and below: it visits every row an edge crosses, and on a row that more than the
    // two sides of a plain shape cross, it sorts the edges, at a cost that grows with their
    // square. A curve counts as its chord: the curves here are quarter ellipses, which rise
    // or fall all the way. Also the path's length.
    struct Edges
    {
        double rows = 0; // the rasterizer's work
        double length = 0;
    };
    Edges edgesOf(const QPainterPath &path, double grow) const
    {
        const QTransform &transform = painter_.transform();
        const double height = canvas_.height();
        Edges edges;
        double crossings = path.elementCount() * edgeOverhead;
        std::vector<std::pair<int, int>> events; // row, edges starting (+1) or ending (-1)
        events.reserve(size_t(path.elementCount()) * 2);
        QPointF last;
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element element = path.elementAt(i);
            if (element.isCurveTo() && i + 2 < path.elementCount())
                i += 2;
            const QPainterPath::Element end = path.elementAt(i);
            const QPointF point = transform.map(QPointF(end.x, end.y));
            if (!element.isMoveTo()) {
                edges.length += std::hypot(point.x() - last.x(), point.y() - last.y());
                const double top = std::clamp(std::min(point.y(), last.y()) - grow, 0.0, height);
                const double bottom = std::clamp(std::max(point.y(), last.y()) + grow, 0.0, height);
                const int first = int(top);
                const int after = std::min(int(height), int(std::ceil(bottom)) + 1);
                const double rows = after - first;
                crossings += rows * rowCost + rows * std::max(0.0, rows - tallEdge) * tallEdgeCost;
                events.emplace_back(first, 1);
                events.emplace_back(after, -1);
            }
            last = point;
        }
        std::sort(events.begin(), events.end());
        double squares = 0;
        double onRow = 0;
        int row = 0;
        for (const auto &[at, change] : events) {
            const double crowd = std::max(0.0, onRow - 2);
            squares += crowd * crowd * (at - row);
            onRow += change;
            row = at;
        }
        edges.rows = crossings + crossingCost * squares;
        return edges;
    }

    double pathLength(const QPainterPath &path) const
    {
        const QTransform &transform = painter_.transform();
        double length = 0;
        QPointF last;
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element element = path.elementAt(i);
            const QPointF point = transform.map(QPointF(element.x, element.y));
            if (!element.isMoveTo())
                length += std::hypot(point.x() - last.x(), point.y() - last.y());
            last = point;
        }
        return length;
    }

    // The pen's width on the canvas, at least a pixel as on the device context. The window
    // may stretch one axis far more than the other; the pen takes the mean of the two, so
    // that a tiny or flipped extent cannot make it thousands of pixels wide in one axis.
    double penWidth() const
    {
        // A pen wider than the canvas paints all of it: a wider one changes nothing but the
        // rasterizer's work, and Qt refuses widths past its range.
        const QTransform &t = painter_.transform();
        const double covering = 2.0 * (canvas_.width() + canvas_.height());
        return std::clamp(state_.pen.widthF() * std::sqrt(std::abs(t.determinant())), 1.0, covering);
    }

    double fillCost(const QPainterPath &path, double weight) const
    {
        return areaOnCanvas(path.controlPointRect()) * weight + edgesOf(path, 0).rows;
    }

    static QPainterPath flattened(const QPainterPath &path)
    {
        QPainterPath lines;
        for (const QPolygonF &polygon : path.toSubpathPolygons())
            lines.addPolygon(polygon);
        return lines;
    }

    double strokeCost(const QPainterPath &path, double width) const
    {
        // A zero-width pen is drawn smoothed pixel by pixel along the path, dashes and all.
        if (state_.pen.isCosmetic())
            return pathLength(path) * thinPenCost + path.elementCount() * edgeOverhead;
        // A wider pen is turned into an outline with a join at every corner, which is filled
        // like any shape, over the whole box it spans.
        const QList<qreal> dashes = state_.pen.dashPattern();
        const bool dashed = state_.pen.style() != Qt::SolidLine && !dashes.isEmpty();
        // The dasher cuts curves into lines, with a join at every one; each reaches the pen's
        // width across the rows, so a pen wider than the curve piles them all on every row.
        const QPainterPath joined = dashed ? flattened(path) : path;
        const Edges edges = edgesOf(joined, width);
        double cost = areaOnCanvas(path.controlPointRect(), width) + 4 * edges.rows + joined.elementCount() * joinCost +
                      edges.length * (strokeLengthCost + 4 * width);
        if (dashed) {
            // Every dash is an outline of its own, with caps, however little of it shows.
            double period = 0;
            for (const qreal dash : dashes)
                period += dash;
            cost += edges.length / (std::max(period, 1.0) * width) * double(dashes.size() / 2) * dashCost;
        }
        return cost;
    }

    // The path on the canvas's own coordinates, cut to the canvas and the margin around it:
    // the rasterizer walks every row that an edge spans, once for each band of the canvas,
    // however far outside the canvas the edge lies. Closed subpaths are cut as polygons,
    // which keeps the fill inside the canvas as it was; open ones as lines.
    QPainterPath onCanvas(const QPainterPath &logical, double margin) const
    {
        QPainterPath device = painter_.transform().map(logical);
        const QRectF near = QRectF(canvas_.rect()).adjusted(-margin, -margin, margin, margin);
        if (near.contains(device.controlPointRect()))
            return device;
        QPainterPath cut;
        cut.setFillRule(device.fillRule());
        for (const QPolygonF &polygon : device.toSubpathPolygons()) {
            if (polygon.size() > 2 && polygon.first() == polygon.last()) {
                const QPolygonF inside = clipPolygon(polygon, near);
                if (inside.size() > 2) {
                    cut.addPolygon(inside);
                    cut.closeSubpath();
                }
            } else {
                clipPolyline(polygon, near, cut);
            }
        }
        return cut;
    }

    // Sutherland-Hodgman, one side of the rectangle at a time.
    static QPolygonF clipPolygon(QPolygonF polygon, const QRectF &rect)
    {
        const auto side = [&](auto inside, auto cross) {
            QPolygonF out;
            out.reserve(polygon.size() + 4);
            for (qsizetype i = 0; i < polygon.size(); ++i) {
                const QPointF a = polygon[i];
                const QPointF b = polygon[(i + 1) % polygon.size()];
                if (inside(a))
                    out.append(a);
                if (inside(a) != inside(b))
                    out.append(cross(a, b));
            }
            polygon = out;
        };
        const auto atX = [](QPointF a, QPointF b, double x) {
            return QPointF(x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x()));
        };
        const auto atY = [](QPointF a, QPointF b, double y) {
            return QPointF(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()), y);
        };
        side([&](QPointF p) { return p.x() >= rect.left(); }, [&](QPointF a, QPointF b) { return atX(a, b, rect.left()); });
        side([&](QPointF p) { return p.x() <= rect.right(); }, [&](QPointF a, QPointF b) { return atX(a, b, rect.right()); });
        side([&](QPointF p) { return p.y() >= rect.top(); }, [&](QPointF a, QPointF b) { return atY(a, b, rect.top()); });
        side([&](QPointF p) { return p.y() <= rect.bottom(); }, [&](QPointF a, QPointF b) { return atY(a, b, rect.bottom()); });
        return polygon;
    }

    // Liang-Barsky for each segment; the pieces that join go on as one subpath.
    static void clipPolyline(const QPolygonF &line, const QRectF &rect, QPainterPath &out)
    {
        bool open = false;
        QPointF last;
        for (qsizetype i = 0; i + 1 < line.size(); ++i) {
            const QPointF a = line[i];
            const QPointF d = line[i + 1] - a;
            double t0 = 0;
            double t1 = 1;
            const double p[] = {-d.x(), d.x(), -d.y(), d.y()};
            const double q[] = {a.x() - rect.left(), rect.right() - a.x(), a.y() - rect.top(), rect.bottom() - a.y()};
            bool visible = true;
            for (int k = 0; k < 4 && visible; ++k) {
                if (p[k] == 0) {
                    visible = q[k] >= 0;
                } else {
                    const double t = q[k] / p[k];
                    if (p[k] < 0)
                        t0 = std::max(t0, t);
                    else
                        t1 = std::min(t1, t);
                    visible = t0 <= t1;
                }
            }
            if (!visible) {
                open = false;
                continue;
            }
            const QPointF from = a + d * t0;
            if (!open || from != last)
                out.moveTo(from);
            last = a + d * t1;
            out.lineTo(last);
            open = t1 == 1;
        }
    }

    void stroke(const QPainterPath &path)
    {
        if (state_.pen.style() == Qt::NoPen)
            return;
        // Stroked on the canvas, not in logical units: a stroke under a stretched window has
        // its joins, caps and dashes built at a size the budget does not see.
        const QTransform transform = painter_.transform();
        const double width = penWidth();
        QPen pen = state_.pen;
        if (!pen.isCosmetic())
            pen.setWidthF(width);
        // A join reaches a pen's width from its corner, a cap less: nothing of the stroke
        // beyond the margin shows.
        const QPainterPath device = onCanvas(path, 2 * width + 4);
        painter_.resetTransform();
        charge(strokeCost(device, width));
        painter_.strokePath(device, pen);
        painter_.setTransform(transform);
    }

    void fillAndStroke(QPainterPath path)
    {
        path.setFillRule(state_.fillRule);
        const QTransform transform = painter_.transform();
        const QPainterPath device = onCanvas(path, 2);
        painter_.resetTransform();
        if (state_.brush.style == BrushHatched && state_.opaqueBk) {
            charge(fillCost(device, 1));
            painter_.fillPath(device, state_.bkColor);
        }
        const QBrush fill = brush();
        if (fill.style() != Qt::NoBrush) {
            charge(fillCost(device, fill.style() == Qt::SolidPattern ? 1 : textureWeight));
            painter_.fillPath(device, fill);
        }
        painter_.setTransform(transform);
        stroke(path);
    }

    void blitWithoutBitmap(quint32 rop, QPointF size, QPointF at)
    {
        const QRectF target = QRectF(at, QSizeF(size.x(), size.y())).normalized();
        const QBrush pattern = brush();
        if (rop == Blackness || rop == Whiteness) {
            charge(areaOnCanvas(target));
            painter_.fillRect(target, rop == Blackness ? Qt::black : Qt::white);
        } else if (rop == PatCopy && pattern.style() != Qt::NoBrush) {
            charge(areaOnCanvas(target) * (pattern.style() == Qt::SolidPattern ? 1 : textureWeight));
            painter_.fillRect(target, pattern);
        }
    }

    // Raster operations other than a plain copy are drawn as a copy: the masks of clip art
    // then show as their picture on black rather than not at all.
    void drawDib(Bytes bits, QPointF source, QPointF sourceSize, QPointF target, QPointF targetSize)
    {
        const Dib dib = decodeDib(bits);
        // Decoded, copied and mirrored, then drawn smoothed.
        charge(3 * double(dib.image.width()) * dib.image.height());
        const int height = dib.image.height();
        QRect from(int(source.x()), int(source.y()), int(sourceSize.x()), int(sourceSize.y()));
        from = from.normalized();
        if (dib.bottomUp)
            from.moveTop(height - from.top() - from.height());
        from &= dib.image.rect();
        if (from.isEmpty() || targetSize.x() == 0 || targetSize.y() == 0)
            return;
        const QImage image = dib.image.copy(from).mirrored(targetSize.x() < 0, targetSize.y() < 0);
        const QRectF to = QRectF(target, QSizeF(targetSize.x(), targetSize.y())).normalized();
        charge(areaOnCanvas(to) * stretchWeight);
        painter_.drawImage(to, image);
    }

    Bytes data_;
    QImage &canvas_;
    QPainter painter_;
    std::vector<GdiObject> objects_;
    DcState state_;
    std::vector<DcState> saved_;
    double &spent_; // the work of the steps drawn so far
};

} // namespace

WmfReader::WmfReader(QByteArray data) : data_(std::move(data))
{
    if (data_.size() > maxFileSize)
        fail(PictureText::tr("the file is too large"));
    const Bytes file(data_.constData(), data_.size());
    qsizetype at = 0;

    if (file.has(0, 4) && file.u32(0) == placeableKey) {
        if (!file.has(0, placeableHeaderSize))
            fail(PictureText::tr("the placeable header is cut short"));
        const int left = file.s16(6);
        const int top = file.s16(8);
        const int right = file.s16(10);
        const int bottom = file.s16(12);
        const int inch = file.u16(14);
        if (inch == 0 || left == right || top == bottom)
            fail(PictureText::tr("the bounding box or its units are empty"));
        placeable_ = true;
        bounds_ = QRectF(left, top, right - left, bottom - top);
        size_ = QSize(qMax(1, qRound(std::abs(right - left) * 96.0 / inch)),
                      qMax(1, qRound(std::abs(bottom - top) * 96.0 / inch)));
        at = placeableHeaderSize;
    }

    if (!file.has(at, standardHeaderSize))
        fail(PictureText::tr("the header is cut short"));
    const quint16 type = file.u16(at);
    const quint16 headerWords = file.u16(at + 2);
    const quint16 version = file.u16(at + 4);
    if ((type != 1 && type != 2) || headerWords != 9 || (version != 0x0100 && version != 0x0300))
        fail(PictureText::tr("the header is not a metafile header"));
    objectCount_ = file.u16(at + 10);
    at += standardHeaderSize;

    bool ended = false;
    while (!ended) {
        if (!file.has(at, recordHeaderSize))
            fail(PictureText::tr("the file ends without an end record"));
        if (records_.size() >= size_t(maxRecords))
            fail(PictureText::tr("more than %1 records").arg(maxRecords));
        const quint64 words = file.u32(at);
        if (words < 3 || !file.has(at, qint64(words) * 2))
            fail(PictureText::tr("a record size of %1 words does not fit the file").arg(words));
        const Record record{file.u16(at + 4), at + recordHeaderSize, qsizetype(words) * 2 - recordHeaderSize};
        records_.push_back(record);
        ended = record.function == Eof;
        at += qsizetype(words) * 2;
    }

    if (!placeable_) {
        for (const Record &record : records_) {
            if (record.function == SetWindowExt) {
                const Bytes params(data_.constData() + record.offset, record.length);
                size_ = QSize(std::abs(params.s16(2)), std::abs(params.s16(0)));
                break;
            }
        }
        if (size_.isEmpty())
            fail(PictureText::tr("it gives no picture size"));
    }
    if (size_.width() > maxSide || size_.height() > maxSide)
        fail(PictureText::tr("%1 x %2 pixels is too large").arg(size_.width()).arg(size_.height()));
}

QImage WmfReader::render(double *work) const
{
    // Drawn no larger than a screen shows it: the cost of every fill follows the canvas.
    QSize canvasSize = size_;
    if (canvasSize.width() > maxCanvasSide || canvasSize.height() > maxCanvasSide)
        canvasSize = size_.scaled(maxCanvasSide, maxCanvasSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    QImage canvas(canvasSize, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        fail(PictureText::tr("no memory for %1 x %2 pixels").arg(canvasSize.width()).arg(canvasSize.height()));
    canvas.fill(Qt::transparent);
    double spent = 0;
    try {
        const QRectF window = placeable_ ? bounds_ : QRectF(QPointF(0, 0), QSizeF(size_));
        Player player(data_, canvas, objectCount_, window, spent);
        for (const Record &record : records_)
            player.play(record);
    } catch (...) {
        if (work)
            *work = spent;
        throw;
    }
    if (work)
        *work = spent;
    return canvas;
}
