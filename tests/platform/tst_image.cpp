// The picture control: formats chosen by extension, data paths, damaged files, short
// colour tables, the metafile player's drawing, and how the control draws over its panel.
#include "TestMain.h"
#include "WmfFixture.h"
#include "platform/Error.h"
#include "platform/Image.h"
#include "platform/WmfReader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <memory>

namespace {

using namespace wmffixture;

void putBig32(QByteArray &bytes, quint32 value)
{
    char field[4];
    qToBigEndian<quint32>(value, field);
    bytes.append(field, 4);
}

QByteArray bmp24(int width, int height, const std::function<QRgb(int, int)> &pixel, int claimedWidth = 0,
                 int claimedHeight = 0)
{
    const QByteArray dib = dib24(width, height, pixel, claimedWidth, claimedHeight);
    QByteArray bytes("BM");
    put32(bytes, 14 + dib.size());
    put32(bytes, 0);
    put32(bytes, 14 + 40);
    return bytes + dib;
}

// An 8 x 2 indexed bitmap whose left half uses index 0 and right half the highest index
// its depth allows, over a colour table of tableSize entries, all red. Without the file
// header; compression 1 and 2 store the rows run-length encoded.
QByteArray dibIndexed(int depth, int tableSize, int compression = 0)
{
    constexpr int width = 8;
    constexpr int height = 2;
    const int top = (1 << depth) - 1;
    QByteArray bits;
    for (int y = 0; y < height; ++y) {
        if (compression == 1) {
            bits.append("\x04\x00\x04", 3).append(char(top)).append("\0\0", 2);
        } else if (compression == 2) {
            bits.append("\x04\x00\x04\xFF\0\0", 6);
        } else {
            QByteArray row(((width * depth + 31) / 32) * 4, '\0');
            for (int x = width / 2; x < width; ++x) {
                const int bit = x * depth;
                row[bit / 8] = char(uchar(row[bit / 8]) | top << (8 - depth - bit % 8));
            }
            bits.append(row);
        }
    }
    if (compression)
        bits.append("\0\x01", 2);
    QByteArray bytes;
    put32(bytes, 40);
    put32(bytes, width);
    put32(bytes, height);
    put16(bytes, 1);
    put16(bytes, depth);
    put32(bytes, compression);
    put32(bytes, bits.size());
    put32(bytes, 2835);
    put32(bytes, 2835);
    put32(bytes, tableSize);
    put32(bytes, 0);
    for (int i = 0; i < tableSize; ++i)
        put32(bytes, 0x00DC1414);
    return bytes + bits;
}

QByteArray bmpOf(const QByteArray &dib, int tableSize)
{
    QByteArray bytes("BM");
    put32(bytes, 14 + dib.size());
    put32(bytes, 0);
    put32(bytes, 14 + 40 + tableSize * 4);
    return bytes + dib;
}

QByteArray solidBmp(int width, int height, QRgb color = qRgb(200, 30, 30))
{
    return bmp24(width, height, [color](int, int) { return color; });
}

QByteArray qtEncoded(int width, int height, const char *format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(30, 160, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        qFatal("cannot encode %s", format);
    return bytes;
}

// Qt writes no GIF: one colour, a clear code before every pixel keeps every code 3 bits.
QByteArray solidGif(int width, int height)
{
    QByteArray bytes("GIF89a");
    put16(bytes, width);
    put16(bytes, height);
    bytes.append(char(0x80)).append('\0').append('\0'); // 2-entry global table
    bytes.append("\x20\x40\xC0\0\0\0", 6);
    bytes.append(',');
    put16(bytes, 0);
    put16(bytes, 0);
    put16(bytes, width);
    put16(bytes, height);
    bytes.append('\0').append(char(2));
    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    auto code = [&](int value) {
        bits |= quint32(value) << count;
        count += 3;
        while (count >= 8) {
            data.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    for (int i = 0; i < width * height; ++i) {
        code(4);
        code(0);
    }
    code(5);
    if (count > 0)
        data.append(char(bits & 0xFF));
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        bytes.append(char(block.size())).append(block);
    }
    bytes.append('\0').append(';');
    return bytes;
}

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char c : bytes) {
        crc ^= uchar(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void putChunk(QByteArray &png, const QByteArray &type, const QByteArray &data)
{
    putBig32(png, quint32(data.size()));
    png.append(type + data);
    putBig32(png, crc32(type + data));
}

// A well-formed PNG whose header claims the given size over a few rows of data.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray header;
    putBig32(header, width);
    putBig32(header, height);
    header.append("\x08\x02\0\0\0", 5);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", qCompress(QByteArray(300, '\0')).mid(4));
    putChunk(png, "IEND", {});
    return png;
}

QByteArray svg(int width, int height)
{
    return QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='%1' height='%2' viewBox='0 0 4 3'>"
                          "<rect width='4' height='3' fill='#1e3cc8'/></svg>")
        .arg(width)
        .arg(height)
        .toUtf8();
}

QByteArray garbage(const QByteArray &start = {})
{
    QByteArray bytes = start;
    quint32 state = 12345;
    while (bytes.size() < 600) {
        state = state * 1103515245 + 12345;
        bytes.append(char(state >> 16));
    }
    return bytes;
}

constexpr QRgb red = qRgb(220, 20, 20);
constexpr QRgb blue = qRgb(20, 40, 220);
constexpr QRgb green = qRgb(20, 200, 60);
constexpr QRgb yellow = qRgb(250, 230, 0);
constexpr QRgb magenta = qRgb(230, 0, 200);

QByteArray dibTopYellowBottomMagenta()
{
    return dib24(2, 2, [](int, int y) { return y == 0 ? yellow : magenta; });
}

// Logical box (100,100)-(1100,600) at 500 units per inch: 192 x 96 pixels, 0.192 px a unit.
Wmf drawingRecords()
{
    Wmf wmf;
    wmf.record(Wmf::SetWindowOrg, {100, 100}).record(Wmf::SetWindowExt, {500, 1000});
    wmf.record(Wmf::CreatePen, {0, 20, 0, 0, 0}).record(Wmf::SelectObject, {0});
    wmf.record(Wmf::MoveTo, {500, 450}).record(Wmf::LineTo, {500, 1050});
    wmf.record(Wmf::DeleteObject, {0}).record(Wmf::CreatePen, {5, 0, 0, 0, 0}).record(Wmf::SelectObject, {0});
    wmf.brush(red).record(Wmf::SelectObject, {1}).record(Wmf::Rectangle, {400, 400, 150, 150});
    wmf.record(Wmf::DeleteObject, {1}).brush(blue).record(Wmf::SelectObject, {1});
    wmf.record(Wmf::Ellipse, {400, 700, 150, 450});
    wmf.record(Wmf::DeleteObject, {1}).brush(green).record(Wmf::SelectObject, {1});
    wmf.record(Wmf::Polygon, {3, 750, 150, 1050, 150, 900, 400});
    wmf.record(Wmf::StretchDib, {0x0020, 0x00CC, 0, 2, 2, 0, 0, 130, 250, 450, 150}, dibTopYellowBottomMagenta());
    return wmf;
}

QByteArray drawingWmf()
{
    return drawingRecords().bytes(2, QRect(100, 100, 1000, 500), 500);
}

QByteArray wmfWithRecords(const QByteArray &records, int objects = 1)
{
    return Wmf().record(Wmf::SetWindowExt, {40, 50}).raw(records).bytes(objects);
}

QByteArray wmfRecord(quint16 function, const QList<int> &words, const QByteArray &tail = {})
{
    QByteArray bytes = Wmf().record(function, words, tail).bytes(0);
    return bytes.mid(18, bytes.size() - 18 - 6);
}

QImage drawn(const Picture &picture)
{
    QImage image(picture.GraphicWidth(), picture.GraphicHeight(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    picture.draw(painter, image.rect());
    return image;
}

} // namespace

class TestImage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loads_data();
    void loads();
    void rejects_data();
    void rejects();
    void shortColourTables_data();
    void shortColourTables();
    void metafileDrawing_data();
    void metafileDrawing();
    void drawingWork_data();
    void drawingWork();
    void drawsOverItsPanel_data();
    void drawsOverItsPanel();

private:
    void write(const QString &path, const QByteArray &bytes);

    std::unique_ptr<QTemporaryDir> dir_;
    QString startFolder_ = QDir::currentPath();
};

void TestImage::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir::setCurrent(dir_->path()));
}

void TestImage::cleanup()
{
    QDir::setCurrent(startFolder_);
    dir_.reset();
}

void TestImage::write(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

void TestImage::loads_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("dataPath");
    QTest::addColumn<QSize>("size");

    QTest::newRow("bmp") << "bmp/talo.bmp" << solidBmp(10, 8) << "bmp\\talo.bmp" << QSize(10, 8);
    QTest::newRow("bmp, name in other case") << "bmp/talo.bmp" << solidBmp(10, 8) << "BMP\\TALO.BMP" << QSize(10, 8);
    QTest::newRow("empty picture in working folder") << "tyhjabmp.bmp" << solidBmp(1, 1) << ".\\tyhjabmp.bmp" << QSize(1, 1);
    QTest::newRow("ico") << "bmp/kuva.ico" << qtEncoded(24, 16, "ico") << "bmp\\kuva.ico" << QSize(24, 16);
    QTest::newRow("png, mixed-case extension") << "bmp/kuva.Png" << qtEncoded(20, 10, "png") << "bmp\\kuva.Png" << QSize(20, 10);
    QTest::newRow("jpg") << "bmp/kuva.jpg" << qtEncoded(24, 12, "jpeg") << "bmp\\kuva.jpg" << QSize(24, 12);
    QTest::newRow("jpeg") << "bmp/kuva.jpeg" << qtEncoded(24, 12, "jpeg") << "bmp\\kuva.jpeg" << QSize(24, 12);
    QTest::newRow("gif") << "bmp/kuva.gif" << solidGif(30, 15) << "bmp\\kuva.gif" << QSize(30, 15);
    QTest::newRow("svg") << "bmp/kuva.svg" << svg(40, 30) << "bmp\\kuva.svg" << QSize(40, 30);
    QTest::newRow("wmf, placeable at 500 units an inch") << "bmp/kuva.wmf" << drawingWmf() << "bmp\\kuva.WMF" << QSize(192, 96);
    QTest::newRow("wmf, size from a flipped window extent")
        << "bmp/kuva.wmf" << Wmf().record(Wmf::SetWindowExt, {-40, 50}).record(Wmf::Rectangle, {-30, 40, -10, 10}).bytes(0)
        << "bmp\\kuva.wmf" << QSize(50, 40);
}

void TestImage::loads()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, dataPath);
    QFETCH(QSize, size);

    write(file, content);
    Image image;
    image.Picture().LoadFromFile(dataPath);
    QVERIFY(image.Picture().HasGraphic());
    QCOMPARE(QSize(image.Picture().GraphicWidth(), image.Picture().GraphicHeight()), size);

    // Something opaque is drawn, not an empty canvas of the right size.
    const QImage result = drawn(image.Picture());
    QCOMPARE(result.pixelColor(size.width() / 2, size.height() / 2).alpha(), 255);
}

void TestImage::rejects_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("dataPath");

    const QByteArray bmp = solidBmp(10, 8);
    const QByteArray png = qtEncoded(20, 10, "png");
    const QByteArray ico = qtEncoded(16, 16, "ico");
    const QByteArray jpeg = qtEncoded(8, 8, "jpeg");

    QTest::newRow("missing file") << QString() << QByteArray() << "bmp\\puuttuu.bmp";
    QTest::newRow(".jpe is not a known extension") << "bmp/kuva.jpe" << jpeg << "bmp\\kuva.jpe";
    QTest::newRow(".tiff") << "bmp/kuva.tiff" << png << "bmp\\kuva.tiff";
    QTest::newRow(".bmpx, four letters") << "bmp/kuva.bmpx" << bmp << "bmp\\kuva.bmpx";
    QTest::newRow("no extension") << "bmp/kuva" << bmp << "bmp\\kuva";
    QTest::newRow("png content named .bmp") << "bmp/kuva.bmp" << png << "bmp\\kuva.bmp";
    QTest::newRow("bmp content named .png") << "bmp/kuva.png" << bmp << "bmp\\kuva.png";

    QTest::newRow("bmp, truncated pixels") << "bmp/kuva.bmp" << bmp.left(bmp.size() - 40) << "bmp\\kuva.bmp";
    QTest::newRow("bmp, truncated header") << "bmp/kuva.bmp" << bmp.left(30) << "bmp\\kuva.bmp";
    QTest::newRow("bmp, claims 8000 x 8000 over a few bytes")
        << "bmp/kuva.bmp" << bmp24(10, 8, [](int, int) { return red; }, 8000, 8000) << "bmp\\kuva.bmp";
    QTest::newRow("bmp, claims 100000 x 100000")
        << "bmp/kuva.bmp" << bmp24(10, 8, [](int, int) { return red; }, 100000, 100000) << "bmp\\kuva.bmp";
    QTest::newRow("bmp, garbage") << "bmp/kuva.bmp" << garbage("BM") << "bmp\\kuva.bmp";
    QTest::newRow("ico, truncated") << "bmp/kuva.ico" << ico.left(ico.size() / 2) << "bmp\\kuva.ico";
    QTest::newRow("ico, garbage") << "bmp/kuva.ico" << garbage(QByteArray("\0\0\1\0\1\0", 6)) << "bmp\\kuva.ico";
    QTest::newRow("png, truncated") << "bmp/kuva.png" << png.left(png.size() / 2) << "bmp\\kuva.png";
    QTest::newRow("png, claims 100000 x 100000") << "bmp/kuva.png" << pngClaiming(100000, 100000) << "bmp\\kuva.png";
    QTest::newRow("png, garbage") << "bmp/kuva.png" << garbage("\x89PNG\r\n\x1a\n") << "bmp\\kuva.png";
    QTest::newRow("svg, garbage") << "bmp/kuva.svg" << garbage("<svg") << "bmp\\kuva.svg";
    QTest::newRow("svg, 100000 pixels wide") << "bmp/kuva.svg" << svg(100000, 30) << "bmp\\kuva.svg";

    const QByteArray wmf = drawingWmf();
    const QByteArray dib = dibTopYellowBottomMagenta();
    const QList<int> stretch = {0x0020, 0x00CC, 0, 2, 2, 0, 0, 10, 10, 0, 0};
    auto row = [](const char *name, const QByteArray &content) {
        QTest::newRow(name) << "bmp/kuva.wmf" << content << "bmp\\kuva.wmf";
    };
    row("wmf, truncated inside a record", wmf.left(wmf.size() - 30));
    row("wmf, no end record", drawingRecords().bytes(2, QRect(100, 100, 1000, 500), 500, false));
    row("wmf, record of size 0", wmfWithRecords(QByteArray("\0\0\0\0\x13\x02\0\0\0\0", 10)));
    row("wmf, record size past the end", wmfWithRecords(QByteArray("\xE8\x03\0\0\x13\x02\0\0\0\0", 10)));
    row("wmf, record shorter than its parameters", wmfWithRecords(wmfRecord(Wmf::Rectangle, {10, 10})));
    row("wmf, polygon count beyond the record", wmfWithRecords(wmfRecord(Wmf::Polygon, {30000, 1, 1, 5, 5})));
    row("wmf, negative polygon count", wmfWithRecords(wmfRecord(Wmf::Polygon, {-1, 1, 1})));
    row("wmf, selects an object that was never made", wmfWithRecords(wmfRecord(Wmf::SelectObject, {7})));
    row("wmf, deletes an empty slot", wmfWithRecords(wmfRecord(Wmf::DeleteObject, {0})));
    row("wmf, more objects than declared",
        wmfWithRecords(wmfRecord(Wmf::CreateBrush, {0, 0, 0, 0}) + wmfRecord(Wmf::CreateBrush, {0, 0, 0, 0})));
    row("wmf, 30000 pixels wide", Wmf().bytes(0, QRect(0, 0, 30000, 10), 96));
    row("wmf, zero units per inch", Wmf().bytes(0, QRect(0, 0, 100, 100), 0));
    row("wmf, no size anywhere", Wmf().record(Wmf::Rectangle, {30, 40, 10, 10}).bytes(0));
    row("wmf, embedded bitmap truncated",
        wmfWithRecords(wmfRecord(Wmf::StretchDib, stretch, dib.left(dib.size() - 8))));
    row("wmf, embedded bitmap claims 100000 x 100000",
        wmfWithRecords(wmfRecord(Wmf::StretchDib, stretch,
                                 dib24(2, 2, [](int, int) { return red; }, 100000, 100000))));
    row("wmf, garbage", garbage(QByteArray("\xD7\xCD\xC6\x9A", 4)));
}

void TestImage::rejects()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, dataPath);

    if (!file.isEmpty())
        write(file, content);
    write("bmp/hyva.bmp", solidBmp(10, 8));
    Image image;
    image.Picture().LoadFromFile("bmp\\hyva.bmp");
    QVERIFY(image.Picture().HasGraphic());

    QVERIFY_THROWS_EXCEPTION(EInvalidGraphic, image.Picture().LoadFromFile(dataPath));
    // A failed load leaves no picture behind, not the one before it.
    QVERIFY(!image.Picture().HasGraphic());
    QCOMPARE(image.Picture().GraphicWidth(), 0);
    QCOMPARE(image.Picture().GraphicHeight(), 0);
}

// A bitmap may declare fewer colours than its pixels use; those pixels draw black, and no
// draw reads past the table (the sanitizer and valgrind runs see such a read).
void TestImage::shortColourTables_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");

    struct Bitmap
    {
        const char *name;
        int depth;
        int tableSize;
        int compression;
    };
    const Bitmap bitmaps[] = {
        {"1-bit, 1 colour", 1, 1, 0},
        {"4-bit, 2 colours", 4, 2, 0},
        {"8-bit, 1 colour", 8, 1, 0},
        {"8-bit, 16 colours", 8, 16, 0},
        {"4-bit run-length, 2 colours", 4, 2, 2},
        {"8-bit run-length, 2 colours", 8, 2, 1},
    };
    const int rop[] = {0x0020, 0x00CC};
    const Wmf canvas = Wmf().record(Wmf::SetWindowExt, {2, 8});
    for (const Bitmap &b : bitmaps) {
        const QByteArray dib = dibIndexed(b.depth, b.tableSize, b.compression);
        auto wmf = [&](const char *record, const Wmf &records, int objects = 0) {
            QTest::newRow(qPrintable(QStringLiteral("%1 in %2").arg(QLatin1String(b.name), QLatin1String(record))))
                << "bmp/kuva.wmf" << records.bytes(objects);
        };
        QTest::newRow(qPrintable(QStringLiteral("%1 .bmp").arg(QLatin1String(b.name))))
            << "bmp/kuva.bmp" << bmpOf(dib, b.tableSize);
        wmf("StretchDIBits", Wmf(canvas).record(Wmf::StretchDib, {rop[0], rop[1], 0, 2, 8, 0, 0, 2, 8, 0, 0}, dib));
        wmf("DIBStretchBlt", Wmf(canvas).record(Wmf::DibStretchBlt, {rop[0], rop[1], 2, 8, 0, 0, 2, 8, 0, 0}, dib));
        wmf("DIBBitBlt", Wmf(canvas).record(Wmf::DibBitBlt, {rop[0], rop[1], 0, 0, 2, 8, 0, 0}, dib));
        wmf("a pattern brush",
            Wmf(canvas)
                .record(Wmf::CreatePen, {5, 0, 0, 0, 0})
                .record(Wmf::SelectObject, {0})
                .record(Wmf::DibCreatePatternBrush, {5, 0}, dib)
                .record(Wmf::SelectObject, {1})
                .record(Wmf::Rectangle, {2, 8, 0, 0}),
            2);
    }
}

void TestImage::shortColourTables()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);

    write(file, content);
    Picture picture;
    picture.LoadFromFile(QString(file).replace(u'/', u'\\'));
    const QImage result = drawn(picture);
    QCOMPARE(result.size(), QSize(8, 2));
    for (const int y : {0, 1}) {
        QCOMPARE(result.pixel(1, y), qRgb(220, 20, 20));
        QCOMPARE(result.pixel(6, y), qRgb(0, 0, 0));
    }
}

void TestImage::metafileDrawing_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QColor>("color");

    QTest::newRow("rectangle") << QPoint(33, 33) << QColor(red);
    QTest::newRow("ellipse") << QPoint(91, 33) << QColor(blue);
    QTest::newRow("corner of the ellipse's box") << QPoint(69, 11) << QColor(Qt::transparent);
    QTest::newRow("polygon") << QPoint(153, 20) << QColor(green);
    QTest::newRow("beside the polygon") << QPoint(128, 50) << QColor(Qt::transparent);
    QTest::newRow("wide pen line") << QPoint(120, 76) << QColor(Qt::black);
    QTest::newRow("bitmap, top row") << QPoint(33, 71) << QColor(yellow);
    QTest::newRow("bitmap, bottom row") << QPoint(33, 88) << QColor(magenta);
    QTest::newRow("between the shapes") << QPoint(62, 33) << QColor(Qt::transparent);
    QTest::newRow("bottom-right corner") << QPoint(190, 94) << QColor(Qt::transparent);
}

void TestImage::metafileDrawing()
{
    QFETCH(QPoint, pixel);
    QFETCH(QColor, color);

    write("bmp/kuva.wmf", drawingWmf());
    Picture picture;
    picture.LoadFromFile("bmp\\kuva.wmf");
    const QImage result = drawn(picture);
    QCOMPARE(result.size(), QSize(192, 96));
    QCOMPARE(result.pixelColor(pixel).rgba(), color.rgba());
}

// Files that ask for far more drawing than a picture needs are refused as files that cannot
// be read, before their drawing goes past the budget; a busy but ordinary picture is still
// drawn, with half the budget to spare. The work is the reader's own count, in pixels of a
// plain fill, so the bounds hold on a slow machine too; bench_picture times it.
void TestImage::drawingWork_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("refused");
    for (const DrawingWork &file : drawingWorkFiles())
        QTest::newRow(file.name.constData()) << file.content << file.refused;
}

void TestImage::drawingWork()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, refused);

    write("bmp/kuva.wmf", content);
    write("bmp/hyva.bmp", solidBmp(10, 8));
    Picture picture;
    picture.LoadFromFile("bmp\\hyva.bmp");
    if (refused) {
        QVERIFY_THROWS_EXCEPTION(EInvalidGraphic, picture.LoadFromFile("bmp\\kuva.wmf"));
        QVERIFY(!picture.HasGraphic());
    } else {
        picture.LoadFromFile("bmp\\kuva.wmf");
        QCOMPARE(QSize(picture.GraphicWidth(), picture.GraphicHeight()), QSize(4096, 4096));
        QImage shown(256, 256, QImage::Format_ARGB32);
        shown.fill(Qt::transparent);
        QPainter painter(&shown);
        picture.draw(painter, shown.rect());
        painter.end();
        QCOMPARE(shown.pixelColor(12, 12).alpha(), 255); // inside the first rectangle
    }

    const WmfReader reader(content);
    double work = -1;
    if (refused)
        QVERIFY_THROWS_EXCEPTION(EInvalidGraphic, reader.render(&work));
    else
        reader.render(&work);
    const QByteArray share = QByteArray::number(work / WmfReader::drawingBudget, 'f', 3) + " of the budget";
    QVERIFY2(work > 0 && work <= WmfReader::drawingBudget, share.constData());
    if (!refused)
        QVERIFY2(work < WmfReader::drawingBudget / 2, share.constData());
}

void TestImage::drawsOverItsPanel_data()
{
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QColor>("color");

    // A 4 x 2 picture, left half red and right half blue, in a 40 x 20 control at (10, 5).
    QTest::newRow("stretched, left") << true << QPoint(15, 15) << QColor(red);
    QTest::newRow("stretched, right") << true << QPoint(45, 15) << QColor(blue);
    QTest::newRow("own size, left") << false << QPoint(10, 5) << QColor(red);
    QTest::newRow("own size, right") << false << QPoint(13, 6) << QColor(blue);
    QTest::newRow("own size, panel shows beside it") << false << QPoint(30, 15) << QColor(Qt::green);
    QTest::newRow("outside the control") << true << QPoint(55, 15) << QColor(Qt::green);
}

void TestImage::drawsOverItsPanel()
{
    QFETCH(bool, stretch);
    QFETCH(QPoint, pixel);
    QFETCH(QColor, color);

    write("bmp/puolet.bmp", bmp24(4, 2, [](int x, int) { return x < 2 ? red : blue; }));
    QWidget panel;
    panel.resize(60, 30);
    QPalette palette = panel.palette();
    palette.setColor(QPalette::Window, Qt::green);
    panel.setPalette(palette);
    panel.setAutoFillBackground(true);

    Image image(&panel);
    image.setLeft(10);
    image.setTop(5);
    image.setWidth(40);
    image.setHeight(20);
    image.setStretch(stretch);
    image.Picture().LoadFromFile("bmp\\puolet.bmp");

    QCOMPARE(image.geometry(), QRect(10, 5, 40, 20));
    QCOMPARE(panel.grab().toImage().pixelColor(pixel).rgb(), color.rgb());
}

TAVUKKI_TEST_MAIN(TestImage)
#include "tst_image.moc"
