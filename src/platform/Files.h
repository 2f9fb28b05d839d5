// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Moves that never replace a file, and the folder sync that makes one last, for the
// programs that write into a lesson folder a primer may be reading.
#pragma once

#include <QString>

namespace files {
// Renames without ever replacing what is at the target; false with errno EEXIST when
// something is there, or errno of the failure. A file system without an atomic way
// (FAT on a memory stick, some network ones) is served by a hard link, and where that
// cannot be made either, by a look first: the folder is the user's own.
bool renameNoReplace(const QString &from, const QString &to);
// Syncs a folder's entries, so a rename in it survives a power cut; false on failure.
bool syncFolder(const QString &folder);
} // namespace files
