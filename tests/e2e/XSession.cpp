// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The X session of the end-to-end tests; see XSession.h.
#include "XSession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>
#include <poll.h>
#include <unistd.h>
// Last: Xlib defines names that Qt uses.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

namespace {

// Waits until the condition holds, looking again at each event that reaches the
// connection (the caller has asked for those that can change it) and at least every
// `again` milliseconds, for things no event announces.
bool waitUntil(Display *x, const std::function<bool()> &condition, QDeadlineTimer deadline, int again = 100,
               const std::function<void(const XEvent &)> &seen = {})
{
    for (;;) {
        while (x && XPending(x)) {
            XEvent event;
            XNextEvent(x, &event);
            if (seen)
                seen(event);
        }
        if (condition())
            return true;
        if (deadline.hasExpired())
            return false;
        const int wait = int(qMin<qint64>(again, deadline.remainingTime()));
        if (x) {
            pollfd fd{ConnectionNumber(x), POLLIN, 0};
            ::poll(&fd, 1, wait);
        } else {
            ::poll(nullptr, 0, wait);
        }
    }
}

Window windowProperty(Display *x, Window window, const char *name)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    Window value = None;
    if (XGetWindowProperty(x, window, XInternAtom(x, name, False), 0, 1, False, XA_WINDOW, &type, &format, &items,
                           &after, &data) == Success &&
        data && items == 1 && format == 32)
        value = *reinterpret_cast<Window *>(data);
    if (data)
        XFree(data);
    return value;
}

QString lessonName(QString file)
{
    file.replace(u'\\', u'/');
    while (file.startsWith(QStringLiteral("./")))
        file.remove(0, 2);
    return file;
}

// The keyboard maps the server has announced to this client since it last looked.
int keymapChanges(Display *x, int xkbEvent)
{
    int changes = 0;
    XSync(x, False);
    while (XPending(x)) {
        XEvent event;
        XNextEvent(x, &event);
        if (event.type == MappingNotify) {
            ++changes;
        } else if (event.type == xkbEvent) {
            const int kind = reinterpret_cast<XkbAnyEvent &>(event).xkb_type;
            changes += kind == XkbNewKeyboardNotify || kind == XkbMapNotify;
        }
    }
    return changes;
}

} // namespace

XSession::XSession(QSize screen) : screen_(screen)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        error_ = QStringLiteral("no pipe");
        return;
    }
    xvfb_ = std::make_unique<QProcess>();
    // Xvfb writes the display number it chose to the descriptor, so parallel runs never clash.
    xvfb_->setChildProcessModifier([fd = fds[1], rd = fds[0]] {
        ::close(rd);
        ::dup2(fd, 3);
    });
    xvfb_->start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("3"), QStringLiteral("-screen"),
                                         QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()), QStringLiteral("-nolisten"),
                                         QStringLiteral("tcp")});
    ::close(fds[1]);
    if (!xvfb_->waitForStarted(10000)) {
        ::close(fds[0]);
        error_ = QStringLiteral("Xvfb did not start: ") + xvfb_->errorString();
        return;
    }
    QByteArray number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        number.append(c);
    ::close(fds[0]);
    if (number.isEmpty()) {
        error_ = QStringLiteral("Xvfb gave no display");
        return;
    }
    const QString display = QStringLiteral(":") + QString::fromLatin1(number);
    display_ = display;

    // The window manager owns the screen once it answers for it. On a loaded machine
    // openbox now and then fails to open the display it is given and ends; it is started
    // again then, as a session without it would take no alt+F4.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    bool managed = false;
    QByteArray wmErrors;
    for (int attempt = 0; attempt < 3 && !managed; ++attempt) {
        wm_ = std::make_unique<QProcess>();
        wm_->setProcessEnvironment(env);
        wm_->start(QStringLiteral("openbox"), {});
        if (!wm_->waitForStarted(10000))
            continue;
        for (QDeadlineTimer deadline(10000); !managed && !deadline.hasExpired(); QThread::msleep(100)) {
            int code = 1;
            const QString check =
                run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, &code);
            managed = code == 0 && check.contains(u"window id");
            if (!managed && (wm_->waitForFinished(0) || wm_->state() == QProcess::NotRunning))
                break;
        }
        if (!managed) {
            wm_->kill();
            wm_->waitForFinished(2000);
            wmErrors += wm_->readAllStandardError();
        }
    }
    if (!managed) {
        error_ = QStringLiteral("openbox did not take the screen: ") + QString::fromLocal8Bit(wmErrors);
        display_.clear();
        return;
    }
    // openbox names itself on the root window before it handles the requests to show a
    // window; a window shown before then can stay unmapped. One window of our own, seen
    // mapped, shows that it has begun, and that it has handled every event before.
    if (Display *x = XOpenDisplay(display.toLatin1().constData())) {
        const auto probeShown = [x] {
            const Window probe = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 8, 8, 0, 0, 0);
            XMapWindow(x, probe);
            XFlush(x);
            bool shown = false;
            for (QDeadlineTimer deadline(10000); !shown && !deadline.hasExpired(); QThread::msleep(20)) {
                XWindowAttributes attributes{};
                shown = XGetWindowAttributes(x, probe, &attributes) && attributes.map_state == IsViewable;
            }
            XDestroyWindow(x, probe);
            XSync(x, False);
            return shown;
        };
        probeShown();
        // The first key typed through XTEST makes the server give the core keyboard the map
        // of XTEST's own device, a new keyboard map to every client: openbox then lets go of
        // its key bindings and takes them back one by one, and an alt+F4 typed meanwhile
        // reaches the program instead. Shift is typed here until a press brings no new map,
        // then a second probe waits until openbox has dealt with the last one.
        int xkbEvent = 0, xkbError = 0, major = XkbMajorVersion, minor = XkbMinorVersion, opcode = 0;
        const KeyCode shift = XKeysymToKeycode(x, XK_Shift_L);
        if (shift && XkbQueryExtension(x, &opcode, &xkbEvent, &xkbError, &major, &minor)) {
            const unsigned long wanted = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
            XkbSelectEvents(x, XkbUseCoreKbd, wanted, wanted);
            for (int tries = 0; tries < 10; ++tries) {
                XTestFakeKeyEvent(x, shift, True, CurrentTime);
                XTestFakeKeyEvent(x, shift, False, CurrentTime);
                XSync(x, False);
                QThread::msleep(50);
                if (keymapChanges(x, xkbEvent) == 0)
                    break;
            }
            probeShown();
        }
        XCloseDisplay(x);
    }

    xlib_ = XOpenDisplay(display.toLatin1().constData());
    if (!xlib_) {
        error_ = QStringLiteral("no connection to Xvfb");
        display_.clear();
        return;
    }
    // A window that went while it was looked at is no reason to end the test process.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    const Window root = DefaultRootWindow(xlib_);
    XSelectInput(xlib_, root, PropertyChangeMask | SubstructureNotifyMask);

    // What is drawn anywhere on the screen damages the root window, and says when to look again.
    int errorBase = 0;
    if (XDamageQueryExtension(xlib_, &damageEvent_, &errorBase))
        damage_ = XDamageCreate(xlib_, root, XDamageReportNonEmpty);
    else
        damageEvent_ = -1;
    XFlush(xlib_);
}

XSession::~XSession()
{
    const auto stop = [](QProcess *p) {
        if (p && p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished(2000);
            }
        }
    };
    for (auto *p : {program_.get(), wm_.get()})
        stop(p);
    sound_.reset();
    // The connection goes before the server, whose end would otherwise end the test.
    if (xlib_)
        XCloseDisplay(xlib_);
    stop(xvfb_.get());
}

bool XSession::startSoundServer()
{
    sound_ = std::make_unique<SoundServer>();
    const QString why = sound_->start();
    if (!why.isEmpty()) {
        qWarning().noquote() << why;
        return false;
    }
    return true;
}

bool XSession::start(const QString &program, const QString &folder, const QStringList &arguments,
                     const QStringList &environment)
{
    program_ = std::make_unique<QProcess>();
    errors_.clear();
    reportsTaken_ = 0;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // The program speaks the user's language; its texts are read in English unless a test
    // gives a language of its own.
    for (const char *variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        env.remove(QString::fromLatin1(variable));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // The players' reports of each play and of the files they cannot open, and the text
    // each data field shows.
    QString rules = env.value(QStringLiteral("QT_LOGGING_RULES"));
    if (!rules.isEmpty())
        rules += u';';
    env.insert(QStringLiteral("QT_LOGGING_RULES"), rules + QStringLiteral("tavukki.media.info=true;tavukki.media.warning=true;tavukki.data.info=true"));
    if (sound_)
        env.insert(QStringLiteral("PULSE_SERVER"), sound_->server());
    for (const QString &variable : environment)
        env.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    program_->setProcessEnvironment(env);
    program_->setWorkingDirectory(folder);
    program_->setReadChannel(QProcess::StandardError);
    program_->start(program, arguments);
    return program_->waitForStarted(30000);
}

int XSession::waitForExit(int msecs)
{
    if (!program_ || !program_->waitForFinished(msecs))
        return -1;
    return program_->exitStatus() == QProcess::NormalExit ? program_->exitCode() : -1;
}

void XSession::readErrors(int msecs)
{
    if (!program_)
        return;
    // What the process has taken from the pipe, then what the pipe holds or brings within msecs.
    errors_ += program_->readAllStandardError();
    if (program_->state() == QProcess::Running && program_->waitForReadyRead(msecs))
        errors_ += program_->readAllStandardError();
}

QString XSession::errors()
{
    readErrors(0);
    return QString::fromLocal8Bit(errors_);
}

XSession::PlayerReport XSession::nextReport(const QString &player, int msecs)
{
    const QByteArray prefix = player.toLatin1() + ' ';
    QDeadlineTimer deadline(msecs);
    for (;;) {
        readErrors(0);
        qsizetype end;
        while ((end = errors_.indexOf('\n', reportsTaken_)) >= 0) {
            const QString line = QString::fromLocal8Bit(errors_.mid(reportsTaken_, end - reportsTaken_)).trimmed();
            reportsTaken_ = end + 1;
            const qsizetype at = line.indexOf(QString::fromLatin1(prefix));
            if (at < 0)
                continue;
            const QString rest = line.mid(at + prefix.size());
            PlayerReport report;
            if (rest.startsWith(QStringLiteral("plays "))) {
                report = {QStringLiteral("plays"), rest.mid(6), {}};
            } else if (rest.startsWith(QStringLiteral("ends "))) {
                const QString played = rest.mid(5);
                const qsizetype space = played.lastIndexOf(u' ');
                report = {QStringLiteral("ends"), played.left(space), played.mid(space + 1)};
            } else if (rest.startsWith(QStringLiteral("cannot open "))) {
                const QString file = rest.mid(12);
                report = {QStringLiteral("cannot open"), file.left(file.indexOf(QStringLiteral(" - "))), {}};
            } else {
                continue;
            }
            return report;
        }
        if (deadline.hasExpired() || !program_ || program_->state() != QProcess::Running)
            return {};
        readErrors(int(qMax<qint64>(1, deadline.remainingTime())));
    }
}

QString XSession::run(const QString &tool, const QStringList &arguments, int *exitCode, int msecs)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    p.setProcessEnvironment(env);
    p.start(tool, arguments);
    const bool finished = p.waitForStarted(5000) && p.waitForFinished(msecs);
    if (!finished)
        p.kill();
    if (exitCode)
        *exitCode = finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString XSession::waitForWindow(const QString &name, int msecs)
{
    QString found;
    // A new window shows as a window manager's frame on the root, which wakes the search.
    waitUntil(
        xlib_,
        [&] {
            const QStringList ids = managedWindows(name);
            if (!ids.isEmpty())
                found = ids.first();
            return !found.isEmpty() || (program_ && program_->state() == QProcess::NotRunning);
        },
        QDeadlineTimer(msecs), 250);
    return found;
}

bool XSession::waitForNoWindow(const QString &name, int msecs)
{
    return waitUntil(
        xlib_,
        [&] {
            return managedWindows(name).isEmpty();
        },
        QDeadlineTimer(msecs), 250);
}

QStringList XSession::managedWindows(const QString &name)
{
    QStringList ids = run(QStringLiteral("xdotool"),
                          {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                           QStringLiteral("^") + QRegularExpression::escape(name) + QStringLiteral("$")})
                          .split(u'\n', Qt::SkipEmptyParts);
    ids.removeIf([this](const QString &id) { return !isManaged(id); });
    return ids;
}

bool XSession::isManaged(const QString &window)
{
    return run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_STATE")})
        .startsWith(QStringLiteral("WM_STATE(WM_STATE)"));
}

QRect XSession::geometry(const QString &window)
{
    // The client area's place on the screen.
    XWindowAttributes attributes{};
    const Window id = window.toULong();
    if (!xlib_ || !id || !XGetWindowAttributes(xlib_, id, &attributes))
        return {};
    int left = 0, top = 0;
    Window child = None;
    XTranslateCoordinates(xlib_, id, DefaultRootWindow(xlib_), 0, 0, &left, &top, &child);
    return QRect(left, top, attributes.width, attributes.height);
}

bool XSession::activate(const QString &window)
{
    // Keys typed before the window has the input focus would go elsewhere. Its focus and
    // activity change announce themselves (FocusIn on it, _NET_ACTIVE_WINDOW on the root).
    const Window id = window.toULong();
    const Window root = DefaultRootWindow(xlib_);
    XSelectInput(xlib_, id, FocusChangeMask | StructureNotifyMask);
    const auto focused = [&] {
        Window focus = None;
        int revert = 0;
        XGetInputFocus(xlib_, &focus, &revert);
        return focus == id || windowProperty(xlib_, root, "_NET_ACTIVE_WINDOW") == id;
    };
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (focused())
            return true;
        run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), window});
        if (waitUntil(xlib_, focused, QDeadlineTimer(qMin<qint64>(1000, deadline.remainingTime()))))
            return true;
        // A busy window manager can let the request pass; the focus is then given directly.
        run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), window});
        if (waitUntil(xlib_, focused, QDeadlineTimer(qMin<qint64>(1000, deadline.remainingTime()))))
            return true;
    }
    return false;
}

bool XSession::close(const QString &window, const QString &boxShown)
{
    const Window id = window.toULong();
    const auto gone = [&] {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(xlib_, id, &attributes) || attributes.map_state != IsViewable)
            return true;
        return !boxShown.isEmpty() && !waitForWindow(boxShown, 0).isEmpty();
    };
    for (int attempt = 1; attempt <= 3; ++attempt) {
        if (!activate(window) || !key(QStringLiteral("alt+F4")))
            return gone();
        // The window manager acts on the key once it reaches it; now and then the first one
        // after a window took the focus is lost on the way, and is sent again.
        if (waitUntil(xlib_, gone, QDeadlineTimer(10000))) {
            if (attempt > 1)
                qInfo("the window closed at the close key's attempt %d", attempt);
            return true;
        }
    }
    return gone();
}

bool XSession::key(const QString &keys)
{
    int code = 1;
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50"), keys}, &code);
    return code == 0;
}

bool XSession::click(int x, int y, int button)
{
    int code = 1;
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(x), QString::number(y),
                                    QStringLiteral("click"), QString::number(button)},
        &code);
    return code == 0;
}

QImage XSession::grab()
{
    if (!xlib_)
        return {};
    const QSize size = screenSize();
    XImage *image = XGetImage(xlib_, DefaultRootWindow(xlib_), 0, 0, unsigned(size.width()), unsigned(size.height()),
                              AllPlanes, ZPixmap);
    if (!image)
        return {};
    QImage shot;
    if (image->bits_per_pixel == 32)
        shot = QImage(reinterpret_cast<const uchar *>(image->data), image->width, image->height, image->bytes_per_line,
                      QImage::Format_RGB32)
                   .copy();
    XDestroyImage(image);
    return shot;
}

int XSession::keymapChangesWhenTyping(const QString &keys, int msecs)
{
    Display *x = XOpenDisplay(display_.toLatin1().constData());
    int xkbEvent = 0, xkbError = 0, major = XkbMajorVersion, minor = XkbMinorVersion, opcode = 0;
    if (!x || !XkbQueryExtension(x, &opcode, &xkbEvent, &xkbError, &major, &minor)) {
        if (x)
            XCloseDisplay(x);
        return -1;
    }
    const unsigned long wanted = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
    XkbSelectEvents(x, XkbUseCoreKbd, wanted, wanted);
    XSync(x, False);
    int changes = key(keys) ? 0 : -1;
    for (QDeadlineTimer deadline(msecs); changes >= 0 && !deadline.hasExpired(); QThread::msleep(20))
        changes += keymapChanges(x, xkbEvent);
    XCloseDisplay(x);
    return changes;
}

QString XSession::clipboard()
{
    return run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
}

QImage XSession::screenshot(const QString &savePath)
{
    const QImage shot = grab();
    if (!savePath.isEmpty())
        shot.save(savePath);
    return shot;
}

QImage XSession::waitForScreen(const std::function<bool(const QImage &)> &condition, int msecs)
{
    QImage shot;
    bool damaged = true;
    QElapsedTimer sinceShot;
    sinceShot.start();
    waitUntil(
        xlib_,
        [&] {
            // Only a screen drawn on since the last look is looked at again, and now and then
            // one that no damage report announced.
            if (!damaged && damage_ && sinceShot.elapsed() < 900)
                return false;
            damaged = false;
            sinceShot.restart();
            if (damage_) {
                XDamageSubtract(xlib_, damage_, None, None);
                XFlush(xlib_);
            }
            shot = grab();
            return !shot.isNull() && condition(shot);
        },
        QDeadlineTimer(msecs), damage_ ? 1000 : 100,
        [&](const XEvent &event) { damaged = damaged || event.type == damageEvent_ + XDamageNotify; });
    return shot;
}

QString XSession::shownText(const QString &control)
{
    readErrors(0);
    const QByteArray mark = control.toLatin1() + " shows";
    const qsizetype at = errors_.lastIndexOf(mark);
    if (at < 0)
        return {};
    const qsizetype end = errors_.indexOf('\n', at);
    if (end < 0)
        return {};
    return QString::fromLocal8Bit(errors_.mid(at + mark.size(), end - at - mark.size())).trimmed();
}

QString sampleLessonFolder()
{
    const QString folder = QStringLiteral(TAVUKKI_SAMPLE_LESSON);
    return QFileInfo::exists(QDir(folder).filePath(QStringLiteral("tavuk.sqlite"))) ? folder : QString();
}

bool copyFolder(const QString &from, const QString &to)
{
    QDir source(from);
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(to).filePath(source.relativeFilePath(file));
        if (QFileInfo(file).fileName().compare(QStringLiteral("TAVUK.INI"), Qt::CaseInsensitive) == 0)
            continue;
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}

QList<WordRow> wordRows(const QString &database)
{
    return wordfile::rows(database);
}

double busyShare(const QImage &shot, const QRect &region)
{
    const QRgb background = shot.pixel(region.topLeft());
    int differ = 0, all = 0;
    for (int y = region.top(); y <= region.bottom(); y += 3)
        for (int x = region.left(); x <= region.right(); x += 3, ++all)
            differ += shot.pixel(x, y) != background;
    return all ? double(differ) / all : 0;
}

bool regionChanged(const QImage &before, const QImage &after, const QRect &region)
{
    return before.copy(region) != after.copy(region);
}

double designScale()
{
    // The window font as the program gets it on this desktop: its small sans serif at 11
    // pixels, whose text height is 13 at the design's density.
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(11);
    const int height = QFontMetrics(font).height();
    return height == 13 ? 1.0 : height / 13.0;
}

QPoint designPoint(const QRect &window, int left, int top)
{
    const double scale = designScale();
    return window.topLeft() + QPoint(qRound(left * scale), qRound(top * scale));
}

QRect designRegion(const QRect &window, int left, int top, int width, int height)
{
    const double scale = designScale();
    return QRect(designPoint(window, left, top), QSize(qRound(width * scale), qRound(height * scale)));
}

QRect pictureRegion(const QRect &window)
{
    const QPoint panel = designPoint(window, 342, 0) - window.topLeft();
    const int wordPanel = designPoint(window, 0, 225).y() - window.top();
    return QRect(window.left() + panel.x() + 4, window.top() + 4, window.width() - panel.x() - 8,
                 window.height() - wordPanel - 8);
}

PrimerRun::PrimerRun(const QByteArray &settings, const QStringList &environment)
{
    const QString sample = sampleLessonFolder();
    if (sample.isEmpty()) {
        failure = QStringLiteral("no sample lesson: run the set-up first (scripts/setup.sh)");
        return;
    }
    if (!copyFolder(sample, lesson.path())) {
        failure = QStringLiteral("could not copy the sample lesson");
        return;
    }
    if (!settings.isEmpty()) {
        QFile ini(settingsFile());
        if (!ini.open(QIODevice::WriteOnly) || ini.write(settings) != settings.size()) {
            failure = QStringLiteral("could not write the settings file");
            return;
        }
    }
    startProgram(QStringLiteral(TAVUKKI_BINARY), environment);
}

PrimerRun::PrimerRun(const std::function<QString(const QString &folder)> &makeLesson, const QString &program,
                     const QStringList &environment, QSize screen)
    : x(screen)
{
    failure = makeLesson(lesson.path());
    if (!failure.isEmpty())
        return;
    if (x.ok() && !x.startSoundServer()) {
        failure = QStringLiteral("the sound server did not start");
        return;
    }
    startProgram(program.isEmpty() ? QStringLiteral(TAVUKKI_BINARY) : program, environment);
}

void PrimerRun::startProgram(const QString &program, const QStringList &environment)
{
    if (!x.ok() || !x.start(program, lesson.path(), {}, environment)) {
        failure = x.ok() ? QStringLiteral("the program did not start") : x.error();
        return;
    }
    window = x.waitForWindow(QStringLiteral("Win Tavukki"));
    if (window.isEmpty()) {
        failure = QStringLiteral("no window: ") + x.errors();
        return;
    }
    // Maximised once the window manager has made it as wide as the screen.
    x.waitForScreen([&](const QImage &) { return x.geometry(window).width() >= x.screenSize().width() - 10; }, 10000);
    area = x.geometry(window);
    if (!x.activate(window)) {
        failure = QStringLiteral("the window did not take the focus");
        window.clear();
    }
}

QString PrimerRun::file(const QString &relative) const
{
    return QDir(lesson.path()).filePath(relative);
}

QString PrimerRun::word()
{
    return x.shownText(QStringLiteral("DBEditSana"));
}

WordRow PrimerRun::rowShown()
{
    // The window shows before it presents its first row, which a slow machine (the
    // sanitizer build under load) presents a few seconds later.
    const QList<WordRow> rows = wordRows(file(QStringLiteral("tavuk.sqlite")));
    const QDeadlineTimer deadline(15000);
    for (;;) {
        const QString shown = word();
        for (const WordRow &row : rows)
            if (row.sana.toUpper() == shown)
                return row;
        if (deadline.hasExpired())
            return {};
        QThread::msleep(50);
    }
}

QString PrimerRun::nextSound(int msecs)
{
    QDeadlineTimer deadline(msecs);
    for (;;) {
        const XSession::PlayerReport report = x.nextReport(QStringLiteral("MediaPlayerWav"), int(deadline.remainingTime()));
        if (report.isEmpty()) {
            lastSound_ = {};
            return {};
        }
        if (report.what != u"ends") {
            lastSound_ = report;
            return lessonName(report.file);
        }
    }
}

bool PrimerRun::soundEnded(int msecs)
{
    if (lastSound_.what == u"cannot open")
        return true;
    if (lastSound_.isEmpty())
        return false;
    QDeadlineTimer deadline(msecs);
    for (;;) {
        const XSession::PlayerReport report = x.nextReport(QStringLiteral("MediaPlayerWav"), int(deadline.remainingTime()));
        if (report.isEmpty())
            return false;
        if (report.what == u"ends") {
            lastSound_ = report;
            return true;
        }
    }
}

bool PrimerRun::waitForSound(const QString &aani)
{
    return waitForCue(QStringLiteral("wav/") + aani + QStringLiteral(".wav"));
}

bool PrimerRun::waitForCue(const QString &fileName)
{
    QDeadlineTimer deadline(30000);
    for (;;) {
        const QString played = nextSound(int(deadline.remainingTime()));
        if (played.isEmpty())
            return false;
        if (played.compare(fileName, Qt::CaseInsensitive) == 0)
            return lastSound_.what == u"plays" && soundEnded(int(deadline.remainingTime()));
    }
}

QRect PrimerRun::upperButtonRegion() const
{
    // Inside ButtonIsona, clear of its frame: the letter it shows.
    return designRegion(area, 20, 190, 140, 160);
}
