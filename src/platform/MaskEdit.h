// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The masked edit for a number of up to three digits. Its text always has one character
// per position, a blank where no digit was typed; typing overwrites positions.
#pragma once

#include <QLineEdit>

class MaskEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit MaskEdit(QWidget *parent, int positions = 3);

    QString Text() const { return text_; }
    // A shorter text is left-aligned and padded with blanks; a longer one is cut.
    void setText(const QString &text);

signals:
    void Change();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *) override {}

private:
    void store(const QString &text, int cursor);

    int positions_;
    QString text_;
};
