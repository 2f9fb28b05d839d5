// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a word fits the primer's word panel whole: the panel's own edit with the font
// the primer's window gives it for the lesson's font size, as wide as a small laptop's
// screen. A word wider than that scrolls, and its first letter goes out of sight.
#pragma once

#include "lesson/LessonChecks.h"

namespace wordpanelfit {

constexpr int smallScreenWidth = 1366;

lessonchecks::WordFit measure(const QString &fontSize, int screenWidth = smallScreenWidth);

} // namespace wordpanelfit
