// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the editor puts a new picture or recording: a plain file name made from the word,
// short enough for the table's media columns, in the lesson's bmp/ or wav/ folder. A file
// is never overwritten, so an undone edit can point its row back to the old file.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

namespace mediastore {

// The longest name the picture and sound columns hold, extension included.
inline constexpr int maxNameLength = 20;

// "Äiti" -> "aiti.jpg": lower-case ASCII letters and digits, other runs made one '-';
// "sana" when nothing of the word is left. The stem is cut so that a "-99" suffix and the
// extension still fit in maxLength.
QString plainName(const QString &word, const QString &extension, int maxLength = maxNameLength);

// Writes a new file in folder (made if missing) under the word's plain name, or that name
// with "-2", "-3"... when it is taken, and returns the name given. The bytes go to a
// hidden temp file beside it first and are synced; the rename into place never replaces a
// file. write gets the open temp file and returns false on failure. Throws Exception.
QString store(const QString &folder, const QString &word, const QString &extension,
              const std::function<bool(QIODevice &)> &write);
QString store(const QString &folder, const QString &word, const QString &extension, const QByteArray &bytes);

// Whether a file name is one of store's temp files.
bool isLeftover(const QString &fileName);
// Removes store's temp files from folder, left by a crash or a kill; returns how many.
int removeLeftovers(const QString &folder);

} // namespace mediastore
