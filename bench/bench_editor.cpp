// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The lesson editor opening a large lesson: the time until its window shows the word list,
// and until the thumbnails on screen are in, and the resident memory it takes, against a
// bare Qt window with a QTableWidget filled with the same rows. Each figure comes from a
// fresh child process; the figures are ratios to the floor of the same run. Also how the
// time grows from a tenth of the words to all of them: with a model that asks only for the
// rows on screen it grows far less than the words do.
//   build/bench/bench_editor          (TAVUKKI_BENCH_TINY=1: a small lesson, one child each)
#include "BenchSize.h"
#include "LessonFixture.h"
#include "WordFile.h"
#include "app/EditorWindow.h"
#include "app/Thumbnails.h"
#include "app/WordModel.h"
#include "platform/Application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <cstdio>

namespace {

double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

// A lesson of n words over a few dozen photos of a camera's size.
void makeLesson(const QString &folder, int words)
{
    QDir(folder).mkpath(QStringLiteral("bmp"));
    QDir(folder).mkpath(QStringLiteral("wav"));
    constexpr int pictures = 40;
    for (int p = 0; p < pictures; ++p) {
        QImage photo(1600, 1200, QImage::Format_RGB32);
        photo.fill(QColor::fromHsv(p * 9 % 360, 180, 220));
        QPainter painter(&photo);
        painter.drawEllipse(200 + p * 10, 200, 800, 600);
        painter.end();
        photo.save(QDir(folder).filePath(QStringLiteral("bmp/kuva%1.jpg").arg(p)), "JPG", 85);
    }
    QList<StoredRow> rows;
    const QString letters = QStringLiteral("ABDEFGHIJKLMNOPRSTUVYÄÖ");
    for (int i = 0; i < words; ++i) {
        const QString letter(letters[i % letters.size()]);
        rows.append({letter, 1 + i % 9, letter.toLower() + QStringLiteral("sana%1").arg(i),
                     QStringLiteral("kuva%1.jpg").arg(i % pictures), QString()});
    }
    wordfile::create(QDir(folder).filePath(QStringLiteral("tavuk.sqlite")), rows);
}

void waitShown(QWidget &window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::exit(3);
    QApplication::processEvents();
}

// The editor's window on the lesson: shown, then its visible thumbnails in.
int childEditor(const QString &folder)
{
    const double before = residentMb();
    QElapsedTimer timer;
    timer.start();
    EditorWindow window({});
    if (!window.openLesson(folder))
        return 2;
    waitShown(window);
    const double shownMs = timer.nsecsElapsed() / 1e6;
    window.thumbnails().waitForDone();
    QApplication::processEvents();
    window.wordList()->viewport()->repaint();
    window.thumbnails().waitForDone();
    QApplication::processEvents();
    const double thumbsMs = timer.nsecsElapsed() / 1e6;
    // The figure counts only when the thumbnails on screen are really there.
    if (window.model()->index(0, WordModel::Picture).data(Qt::DecorationRole).isNull())
        return 4;
    std::printf("%.3f %.3f %.3f\n", shownMs, thumbsMs, residentMb() - before);
    return 0;
}

// The floor: a bare window with a table widget of the same rows, read from the same file.
int childBare(const QString &folder)
{
    const double before = residentMb();
    QElapsedTimer timer;
    timer.start();
    const QList<wordtable::WordRow> rows = wordfile::rows(QDir(folder).filePath(QStringLiteral("tavuk.sqlite")));
    QTableWidget table(int(rows.size()), 5);
    table.setHorizontalHeaderLabels({QStringLiteral("Letter"), QStringLiteral("Level"), QStringLiteral("Word"),
                                     QStringLiteral("Picture"), QStringLiteral("Sound")});
    table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table.verticalHeader()->setDefaultSectionSize(40);
    for (int r = 0; r < rows.size(); ++r) {
        const wordtable::WordRow &row = rows[r];
        table.setItem(r, 0, new QTableWidgetItem(row.kirjain));
        table.setItem(r, 1, new QTableWidgetItem(QString::number(row.nro)));
        table.setItem(r, 2, new QTableWidgetItem(row.sana));
        table.setItem(r, 3, new QTableWidgetItem(row.kuva));
        table.setItem(r, 4, new QTableWidgetItem(row.aani));
    }
    table.resize(900, 700);
    waitShown(table);
    const double shownMs = timer.nsecsElapsed() / 1e6;
    std::printf("%.3f %.3f %.3f\n", shownMs, shownMs, residentMb() - before);
    return 0;
}

struct Figures
{
    double shownMs = 1e300, thumbsMs = 1e300, memoryMb = 1e300;
};

// The best of several children: the least time and memory seen.
Figures best(const QString &kind, const QString &folder, int children)
{
    Figures f;
    for (int i = 0; i < children; ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), kind, folder});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            std::fprintf(stderr, "the %s child failed\n", qPrintable(kind));
            std::exit(1);
        }
        const QList<QByteArray> values = child.readAllStandardOutput().trimmed().split(' ');
        if (values.size() != 3)
            std::exit(1);
        f.shownMs = std::min(f.shownMs, values[0].toDouble());
        f.thumbsMs = std::min(f.thumbsMs, values[1].toDouble());
        f.memoryMb = std::min(f.memoryMb, values[2].toDouble());
    }
    return f;
}

void report(const char *what, double value, const char *unit, double floor)
{
    std::printf("  %-52s %10.2f %s   floor %10.2f %s   ratio %6.2f\n", what, value, unit, floor, unit,
                floor > 0 ? value / floor : 0.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    Application app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == u"--child")
        return args[2] == u"editor" ? childEditor(args[3]) : childBare(args[3]);

    const int words = benchSize(10000, 200);
    const int children = benchSize(5, 1);
    QTemporaryDir all, tenth;
    makeLesson(all.path(), words);
    makeLesson(tenth.path(), words / 10);

    const Figures editor = best(QStringLiteral("editor"), all.path(), children);
    const Figures bare = best(QStringLiteral("bare"), all.path(), children);
    const Figures editorTenth = best(QStringLiteral("editor"), tenth.path(), children);
    const Figures bareTenth = best(QStringLiteral("bare"), tenth.path(), children);

    std::printf("Opening a lesson of %d words (floor: a bare window with a QTableWidget of the same rows)\n", words);
    report("window shown with the word list", editor.shownMs, "ms", bare.shownMs);
    report("thumbnails on screen in", editor.thumbsMs, "ms", bare.shownMs);
    report("resident memory taken", editor.memoryMb, "MB", bare.memoryMb);
    std::printf("Growth from %d to %d words (time of all / time of a tenth)\n", words / 10, words);
    report("editor's window shown", editor.shownMs / editorTenth.shownMs, "x ", bare.shownMs / bareTenth.shownMs);
    return 0;
}
