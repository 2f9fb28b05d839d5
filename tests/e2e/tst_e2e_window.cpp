// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window as a child and a parent meet it: the first picture fitted to the window as
// it shows, no minimise or maximise asked of the window manager, and full screen by F11
// or from the start by the launcher's variable.
#include "XSession.h"

#include <QDir>
#include <QImage>
#include <QtTest>

namespace {

constexpr QRgb wideColour = qRgb(200, 30, 40);
constexpr QRgb tallColour = qRgb(30, 60, 200);

// The sample lesson with two words whose pictures are one plain colour each, so that a
// picture's drawn extent is where its colour is: the K word, the first row shown, wide;
// the A word tall.
QString plainPictureLesson(const QString &folder)
{
    if (sampleLessonFolder().isEmpty() || !copyFolder(sampleLessonFolder(), folder))
        return QStringLiteral("no sample lesson to copy: run the set-up first (scripts/setup.sh)");
    const QDir dir(folder);
    const QString table = dir.filePath(QString::fromLatin1(wordtable::fileName));
    if (!QFile::remove(table))
        return QStringLiteral("cannot replace the word table");
    try {
        wordfile::create(table, {{QStringLiteral("K"), 1, QStringLiteral("kissa"), QStringLiteral("leveys.png"), QStringLiteral("kissa")},
                                 {QStringLiteral("A"), 1, QStringLiteral("auto"), QStringLiteral("korkeus.png"), QStringLiteral("auto")}});
    } catch (const std::exception &e) {
        return QString::fromStdString(e.what());
    }
    QImage wide(160, 90, QImage::Format_RGB32), tall(60, 150, QImage::Format_RGB32);
    wide.fill(wideColour);
    tall.fill(tallColour);
    if (!wide.save(dir.filePath(QStringLiteral("bmp/leveys.png"))) || !tall.save(dir.filePath(QStringLiteral("bmp/korkeus.png"))))
        return QStringLiteral("cannot write the pictures");
    return {};
}

// The bounding box of the pixels of exactly that colour.
QRect extentOf(const QImage &shot, QRgb colour)
{
    QRect box;
    for (int y = 0; y < shot.height(); ++y) {
        const auto line = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x)
            if ((line[x] | 0xff000000u) == colour)
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

QString shotPath(const QString &name)
{
    return QDir(QStringLiteral(TAVUKKI_SHOTS)).filePath(name);
}

QString windowState(XSession &x, const QString &window)
{
    return x.run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE")});
}

// Waits until the window manager has the window full screen, or not, and its client area
// fills the screen, or lies below the caption.
bool fullScreen(XSession &x, const QString &window, bool full)
{
    const QRect screen(QPoint(0, 0), x.screenSize());
    return QTest::qWaitFor(
        [&] {
            const QRect area = x.geometry(window);
            const bool covers = area == screen;
            const bool maximised = area.width() == screen.width() && area.top() > 0;
            return windowState(x, window).contains(u"_NET_WM_STATE_FULLSCREEN") == full && (full ? covers : maximised);
        },
        10000);
}

} // namespace

class TestE2EWindow : public QObject
{
    Q_OBJECT

private slots:
    // The first picture is fitted to the picture panel as the maximised window has it, just
    // as the same picture is when a key shows it again later.
    void firstPictureFitsTheWindowShown_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1920 x 1080") << QSize(1920, 1080);
        QTest::newRow("1366 x 768") << QSize(1366, 768);
    }
    void firstPictureFitsTheWindowShown()
    {
        QFETCH(QSize, screen);
        PrimerRun primer(plainPictureLesson, {}, {}, screen);
        QVERIFY2(!primer.window.isEmpty(), qPrintable(primer.failure));
        XSession &x = primer.x;
        QCOMPARE(primer.area.width(), screen.width());

        const auto shows = [](QRgb colour) { return [colour](const QImage &s) { return !extentOf(s, colour).isEmpty(); }; };
        const QImage first = x.waitForScreen(shows(wideColour));
        first.save(shotPath(QStringLiteral("first-picture-%1x%2.png").arg(screen.width()).arg(screen.height())));
        const QRect atStart = extentOf(first, wideColour);
        QVERIFY(!atStart.isEmpty());

        // Another picture, then the first word's again: fitted anew to the panel as it is.
        QVERIFY(primer.waitForSound(QStringLiteral("kissa")));
        QVERIFY(x.key(QStringLiteral("a")));
        QVERIFY(!extentOf(x.waitForScreen(shows(tallColour)), tallColour).isEmpty());
        QVERIFY(primer.waitForSound(QStringLiteral("auto")));
        QVERIFY(x.key(QStringLiteral("k")));
        const QImage again = x.waitForScreen(
            [&](const QImage &s) { return extentOf(s, tallColour).isEmpty() && !extentOf(s, wideColour).isEmpty(); });
        QCOMPARE(atStart, extentOf(again, wideColour));
    }

    // The window asks the window manager for no minimise or maximise, in both the
    // decoration and the function hints, and keeps the close function that alt+F4 runs.
    void asksForNoMinimiseOrMaximise()
    {
        PrimerRun primer;
        QVERIFY2(!primer.window.isEmpty(), qPrintable(primer.failure));
        XSession &x = primer.x;
        const QString hints = x.run(QStringLiteral("xprop"), {QStringLiteral("-id"), primer.window, QStringLiteral("_MOTIF_WM_HINTS")});
        const QStringList fields = hints.section(u'=', 1).split(u',', Qt::SkipEmptyParts);
        QVERIFY2(fields.size() >= 3, qPrintable(hints));
        bool ok = false;
        const auto field = [&](int i) { return fields.at(i).trimmed().toUInt(&ok, 16); };
        const uint flags = field(0), functions = field(1), decorations = field(2);
        QVERIFY(ok);
        enum : uint { hintsFunctions = 1, hintsDecorations = 2 };
        enum : uint { allFunctions = 1, minimiseFunction = 8, maximiseFunction = 16, closeFunction = 32 };
        enum : uint { allDecorations = 1, minimiseBox = 32, maximiseBox = 64 };
        QCOMPARE(flags & (hintsFunctions | hintsDecorations), uint(hintsFunctions | hintsDecorations));
        QCOMPARE(functions & (allFunctions | minimiseFunction | maximiseFunction), 0u);
        QCOMPARE(functions & closeFunction, uint(closeFunction));
        QCOMPARE(decorations & (allDecorations | minimiseBox | maximiseBox), 0u);

        const QString actions =
            x.run(QStringLiteral("xprop"), {QStringLiteral("-id"), primer.window, QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
        QVERIFY2(actions.contains(u"_NET_WM_ACTION_CLOSE"), qPrintable(actions));
        x.screenshot().copy(0, 0, x.screenSize().width(), 40).save(shotPath(QStringLiteral("caption.png")));
        QVERIFY(x.close(primer.window));
        QCOMPARE(x.waitForExit(), 0);
    }

    // F11 takes the window to full screen and back, and reaches no lesson key handling:
    // nothing is presented, and the word stays.
    void f11TogglesFullScreen()
    {
        PrimerRun primer;
        QVERIFY2(!primer.window.isEmpty(), qPrintable(primer.failure));
        XSession &x = primer.x;
        QVERIFY(!primer.nextSound().isEmpty());
        QTRY_VERIFY(!primer.word().isEmpty());
        const QString word = primer.word();
        QVERIFY(fullScreen(x, primer.window, false));

        QVERIFY(x.key(QStringLiteral("F11")));
        QVERIFY2(fullScreen(x, primer.window, true), qPrintable(windowState(x, primer.window)));
        x.screenshot(shotPath(QStringLiteral("full-screen.png")));
        QVERIFY(x.key(QStringLiteral("F11")));
        QVERIFY2(fullScreen(x, primer.window, false), qPrintable(windowState(x, primer.window)));
        QVERIFY(windowState(x, primer.window).contains(u"_NET_WM_STATE_MAXIMIZED_HORZ"));

        QCOMPARE(primer.nextSound(1000), QString());
        QCOMPARE(primer.word(), word);
        QVERIFY(x.close(primer.window));
        QCOMPARE(x.waitForExit(), 0);
    }

    // The launcher's variable starts the window full screen; F11 then gives the maximised
    // window.
    void variableStartsFullScreen()
    {
        QTemporaryDir lesson;
        QVERIFY(!sampleLessonFolder().isEmpty());
        QVERIFY(copyFolder(sampleLessonFolder(), lesson.path()));
        XSession x;
        QVERIFY2(x.ok(), qPrintable(x.error()));
        QVERIFY(x.start(QStringLiteral(TAVUKKI_BINARY), lesson.path(), {}, {QStringLiteral("TAVUKKI_KOKO_NAYTTO=1")}));
        const QString window = x.waitForWindow(QStringLiteral("Win Tavukki"));
        QVERIFY2(!window.isEmpty(), qPrintable(x.errors()));
        QVERIFY2(fullScreen(x, window, true), qPrintable(windowState(x, window)));
        QVERIFY(x.activate(window));
        QVERIFY(x.key(QStringLiteral("F11")));
        QVERIFY2(fullScreen(x, window, false), qPrintable(windowState(x, window)));
        QVERIFY(x.close(window));
        QCOMPARE(x.waitForExit(), 0);
    }
};

TAVUKKI_E2E_MAIN(TestE2EWindow)
#include "tst_e2e_window.moc"
