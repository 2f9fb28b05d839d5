// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's pictures: files of every kind stored under their word's name and read back
// with the primer's own loader, the framing for the primer's panel, the camera through its
// seam, and drops and pastes through the picture dialog.
#include "FakeFrameSource.h"
#include "TestMain.h"
#include "WmfFixture.h"

#include "picture/CameraFrameSource.h"
#include "picture/PictureDialog.h"
#include "picture/PictureGeometry.h"
#include "picture/PictureImport.h"
#include "picture/PicturePreview.h"
#include "platform/Error.h"
#include "platform/Image.h"
#include "words/MediaNames.h"

#include <QBuffer>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImageWriter>
#include <QLabel>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QtEndian>

using namespace wmffixture;

namespace {

const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);
const QColor green(0, 160, 0);
// Alpha 0. The colour under it means nothing, so near() compares only the alpha when this is the
// expected colour.
const QColor clear(0, 0, 0, 0);

// Left part one colour, the rest another, so that a turn or a crop shows.
QImage halves(const QSize &size, const QColor &left, const QColor &right, double split = 0.5)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(right);
    QPainter painter(&image);
    // Source mode replaces pixels instead of blending them. With the default mode, painting the
    // clear colour over green would leave green, and the transparent fixture would have no
    // transparent half.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The edge falls at width times split, cut to a whole pixel: 40 wide with 0.5 gives 20 columns
    // of the left colour, 1000 wide with 0.2 gives 200.
    painter.fillRect(QRect(0, 0, int(size.width() * split), size.height()), left);
    return image;
}

// Encodes in memory, so a row can hold the bytes and compare them later with the stored file. A
// format that cannot be written ends the whole run, since QVERIFY cannot be used in a function
// that returns a value.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // A high quality keeps JPEG's colour errors small enough for the slack in near().
    writer.setQuality(95);
    if (!writer.write(image))
        qFatal("cannot write the fixture: %s", qPrintable(writer.errorString()));
    return bytes;
}

// Qt writes no EXIF: an APP1 segment with one orientation entry, big-endian, after SOI.
QByteArray jpegWithOrientation(const QImage &image, int orientation)
{
    QByteArray jpeg = encoded(image.convertToFormat(QImage::Format_RGB32), "jpeg");
    // The lengths are given by hand here and below because the literals hold zero bytes, at which
    // a QByteArray built without a length would stop.
    QByteArray exif("Exif\0\0", 6);
    // The offset 8 counts from the MM mark, not from the start of the Exif text, so the directory
    // follows this header directly.
    exif += QByteArray("MM\0\x2A\0\0\0\x08", 8);             // TIFF header, IFD at 8
    exif += QByteArray("\0\x01", 2);                         // one entry
    exif += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8);        // orientation, SHORT, count 1
    // The value field is four bytes wide and a SHORT sits at its front, so orientation 6 is
    // written 00 06 00 00.
    exif += char(0) + QByteArray(1, char(orientation)) + QByteArray(2, '\0');
    exif += QByteArray(4, '\0');                             // no next IFD
    QByteArray segment("\xFF\xE1", 2);
    // The segment length counts its own two bytes but not the marker. The block is 6 + 8 + 2 + 8 +
    // 4 + 4 = 32 bytes, so the length is 34, written high byte first as 00 22.
    const int length = exif.size() + 2;
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    segment += exif;
    // Offset 2 is just past the two SOI bytes, which must stay first in the file.
    return jpeg.insert(2, segment);
}

// PNG's CRC-32, worked out bit by bit from the low end. The start value and the final inversion
// are part of the definition, and a reader may reject a chunk whose sum differs.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char c : bytes) {
        crc ^= uchar(c);
        // The term 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only when a one bit is shifted out.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// The length field counts the data alone, while the checksum covers the type and the data. The 13
// bytes of an IHDR thus make a chunk of 4 + 4 + 13 + 4 = 25 bytes. Both numbers are big-endian.
QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    chunk += type + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(type + data), crc.data());
    return chunk + crc;
}

// A valid header that declares a picture of width x height and carries almost nothing.
QByteArray pngDeclaring(int width, int height)
{
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), header.data());
    qToBigEndian<quint32>(quint32(height), header.data() + 4);
    // Eight bits a channel, and on the next line colour type 6, which is RGBA. The three bytes
    // after them stay zero. At four bytes a pixel, a declared 20000 x 20000 would take 1.6 GB once
    // decoded, though the file itself is tiny.
    header[8] = 8;
    header[9] = 6;
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", QByteArray::fromHex("789c030000000001")) + pngChunk("IEND", {});
}

// One red pixel; Qt reads GIF but writes none.
QByteArray redGif()
{
    return QByteArray::fromHex("474946383961010001008000"
                               "00ff0000000000"
                               "2c00000000010001000002024401003b");
}

// Red on the left, blue on the right. The half is an integer division used both as the width of
// each part and as the start of the blue one, so an even width is needed to cover the picture: 60
// gives two parts of 30.
QByteArray svgHalves(int width, int height)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
                          "<rect width=\"%3\" height=\"%2\" fill=\"#ff0000\"/>"
                          "<rect x=\"%3\" width=\"%3\" height=\"%2\" fill=\"#0000ff\"/></svg>")
        .arg(width)
        .arg(height)
        .arg(width / 2)
        .toUtf8();
}

// 96 x 48 pixels at 96 units an inch, filled red.
QByteArray redWmf()
{
    // WMF records take their parameters in reverse, so {48, 96} is height before width, and the
    // rectangle reads bottom, right, top, left. Objects are numbered in the order they are made:
    // the pen is 0 and the brush 1, which is what the two SelectObject records rely on.
    return Wmf()
        .record(Wmf::SetWindowOrg, {0, 0})
        .record(Wmf::SetWindowExt, {48, 96})
        .record(Wmf::CreatePen, {5, 0, 0, 0, 0})
        .record(Wmf::SelectObject, {0})
        .brush(qRgb(255, 0, 0))
        .record(Wmf::SelectObject, {1})
        .record(Wmf::Rectangle, {48, 96, 0, 0})
        .bytes(2, QRect(0, 0, 96, 48), 96);
}

// Compares a probed pixel with the colour a row expects. The channels may each be off by up to 40,
// but alpha has to match exactly, so an opaque picture cannot pass for a partly transparent one.
bool near(const QColor &seen, const QColor &expected)
{
    if (expected.alpha() == 0)
        return seen.alpha() == 0;
    constexpr int slack = 40; // JPEG's and the scaler's rounding
    return std::abs(seen.red() - expected.red()) <= slack && std::abs(seen.green() - expected.green()) <= slack &&
           std::abs(seen.blue() - expected.blue()) <= slack && seen.alpha() == expected.alpha();
}

QString colourText(const QColor &c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// What the primer's loader makes of a name from the picture column, from the lesson folder.
struct Shown
{
    // Stays at QSize's invalid default when the loader throws, so a comparison with the expected
    // size then fails instead of passing on stale data.
    QSize size;
    QImage pixels;
};

Shown shownByPrimer(const QString &lesson, const QString &columnName)
{
    // The column name is resolved from the current folder, so the process enters the lesson for
    // the load and goes back afterwards. The handler below swallows the loader's Exception, which
    // is why the way back is also reached after a failed load.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(lesson);
    Picture picture;
    Shown shown;
    try {
        picture.LoadFromFile(PictureFileName(columnName));
        shown.size = QSize(picture.GraphicWidth(), picture.GraphicHeight());
        // Drawn whole at its own size, so probe points are in the picture's own pixels, for an SVG
        // or WMF as much as for a bitmap.
        shown.pixels = picture.render(QRect(QPoint(0, 0), shown.size), shown.size).convertToFormat(QImage::Format_ARGB32);
    } catch (const Exception &error) {
        // A warning and not a test failure: the caller fails on the empty result, and this line
        // says why.
        qWarning("the primer does not show %s: %s", qPrintable(columnName), qPrintable(error.message()));
    }
    QDir::setCurrent(previous);
    return shown;
}

// Hidden files are listed too, so a temp file left behind breaks the comparison. A bmp folder that
// was never made gives an empty list, which is what the refusal tests expect.
QStringList storedFiles(const QString &lesson)
{
    return QDir(QDir(lesson).filePath(QStringLiteral("bmp"))).entryList(QDir::Files | QDir::Hidden);
}

// Finds a child at any depth by type and object name. A missing one ends the run with its name, so
// callers can use the pointer without a check. The dialog still owns what is returned.
template <class T> T *part(const QObject &dialog, const char *name)
{
    T *found = dialog.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("the dialog has no %s", name);
    return found;
}

} // namespace

class TestPicture : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row. The rows expect exact names and file
    // lists, which files from an earlier row would upset.
    void init() { lesson_ = std::make_unique<QTemporaryDir>(); }
    void cleanup()
    {
        lesson_.reset();
        // The clipboard outlives a single row, so what one row pasted must not be there for the
        // next.
        QGuiApplication::clipboard()->clear();
    }

    // Two probes in each row show which colour ended up where, so a missing turn or a lost alpha
    // channel is noticed even when the size is right. The last column tells whether the stored
    // bytes must equal the source's.
    void storedFromFile_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("probe1");
        QTest::addColumn<QColor>("colour1");
        QTest::addColumn<QPoint>("probe2");
        QTest::addColumn<QColor>("colour2");
        QTest::addColumn<bool>("keptAsIs");

        const QImage wide = halves(QSize(40, 20), red, blue);
        // Stored sideways: upright it is 20 x 40 with the red half on top.
        QTest::newRow("jpeg turned by exif 6") << "foto.jpg" << jpegWithOrientation(wide, 6) << "Äiti" << "aiti.jpg"
                                               << QSize(20, 40) << QPoint(10, 5) << red << QPoint(10, 35) << blue
                                               << false;
        // Orientation 8 asks for a quarter turn anticlockwise. That takes the left edge to the
        // bottom, so here blue is on top.
        QTest::newRow("jpeg turned by exif 8") << "foto.jpg" << jpegWithOrientation(wide, 8) << "Äiti" << "aiti.jpg"
                                               << QSize(20, 40) << QPoint(10, 5) << blue << QPoint(10, 35) << red
                                               << false;
        // The ending jpeg becomes jpg, and the word is cut to 13 letters, 17 characters with the
        // extension. Even with no turn to make, the stored file is not a byte for byte copy.
        QTest::newRow("jpeg without exif") << "foto.jpeg" << encoded(wide.convertToFormat(QImage::Format_RGB32), "jpeg")
                                           << "Sateenvarjokauppias" << "sateenvarjoka.jpg" << QSize(40, 20)
                                           << QPoint(5, 10) << red << QPoint(35, 10) << blue << false;
        // The content decides the stored extension, not the name the file came with.
        QTest::newRow("jpeg named png") << "kuva.png" << encoded(wide.convertToFormat(QImage::Format_RGB32), "jpeg")
                                        << "Kuu" << "kuu.jpg" << QSize(40, 20) << QPoint(5, 10) << red
                                        << QPoint(35, 10) << blue << false;
        // The longer side is brought down to 1600: 4000 x 1000 times 0.4 is 1600 x 400.
        QTest::newRow("big png scaled") << "iso.png" << encoded(halves(QSize(4000, 1000), red, blue), "png") << "Talo"
                                        << "talo.png" << QSize(1600, 400) << QPoint(100, 200) << red
                                        << QPoint(1500, 200) << blue << false;
        // The same limit applied to the height: 300 x 2400 times 2/3 is 200 x 1600. The colours
        // now meet at column 100, between the two probes.
        QTest::newRow("tall png scaled") << "pitka.png" << encoded(halves(QSize(300, 2400), red, blue), "png")
                                         << "Torni" << "torni.png" << QSize(200, 1600) << QPoint(20, 800) << red
                                         << QPoint(180, 800) << blue << false;
        QTest::newRow("transparent png") << "lintu.png" << encoded(halves(QSize(64, 64), clear, green), "png")
                                         << "Lintu" << "lintu.png" << QSize(64, 64) << QPoint(10, 32) << clear
                                         << QPoint(50, 32) << green << false;
        // Vector files are stored unchanged, so the last column is true for this row and the WMF
        // one.
        QTest::newRow("svg kept") << "kala.svg" << svgHalves(60, 30) << "Kala" << "kala.svg" << QSize(60, 30)
                                  << QPoint(10, 15) << red << QPoint(50, 15) << blue << true;
        QTest::newRow("wmf kept") << "auto.wmf" << redWmf() << "Auto" << "auto.wmf" << QSize(96, 48) << QPoint(48, 24)
                                  << red << QPoint(90, 40) << red << true;
        QTest::newRow("bmp as png") << "pallo.bmp" << encoded(halves(QSize(30, 20), red, blue).convertToFormat(QImage::Format_RGB888), "bmp")
                                    << "Pallo" << "pallo.png" << QSize(30, 20) << QPoint(3, 10) << red
                                    << QPoint(27, 10) << blue << false;
        // One pixel leaves only one place to look, so both probes read it.
        QTest::newRow("gif as png") << "omena.gif" << redGif() << "Omena" << "omena.png" << QSize(1, 1)
                                    << QPoint(0, 0) << red << QPoint(0, 0) << red << false;
    }

    void storedFromFile()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, word);
        QFETCH(QString, stored);
        QFETCH(QSize, size);
        QFETCH(bool, keptAsIs);

        QTemporaryDir sources;
        const QString path = QDir(sources.path()).filePath(fileName);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing flushes the bytes to disk before the import opens the same path.
        file.close();

        const QString name = pictureimport::store(lesson_->path(), word, pictureimport::fromFile(path));
        QCOMPARE(name, stored);
        QVERIFY(name.size() <= 20);
        // Exactly one file, so neither a temp file nor a second copy remains.
        QCOMPARE(storedFiles(lesson_->path()), QStringList{name});

        const Shown shown = shownByPrimer(lesson_->path(), name);
        QCOMPARE(shown.size, size);
        // The columns are read by name through qData because QFETCH declares a variable named
        // after a column fixed in the source. The type id passed must be that of the column, since
        // the result is a bare pointer that is then cast.
        for (const auto &[probe, colour] : {std::pair{"probe1", "colour1"}, std::pair{"probe2", "colour2"}}) {
            const QPoint at = *static_cast<QPoint *>(QTest::qData(probe, qMetaTypeId<QPoint>()));
            const QColor expected = *static_cast<QColor *>(QTest::qData(colour, qMetaTypeId<QColor>()));
            const QColor seen = shown.pixels.pixelColor(at);
            QVERIFY2(near(seen, expected), qPrintable(QStringLiteral("%1 at (%2, %3), not %4")
                                                          .arg(colourText(seen))
                                                          .arg(at.x())
                                                          .arg(at.y())
                                                          .arg(colourText(expected))));
        }
        QFile kept(QDir(lesson_->path()).filePath(QStringLiteral("bmp/") + name));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // Checks both ways: a row marked false also fails if the source was copied through
        // untouched.
        QCOMPARE(kept.readAll() == bytes, keptAsIs);
    }

    // The reason is a piece of the expected message, so each row shows that the file was turned
    // down on the intended ground and not by some other error.
    void refused_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");

        const QByteArray png = encoded(halves(QSize(200, 200), red, blue), "png");
        const QByteArray jpeg = encoded(halves(QSize(200, 200), red, blue).convertToFormat(QImage::Format_RGB32), "jpeg");
        QTest::newRow("png cut short") << "rikki.png" << png.left(png.size() / 2) << "damaged";
        QTest::newRow("jpeg header only") << "rikki.jpg" << jpeg.left(200) << "damaged";
        // The size is in the PNG header, and the message has to repeat it, so the refusal must
        // come from the declared size and not from the missing pixels.
        QTest::newRow("png declaring 100000 x 100000") << "iso.png" << pngDeclaring(100000, 100000)
                                                        << "too large: 100000 x 100000";
        QTest::newRow("png declaring 20000 x 20000") << "iso.png" << pngDeclaring(20000, 20000)
                                                      << "too large: 20000 x 20000";
        QTest::newRow("svg 100000 wide") << "iso.svg" << svgHalves(100000, 10) << "no size the primer can show";
        QTest::newRow("svg not closed") << "rikki.svg" << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\"")
                                        << "damaged";
        QTest::newRow("wmf cut short") << "rikki.wmf" << redWmf().left(40) << "cannot be shown";
        QTest::newRow("wmf asking too much drawing") << "raskas.wmf" << drawingWorkFiles().constFirst().content
                                                     << "cannot be shown";
        // The name claims a PNG, but the bytes fit no picture format, so the message speaks of
        // that and not of damage.
        QTest::newRow("text") << "teksti.png" << QByteArray("not a picture at all") << "not a picture";
        QTest::newRow("empty") << "tyhja.jpg" << QByteArray() << "empty";
    }

    void refused()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);

        QTemporaryDir sources;
        const QString path = QDir(sources.path()).filePath(fileName);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        try {
            pictureimport::store(lesson_->path(), QStringLiteral("Kuva"), pictureimport::fromFile(path));
            // QFAIL does not throw an Exception, so the handler below sees only what the import
            // threw.
            QFAIL("the picture was stored");
        } catch (const Exception &error) {
            QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
            // The message must name the file as well as the reason.
            QVERIFY2(error.message().contains(fileName), qPrintable(error.message()));
        }
        // A refused picture leaves nothing in the lesson, neither under its final name nor as a
        // temp file.
        QCOMPARE(storedFiles(lesson_->path()), QStringList());
    }

    // The last check before a file is named: the primer's loader, which goes by the extension.
    void checkedWithThePrimersLoader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("shown");
        const QByteArray png = encoded(halves(QSize(20, 20), red, blue), "png");
        QTest::newRow("png") << png << "png" << true;
        // The same good bytes as in the row above. Only the extension differs, and that alone
        // makes the loader refuse them.
        QTest::newRow("png named jpg") << png << "jpg" << false;
        QTest::newRow("png named tiff") << png << "tiff" << false;
        QTest::newRow("svg") << svgHalves(60, 30) << "svg" << true;
        QTest::newRow("svg wider than the primer takes") << svgHalves(9000, 30) << "svg" << false;
        QTest::newRow("wmf") << redWmf() << "wmf" << true;
        QTest::newRow("wmf named svg") << redWmf() << "svg" << false;
    }

    void checkedWithThePrimersLoader()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, extension);
        QFETCH(bool, shown);
        // One block serves both outcomes: coming back without an error is right only for rows
        // marked shown, and a throw only for the others. The start of the message tells this
        // check's own error from another one.
        try {
            pictureimport::checkShown({bytes, extension});
            QVERIFY(shown);
        } catch (const Exception &error) {
            QVERIFY2(!shown, qPrintable(error.message()));
            QVERIFY2(error.message().startsWith(QLatin1String("The primer cannot show")), qPrintable(error.message()));
        }
    }

    void fileOverTheLimitIsNotRead()
    {
        QTemporaryDir sources;
        const QString path = QDir(sources.path()).filePath(QStringLiteral("iso.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte over the limit, made by stretching the file without writing 64 MB. Its content
        // is no picture, so an import that looked at the bytes before the size would complain of
        // something else.
        QVERIFY(file.resize(pictureimport::maxFileSize + 1));
        file.close();
        try {
            pictureimport::fromFile(path);
            QFAIL("the file was read");
        } catch (const Exception &error) {
            QVERIFY2(error.message().contains(QLatin1String("larger than 64 MB")), qPrintable(error.message()));
        }
    }

    // Where the panel's shape sets the crop, one side is the picture's, divided by the zoom, and
    // the other follows from 450 : 353. For 1000 x 500 the height 500 gives 500 * 450 / 353 =
    // 637.4, so 637 columns, starting at (1000 - 637) / 2 = 181.5, rounded to 182.
    void fillCrop_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("panel");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPointF>("centre");
        QTest::addColumn<QRect>("crop");

        const QSize panel(450, 353);
        QTest::newRow("wide, centred") << QSize(1000, 500) << panel << 1.0 << QPointF(500, 250)
                                       << QRect(182, 0, 637, 500);
        QTest::newRow("tall, centred") << QSize(500, 1000) << panel << 1.0 << QPointF(250, 500)
                                       << QRect(0, 304, 500, 392);
        QTest::newRow("same shape") << QSize(900, 706) << panel << 1.0 << QPointF(450, 353) << QRect(0, 0, 900, 706);
        // Zoom 2 halves the height to 250, and 250 * 450 / 353 = 318.7 gives 319 columns. The left
        // edge is 500 - 159.5 = 340.5, rounded to 341.
        QTest::newRow("zoomed twice") << QSize(1000, 500) << panel << 2.0 << QPointF(500, 250)
                                      << QRect(341, 125, 319, 250);
        // A centre outside the picture moves the crop only as far as the edge. Its size stays that
        // of the row above.
        QTest::newRow("moved past the corner") << QSize(1000, 500) << panel << 2.0 << QPointF(-50, -50)
                                               << QRect(0, 0, 319, 250);
        // The right edge is the limit here: 1000 - 637 = 363.
        QTest::newRow("moved past the far edge") << QSize(1000, 500) << panel << 1.0 << QPointF(5000, 250)
                                                 << QRect(363, 0, 637, 500);
        // A zoom below one counts as one, since a larger crop would reach outside the picture. The
        // result equals the first row's.
        QTest::newRow("zoom below one") << QSize(1000, 500) << panel << 0.25 << QPointF(500, 250)
                                        << QRect(182, 0, 637, 500);
        // One of the 480 lines is given up. The odd remainders round up: (640 - 611) / 2 = 14.5
        // gives 15 on the left, and 0.5 gives 1 at the top.
        QTest::newRow("a line less, for the primer's fit") << QSize(640, 480) << panel << 1.0 << QPointF(320, 240)
                                                            << QRect(15, 1, 611, 479);
        QTest::newRow("wide panel") << QSize(400, 400) << QSize(1578, 855) << 1.0 << QPointF(200, 200)
                                    << QRect(0, 92, 400, 216);
    }

    void fillCrop()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, panel);
        QFETCH(double, zoom);
        QFETCH(QPointF, centre);
        QFETCH(QRect, crop);
        const QRect got = picturegeometry::fillCrop(picture, panel, zoom, centre);
        QCOMPARE(got, crop);
        // QRect's right() and bottom() name the last pixel inside, so one is added to get the
        // extent. In the far edge row that is 363 + 637 = 1000, exactly the picture's width.
        QVERIFY(picture.width() >= got.right() + 1 && picture.height() >= got.bottom() + 1);
    }

    // What is kept under each framing, and where the primer then draws it in its panel.
    void framing_data()
    {
        // The zoom and centre columns count only in rows where fill is true. The test passes an
        // empty crop for the others.
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<bool>("fill");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPointF>("centre");
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<QRect>("inPanel");
        QTest::addColumn<QColor>("middle");

        // Red on the left fifth, blue elsewhere.
        QTest::newRow("fit keeps it whole") << QSize(1000, 500) << false << 1.0 << QPointF() << QSize(1000, 500)
                                            << QRect(0, 64, 450, 225) << blue;
        // The middle of the crop is near column 500 of the source, well past the 200 red columns,
        // hence blue.
        QTest::newRow("fill crops to the panel") << QSize(1000, 500) << true << 1.0 << QPointF(500, 250)
                                                 << QSize(637, 500) << QRect(0, 0, 450, 353) << blue;
        // Zoom 4 leaves 2000 / 4 = 500 lines. The centre at 0 is held at the left edge, so the
        // crop covers columns 0 to 636, all within the 800 red ones.
        QTest::newRow("fill zoomed on the left") << QSize(4000, 2000) << true << 4.0 << QPointF(0, 1000)
                                                 << QSize(637, 500) << QRect(0, 0, 450, 353) << red;
        // 611 x 480 would leave the panel's last line bare in the primer.
        QTest::newRow("fill of a camera frame") << QSize(640, 480) << true << 1.0 << QPointF(320, 240)
                                                << QSize(611, 479) << QRect(0, 0, 450, 353) << blue;
        // The crop comes before the scaling: 3824 x 3000 has the panel's shape, and bringing 3824
        // down to 1600 makes the height 1255.
        QTest::newRow("fill of a big photo scaled") << QSize(4000, 3000) << true << 1.0 << QPointF(2000, 1500)
                                                    << QSize(1600, 1255) << QRect(0, 0, 450, 353) << blue;
        // 3000 x 4000 becomes 1200 x 1600. At the panel's height of 353 that is 264.75 wide, so
        // 265, with 92 columns free on the left.
        QTest::newRow("fit of a big photo scaled") << QSize(3000, 4000) << false << 1.0 << QPointF()
                                                   << QSize(1200, 1600) << QRect(92, 0, 265, 353) << blue;
    }

    void framing()
    {
        QFETCH(QSize, picture);
        QFETCH(bool, fill);
        QFETCH(double, zoom);
        QFETCH(QPointF, centre);
        QFETCH(QSize, stored);
        QFETCH(QRect, inPanel);
        QFETCH(QColor, middle);

        const QSize panel = picturegeometry::designPanel;
        const auto loaded = pictureimport::fromImage(halves(picture, red, blue, 0.2), true);
        // An empty rectangle means that the whole picture is kept.
        const QRect crop = fill ? picturegeometry::fillCrop(picture, panel, zoom, centre) : QRect();
        const QString name = pictureimport::store(lesson_->path(), QStringLiteral("Kuva"), loaded, crop);
        const Shown shown = shownByPrimer(lesson_->path(), name);
        QCOMPARE(shown.size, stored);
        // Works out where a picture of the stored size lands in the panel. The whole 1000 x 500 is
        // drawn 450 x 225, with (353 - 225) / 2 = 64 lines above it. A fill has to cover the panel
        // exactly.
        QCOMPARE(picturegeometry::shownIn(shown.size, panel), inPanel);
        QVERIFY(near(shown.pixels.pixelColor(shown.size.width() / 2, shown.size.height() / 2), middle));
    }

    // The window takes 342 columns and 225 lines besides the panel: 792 - 342 = 450 and 578 - 225
    // = 353, and likewise 1920 - 342 = 1578 and 1080 - 225 = 855. An invalid size falls back to
    // the design panel.
    void primerPanel_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QSize>("panel");
        QTest::newRow("design window") << QSize(792, 578) << QSize(450, 353);
        QTest::newRow("full hd") << QSize(1920, 1080) << QSize(1578, 855);
        QTest::newRow("no screen") << QSize() << QSize(450, 353);
    }

    void primerPanel()
    {
        QFETCH(QSize, client);
        QFETCH(QSize, panel);
        QCOMPARE(picturegeometry::primerPanel(client), panel);
    }

    // The crop the dialog keeps is the one its preview shows, moved and zoomed by keys.
    void dialogKeepsTheCropShown()
    {
        QTemporaryDir sources;
        const QString path = QDir(sources.path()).filePath(QStringLiteral("talo.png"));
        QVERIFY(halves(QSize(1000, 500), red, blue, 0.2).save(path));
        FakeFrameSource camera({}, {}, QStringLiteral("No camera found"));
        PictureDialog dialog(lesson_->path(), QStringLiteral("Talo"), &camera);
        // Fixes the panel's shape, so the crops below do not depend on the screen the test runs
        // on.
        dialog.setPanelSize(picturegeometry::designPanel);
        dialog.show();
        // The mnemonics sent below act only in an active window.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QVERIFY(!part<QPushButton>(dialog, "keepButton")->isEnabled());
        QVERIFY(dialog.takeFile(path));
        QVERIFY(part<QPushButton>(dialog, "keepButton")->isEnabled());

        auto *preview = part<PicturePreview>(dialog, "preview");
        // The dialog starts out fitting the whole picture, and that is an empty crop.
        QCOMPARE(preview->crop(), QRect());
        // A mnemonic clicks its button a moment later, as a click is seen.
        QTest::keyClick(&dialog, Qt::Key_I, Qt::AltModifier);
        QTRY_VERIFY(part<QRadioButton>(dialog, "fillButton")->isChecked());
        // The same numbers as the "wide, centred" row of fillCrop.
        QCOMPARE(preview->crop(), QRect(182, 0, 637, 500));
        preview->setFocus();
        QTest::keyClick(preview, Qt::Key_Plus);
        QTest::keyClick(preview, Qt::Key_Plus);
        // Each press multiplies the zoom by 1.25, so two give 1.5625, which the slider shows in
        // whole percent. If the slider's value were fed back, the zoom would drop to 1.56.
        QCOMPARE(part<QSlider>(dialog, "zoomSlider")->value(), 156);
        // The slider shows the zoom without rounding it to its steps.
        QCOMPARE(preview->zoom(), 1.5625);
        // More presses than the way to the edge needs, so the crop must stop at column 0.
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(preview, Qt::Key_Left);
        const QRect crop = preview->crop();
        // The height is 500 / 1.5625 = 320 lines, and centred that leaves (500 - 320) / 2 = 90
        // above. Moving left must not change it.
        QCOMPARE(crop.topLeft(), QPoint(0, 90));
        QCOMPARE(preview->shownRect(), preview->panelRect());

        QTest::keyClick(&dialog, Qt::Key_K, Qt::AltModifier);
        QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.storedName(), QStringLiteral("talo.png"));
        const Shown shown = shownByPrimer(lesson_->path(), dialog.storedName());
        QCOMPARE(shown.size, crop.size());
        // The crop begins at column 0 and is stored unscaled, so column 10 lies within the 200 red
        // ones. A crop left at the centre would not start in red.
        QVERIFY(near(shown.pixels.pixelColor(10, shown.size.height() / 2), red));
    }

    // The frame is red on the left. A clockwise turn takes that side to the top, an anticlockwise
    // one to the bottom, and mirroring to the right. A turn also swaps the sides, 40 x 20 to 20 x
    // 40.
    void camera_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("redAt");
        QTest::addColumn<QPoint>("blueAt");
        QTest::newRow("upright") << int(QImageIOHandler::TransformationNone) << QSize(40, 20) << QPoint(5, 10)
                                 << QPoint(35, 10);
        QTest::newRow("turned clockwise") << int(QImageIOHandler::TransformationRotate90) << QSize(20, 40)
                                          << QPoint(10, 5) << QPoint(10, 35);
        QTest::newRow("turned anticlockwise") << int(QImageIOHandler::TransformationRotate270) << QSize(20, 40)
                                              << QPoint(10, 35) << QPoint(10, 5);
        QTest::newRow("mirrored") << int(QImageIOHandler::TransformationMirror) << QSize(40, 20) << QPoint(35, 10)
                                  << QPoint(5, 10);
    }

    void camera()
    {
        QFETCH(int, orientation);
        QFETCH(QSize, size);
        QFETCH(QPoint, redAt);
        QFETCH(QPoint, blueAt);

        const QImage frame = halves(QSize(40, 20), red, blue).convertToFormat(QImage::Format_RGB32);
        FakeFrameSource camera(frame, QImageIOHandler::Transformations(orientation));
        PictureDialog dialog(lesson_->path(), QStringLiteral("Kana"), &camera);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto *button = part<QPushButton>(dialog, "cameraButton");
        QVERIFY(button->isEnabled());
        QVERIFY(part<QLabel>(dialog, "cameraNote")->isHidden());

        // One button both starts the camera and takes the photo. Its text changes with its role
        // and the mnemonic with it, so the second press below is Alt+T and not Alt+A.
        QTest::keyClick(&dialog, Qt::Key_A, Qt::AltModifier);
        QTRY_VERIFY(camera.running());
        QCOMPARE(button->text(), QStringLiteral("&Take photo"));
        // Nothing to keep while the camera runs.
        QVERIFY(!part<QPushButton>(dialog, "keepButton")->isEnabled());
        QTest::keyClick(&dialog, Qt::Key_T, Qt::AltModifier);
        QTRY_VERIFY(!camera.running());
        QCOMPARE(button->text(), QStringLiteral("C&amera"));
        // Unlike a mnemonic, click() acts at once, so the stored name can be checked without
        // waiting.
        part<QPushButton>(dialog, "keepButton")->click();

        QCOMPARE(dialog.storedName(), QStringLiteral("kana.jpg"));
        const Shown shown = shownByPrimer(lesson_->path(), dialog.storedName());
        QCOMPARE(shown.size, size);
        QVERIFY(near(shown.pixels.pixelColor(redAt), red));
        QVERIFY(near(shown.pixels.pixelColor(blueAt), blue));
    }

    void cameraFailureIsShown()
    {
        // A camera that is there, since no reason is given, but has only a null image to hand
        // over.
        FakeFrameSource camera(QImage(), {});
        PictureDialog dialog(lesson_->path(), QStringLiteral("Kana"), &camera);
        part<QPushButton>(dialog, "cameraButton")->click();
        // The first click starts the camera and this one asks for the picture. The failure must
        // still stop the camera and leave nothing to keep.
        part<QPushButton>(dialog, "cameraButton")->click();
        QVERIFY2(dialog.message().contains(QLatin1String("no picture")), qPrintable(dialog.message()));
        QVERIFY(!camera.running());
        QVERIFY(!part<QPushButton>(dialog, "keepButton")->isEnabled());
    }

    void noCamera()
    {
        FakeFrameSource camera(QImage(), {}, QStringLiteral("No camera found"));
        PictureDialog dialog(lesson_->path(), QStringLiteral("Kana"), &camera);
        // The note counts as visible only once its window is shown.
        dialog.show();
        auto *button = part<QPushButton>(dialog, "cameraButton");
        auto *note = part<QLabel>(dialog, "cameraNote");
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->toolTip(), QStringLiteral("No camera found"));
        QCOMPARE(note->text(), QStringLiteral("No camera found"));
        QVERIFY(note->isVisible());
        // Clicking a disabled button does nothing, so the source must not have been started.
        button->click();
        QCOMPARE(camera.starts(), 0);

        // A camera plugged in while the dialog is open.
        camera.setReason(QString());
        // Checked with no wait in between, so the dialog has to follow the change of reason at
        // once, in both directions.
        QVERIFY(button->isEnabled());
        QVERIFY(note->isHidden());
        camera.setReason(QStringLiteral("No camera found"));
        QVERIFY(!button->isEnabled());
    }

    // This machine's own camera, whichever it has.
    void realCameraSaysWhetherItIsThere()
    {
        CameraFrameSource camera;
        // The outcome depends on the machine, so the expected reason is chosen from Qt's own list
        // of cameras. The camera is never started.
        if (QMediaDevices::videoInputs().isEmpty())
            QCOMPARE(camera.unavailableReason(), QStringLiteral("No camera found"));
        else
            QCOMPARE(camera.unavailableReason(), QString());
    }

    // The kinds url, image, tiff+png and text are built specially in the test, and any other kind
    // is used as the MIME type itself. An empty refusal means that the picture must be taken.
    void dropAndPaste_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("refusal");

        const QImage picture = halves(QSize(300, 200), red, blue);
        const QByteArray png = encoded(picture, "png");
        QTest::newRow("file url") << "url" << png << "koira.png" << QSize(300, 200) << QString();
        QTest::newRow("file url of a photo") << "url" << jpegWithOrientation(picture, 6) << "koira.jpg"
                                             << QSize(200, 300) << QString();
        QTest::newRow("png bytes") << "image/png" << png << "koira.png" << QSize(300, 200) << QString();
        QTest::newRow("svg bytes") << "image/svg+xml" << svgHalves(60, 30) << "koira.svg" << QSize(60, 30) << QString();
        QTest::newRow("image data") << "image" << png << "koira.png" << QSize(300, 200) << QString();
        // The first format offered holds bytes that are no readable TIFF, so the dialog has to go
        // on to the PNG.
        QTest::newRow("tiff offered before png") << "tiff+png" << png << "koira.png" << QSize(300, 200) << QString();
        QTest::newRow("damaged bytes") << "image/png" << png.left(100) << QString() << QSize() << "damaged";
        QTest::newRow("huge declared bytes") << "image/png" << pngDeclaring(50000, 50000) << QString() << QSize()
                                             << "too large";
        QTest::newRow("file url of text") << "url" << QByteArray("tekstia") << QString() << QSize()
                                          << "not a picture";
        QTest::newRow("text only") << "text" << QByteArray("koira") << QString() << QSize() << "no picture";
    }

    void dropAndPaste()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, stored);
        QFETCH(QSize, size);
        QFETCH(QString, refusal);

        QTemporaryDir sources;
        // Builds a fresh object for each call, because the clipboard takes ownership of the one it
        // is given.
        auto mimeData = [&] {
            auto mime = std::make_unique<QMimeData>();
            if (kind == u"url") {
                // The ending .dat says nothing about the type, so it has to come from the content.
                const QString path = QDir(sources.path()).filePath(QStringLiteral("pudotettu.dat"));
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                    qFatal("cannot write the dropped file");
                mime->setUrls({QUrl::fromLocalFile(path)});
            } else if (kind == u"image") {
                mime->setImageData(QImage::fromData(bytes));
            } else if (kind == u"tiff+png") {
                mime->setData(QStringLiteral("image/tiff"), QByteArray("II*\0not read here"));
                mime->setData(QStringLiteral("image/png"), bytes);
            } else if (kind == u"text") {
                mime->setText(QString::fromUtf8(bytes));
            } else {
                mime->setData(kind, bytes);
            }
            return mime;
        };

        enum Way { TableDrop, DialogDrop, Paste };
        for (const Way way : {TableDrop, DialogDrop, Paste}) {
            // A folder for each way, so all three can expect the same stored name.
            const QTemporaryDir lesson;
            FakeFrameSource camera({}, {}, QStringLiteral("No camera found"));
            PictureDialog dialog(lesson.path(), QStringLiteral("Koira"), &camera);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            const auto mime = mimeData();
            // Only the kinds on offer count here, not their bytes: damaged PNG data is still
            // accepted as an offer and is refused later, when it is read.
            QCOMPARE(PictureDialog::canTake(mime.get()), kind != u"text");
            if (way == TableDrop) {
                // What the window's table does with a drop on a row.
                QCOMPARE(dialog.take(*mime), refusal.isEmpty());
            } else if (way == DialogDrop) {
                // The events hold a plain pointer to the data, which mime keeps alive until the
                // end of this round.
                QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(&dialog, &enter);
                QCOMPARE(enter.isAccepted(), kind != u"text");
                QDropEvent drop(QPointF(20, 20), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(&dialog, &drop);
                // Text is already turned down when the drag enters, so the checks on message and
                // button below are left to the other two ways.
                if (kind == u"text")
                    continue;
                QCOMPARE(drop.isAccepted(), refusal.isEmpty());
            } else {
                // Ownership goes to the clipboard, so it gets an object of its own and mime stays
                // with this round.
                QGuiApplication::clipboard()->setMimeData(mimeData().release());
                QTest::keyClick(&dialog, Qt::Key_V, Qt::ControlModifier);
            }
            auto *keep = part<QPushButton>(dialog, "keepButton");
            if (!refusal.isEmpty()) {
                // A paste returns nothing to check, so the message and the disabled button are
                // what show its refusal.
                QVERIFY2(dialog.message().contains(refusal), qPrintable(dialog.message()));
                QVERIFY(!keep->isEnabled());
                continue;
            }
            keep->click();
            QCOMPARE(dialog.storedName(), stored);
            QCOMPARE(shownByPrimer(lesson.path(), stored).size, size);
        }
    }

    // Each control can be reached from the keyboard and is named for a screen reader.
    void keyboardAndNames()
    {
        FakeFrameSource camera(QImage(), {});
        PictureDialog dialog(lesson_->path(), QStringLiteral("Kana"), &camera);
        const auto buttons = dialog.findChildren<QAbstractButton *>();
        // Guards the loop below, which would pass without checking anything if no buttons were
        // found.
        QVERIFY(buttons.size() >= 6);
        QList<QKeySequence> keys;
        for (const QAbstractButton *button : buttons) {
            // Buttons of the dialog's button box, apart from the one that keeps the picture, need
            // no mnemonic.
            if (qobject_cast<QDialogButtonBox *>(button->parentWidget()) && button->objectName() != u"keepButton")
                continue; // Cancel: Esc
            const QKeySequence key = QKeySequence::mnemonic(button->text());
            QVERIFY2(!key.isEmpty(), qPrintable(button->text()));
            // Two buttons with the same Alt key would make the shortcut ambiguous, and neither
            // could be relied on to click.
            QVERIFY2(!keys.contains(key), qPrintable(button->text()));
            keys << key;
        }
        for (const char *name : {"preview", "zoomSlider"}) {
            const QWidget *widget = part<QWidget>(dialog, name);
            QVERIFY2(!widget->accessibleName().isEmpty(), name);
            QVERIFY(widget->focusPolicy() & Qt::TabFocus);
        }
    }

private:
    // Held by pointer so that init and cleanup can replace it. Destroying the QTemporaryDir
    // removes the folder with all that was stored in it.
    std::unique_ptr<QTemporaryDir> lesson_;
};

TAVUKKI_TEST_MAIN(TestPicture)
#include "tst_picture.moc"
