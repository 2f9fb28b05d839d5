// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Small controls of the old toolkit that Qt's widgets do not give as such: a label that
// is a colour kind of its own, and an edit that can force capitals.
#pragma once

#include <QLabel>
#include <QLineEdit>

class Label : public QLabel
{
    Q_OBJECT
public:
    Label(const QString &caption, QWidget *parent);
    // Alt with the caption's underlined letter moves the focus here.
    void setFocusControl(QWidget *control) { setBuddy(control); }
};

class Edit : public QLineEdit
{
    Q_OBJECT
public:
    explicit Edit(QWidget *parent);
    // Letters typed or set become capitals.
    void setUpperCase(bool on);
    void setText(const QString &text);

private:
    void raiseTyped(const QString &text);

    bool upperCase_ = false;
};
