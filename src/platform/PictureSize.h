// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Picture sizes that every reader of pictures keeps to: the largest picture read at all,
// and the size a picture larger than its panel is held at.
#pragma once

#include <QSize>
#include <QtGlobal>

// Far above any camera's pictures, and checked from the header before anything is decoded.
inline constexpr qint64 maxPicturePixels = 100'000'000;

// A picture of its own size, as it is held within bound: scaled down to fit when it is larger,
// else as it is, and as it is with no bound.
inline QSize sizeWithin(const QSize &own, const QSize &bound)
{
    if (!bound.isValid() || bound.isEmpty() || (own.width() <= bound.width() && own.height() <= bound.height()))
        return own;
    return own.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}
