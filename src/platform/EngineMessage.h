// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The database engine's own error texts in the user's language: SQLite writes them in
// English, and the error box shows them after the file's name.
#pragma once

#include <QString>

// The engine's message, translated when a translation is installed; as it stands otherwise,
// and for any message the table does not know.
QString engineMessage(const char *message);
