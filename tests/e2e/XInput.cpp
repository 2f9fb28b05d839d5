// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// XTEST input and the ping probe; see XInput.h.
#include "XInput.h"

#include <QHash>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

// When the display cannot be opened the object keeps a null connection, so ok() must be checked
// before any call that sends input or a ping.
XInput::XInput(const QString &display, const QString &window)
{
    display_ = XOpenDisplay(display.toLatin1().constData());
    if (!display_)
        return;
    // A window that has gone (the program ended) must fail the test with what the program
    // said, not end the test process in Xlib's default handler.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    window_ = window.toULong();
    root_ = DefaultRootWindow(display_);
    // The answer to a ping goes to the root window, to those who listen for its children.
    XSelectInput(display_, root_, SubstructureNotifyMask | StructureNotifyMask);

    int min = 0, max = 0, perCode = 0;
    XDisplayKeycodes(display_, &min, &max);
    KeySym *map = XGetKeyboardMapping(display_, KeyCode(min), max - min + 1, &perCode);
    // A key code counts as free when all its perCode columns hold NoSymbol. With min 8 and perCode
    // 7, code 10 owns entries 14 to 20. If no code is free, or the map could not be read, spare_
    // stays 0 and no key can be borrowed.
    for (int code = max; code >= min && map; --code) {
        bool empty = true;
        for (int i = 0; i < perCode; ++i)
            empty = empty && map[(code - min) * perCode + i] == NoSymbol;
        if (empty) {
            spare_ = code;
            break;
        }
    }
    if (map)
        XFree(map);
}

XInput::~XInput()
{
    if (display_)
        XCloseDisplay(display_);
}

unsigned XInput::keycodeFor(const QString &name)
{
    const KeySym symbol = XStringToKeysym(name.toLatin1().constData());
    if (symbol == NoSymbol)
        return 0;
    // The code is the same for each symbol on a key: "A" gives the code of "a", so a capital needs
    // Shift as the modifier.
    if (const KeyCode code = XKeysymToKeycode(display_, symbol))
        return code;
    // Keys the keymap lacks, as Ä and Ö on a US map, get a free key code once.
    if (const auto found = borrowed_.constFind(name); found != borrowed_.constEnd())
        return *found;
    if (!spare_)
        return 0;
    // The symbol fills both the plain and the shifted column, so a held Shift does not change what
    // the key types.
    KeySym symbols[2] = {symbol, symbol};
    XChangeKeyboardMapping(display_, spare_, 2, symbols, 1);
    XSync(display_, False);
    borrowed_.insert(name, unsigned(spare_));
    return unsigned(spare_--);
}

void XInput::key(const QString &name, const QString &modifier)
{
    const unsigned code = keycodeFor(name);
    const unsigned mod = modifier.isEmpty() ? 0 : keycodeFor(modifier);
    // An unknown key sends nothing. This comes before the modifier's press, which would otherwise
    // stay held down.
    if (!code)
        return;
    if (mod)
        XTestFakeKeyEvent(display_, mod, True, CurrentTime);
    // The last argument of an XTEST call is a delay in milliseconds, and CurrentTime is 0: the
    // events follow one another at once.
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    if (mod)
        XTestFakeKeyEvent(display_, mod, False, CurrentTime);
    XFlush(display_);
}

void XInput::moveTo(QPoint at)
{
    XTestFakeMotionEvent(display_, -1, at.x(), at.y(), CurrentTime);
    XFlush(display_);
}

void XInput::click(QPoint at, int button, int count)
{
    XTestFakeMotionEvent(display_, -1, at.x(), at.y(), CurrentTime);
    for (int i = 0; i < count; ++i) {
        XTestFakeButtonEvent(display_, unsigned(button), True, CurrentTime);
        XTestFakeButtonEvent(display_, unsigned(button), False, CurrentTime);
    }
    XFlush(display_);
}

void XInput::restoreWindow()
{
    // The message goes to the root window with the substructure masks, which is how a window
    // manager receives requests about a client's window.
    const auto ask = [&](const char *message, long a, long b, long c) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window_;
        event.xclient.message_type = XInternAtom(display_, message, False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = a;
        event.xclient.data.l[1] = b;
        event.xclient.data.l[2] = c;
        event.xclient.data.l[3] = 1;
        XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    };
    ask("_NET_WM_STATE", 1, long(XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
        long(XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_HORZ", False)));
    // Source 2 marks the request as a pager's, that is, the user's own wish, which window managers
    // tend to honour more readily than a program's.
    ask("_NET_ACTIVE_WINDOW", 2, CurrentTime, 0);
    XFlush(display_);
}

int XInput::ping(int timeoutMs)
{
    const Atom protocols = XInternAtom(display_, "WM_PROTOCOLS", False);
    const Atom pingAtom = XInternAtom(display_, "_NET_WM_PING", False);
    // Each ping has a new stamp, so a late answer to an earlier one is not taken for this one's.
    const long stamp = long(++stamp_);
    sent_.start();

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(pingAtom);
    event.xclient.data.l[1] = stamp;
    event.xclient.data.l[2] = long(window_);
    XSendEvent(display_, window_, False, NoEventMask, &event);
    XFlush(display_);
    return awaitPing(timeoutMs);
}

// The limit counts from this call but the result from the sending: if ping(1000) gave -1 and the
// answer comes 700 ms into this wait, the result is about 1700.
int XInput::awaitPing(int timeoutMs)
{
    const Atom protocols = XInternAtom(display_, "WM_PROTOCOLS", False);
    const Atom pingAtom = XInternAtom(display_, "_NET_WM_PING", False);
    const long stamp = long(stamp_);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        // Xlib may already hold events it has read from the socket, which poll would not report,
        // so its queue is emptied before sleeping.
        while (XPending(display_)) {
            XEvent reply;
            XNextEvent(display_, &reply);
            if (reply.type == CreateNotify && !reply.xcreatewindow.override_redirect)
                ++newWindows_;
            if (reply.type == ClientMessage && reply.xclient.message_type == protocols &&
                Atom(reply.xclient.data.l[0]) == pingAtom && reply.xclient.data.l[1] == stamp)
                return int(sent_.elapsed());
        }
        if (whileWaiting_)
            whileWaiting_();
        // The sleep ends after 10 ms even without an event, so that whileWaiting_ runs again and
        // the time limit is looked at.
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        ::poll(&fd, 1, 10);
    }
    return -1;
}
