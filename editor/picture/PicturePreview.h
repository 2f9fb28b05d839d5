// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The primer's picture panel, drawn at the dialog's scale, with the picture in it as the
// primer will show it: fitted whole, or cropped to fill the panel. In the filling mode the
// crop moves with a drag or the arrow keys and zooms with the wheel or + and -.
#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

class PicturePreview : public QWidget
{
    Q_OBJECT
public:
    explicit PicturePreview(QWidget *parent = nullptr);

    void setPanelSize(const QSize &panel);
    QSize panelSize() const { return panel_; }
    // A new picture: the crop starts over, centred and unzoomed. croppable false keeps a
    // picture whole (a vector picture is kept as it is).
    void setPicture(const QImage &image, bool croppable);
    // A live frame: shown whole, the crop left alone.
    void setLiveFrame(const QImage &frame);
    void clear();

    void setFill(bool fill);
    bool fill() const { return fill_; }
    // 1 is the largest crop; up to maxZoom.
    void setZoom(double zoom);
    double zoom() const { return zoom_; }
    void moveCrop(const QPointF &by);
    static constexpr double maxZoom = 8.0;

    // The part of the picture kept, in its pixels; empty: the whole picture.
    QRect crop() const;
    // The panel and the picture in it, in this widget's coordinates.
    QRect panelRect() const;
    QRect shownRect() const;

signals:
    void cropChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    QSize sizeHint() const override;

private:
    bool cropping() const { return fill_ && croppable_ && !live_ && !image_.isNull(); }
    void updateDescription();

    QImage image_;
    QSize panel_{450, 353};
    bool croppable_ = false;
    bool live_ = false;
    bool fill_ = false;
    double zoom_ = 1.0;
    QPointF centre_;
    QPoint dragFrom_;
    QPointF dragCentre_;
};
