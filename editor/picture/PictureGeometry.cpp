// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The panel's geometry; see PictureGeometry.h.
#include "picture/PictureGeometry.h"

#include "media/PictureFit.h"

#include <algorithm>
#include <cmath>

namespace picturegeometry {

// Computes, in whole pixels, the panel's size, the crop that fills it, the place a picture takes
// in it and the size a picture is stored at. The functions keep no state. fillCrop calls shownIn
// to test its result against FitPicture, so preview and crop follow the same rounding. Empty sizes
// give the design panel here and an empty rectangle in fillCrop.
QSize primerPanel(const QSize &windowClient)
{
    if (windowClient.isEmpty())
        return designPanel;
    return QSize(std::max(1, windowClient.width() - leftColumnWidth),
                 std::max(1, windowClient.height() - wordStripHeight));
}

QRect fillCrop(const QSize &picture, const QSize &panel, double zoom, const QPointF &centre)
{
    if (picture.isEmpty() || panel.isEmpty())
        return QRect();
    zoom = std::max(1.0, zoom);
    // The panel's proportions at the picture's scale: a 1600 x 1200 picture and a 450 x 353 panel
    // give 1529 x 1200, and zoom 2 makes that 765 x 600 before the adjustment below.
    const QSize largest = panel.scaled(picture, Qt::KeepAspectRatio);
    QSize size(std::clamp(int(std::lround(largest.width() / zoom)), 1, picture.width()),
               std::clamp(int(std::lround(largest.height() / zoom)), 1, picture.height()));
    // A pixel more or less on one side, where that makes the primer's fit fill the panel
    // rather than leave a line of it bare.
    const QRect whole(QPoint(0, 0), panel);
    if (shownIn(size, panel) != whole) {
        // Height is tried before width and the first size that fits wins; if none does, the size
        // stays as it was.
        for (const QSize &step : {QSize(0, -1), QSize(0, 1), QSize(-1, 0), QSize(1, 0)}) {
            const QSize next = size + step;
            if (!next.isEmpty() && next.width() <= picture.width() && next.height() <= picture.height() &&
                shownIn(next, panel) == whole) {
                size = next;
                break;
            }
        }
    }
    // The size never exceeds the picture, so the upper bound is never below 0, as std::clamp
    // requires.
    const int left = std::clamp(int(std::lround(centre.x() - size.width() / 2.0)), 0, picture.width() - size.width());
    const int top = std::clamp(int(std::lround(centre.y() - size.height() / 2.0)), 0, picture.height() - size.height());
    return QRect(QPoint(left, top), size);
}

QRect shownIn(const QSize &picture, const QSize &panel)
{
    const auto fit = FitPicture(picture.width(), picture.height(), panel.width(), panel.height());
    if (!fit)
        return QRect();
    return QRect(fit->left, fit->top, fit->width, fit->height);
}

QSize storedSize(const QSize &picture, int maxSide)
{
    if (picture.width() <= maxSide && picture.height() <= maxSide)
        return picture;
    // 4000 x 3000 with maxSide 1600 becomes 1600 x 1200. A 5000 x 1 strip would scale to height 0,
    // so each side is kept at 1 or more.
    return picture.scaled(maxSide, maxSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

} // namespace picturegeometry
