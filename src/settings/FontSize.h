// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The word's font size as the options page gives it.
#pragma once

#include <QString>

// A whole decimal number of points: blanks before it and after its digits are ignored;
// an empty or all-blank text, or anything else after the digits, gives 0.
int fontSizeOf(const QString &text);
