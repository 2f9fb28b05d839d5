// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// File names as the data give them: relative to the working folder, with backslashes,
// authored on systems that ignore letter case.
#pragma once

#include <QString>

namespace paths {
// Maps a data path to the host: backslashes become '/', and each part that does not
// exist exactly is looked up without regard to case, folder by folder. A name that is
// not found keeps its remaining parts as given, so callers see the file as missing.
QString resolve(const QString &dataPath);
} // namespace paths
