// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Small controls; see Controls.h.
#include "platform/Controls.h"
#include "platform/Color.h"
#include "platform/TextCase.h"

// Gives a label its parent's colour, and an edit that turns its text to capitals whether the
// program sets it or the user types it.
Label::Label(const QString &caption, QWidget *parent) : QLabel(caption, parent)
{
    color::manage(this, color::Paints::Background, true);
    setAutoFillBackground(false);
}

Edit::Edit(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &Edit::raiseTyped);
}

void Edit::setUpperCase(bool on)
{
    upperCase_ = on;
    if (on)
        setText(text());
}

void Edit::setText(const QString &text)
{
    QLineEdit::setText(upperCase_ ? upperCaseText(text) : text);
}

void Edit::raiseTyped(const QString &text)
{
    if (!upperCase_)
        return;
    const QString upper = upperCaseText(text);
    if (upper != text) {
        // QLineEdit::setText moves the cursor to the end, which would break typing in mid-word. It
        // emits no textEdited, so this slot is not entered again.
        const int cursor = cursorPosition();
        QLineEdit::setText(upper);
        setCursorPosition(cursor);
    }
}
