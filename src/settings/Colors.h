// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The colour routines: a control's colour by its kind, the colour dialog for it, and
// the window colour's place in the settings file.
#pragma once

#include "platform/Color.h"

#include <QString>

class ColorDialog;
class IniFile;
class QWidget;

// Forms, data-aware edits, labels and panels have a colour; any other control gives -2.
TColor GetControlColor(QWidget *control);
// Does nothing for a control of another kind.
void SetControlColor(QWidget *control, TColor value);
void ChooseControlColor(QWidget *control, ColorDialog *dialog);

void LoadColor(const IniFile &file, const QString &section, const QString &key, QWidget *control);
void SaveColor(IniFile &file, const QString &section, const QString &key, QWidget *control);
// The stored form of a colour: "$" and its 32 bits in upper-case hexadecimal.
QString colorText(TColor value);
