// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A real X session for end-to-end tests: Xvfb with the openbox window manager, the real
// program started in a folder of its own, and xdotool to type and click as a person would.
// The harness waits on what the program shows: the screen (read from the X server, with
// its damage reports saying when it changed), and the log on its standard error of what
// its players play and what its data fields show.
#pragma once

#include "SoundServer.h"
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

struct _XDisplay;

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
    // A screen of the size given, 1280 x 800 unless told.
    explicit XSession(QSize screen = {1280, 800});
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    bool ok() const { return !display_.isEmpty(); }
    // A PulseAudio server of this session's own, with one sink, for the programs
    // started after; whether it answered. Without it a program finds whatever sound the
    // machine has, often none.
    bool startSoundServer();
    // That server, to record what its sink plays; null before it started.
    SoundServer *soundServer() { return sound_.get(); }
    QString error() const { return error_; }
    QString display() const { return display_; }
    QSize screenSize() const { return screen_; }

    // Starts the program in the folder, with the arguments and any "NAME=value" added to
    // the environment; it runs until closed or the session ends.
    bool start(const QString &program, const QString &folder, const QStringList &arguments = {},
               const QStringList &environment = {});
    QProcess &program() { return *program_; }
    // Everything the program has written to its standard error so far. The harness reads the
    // error channel for the players' reports, so a test reads it here, not from the process.
    QString errors();
    // Takes in what the program has written to its standard error since, without waiting.
    void drain() { readErrors(0); }
    // Waits for the program to end; its exit code, or -1 on a time-out or a crash.
    int waitForExit(int msecs = 30000);

    // The id of the first window whose name matches exactly, waiting up to msecs. Only
    // windows that the window manager manages count: a video's surface is a window of its
    // own inside the program's, and Qt names it after the program too.
    QString waitForWindow(const QString &name, int msecs = 30000);
    // The shown windows of that name which the window manager manages (boxes, dialogs).
    QStringList managedWindows(const QString &name);
    // Whether a window is one the window manager manages (it has WM_STATE), not a popup
    // or a window inside another.
    bool isManaged(const QString &window);
    QRect geometry(const QString &window);
    bool activate(const QString &window);

    // Closes the window through the window manager (alt+F4), as a person would; whether it
    // went from the screen, or a box of the name given showed in its place.
    bool close(const QString &window, const QString &boxShown = QString());
    // xdotool's names: "k", "space", "Return", "alt+F4", "adiaeresis". Each returns once
    // the input is sent; what it causes is waited for by what shows.
    bool key(const QString &keys);
    bool click(int x, int y, int button = 1);
    QImage screenshot(const QString &savePath = QString());
    // Takes a screenshot each time the screen has changed until one meets the condition,
    // for up to msecs; the last one taken.
    QImage waitForScreen(const std::function<bool(const QImage &)> &condition, int msecs = 15000);
    // The clipboard's text (through xclip), for what the program copies on request.
    QString clipboard();
    // Waits up to msecs until no window of the name is shown; whether none is.
    bool waitForNoWindow(const QString &name, int msecs = 10000);

    // The text a data field of the program shows now, as it last logged it.
    QString shownText(const QString &control);

    // A play of a media file as the program's player reports it: "plays", "ends" or
    // "cannot open", the file as the data names it ("wav\kala.wav"), and for an end how.
    struct PlayerReport
    {
        QString what, file, how;
        bool isEmpty() const { return what.isEmpty(); }
    };
    // The player's next report after those already taken, waiting up to msecs for it; an
    // empty report when none came.
    PlayerReport nextReport(const QString &player, int msecs = 30000);

    // Types the keys as key() does and counts the keyboard maps the server announces to
    // its clients within msecs after; each new map makes the window manager take its key
    // bindings again.
    int keymapChangesWhenTyping(const QString &keys, int msecs = 1000);

    // Runs a helper tool on this display; its standard output.
    QString run(const QString &tool, const QStringList &arguments, int *exitCode = nullptr, int msecs = 20000);

private:
    void readErrors(int msecs);
    QImage grab();

    QSize screen_;
    std::unique_ptr<QProcess> xvfb_, wm_, program_;
    std::unique_ptr<SoundServer> sound_;
    QString display_, error_;
    _XDisplay *xlib_ = nullptr;
    unsigned long damage_ = 0;
    int damageEvent_ = -1;
    QByteArray errors_;
    qsizetype reportsTaken_ = 0;
};

using wordtable::WordRow;
// Every row of a word table, in stored order.
QList<WordRow> wordRows(const QString &database);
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
    // The program's environment adds the "NAME=value" given (a language, say).
    explicit PrimerRun(const QByteArray &settings = {}, const QStringList &environment = {});
    // The program (the build's, unless another is named) on a lesson that makeLesson writes
    // into the empty folder given (it says what failed, or nothing), with a sound server of
    // the session's own, on a screen of the size given.
    explicit PrimerRun(const std::function<QString(const QString &folder)> &makeLesson, const QString &program = {},
                       const QStringList &environment = {}, QSize screen = {1280, 800});

    QString file(const QString &relative) const;
    QString settingsFile() const { return file(QStringLiteral("TAVUK.INI")); }
    // The word the word field shows.
    QString word();
    WordRow rowShown();

    // The sound player's reports (MediaPlayerWav), taken in order. nextSound takes them up
    // to the next play started or file that failed to open, and gives its file as the
    // lesson names it ("wav/kala.wav", "Kysymys.wav"), or empty when none came within the
    // time. soundEnded takes them up to the end of that play (at once when it did not
    // open); whether it came. A key the player would ignore is sent only after the end.
    QString nextSound(int msecs = 30000);
    bool soundEnded(int msecs = 30000);
    // Takes the reports until the word's sound, or a cue file, has played to its end.
    bool waitForSound(const QString &aani);
    bool waitForCue(const QString &fileName);

    QRect pictureRegion() const { return ::pictureRegion(area); }
    QRect upperButtonRegion() const;

    QTemporaryDir lesson;
    XSession x;
    QString window, failure;
    QRect area;

private:
    void startProgram(const QString &program, const QStringList &environment = {});

    XSession::PlayerReport lastSound_;
};

// Where the set-up made the sample lesson, or empty when it has not been made.
QString sampleLessonFolder();
// Copies a lesson folder into a new one, so that a test's settings file stays its own.
bool copyFolder(const QString &from, const QString &to);
