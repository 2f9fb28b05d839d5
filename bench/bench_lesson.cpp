// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmarks of the paths a key press takes and of what a lesson costs to start: the lesson
// query on large word tables, a key turned into a shown word, start-up, a large photo shown,
// and the picture cache and the fit, and the sample's videos against its pictures on a
// large screen. Each case runs beside its own floor in the same run
// and prints the ratio, since the machines are shared and noisy. Built with
// -DTAVUKKI_BENCH=ON and run by hand:
//   build/bench/bench_lesson [case]        (from the top of the repository, after setup)
// With TAVUKKI_BENCH_TINY set, every case runs once on small tables and pictures.
// Start-up and pictures run in child processes of this program, so that each resident
// memory figure is that of one fresh process.
#include "BenchSize.h"
#include "LessonFixture.h"
#include "TestMain.h"
#include "WindowDriver.h"
#include "WordFile.h"
#include "WordTool.h"
#include "app/TFormTavukki.h"
#include "media/PictureFit.h"
#include "media/ShowPicture.h"
#include "platform/Image.h"
#include "platform/MediaPlayer.h"
#include "platform/Panel.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

namespace {

const QString wordTable = QString::fromLatin1(wordtable::tableName);
const QString tableFile = QString::fromLatin1(wordtable::fileName);

// Median of several timed runs, in milliseconds, after one run to warm up; what prepares
// each run is not timed.
double medianMs(const std::function<void()> &run, int runs, const std::function<void()> &prepare = {})
{
    if (prepare)
        prepare();
    run();
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        run();
        times << timer.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void report(const QByteArray &what, double value, const char *unit, double floor, const char *floorName)
{
    std::printf("  %-58s %9.3f %s   %-26s %9.3f %s   ratio %6.2f\n", what.constData(), value, unit, floorName, floor, unit,
                floor > 0 ? value / floor : 0.0);
    std::fflush(stdout);
}

// Resident and peak resident memory of this process, in MB.
QPair<double, double> residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    double rss = 0, peak = 0;
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                rss = line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
            if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
        }
    return {rss, peak};
}

// The letters of a large table spread over the alphabet: 23, as in a Finnish word set.
const char *const letters = "ABDEFGHIJKLMNOPRSTUVYÄÖ";

QString fillSql(int rows, bool oneLetter)
{
    const QString letter = oneLetter ? QStringLiteral("'K'")
                                     : QStringLiteral("substr('%1', 1 + i % 23, 1)").arg(QString::fromUtf8(letters));
    return QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i < %1) "
                          "insert into %2 select %3, 1 + i % 9, 'sana' || substr('00000' || i, -6), 'kuva' || (i % 50), 'aani' || (i % 50) "
                          "from n")
        .arg(rows - 1)
        .arg(wordTable, letter);
}

// The least any query must do to know the count: SQLite counting the rows of the letter.
double countFloorMs(const QString &file, int runs)
{
    return medianMs(
        [&] {
            SqlFile db(file, SqlFile::Mode::ReadOnly);
            SqlStatement count(db, QStringLiteral("select count(*) from %1 where %2 = 'K' and %3 >= 1 and %3 <= 9")
                                       .arg(wordTable, wordtable::sqlName(wordtable::Kirjain),
                                            wordtable::sqlName(wordtable::Nro)));
            count.step();
        },
        runs);
}

void dropIndexes(const QString &file)
{
    const auto indexes =
        wordfile::select(file, QStringLiteral("select name from sqlite_master where type = 'index' and sql is not null"));
    for (const QStringList &index : indexes)
        wordfile::exec(file, QStringLiteral("drop index \"%1\"").arg(index.front()));
}

QString benchProgram;

struct ChildResult
{
    double ms = 0, rss = 0, peak = 0;
};

// Runs this program as a child in the folder given and reads its one line of figures:
// milliseconds (-1: the parent's own clock from start to the line), resident MB, peak MB.
ChildResult runChild(const QStringList &arguments, const QString &folder)
{
    QProcess child;
    child.setWorkingDirectory(folder);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    child.start(benchProgram, QStringList{QStringLiteral("--child")} + arguments);
    ChildResult result;
    if (!child.waitForStarted(10000) || !child.waitForReadyRead(60000))
        return result;
    const double wall = timer.nsecsElapsed() / 1e6;
    const QList<QByteArray> figures = child.readLine().trimmed().split(' ');
    child.waitForFinished(60000);
    if (figures.size() != 3)
        return result;
    result.ms = figures[0].toDouble() < 0 ? wall : figures[0].toDouble();
    result.rss = figures[1].toDouble();
    result.peak = figures[2].toDouble();
    return result;
}

// The best of several children: the least time and the least memory seen.
ChildResult bestChild(const QStringList &arguments, const QString &folder, int runs)
{
    ChildResult best{1e9, 1e9, 1e9};
    for (int i = 0; i < runs; ++i) {
        const ChildResult r = runChild(arguments, folder);
        best.ms = std::min(best.ms, r.ms);
        best.rss = std::min(best.rss, r.rss);
        best.peak = std::min(best.peak, r.peak);
    }
    return best;
}

void copyFolder(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
}

QString sampleLesson()
{
    return QDir(QStringLiteral(TAVUKKI_SOURCE_DIR)).filePath(QStringLiteral("lesson"));
}

// A photo-like picture: smooth gradients with fine noise, so that it compresses as a photo does.
QImage photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 noise = 12345;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int n = int(noise >> 28);
            line[x] = qRgb((x * 255 / width + n) & 255, (y * 255 / height + n) & 255, ((x + y) / 16 + n) & 255);
        }
    }
    return image;
}

constexpr QSize shownPanel(1024, 700);

// The picture control's panel, fitted as a word's picture is.
int childPicture(const QString &file)
{
    Panel panel(nullptr);
    panel.resize(shownPanel);
    Image image(&panel);
    panel.show();
    if (!QTest::qWaitForWindowExposed(&panel))
        return 1;
    QElapsedTimer timer;
    timer.start();
    const bool shown = ShowPicture(file, &image, nullptr) == 0;
    panel.repaint();
    const double ms = timer.nsecsElapsed() / 1e6;
    // Later paints must cost nothing more than the first.
    for (int i = 0; i < 3; ++i)
        panel.repaint();
    const auto [rss, peak] = residentMb();
    std::printf("%.3f %.2f %.2f\n", shown ? ms : 0.0, rss, peak);
    return 0;
}

// The picture panel of the primer maximised on a 1920 x 1080 screen.
constexpr QSize largePanel(1570, 820);

// The end of the first paint that puts a word's picture, or a video's first frame, in the
// panel: the picture control's paint, the video's still's paint, or the video surface's
// own paint of a frame of the file, whichever comes first. Each is timed when that paint
// has ended, so that a picture and a video are measured alike.
class FirstPaint : public QObject
{
public:
    FirstPaint(QWidget *picture, QVideoWidget *surface) : picture_(picture), surface_(surface)
    {
        qApp->installEventFilter(this);
    }
    void start() { timer_.start(); }
    double ms = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (ms > 0 || inside_ || !timer_.isValid())
            return false;
        const bool widgetPaint = event->type() == QEvent::Paint &&
                                 (watched == picture_ || (surface_ && watched->inherits("VideoPoster")));
        // The surface paints itself on its own update request (it has no paint event).
        const bool surfacePaint = surface_ && event->type() == QEvent::UpdateRequest && watched->inherits("QVideoWindow");
        if (!widgetPaint && !surfacePaint)
            return false;
        // Delivered here, so that the time is taken once the paint is over.
        inside_ = true;
        QCoreApplication::sendEvent(watched, event);
        inside_ = false;
        const bool painted =
            widgetPaint || (static_cast<QWindow *>(watched)->isExposed() && surface_->videoSink()->videoFrame().isValid());
        if (painted)
            ms = timer_.nsecsElapsed() / 1e6;
        return true;
    }

private:
    QWidget *picture_;
    QVideoWidget *surface_;
    QElapsedTimer timer_;
    bool inside_ = false;
};

// A word's picture or video shown as the window shows it, on the player the window keeps
// (made once the window is up, as it is there), timed from the request to the end of the
// first paint that put the picture, or the video's first frame, on the screen.
int childMedia(const QString &name)
{
    Panel panel(nullptr);
    panel.resize(largePanel);
    Image image(&panel);
    MediaPlayer player(&panel);
    player.setDisplay(&panel);
    panel.show();
    if (!QTest::qWaitForWindowExposed(&panel))
        return 1;
    player.prepareVideo();
    QTest::qWait(1500);
    const bool video = name.endsWith(QStringLiteral(".avi"));
    QVideoWidget *surface = panel.findChild<QVideoWidget *>();
    if (video && !surface)
        return 1;
    FirstPaint firstPaint(video ? nullptr : &image, video ? surface : nullptr);
    firstPaint.start();
    const bool shown = ShowPicture(name, &image, &player) == 0;
    panel.repaint();
    (void)QTest::qWaitFor([&] { return firstPaint.ms > 0; }, 10000);
    const auto [rss, peak] = residentMb();
    std::printf("%.3f %.2f %.2f\n", shown ? firstPaint.ms : 0.0, rss, peak);
    std::fflush(stdout);
    player.Release();
    return 0;
}

// A bare Qt window that reads the same file, scales it to the panel and paints it.
class BareView : public QWidget
{
public:
    QImage image;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawImage((width() - image.width()) / 2, (height() - image.height()) / 2, image);
    }
};

int childBarePicture(const QString &file)
{
    BareView view;
    view.resize(shownPanel);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return 1;
    QElapsedTimer timer;
    timer.start();
    QImageReader reader(file);
    view.image = reader.read().scaled(shownPanel, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    view.repaint();
    const double ms = timer.nsecsElapsed() / 1e6;
    const auto [rss, peak] = residentMb();
    std::printf("%.3f %.2f %.2f\n", view.image.isNull() ? 0.0 : ms, rss, peak);
    return 0;
}

// Start-up as main() does it, up to the window shown and painted.
int childStartup()
{
    TFormTavukki form;
    form.showMaximized();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    QCoreApplication::processEvents();
    const auto [rss, peak] = residentMb();
    std::printf("-1 %.2f %.2f\n", rss, peak);
    std::fflush(stdout);
    return 0;
}

} // namespace

class BenchLesson : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        benchProgram = QCoreApplication::applicationFilePath();
        std::printf("\nfigures: median ms of repeated runs; memory: resident MB of a fresh process\n");
    }

    void selectLetter_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("oneLetter");
        QTest::addColumn<QString>("index");
        const QList<int> sizes = benchTiny() ? QList<int>{100} : QList<int>{1000, 10000, 100000};
        for (int rows : sizes)
            for (bool one : {false, true})
                for (const char *index : {"none", "tool", "Kirjain", "Kirjain, Nro"}) {
                    const QByteArray name = QByteArray::number(rows) + (one ? " rows on K" : " rows over 23 letters") +
                                            ", index " + index;
                    QTest::newRow(name.constData()) << rows << one << QString::fromLatin1(index);
                }
    }
    void selectLetter()
    {
        QFETCH(int, rows);
        QFETCH(bool, oneLetter);
        QFETCH(QString, index);
        LessonFixture lesson({}, QString());
        const QString file = lesson.table();
        // The tool's own table, with whatever index it makes; the others are made by hand.
        wordtool::writeTable(file, {}, wordtool::Existing::Refuse);
        if (index != u"tool") {
            dropIndexes(file);
            if (index != u"none")
                lesson.exec(QStringLiteral("create index bench on %1 (%2)").arg(wordTable, index));
        }
        lesson.exec(fillSql(rows, oneLetter));

        TFormTavukki form;
        form.seedRandom(1);
        QCOMPARE(form.SelectLetter('k'), qint16(0));
        int touches = 0;
        const int runs = benchSize(rows >= 100000 ? 15 : 40, 1);
        const double floor = countFloorMs(file, runs);
        // A key after a write to the file reads it again and finds the rows; a key after the
        // file was only touched, or not changed at all, finds the rows it found before.
        const double cold = medianMs([&] { form.SelectLetter('k'); }, runs, [&] {
            lesson.exec(QStringLiteral("update %1 set %2 = 'sana%3' where rowid = 1")
                            .arg(wordTable, wordtable::sqlName(wordtable::Sana))
                            .arg(++touches));
        });
        report(QTest::currentDataTag(), cold, "ms", floor, "bare SQLite count");
        const double touched = medianMs([&] { form.SelectLetter('k'); }, runs, [&] {
            const timespec times[2] = {{0, UTIME_OMIT}, {1700000000 + ++touches, 0}};
            utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0);
        });
        report("  the file touched, its bytes the same", touched, "ms", floor, "bare SQLite count");
        const double warm = medianMs([&] { form.SelectLetter('k'); }, runs);
        report("  the same key again, file unchanged", warm, "ms", floor, "bare SQLite count");
    }

    // A letter key through the real window to the word shown, on a large table without
    // any index against a table of five rows; both keys find words in both tables, and
    // every word is as long, so that both windows paint as much of the word.
    void keyToWord()
    {
        const int largeRows = benchSize(100000, 200);
        auto measure = [](int rows) {
            LessonFixture lesson({}, LessonFixture::standardTable());
            QImage picture(400, 300, QImage::Format_RGB888);
            for (int p = 0; p < 50; ++p) {
                picture.fill(QColor::fromHsv(p * 7, 200, 200));
                picture.save(lesson.path(QStringLiteral("bmp/kuva%1.bmp").arg(p)), "BMP");
            }
            picture.save(lesson.path(QStringLiteral("tyhjabmp.bmp")), "BMP");
            lesson.exec(fillSql(rows, false));
            TFormTavukki form;
            form.seedRandom(1);
            form.show();
            if (!QTest::qWaitForWindowExposed(&form))
                return -1.0;
            resetPictureCache();
            int key = 0;
            const double ms = medianMs(
                [&] {
                    typeText(&form, (key++ % 2) ? QStringLiteral("b") : QStringLiteral("a"));
                    QCoreApplication::processEvents();
                },
                benchSize(40, 2));
            resetPictureCache();
            return ms;
        };
        const double small = measure(5);
        const double large = measure(largeRows);
        QVERIFY2(small > 0 && large > 0, "the window was not shown");
        report("key to word, " + QByteArray::number(largeRows) + " rows, no index", large, "ms", small, "5-row table");
    }

    void startup()
    {
        if (!QFileInfo::exists(QDir(sampleLesson()).filePath(tableFile)))
            QSKIP("no sample lesson: run scripts/setup.sh first");
        QTemporaryDir sample, large, oneLetter;
        copyFolder(sampleLesson(), sample.path());
        copyFolder(sampleLesson(), large.path());
        copyFolder(sampleLesson(), oneLetter.path());
        // The sample's words repeated to 100,000 rows, with their own media; or all of them
        // on K, the letter the window opens on.
        const int rows = benchSize(100000, 500);
        const int children = benchSize(5, 1);
        const QString grow = QStringLiteral(
            "create temporary table sample as select * from %1;"
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000) "
            "insert into %1 select %2 sample.Nro, sample.Sana, sample.Kuva, sample.\"Ääni\" "
            "from n, sample limit %3 - (select count(*) from sample)");
        auto grown = [&](const QTemporaryDir &dir, bool allOnK) {
            const QString file = QDir(dir.path()).filePath(tableFile);
            wordfile::exec(file, grow.arg(wordTable, allOnK ? QStringLiteral("'K',") : QStringLiteral("sample.Kirjain,"))
                                     .arg(rows));
            return file;
        };
        const QString table = grown(large, false);
        const QString oneTable = grown(oneLetter, true);
        QVERIFY(!table.isEmpty() && !oneTable.isEmpty());

        const ChildResult small = bestChild({QStringLiteral("startup")}, sample.path(), children);
        const ChildResult withIndex = bestChild({QStringLiteral("startup")}, large.path(), children);
        const ChildResult allOnK = bestChild({QStringLiteral("startup")}, oneLetter.path(), children);
        dropIndexes(table);
        const ChildResult bare = bestChild({QStringLiteral("startup")}, large.path(), children);
        QVERIFY2(small.ms > 0 && bare.ms > 0 && withIndex.ms > 0 && allOnK.ms > 0, "a child did not start");
        // "start-up, 100000 rows, tool's index", with the rows of this run.
        const auto label = [&](const char *what, const char *how) {
            return QByteArray(what) + ", " + QByteArray::number(rows) + " rows" + how;
        };
        report(label("start-up", ", tool's index"), withIndex.ms, "ms", small.ms, "sample lesson");
        report(label("start-up", ", no index"), bare.ms, "ms", small.ms, "sample lesson");
        report(label("start-up", " all on K, tool's index"), allOnK.ms, "ms", small.ms, "sample lesson");
        auto memory = [&](const QByteArray &what, const ChildResult &r) {
            std::printf("  %-58s %9.2f MB   %-26s %9.2f MB   above %6.2f MB\n", what.constData(), r.rss,
                        "sample lesson", small.rss, r.rss - small.rss);
        };
        memory(label("resident after start-up", ", tool's index"), withIndex);
        memory(label("resident after start-up", ", no index"), bare);
        memory(label("resident after start-up", " all on K"), allOnK);
    }

    void largePicture_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::newRow("JPEG") << QStringLiteral("jpg");
        QTest::newRow("BMP") << QStringLiteral("bmp");
    }
    void largePicture()
    {
        QFETCH(QString, extension);
        LessonFixture lesson({}, QString());
        const QByteArray format = extension == u"jpg" ? "JPEG" : "BMP";
        const QSize side = benchSize(QSize(4000, 3000), QSize(800, 600));
        const int children = benchSize(5, 1);
        QVERIFY(photo(side.width(), side.height()).save(lesson.path(QStringLiteral("bmp/iso.") + extension), format));
        QVERIFY(photo(400, 300).save(lesson.path(QStringLiteral("bmp/pieni.") + extension), format));
        const QString large = QStringLiteral("iso.") + extension;
        const ChildResult shown = bestChild({QStringLiteral("picture"), large}, lesson.path(), children);
        const ChildResult small = bestChild({QStringLiteral("picture"), QStringLiteral("pieni.") + extension},
                                            lesson.path(), children);
        const ChildResult bare =
            bestChild({QStringLiteral("bare"), lesson.path(QStringLiteral("bmp/") + large)}, lesson.path(), children);
        QVERIFY2(shown.ms > 0 && small.ms > 0 && bare.ms > 0, "a picture was not shown");
        const QByteArray what =
            QByteArray::number(side.width()) + " x " + QByteArray::number(side.height()) + ' ' + format + " shown";
        report(what, shown.ms, "ms", bare.ms, "bare Qt read and scale");
        std::printf("  %-58s %9.2f MB   %-26s %9.2f MB   above %6.2f MB (peak %.2f MB)\n",
                    QByteArray("resident, " + what).constData(), shown.rss, "400 x 300 picture", small.rss,
                    shown.rss - small.rss, shown.peak);
    }

    // Each video of the sample lesson: its first frame on the screen, on a large screen's
    // picture panel, against the sample's pictures shown there, the best of a few fresh
    // windows each.
    void sampleVideo()
    {
        const QString lesson = qEnvironmentVariableIsSet("TAVUKKI_BENCH_LESSON") ? qEnvironmentVariable("TAVUKKI_BENCH_LESSON") : sampleLesson();
        if (!QFileInfo::exists(QDir(lesson).filePath(tableFile)))
            QSKIP("no sample lesson in lesson/: run scripts/setup.sh first");
        const QStringList videos = QDir(lesson + QStringLiteral("/bmp")).entryList({QStringLiteral("*.avi")}, QDir::Files);
        QStringList pictures = QDir(lesson + QStringLiteral("/bmp")).entryList({QStringLiteral("*.svg")}, QDir::Files);
        QVERIFY(!videos.isEmpty() && !pictures.isEmpty());
        pictures = pictures.mid(0, benchSize(5, 1));
        const int children = benchSize(5, 1);
        QList<double> pictureTimes;
        for (const QString &name : pictures) {
            const ChildResult shown = bestChild({QStringLiteral("media"), name}, lesson, children);
            QVERIFY2(shown.ms > 0, qPrintable(name));
            pictureTimes << shown.ms;
        }
        std::sort(pictureTimes.begin(), pictureTimes.end());
        const double picture = pictureTimes[pictureTimes.size() / 2];
        for (const QString &name : videos) {
            const ChildResult shown = bestChild({QStringLiteral("media"), name}, lesson, children);
            QVERIFY2(shown.ms > 0, qPrintable(name + QStringLiteral(": no frame")));
            report("first frame of " + name.toUtf8() + " shown on " + QByteArray::number(largePanel.width()) + " x " +
                       QByteArray::number(largePanel.height()),
                   shown.ms, "ms", picture, "a picture (median)");
        }
    }

    void repeatedPictureRequest()
    {
        LessonFixture lesson;
        QImage picture(400, 300, QImage::Format_RGB888);
        picture.fill(Qt::red);
        QVERIFY(picture.save(lesson.path(QStringLiteral("bmp/talo.bmp")), "BMP"));
        Panel panel(nullptr);
        panel.resize(450, 353);
        Image image(&panel);
        resetPictureCache();
        QCOMPARE(ShowPicture(QStringLiteral("talo"), &image, nullptr), qint16(0));
        QBENCHMARK {
            ShowPicture(QStringLiteral("talo"), &image, nullptr);
        }
        resetPictureCache();
    }

    void fit()
    {
        int sum = 0;
        QBENCHMARK {
            for (int w = 1; w < 1000; ++w)
                sum += FitPicture(w, 300, 450, 353)->height;
        }
        QVERIFY(sum > 0);
    }
};

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    selectMediaBackend();
    Application app(argc, argv);
    app.setErrorReporter([](const QString &caption, const QString &text) {
        qWarning("error box %s: %s", qPrintable(caption), qPrintable(text));
    });
    if (argc >= 3 && qstrcmp(argv[1], "--child") == 0) {
        const QString mode = QString::fromLocal8Bit(argv[2]);
        const QString file = argc >= 4 ? QString::fromLocal8Bit(argv[3]) : QString();
        if (mode == u"startup")
            return childStartup();
        if (mode == u"picture")
            return childPicture(file);
        if (mode == u"media")
            return childMedia(file);
        return childBarePicture(file);
    }
    BenchLesson bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_lesson.moc"
