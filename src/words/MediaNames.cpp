// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The media naming rule; see MediaNames.h.
#include "words/MediaNames.h"

namespace {
constexpr int maxTextLength = 255;
}

QString CompleteMediaName(const QString &name, const QString &folder, const QString &extension)
{
    QString result = name;
    // The extension test looks at the bare name, so a "." in a folder part counts.
    if (!result.contains(u'.'))
        result = (result + extension).left(maxTextLength);
    if (!result.contains(u'\\'))
        result = (folder + result).left(maxTextLength);
    return result;
}

QString SoundFileName(const QString &name)
{
    return CompleteMediaName(name, QStringLiteral("wav\\"), QStringLiteral(".wav"));
}

QString PictureFileName(const QString &name)
{
    return CompleteMediaName(name, QStringLiteral("bmp\\"), QStringLiteral(".bmp"));
}
