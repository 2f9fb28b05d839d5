// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The panel preview; see PicturePreview.h.
#include "picture/PicturePreview.h"

#include "picture/PictureGeometry.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
// Draws the picture inside a scaled copy of the primer's panel and lets mouse, wheel and keys move
// and zoom the crop. The crop is not stored: crop() works it out from the image, panel, zoom and
// centre whenever it is needed, so painting, dragging and callers agree. Input handlers go through
// moveCrop and setZoom, which limit the values, repaint and emit cropChanged. A live frame only
// repaints.
constexpr int margin = 6;
// Zoom is multiplied, not added, so each step feels alike and a step back undoes one forward: two
// steps from 1 give 1.5625.
constexpr double zoomStep = 1.25;
// An arrow key moves the crop by this share of its size.
constexpr double moveStep = 0.1;

// QRect::center() rounds to whole pixels, giving 2 for a width of 5 where this gives 2.5. Repeated
// moves would drift with the rounded value.
QPointF middle(const QRect &rect)
{
    return QPointF(rect.x() + rect.width() / 2.0, rect.y() + rect.height() / 2.0);
}
} // namespace

PicturePreview::PicturePreview(QWidget *parent) : QWidget(parent)
{
    // Without a focus policy the widget would get no key events, and the crop could not be moved
    // from the keyboard.
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(240, 190);
    setAccessibleName(tr("Picture as the primer shows it"));
    updateDescription();
}

void PicturePreview::setPanelSize(const QSize &panel)
{
    // Keeps the panel from being empty, since shownRect divides by its width.
    panel_ = panel.isEmpty() ? picturegeometry::designPanel : panel;
    update();
    emit cropChanged();
}

void PicturePreview::setPicture(const QImage &image, bool croppable)
{
    image_ = image;
    croppable_ = croppable;
    live_ = false;
    // A new picture starts from the largest crop, centred; the zoom and place chosen for the
    // previous one do not carry over. Fill or fit is kept.
    zoom_ = 1.0;
    centre_ = QPointF(image.width() / 2.0, image.height() / 2.0);
    updateDescription();
    update();
    emit cropChanged();
}

void PicturePreview::setLiveFrame(const QImage &frame)
{
    image_ = frame;
    live_ = true;
    update();
}

void PicturePreview::clear()
{
    setPicture(QImage(), false);
}

void PicturePreview::setFill(bool fill)
{
    if (fill_ == fill)
        return;
    fill_ = fill;
    updateDescription();
    update();
    emit cropChanged();
}

void PicturePreview::setZoom(double zoom)
{
    zoom = std::clamp(zoom, 1.0, maxZoom);
    // Without a change there is no signal, so a listener that sets the same value back does not
    // start a loop.
    if (zoom == zoom_)
        return;
    zoom_ = zoom;
    update();
    emit cropChanged();
}

void PicturePreview::moveCrop(const QPointF &by)
{
    if (!cropping())
        return;
    // The centre stays where the crop can be, so a move back is felt at once.
    const QRect now = crop();
    // For a 1600 x 1200 image and an 800 x 600 crop, the centre may lie from (400, 300) to (1200,
    // 900). A move to x 1300 stops at 1200, and a following move of -80 gives 1120 at once.
    const QPointF lowest(now.width() / 2.0, now.height() / 2.0);
    const QPointF highest(image_.width() - now.width() / 2.0, image_.height() - now.height() / 2.0);
    const QPointF moved = middle(now) + by;
    centre_ = QPointF(std::clamp(moved.x(), lowest.x(), highest.x()), std::clamp(moved.y(), lowest.y(), highest.y()));
    update();
    emit cropChanged();
}

// An empty result means the whole picture, the same convention that encode uses for its crop.
QRect PicturePreview::crop() const
{
    if (!cropping())
        return QRect();
    return picturegeometry::fillCrop(image_.size(), panel_, zoom_, centre_);
}

QRect PicturePreview::panelRect() const
{
    const QRect area = rect().adjusted(margin, margin, -margin, -margin);
    // The largest panel that fits inside the margins: a 240 x 190 widget leaves 228 x 178, in
    // which a 450 x 353 panel becomes 226 x 178.
    const QSize size = panel_.scaled(area.size(), Qt::KeepAspectRatio);
    return QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size);
}

QRect PicturePreview::shownRect() const
{
    if (image_.isNull())
        return QRect();
    const QRect kept = crop();
    const QSize picture = kept.isEmpty() ? image_.size() : kept.size();
    const QRect inPanel = picturegeometry::shownIn(picture, panel_);
    const QRect panel = panelRect();
    // shownIn answers in the primer's panel pixels; this factor turns them into widget pixels.
    const double scale = double(panel.width()) / panel_.width();
    // toAlignedRect rounds outwards and may pass the panel's edge by a pixel, so the result is cut
    // to the panel.
    return QRectF(panel.left() + inPanel.left() * scale, panel.top() + inPanel.top() * scale,
                  inPanel.width() * scale, inPanel.height() * scale)
        .toAlignedRect() & panel;
}

void PicturePreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect panel = panelRect();
    painter.fillRect(rect(), palette().dark());
    painter.fillRect(panel, palette().window());
    if (!image_.isNull()) {
        const QRect kept = crop();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(shownRect(), image_, kept.isEmpty() ? image_.rect() : kept);
    } else {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(panel, Qt::AlignCenter | Qt::TextWordWrap, tr("No picture yet"));
    }
    painter.setPen(QPen(palette().color(QPalette::Shadow), 1));
    // A one-pixel pen draws the right and bottom lines one pixel outside the rectangle, hence the
    // adjustment.
    painter.drawRect(panel.adjusted(0, 0, -1, -1));
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void PicturePreview::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    // Both the pointer and the crop's centre at the press are kept, so each move is measured from
    // the start of the drag and rounding does not add up.
    dragFrom_ = event->position().toPoint();
    dragCentre_ = middle(crop());
}

void PicturePreview::mouseMoveEvent(QMouseEvent *event)
{
    const QRect shown = shownRect();
    const QRect kept = crop();
    if (!(event->buttons() & Qt::LeftButton) || kept.isEmpty() || shown.isEmpty())
        return;
    // The picture follows the pointer: the crop moves the other way.
    const double scale = double(kept.width()) / shown.width();
    // From widget pixels to picture pixels: if an 800 pixel wide crop is shown 400 wide, dragging
    // 30 to the right moves the centre 60 to the left.
    const QPointF delta = QPointF(event->position().toPoint() - dragFrom_) * scale;
    // moveCrop takes a distance from the present centre, so the wanted centre has the present one
    // subtracted.
    moveCrop(dragCentre_ - delta - middle(kept));
}

void PicturePreview::wheelEvent(QWheelEvent *event)
{
    if (!cropping()) {
        // An ignored event goes on to the parent, so a surrounding area can still scroll.
        event->ignore();
        return;
    }
    // One wheel notch is 120. Finer devices send fractions: 30 is a quarter step and zooms by
    // about 1.06.
    const double steps = event->angleDelta().y() / 120.0;
    setZoom(zoom_ * std::pow(zoomStep, steps));
}

void PicturePreview::keyPressEvent(QKeyEvent *event)
{
    const QRect kept = crop();
    const double dx = kept.width() * moveStep;
    const double dy = kept.height() * moveStep;
    switch (event->key()) {
    // The arrows move the crop, not the picture, so the picture shifts the opposite way. With an
    // 800 pixel wide crop one press moves 80 pixels.
    case Qt::Key_Left: moveCrop(QPointF(-dx, 0)); break;
    case Qt::Key_Right: moveCrop(QPointF(dx, 0)); break;
    case Qt::Key_Up: moveCrop(QPointF(0, -dy)); break;
    case Qt::Key_Down: moveCrop(QPointF(0, dy)); break;
    case Qt::Key_Plus:
    case Qt::Key_Equal: setZoom(zoom_ * zoomStep); break;
    case Qt::Key_Minus: setZoom(zoom_ / zoomStep); break;
    // Returns before accept(), so keys not used here, such as Escape, keep their usual handling.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

QSize PicturePreview::sizeHint() const
{
    // With the 450 x 353 panel this is 480 x 376 plus the margins, or 492 x 388.
    return QSize(panel_.scaled(480, 380, Qt::KeepAspectRatio)) + QSize(2 * margin, 2 * margin);
}

// Must be called after a change of fill_ or croppable_, so that a screen reader mentions the crop
// keys only when both are set.
void PicturePreview::updateDescription()
{
    setAccessibleDescription(fill_ && croppable_
                                 ? tr("The picture fills the panel. Arrow keys move the crop, plus and minus zoom.")
                                 : tr("The whole picture fitted into the panel."));
}
