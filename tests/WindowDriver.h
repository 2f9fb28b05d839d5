// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the main window as the keyboard would: a key goes to the control that has the
// focus, or to the window when none has it.
#pragma once

#include <QTest>
#include <QWidget>

inline QWidget *keyTarget(QWidget *window)
{
    QWidget *focus = window->focusWidget();
    return focus ? focus : window;
}

inline void typeKey(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(keyTarget(window), key, modifiers);
}

// A character key, given as its text (for letters with no Qt::Key of their own).

inline void typeText(QWidget *window, const QString &text)
{
    for (QChar c : text) {
        QWidget *target = keyTarget(window);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}
