// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The primer's picture panel as the editor previews it: its size in the primer's window,
// the part of a picture kept when it is cropped to fill the panel, and where the primer
// draws a picture in the panel.
#pragma once

#include <QPointF>
#include <QRect>
#include <QSize>

namespace picturegeometry {

// The panel in the primer's design window; its window is maximised, and the panel takes
// what the left column and the word strip leave.
inline constexpr QSize designPanel{450, 353};
inline constexpr int leftColumnWidth = 342;
inline constexpr int wordStripHeight = 225;

// The panel in a primer window whose client area is this size.
QSize primerPanel(const QSize &windowClient);

// The crop of a picture that fills the panel: the largest rectangle of the panel's
// proportions, zoom times smaller (zoom >= 1), centred on centre (in the picture's pixels)
// and moved back inside the picture where it would stick out.
QRect fillCrop(const QSize &picture, const QSize &panel, double zoom, const QPointF &centre);

// Where the primer draws a picture of this size in a panel of this size (its own fit);
// an empty rectangle when it would not show it.
QRect shownIn(const QSize &picture, const QSize &panel);

// A picture's size once its long side is at most maxSide, kept as it is when smaller.
QSize storedSize(const QSize &picture, int maxSide);

} // namespace picturegeometry
