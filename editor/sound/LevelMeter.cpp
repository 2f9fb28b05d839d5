// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/LevelMeter.h"
#include "sound/SoundProcessing.h"

#include <QPainter>
#include <algorithm>

namespace {

// Paints a sound level as a filled RMS bar with a line at the peak. setLevel() stores the two
// values and asks for a repaint, and paintEvent() maps both through position() to a share of the
// width.
constexpr double lowestDb = -60;

// A level of 0.1 is -20 dB, so it sits at (-20 + 60) / 60, two thirds along. Silence and anything
// under lowestDb clamp to 0.
double position(float level)
{
    return std::clamp((soundproc::toDb(level) - lowestDb) / -lowestDb, 0.0, 1.0);
}

} // namespace

LevelMeter::LevelMeter(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(tr("Input level"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LevelMeter::setLevel(float peak, float rms)
{
    peak_ = peak;
    rms_ = rms;
    update();
}

QSize LevelMeter::sizeHint() const
{
    return {240, 16};
}

void LevelMeter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.fillRect(r, palette().base());
    const double rms = position(rms_) * r.width();
    const double peak = position(peak_) * r.width();
    // The colour follows the peak, not the bar's own RMS: red starts at about 0.84 of full scale.
    const QColor bar = soundproc::toDb(peak_) > -1.5 ? QColor(200, 40, 30) : QColor(40, 160, 60);
    painter.fillRect(QRectF(r.left(), r.top(), rms, r.height()), bar);
    painter.setPen(QPen(bar.darker(140), 2));
    painter.drawLine(QPointF(r.left() + peak, r.top()), QPointF(r.left() + peak, r.bottom()));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(r);
}
