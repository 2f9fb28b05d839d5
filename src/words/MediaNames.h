// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The naming rule that turns a media name from the word table into a file name.
#pragma once

#include <QString>

// Appends the extension when the name has no ".", then puts the folder in front when it
// has no "\"; each step keeps the first 255 characters.
QString CompleteMediaName(const QString &name, const QString &folder, const QString &extension);
QString SoundFileName(const QString &name);
QString PictureFileName(const QString &name);
