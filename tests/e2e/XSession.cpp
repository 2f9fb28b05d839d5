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
#include <QtEndian>
#include <QtTest>
#include <unistd.h>
// Last: Xlib defines names that Qt uses.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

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

XSession::XSession()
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
                                         QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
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
    display_ = QStringLiteral(":") + QString::fromLatin1(number);

    // The window manager owns the screen once it answers for it. On a loaded machine
    // openbox now and then fails to open the display it is given and ends; it is started
    // again then, as a session without it would take no alt+F4.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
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
    if (Display *x = XOpenDisplay(display_.toLatin1().constData())) {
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
}

XSession::~XSession()
{
    for (auto *p : {program_.get(), wm_.get(), xvfb_.get()}) {
        if (p && p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished(2000);
            }
        }
    }
}

bool XSession::start(const QString &program, const QString &folder, const QStringList &arguments,
                     const QStringList &environment)
{
    program_ = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    for (const QString &variable : environment)
        env.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    program_->setProcessEnvironment(env);
    program_->setWorkingDirectory(folder);
    program_->start(program, arguments);
    return program_->waitForStarted(10000);
}

int XSession::waitForExit(int msecs)
{
    if (!program_ || !program_->waitForFinished(msecs))
        return -1;
    return program_->exitStatus() == QProcess::NormalExit ? program_->exitCode() : -1;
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
    QDeadlineTimer deadline(msecs);
    while (!deadline.hasExpired()) {
        const QString ids = run(QStringLiteral("xdotool"),
                                {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                 QStringLiteral("^") + QRegularExpression::escape(name) + QStringLiteral("$")});
        if (!ids.isEmpty())
            return ids.split(u'\n').first();
        if (program_ && program_->state() == QProcess::NotRunning)
            return QString();
        QThread::msleep(100);
    }
    return QString();
}

QRect XSession::geometry(const QString &window)
{
    // xwininfo gives the client area's place on the screen; xdotool adds the frame twice.
    const QString out = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    QRect r;
    for (const QString &line : out.split(u'\n')) {
        const auto parts = line.trimmed().split(u':');
        if (parts.size() != 2)
            continue;
        const int v = parts[1].trimmed().toInt();
        if (parts[0] == u"Absolute upper-left X") r.moveLeft(v);
        else if (parts[0] == u"Absolute upper-left Y") r.moveTop(v);
        else if (parts[0] == u"Width") r.setWidth(v);
        else if (parts[0] == u"Height") r.setHeight(v);
    }
    return r;
}

bool XSession::activate(const QString &window)
{
    // Keys typed before the window has the input focus would go elsewhere.
    const auto focused = [&] {
        return run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus"), QStringLiteral("-f")}) == window ||
               run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}) == window;
    };
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), window});
        QThread::msleep(150);
        // A busy window manager can let the request pass; the focus is then given directly.
        if (!focused()) {
            run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), window});
            QThread::msleep(150);
        }
        if (focused()) {
            QThread::msleep(300);
            return true;
        }
    }
    return false;
}

bool XSession::key(const QString &keys)
{
    int code = 1;
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50"), keys}, &code);
    QThread::msleep(150);
    return code == 0;
}

bool XSession::click(int x, int y, int button)
{
    int code = 1;
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(x), QString::number(y),
                                    QStringLiteral("click"), QString::number(button)},
        &code);
    QThread::msleep(150);
    return code == 0;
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

QImage XSession::screenshot(const QString &savePath)
{
    const QString path = savePath.isEmpty() ? QDir::temp().filePath(QStringLiteral("tavukki-e2e-%1.png").arg(::getpid()))
                                            : savePath;
    int code = 1;
    run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path}, &code);
    QImage image(path);
    if (savePath.isEmpty())
        QFile::remove(path);
    return image;
}

QImage XSession::waitForScreen(const std::function<bool(const QImage &)> &condition, int msecs)
{
    QDeadlineTimer deadline(msecs);
    QImage shot = screenshot();
    while ((shot.isNull() || !condition(shot)) && !deadline.hasExpired()) {
        QTest::qWait(100);
        shot = screenshot();
    }
    return shot;
}

QString XSession::clipboard()
{
    return run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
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

double wavSeconds(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 44 || !bytes.startsWith("RIFF"))
        return 0;
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    const quint32 byteRate = u32(28);
    for (qsizetype at = 12; at + 8 <= bytes.size(); at += 8 + qsizetype(u32(at + 4)) + (u32(at + 4) & 1)) {
        if (bytes.mid(at, 4) == "data")
            return byteRate ? double(u32(at + 4)) / byteRate : 0;
    }
    return 0;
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

PrimerRun::PrimerRun(const QByteArray &settings)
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
    if (!x.ok() || !x.start(QStringLiteral(TAVUKKI_BINARY), lesson.path())) {
        failure = x.ok() ? QStringLiteral("the program did not start") : x.error();
        return;
    }
    window = x.waitForWindow(QStringLiteral("Win Tavukki"));
    if (window.isEmpty()) {
        failure = QStringLiteral("no window: ") + QString::fromLocal8Bit(x.program().readAllStandardError());
        return;
    }
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && x.geometry(window).width() < x.screenSize().width() - 10)
        QThread::msleep(100);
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
    x.click(area.right() - 30, area.bottom() - 30);
    x.key(QStringLiteral("ctrl+a"));
    x.key(QStringLiteral("ctrl+c"));
    return x.clipboard();
}

WordRow PrimerRun::rowShown()
{
    const QString shown = word();
    for (const WordRow &row : wordRows(file(QStringLiteral("tavuk.sqlite"))))
        if (row.sana.toUpper() == shown)
            return row;
    return {};
}

void PrimerRun::waitForSound(const QString &aani)
{
    waitForCue(QStringLiteral("wav/") + aani + QStringLiteral(".wav"));
}

void PrimerRun::waitForCue(const QString &fileName)
{
    QTest::qWait(int(wavSeconds(file(fileName)) * 1000) + 1500);
}

QRect PrimerRun::upperButtonRegion() const
{
    // Inside ButtonIsona, clear of its frame: the letter it shows.
    return designRegion(area, 20, 190, 140, 160);
}
