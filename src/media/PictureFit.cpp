// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Fitting a picture into its panel; see PictureFit.h.
#include "media/PictureFit.h"

#include <cfloat>
#include <cmath>

// The fit reproduces the x87 extended arithmetic of the original program.
static_assert(LDBL_MANT_DIG == 64, "the picture fit needs an 80-bit long double");

namespace {

// Ties to even without depending on the floating-point environment's rounding mode.
long long roundHalfEven(long double x)
{
    const long double down = std::floor(x);
    const long double rest = x - down;
    long double result = down;
    if (rest > 0.5L || (rest == 0.5L && std::fmod(down, 2.0L) != 0.0L))
        result = down + 1.0L;
    return static_cast<long long>(result);
}

// w / h as the fit holds it: a 64-bit quotient rounded to a 40-bit significand.
long double pictureRatio(int w, int h)
{
    const long double quotient = static_cast<long double>(w) / static_cast<long double>(h);
    if (quotient == 0.0L || !std::isfinite(quotient))
        return quotient;

    // Keep 40 of the 64 significand bits; the highest dropped bit decides whether the
    // magnitude goes up, the others are cut off.
    int exponent = 0;
    const long double fraction = std::frexp(std::fabs(quotient), &exponent);
    const long double scaled = std::ldexp(fraction, 40);
    long double kept = std::floor(scaled);
    if (scaled - kept >= 0.5L)
        kept += 1.0L;
    return std::copysign(std::ldexp(kept, exponent - 40), quotient);
}

} // namespace

std::optional<PictureRect> FitPicture(int w, int h, int W, int H)
{
    if (h == 0 || H == 0)
        return std::nullopt;
    const long double r = pictureRatio(w, h);
    if (r == 0.0L)
        return std::nullopt;

    // Fit to the width first; the full height is compared before anything is narrowed.
    long long left = 0;
    long long width = W;
    long long height = roundHalfEven(static_cast<long double>(W) / r);
    long long top = roundHalfEven(static_cast<long double>(H - height) / 2.0L);
    if (height > H) {
        width = roundHalfEven(r * static_cast<long double>(H));
        left = roundHalfEven(static_cast<long double>(W - width) / 2.0L);
        height = H;
        top = 0;
    }
    return PictureRect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
                       static_cast<int>(height)};
}
