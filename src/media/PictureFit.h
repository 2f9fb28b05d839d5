// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The fit of a picture into its panel: keeps the aspect ratio, fills the panel in one
// direction and centres the picture in the other.
#pragma once

#include <optional>

struct PictureRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const PictureRect &, const PictureRect &) = default;
};

// The rectangle for a w x h picture in a W x H client area, or nothing when the picture
// cannot be fitted (no height, no panel height, or no width). The ratio is held at the
// precision of the original program's 6-byte real, so ties land where they always did.
std::optional<PictureRect> FitPicture(int w, int h, int W, int H);
