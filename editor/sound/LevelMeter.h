// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A small level meter: the loudness (RMS) as a bar and the peak as a line, on a decibel
// scale from -60 dBFS to full scale, red near clipping.
#pragma once

#include <QWidget>

class LevelMeter : public QWidget
{
    Q_OBJECT
public:
    explicit LevelMeter(QWidget *parent = nullptr);

    void setLevel(float peak, float rms);
    float peak() const { return peak_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    float peak_ = 0;
    float rms_ = 0;
};
