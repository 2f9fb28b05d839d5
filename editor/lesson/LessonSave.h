// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the word table so that a primer reading the lesson at the same moment sees the
// old table or the new one, never half of either: the whole table goes into a new file
// beside the old, which is synced and then renamed over it. The primer holds no lock
// between keys, so a save never waits for it, and no journal is ever left in the lesson.
#pragma once

#include "words/WordTable.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace lessonsave {

// The table's file in the folder as the primer finds it (any letter case), or where a
// new one goes.
QString tablePath(const QString &folder);
// Writes the rows, in order, with the lesson query's index. Throws the platform's error,
// and leaves the old table as it was, when anything fails.
void saveTable(const QString &folder, const QList<wordtable::WordRow> &rows);
// Whether a file name is one of the temp files a save makes.
bool isSaveTemp(const QString &fileName);
// Removes the temp files that a save killed midway left in the folder, and only those;
// returns their names.
QStringList removeLeftovers(const QString &folder);

} // namespace lessonsave
