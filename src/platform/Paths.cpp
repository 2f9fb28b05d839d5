// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Host paths for data paths; see Paths.h.
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace paths {

// Builds the result one part at a time, so each lookup lists the folder already resolved before
// it. With data/pics on disk, "Data\Pics\A.bmp" becomes "data/pics/A.bmp" if pics holds no match
// for the last part. Doubled and trailing slashes vanish in the split, and "/" alone comes back as
// "/".
QString resolve(const QString &dataPath)
{
    QString path = dataPath;
    path.replace(u'\\', u'/');
    if (path.isEmpty())
        return path;

    const bool absolute = path.startsWith(u'/');
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QString();
    bool found = true;
    for (const QString &part : parts) {
        const QString base = current.isEmpty() ? QStringLiteral(".") : current;
        QString next = part;
        // An exact match wins over one that differs in case. After the first miss found stays
        // false, so later parts are appended without touching the disk.
        if (found && part != u"." && part != u".." && !QFileInfo::exists(QDir(base).filePath(part))) {
            const QStringList entries =
                QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            found = false;
            for (const QString &entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    next = entry;
                    found = true;
                    break;
                }
            }
        }
        if (current.isEmpty())
            current = next;
        else if (current.endsWith(u'/'))
            current += next;
        else
            current += u'/' + next;
    }
    return current;
}

} // namespace paths
