// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The capitals rule that the edits forcing capitals share.
#pragma once

#include <QString>

// Capitals as the code page's upper-case rule gives them: every letter that has a
// single-character capital takes it.
QString upperCaseText(const QString &text);
