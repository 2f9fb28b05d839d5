// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The colour dialog: shows Qt's colour dialog with a colour preselected and hands back
// the colour the user confirmed.
#pragma once

#include "platform/Color.h"

#include <QColor>
#include <QObject>
#include <functional>
#include <optional>

class QWidget;

class ColorDialog : public QObject
{
    Q_OBJECT
public:
    explicit ColorDialog(QWidget *parent);

    TColor Color() const { return color_; }
    void setColor(TColor value) { color_ = value; }

    // Modal; true with Color holding the chosen RGB colour when the user confirms.
    bool Execute();

    // How the dialog is shown; tests replace it to answer for the user.
    using Runner = std::function<std::optional<QColor>(const QColor &initial, QWidget *parent)>;
    void setRunner(Runner runner) { runner_ = std::move(runner); }

private:
    TColor color_ = 0;
    Runner runner_;
};
