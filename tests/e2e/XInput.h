// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Input and a responsiveness probe for end-to-end tests that drive the window at full
// speed: keys and clicks sent through the XTEST extension on one X connection, with none
// of the cost of starting a tool per event, and the window manager's ping, which only a
// program whose event loop runs answers.
#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <functional>
#include <QPoint>
#include <QString>
#include <utility>

struct _XDisplay;

class XInput
{
public:
    XInput(const QString &display, const QString &window);
    ~XInput();
    XInput(const XInput &) = delete;
    XInput &operator=(const XInput &) = delete;

    bool ok() const { return display_ != nullptr; }

    // An X key name as xdotool knows it ("a", "adiaeresis", "space", "Escape").
    void key(const QString &name, const QString &modifier = QString());
    void click(QPoint at, int button = 1, int count = 1);
    void moveTo(QPoint at);
    // Asks the window manager to show the window maximised and active again.
    void restoreWindow();

    // Sends _NET_WM_PING and waits for the answer; the milliseconds it took, or -1 when
    // none came within the time.
    int ping(int timeoutMs = 1000);
    // Keeps waiting for the last ping's answer; the milliseconds since it was sent, or -1.
    int awaitPing(int timeoutMs);
    // How many top-level windows (menus and other popups aside) were made since the last
    // call, as seen up to the last ping's answer: a box or a dialog may have opened.
    int takeNewWindows() { return std::exchange(newWindows_, 0); }
    // Done while a ping is waited for: taking in the program's standard error, whose full
    // pipe would otherwise stop the program in a write and its answer with it.
    void whileWaiting(std::function<void()> work) { whileWaiting_ = std::move(work); }

private:
    unsigned keycodeFor(const QString &name);

    _XDisplay *display_ = nullptr;
    unsigned long window_ = 0;
    unsigned long root_ = 0;
    unsigned long stamp_ = 1;
    QElapsedTimer sent_;
    int spare_ = 0; // the next key code with no symbol, borrowed for keys the keymap lacks
    QHash<QString, unsigned> borrowed_;
    int newWindows_ = 0;
    std::function<void()> whileWaiting_;
};
