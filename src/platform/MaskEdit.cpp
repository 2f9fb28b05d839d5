// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The masked edit; see MaskEdit.h. Editing keys are handled here because the text must
// keep its blanks, which the line edit's own input mask would strip from text().
#include "platform/MaskEdit.h"

#include <QKeyEvent>

MaskEdit::MaskEdit(QWidget *parent, int positions) : QLineEdit(parent), positions_(positions)
{
    setMaxLength(positions);
    text_ = QString(positions_, u' ');
    QLineEdit::setText(text_);
}

void MaskEdit::setText(const QString &text)
{
    store(text.left(positions_).leftJustified(positions_, u' '), 0);
}

void MaskEdit::store(const QString &text, int cursor)
{
    const bool changed = text != text_;
    text_ = text;
    QLineEdit::setText(text_);
    setCursorPosition(std::clamp(cursor, 0, positions_));
    if (changed)
        emit Change();
}

void MaskEdit::keyPressEvent(QKeyEvent *event)
{
    QString text = text_;
    int cursor = cursorPosition();
    const int selStart = hasSelectedText() ? selectionStart() : -1;
    const int selLength = hasSelectedText() ? selectedText().size() : 0;
    const auto clearSelection = [&] {
        for (int i = selStart; i < selStart + selLength && i < positions_; ++i)
            text[i] = u' ';
        cursor = selStart;
    };

    switch (event->key()) {
    case Qt::Key_Backspace:
        if (selStart >= 0)
            clearSelection();
        else if (cursor > 0)
            text[--cursor] = u' ';
        store(text, cursor);
        return;
    case Qt::Key_Delete:
        if (selStart >= 0)
            clearSelection();
        else if (cursor < positions_)
            text[cursor] = u' ';
        store(text, cursor);
        return;
    default:
        break;
    }

    const QString typed = event->text();
    if (typed.size() == 1 && typed.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const QChar c = typed.at(0);
        if (c.isDigit() && c.unicode() < 128) {
            if (selStart >= 0)
                clearSelection();
            if (cursor < positions_) {
                text[cursor] = c;
                store(text, cursor + 1);
            }
        }
        event->accept();
        return;
    }
    // Cursor movement, selection and the clipboard's copy stay the line edit's own.
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Undo) ||
        event->matches(QKeySequence::Redo)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
