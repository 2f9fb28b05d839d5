// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A lesson as one zip file: the export of a lesson folder into a zip written atomically, and
// the import of a zip, taken as hostile input, into a new lesson folder that appears whole
// or not at all. Both report their progress and can be cancelled through the callback;
// every failure throws EArchiveError with a message for the user.
#pragma once

#include "platform/Error.h"

#include <QString>
#include <QStringList>
#include <functional>

TAVUKKI_ERROR_CLASS(EArchiveError, Exception)
// The progress callback asked to stop; whatever was begun has been removed.
TAVUKKI_ERROR_CLASS(EArchiveCancelled, EArchiveError)

namespace lessonarchive {

// How far an import may go before the archive counts as hostile. The bytes are counted
// as they are written, never taken from the sizes the archive declares.
struct Limits
{
    qint64 maxTotalBytes = qint64(2) << 30;
    int maxEntries = 10000;
    // A zip that unpacks to more than maxRatio times its own size is a bomb, once it has
    // unpacked more than ratioFloorBytes (small files may compress that well: a silent wave).
    qint64 maxRatio = 200;
    qint64 ratioFloorBytes = qint64(64) << 20;
};

// Bytes done of the total; returning false cancels.
using Progress = std::function<bool(qint64 done, qint64 total)>;

enum class Existing { Refuse, Replace };

// The files of the lesson in the folder that the export takes, relative, with '/': the
// word table, the settings file, the cues and the empty picture, the bmp and wav folders,
// and any other file in the folder that the table names. Never a name beginning with "."
// (the editor's temporary files), never a link, nothing outside the folder.
QStringList lessonFiles(const QString &lessonDir);

// Writes the lesson into a zip file: a temporary file beside the target, renamed into
// place when complete. An existing target is replaced only with Existing::Replace. The
// zip is one that an import with these limits takes; a lesson beyond them is refused.
void exportLesson(const QString &lessonDir, const QString &zipPath, Existing existing = Existing::Refuse,
                  const Progress &progress = {}, const Limits &limits = {});

// Unpacks the zip into the new folder targetDir, which must not exist. The word table may
// lie at the archive's top or in one folder at its top. The files are unpacked beside
// the target and renamed into place once all are written and the table opens as the
// primer opens it.
void importLesson(const QString &zipPath, const QString &targetDir, const Progress &progress = {},
                  const Limits &limits = {});

// Removes what an interrupted export or import of another process, no longer running,
// left in the folder: its temporary zip files and unpacking folders. Returns how many.
int removeLeftovers(const QString &parentDir);

} // namespace lessonarchive
