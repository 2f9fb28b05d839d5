// Benchmark of the metafile reader's drawing budget: each file of the drawing-work test,
// drawn or refused, against the unit the budget is counted in, plain fills of as many
// pixels on a canvas of the same size, in the same run. The budget weighs every kind of
// work in plain fills, so a ratio far from 1 is a kind of work it misjudges. Run by hand:
// build/bench/bench_picture (with TAVUKKI_BENCH_TINY set, once each).
#include "BenchSize.h"
#include "TestMain.h"
#include "WmfFixture.h"
#include "platform/Error.h"
#include "platform/WmfReader.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdio>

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

} // namespace

class BenchPicture : public QObject
{
    Q_OBJECT

private slots:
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
};

TAVUKKI_TEST_MAIN(BenchPicture)
#include "bench_picture.moc"
