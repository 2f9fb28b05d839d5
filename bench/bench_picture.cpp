// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmarks of the picture loader. The metafile reader's drawing budget: each file of the
// drawing-work test, drawn or refused, against the unit the budget is counted in, plain
// fills of as many pixels on a canvas of the same size, in the same run. The budget weighs
// every kind of work in plain fills, so a ratio far from 1 is a kind of work it misjudges.
// Hostile pictures: each loaded into a control on the primer's picture panel, refused or
// shown, against loading an ordinary picture there, and against the 250 ms that a picture
// may hold the window. Run by hand: build/bench/bench_picture (with TAVUKKI_BENCH_TINY set,
// once each).
#include "BenchSize.h"
#include "HostileFiles.h"
#include "TestMain.h"
#include "WmfFixture.h"
#include "platform/Error.h"
#include "platform/Image.h"
#include "platform/WmfReader.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

using namespace wmffixture;

namespace {

// The least time of a few runs, in milliseconds.
template<typename F>
double bestMs(int runs, F run)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

// Plain fills of the given number of pixels, a whole canvas at a time, as the reader fills
// a shape: a path, smoothed, in one colour.
void plainFills(QImage &canvas, double pixels)
{
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = canvas.width();
    for (int i = 0; pixels > 0; ++i) {
        const double rows = std::max(1.0, std::min(pixels / side, double(canvas.height())));
        QPainterPath shape;
        shape.addRect(QRectF(0, 0, side, rows));
        painter.fillPath(shape, QColor::fromHsv(i * 37 % 360, 200, 200));
        pixels -= side * rows;
    }
}

// Longest that any picture may hold the window's thread.
constexpr double targetMs = 250;

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A photo-like picture: smooth gradients that a JPEG encoder cannot squeeze to nothing.
QImage photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x * 255 / width, y * 255 / height, (x ^ y) & 0xFF);
    }
    return image;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Loads the data path into a control on a panel of the primer's picture size and draws it
// there once, as the window's first paint does; true when shown.
bool loadOnPanel(const QString &dataPath)
{
    QWidget panel;
    panel.resize(280, 267);
    Image image(&panel);
    try {
        image.Picture().LoadFromFile(dataPath);
        const ::Picture &picture = image.Picture();
        picture.render(QRect(0, 0, picture.GraphicWidth(), picture.GraphicHeight()), panel.size());
        return true;
    } catch (const EInvalidGraphic &) {
        return false;
    }
}

} // namespace

class BenchPicture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(folder_.isValid());
        QVERIFY(QDir::setCurrent(folder_.path()));
        QVERIFY(QDir().mkpath("bmp"));
        // What hostile SVGs name: a FIFO that no one writes, and a picture by absolute path.
        QVERIFY(mkfifo(qPrintable(folder_.filePath("fifo")), 0600) == 0);
        writeFile(folder_.filePath("red.png"), encoded(photo(200, 200), "png"));
        writeFile("bmp/tavallinen.bmp", encoded(photo(400, 300), "bmp"));
    }

    void hostile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        const bool tiny = benchSize(0, 1) == 1;
        auto row = [](const char *tag, const char *name, const QByteArray &content) {
            QTest::newRow(tag) << QString::fromLatin1(name) << content;
        };
        row("wmf, dashed pen under a window one unit wide", "kuva.wmf", hostile::stretchedPenWmf());
        row("wmf, pen under a window one unit tall", "kuva.wmf", hostile::offCanvasPenWmf());
        row("wmf, a triangle across the canvas from far outside", "kuva.wmf", hostile::acrossCanvasWmf());
        row("wmf, dashed pen far wider than its ellipse", "kuva.wmf", hostile::wideDashedPenWmf());
        row("svg, image from a FIFO", "kuva.svg", hostile::svgImage(folder_.filePath("fifo")));
        row("svg, image by absolute path", "kuva.svg", hostile::svgImage(folder_.filePath("red.png")));
        if (!tiny) {
            QImage held(6000, 6000, QImage::Format_RGB32);
            held.fill(Qt::white);
            row("svg, holding a 6000 x 6000 PNG", "kuva.svg", hostile::svgHoldingPng(encoded(held, "png")));
        }
        row("svg, entities a billion characters long", "kuva.svg", hostile::svgEntities());
        row("svg, groups 100000 deep", "kuva.svg", hostile::svgDeep(100000));
        row("svg, 8192 pixels square", "kuva.svg", hostile::svgSized(QSize(8192, 8192)));
        const QSize big = tiny ? QSize(1024, 1024) : QSize(8192, 8192);
        row("bmp, 1-bit 8192 x 8192", "kuva.bmp", hostile::bigMonoBmp(big));
        if (!tiny) {
            row("bmp, 1-bit 9000 x 9000", "kuva.bmp", hostile::bigMonoBmp(QSize(9000, 9000)));
            row("bmp, 24-bit 4000 x 3000", "kuva.bmp", encoded(photo(4000, 3000), "bmp"));
            row("jpeg, 4000 x 3000 from a phone", "kuva.jpg", encoded(photo(4000, 3000), "jpeg"));
        }
    }
    void hostile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        const int runs = benchSize(5, 1);
        writeFile("bmp/" + name, content);
        bool shown = false;
        const double ms = bestMs(runs, [&] { shown = loadOnPanel("bmp\\" + name); });
        const double floor = bestMs(runs, [] { loadOnPanel("bmp\\tavallinen.bmp"); });
        std::printf("  %-52s %8.1f ms  %-7s  %5.2f of %3.0f ms   ordinary picture %6.2f ms   ratio %8.1f\n",
                    QTest::currentDataTag(), ms, shown ? "shown" : "refused", ms / targetMs, targetMs, floor,
                    floor > 0 ? ms / floor : 0.0);
        std::fflush(stdout);
    }

    void drawingWork_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("refused");
        for (const DrawingWork &file : drawingWorkFiles())
            QTest::newRow(file.name.constData()) << file.content << file.refused;
    }
    void drawingWork()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, refused);
        const int runs = benchSize(5, 1);
        const WmfReader reader(content);
        double work = 0;
        bool wasRefused = false;
        const double ms = bestMs(runs, [&] {
            try {
                reader.render(&work);
            } catch (const EInvalidGraphic &) {
                wasRefused = true;
            }
        });
        QCOMPARE(wasRefused, refused);
        QVERIFY(work > 0);
        const int side = std::min(reader.size().width(), WmfReader::maxCanvasSide);
        QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        // A file whose first big step asks for more than the budget is refused before it draws.
        if (work < WmfReader::drawingBudget / 100) {
            std::printf("  %-58s %9.1f ms  refused before drawing\n", QTest::currentDataTag(), ms);
            return;
        }
        const double floor = bestMs(runs, [&] { plainFills(canvas, work); });
        std::printf("  %-58s %9.1f ms  %5.2f of the budget   plain fills %9.1f ms   ratio %6.2f\n",
                    QTest::currentDataTag(), ms, work / WmfReader::drawingBudget, floor, floor > 0 ? ms / floor : 0.0);
        std::fflush(stdout);
    }

private:
    QTemporaryDir folder_;
};

TAVUKKI_TEST_MAIN(BenchPicture)
#include "bench_picture.moc"
