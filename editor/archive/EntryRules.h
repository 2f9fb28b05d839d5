// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The import's rules for one archive entry, before anything of it is written: what kind
// of entry may be unpacked, which names are safe inside the new folder, and that no two
// names are one name to the primer, which looks names up without regard to letter case.
#pragma once

#include <QHash>
#include <QString>

struct archive_entry;

namespace lessonarchive {

class EntryRules
{
public:
    enum class Kind { Skip, Directory, File };
    struct Decision
    {
        Kind kind = Kind::Skip;
        QString path; // relative, '/'-separated, NFC
    };

    // Throws EArchiveError for an entry that no lesson holds. A name beginning with "."
    // anywhere in its path (another system's extra files, "__MACOSX" alike) is skipped.
    Decision check(archive_entry *entry);

    // The name checked alone: the relative path to unpack it to, empty for one to skip.
    static QString checkedPath(const char *name);

private:
    struct Seen
    {
        QString path;
        bool directory = false;
    };
    void claim(const QString &path, bool directory);
    QHash<QString, Seen> seen_;
};

} // namespace lessonarchive
