// A real X session for end-to-end tests: Xvfb with the openbox window manager, the real
// program started in a folder of its own, and xdotool, xclip and ImageMagick to type,
// read and look at it as a person would.
#pragma once

#include "WordFile.h"

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

// main() for an end-to-end test: the test measures fonts as the program does, on the
// offscreen platform of its own; the program runs on the session's display.
#define TAVUKKI_E2E_MAIN(TestClass)                                   \
    int main(int argc, char **argv)                                   \
    {                                                                 \
        qputenv("QT_QPA_PLATFORM", "offscreen");                      \
        QGuiApplication app(argc, argv);                              \
        TestClass test;                                               \
        return QTest::qExec(&test, argc, argv);                       \
    }

class XSession
{
public:
    XSession();
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    bool ok() const { return !display_.isEmpty(); }
    QString error() const { return error_; }
    QString display() const { return display_; }
    QSize screenSize() const { return {1280, 800}; }

    // Starts the program in the folder, with the arguments and any "NAME=value" added to
    // the environment; it runs until closed or the session ends.
    bool start(const QString &program, const QString &folder, const QStringList &arguments = {},
               const QStringList &environment = {});
    QProcess &program() { return *program_; }
    // Waits for the program to end; its exit code, or -1 on a time-out or a crash.
    int waitForExit(int msecs = 30000);

    // The id of the first window whose name matches exactly, waiting up to msecs.
    QString waitForWindow(const QString &name, int msecs = 30000);
    QRect geometry(const QString &window);
    bool activate(const QString &window);

    // xdotool's names: "k", "space", "Return", "alt+F4", "adiaeresis".
    bool key(const QString &keys);
    bool click(int x, int y, int button = 1);
    QImage screenshot(const QString &savePath = QString());
    // Takes screenshots until one meets the condition, for up to msecs; the last one taken.
    QImage waitForScreen(const std::function<bool(const QImage &)> &condition, int msecs = 15000);
    QString clipboard();

    // Types the keys as key() does and counts the keyboard maps the server announces to
    // its clients within msecs after; each new map makes the window manager take its key
    // bindings again.
    int keymapChangesWhenTyping(const QString &keys, int msecs = 1000);

    // Runs a helper tool on this display; its standard output.
    QString run(const QString &tool, const QStringList &arguments, int *exitCode = nullptr, int msecs = 20000);

private:
    std::unique_ptr<QProcess> xvfb_, wm_, program_;
    QString display_, error_;
};

using wordtable::WordRow;
// Every row of a word table, in stored order.
QList<WordRow> wordRows(const QString &database);
// How long a PCM WAV file plays, from its header; 0 when it is no such file.
double wavSeconds(const QString &path);
// The share of a region's pixels that differ from the colour at its top-left corner.
double busyShare(const QImage &shot, const QRect &region);
// Whether a region of two screenshots differs.
bool regionChanged(const QImage &before, const QImage &after, const QRect &region);

// The window's design values on the screen: the program scales every place and size by
// its window font's text height over the design's 13 pixels.
double designScale();
QPoint designPoint(const QRect &window, int left, int top);
QRect designRegion(const QRect &window, int left, int top, int width, int height);
// The picture panel of a window, a few pixels in from its edges; the word panel below it
// is taken at its design height.
QRect pictureRegion(const QRect &window);

// The program on a copy of the sample lesson, with the settings file given, its window
// maximised and focused. Where anything failed, window is empty and failure says why.
class PrimerRun
{
public:
    explicit PrimerRun(const QByteArray &settings = {});

    QString file(const QString &relative) const;
    QString settingsFile() const { return file(QStringLiteral("TAVUK.INI")); }
    // The word on show, as the word field holds it (copied through the clipboard).
    QString word();
    WordRow rowShown();
    // Waits until a word's sound, or a cue file, has had time to play to its end.
    void waitForSound(const QString &aani);
    void waitForCue(const QString &fileName);

    QRect pictureRegion() const { return ::pictureRegion(area); }
    QRect upperButtonRegion() const;

    QTemporaryDir lesson;
    XSession x;
    QString window, failure;
    QRect area;
};

// Where the set-up made the sample lesson, or empty when it has not been made.
QString sampleLessonFolder();
// Copies a lesson folder into a new one, so that a test's settings file stays its own.
bool copyFolder(const QString &from, const QString &to);
