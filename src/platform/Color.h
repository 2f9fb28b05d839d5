// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Colour values as the program stores them, and colour inheritance between controls.
// A value from 0 up is RGB with red in the lowest byte; -(n + 1) is system colour n,
// mapped to the desktop's palette; -2 marks "no colour".
#pragma once

#include <QColor>
#include <QtGlobal>

class QWidget;

using TColor = qint32;

inline constexpr TColor clNone = -2;
inline constexpr TColor clBtnFace = -16;
inline constexpr TColor clWindow = -6;
inline constexpr TColor clWindowText = -9;

// The colour a value stands for on this desktop.
QColor toQColor(TColor value);
inline constexpr TColor rgbColor(int red, int green, int blue) { return red | (green << 8) | (blue << 16); }

namespace color {

// Which part of a control its colour paints.
enum class Paints { Background, Base };

// Puts a control under colour management: with its own colour, or following its parent.
void manage(QWidget *control, Paints paints, bool parentColor, TColor own = clBtnFace);
bool isManaged(const QWidget *control);
bool followsParent(const QWidget *control);
// The control's colour: its own, or that of the nearest managed ancestor it follows.
TColor of(const QWidget *control);
// Gives the control a colour of its own; every control that follows it takes it at once.
void set(QWidget *control, TColor value);

} // namespace color
