// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Panels and the alignment layout; see Panel.h.
#include "platform/Panel.h"
#include "platform/Color.h"

#include <QChildEvent>
#include <QEvent>

namespace {
constexpr auto alignProperty = "tavukkiAlign";
}

void setAlign(QWidget *control, Align align)
{
    control->setProperty(alignProperty, int(align));
    // A parent that already has an aligner is laid out at once; otherwise the value waits in the
    // property for the next layout. Only direct children are searched, so a nested container's
    // aligner is not taken for the parent's.
    if (auto parent = control->parentWidget())
        if (auto aligner = parent->findChild<Aligner *>(QString(), Qt::FindDirectChildrenOnly))
            aligner->AlignControls();
}

Align alignOf(const QWidget *control)
{
    return static_cast<Align>(control->property(alignProperty).toInt());
}

Aligner::Aligner(QWidget *container) : QObject(container), container_(container)
{
    container->installEventFilter(this);
    for (QObject *child : container->children())
        if (child->isWidgetType())
            child->installEventFilter(this);
}

void Aligner::AlignControls()
{
    // setGeometry below can resize a child, whose Resize event comes back here through
    // eventFilter; the flag stops that recursion.
    if (aligning_)
        return;
    aligning_ = true;
    QRect rest = container_->contentsRect();
    // The order of edges decides who gets the corners: top and bottom controls take the full
    // width, left and right ones share the height between them, and Client gets what is left.
    // Within one edge, child order decides.
    for (Align edge : {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client}) {
        for (QObject *child : container_->children()) {
            auto w = qobject_cast<QWidget *>(child);
            if (!w || w->isWindow() || w->isHidden() || alignOf(w) != edge)
                continue;
            switch (edge) {
            case Align::Top:
                w->setGeometry(rest.left(), rest.top(), rest.width(), w->height());
                rest.setTop(rest.top() + w->height());
                break;
            case Align::Bottom:
                // QRect's bottom() is top + height - 1, hence the + 1: with rest spanning 0 to 99,
                // a control 20 high goes to 80, and rest then ends at 79.
                w->setGeometry(rest.left(), rest.bottom() + 1 - w->height(), rest.width(), w->height());
                rest.setBottom(rest.bottom() - w->height());
                break;
            case Align::Left:
                w->setGeometry(rest.left(), rest.top(), w->width(), rest.height());
                rest.setLeft(rest.left() + w->width());
                break;
            case Align::Right:
                w->setGeometry(rest.right() + 1 - w->width(), rest.top(), w->width(), rest.height());
                rest.setRight(rest.right() - w->width());
                break;
            case Align::Client:
                // Edge controls bigger than the container leave rest with a negative size, so it
                // is clamped to zero.
                w->setGeometry(rest.left(), rest.top(), std::max(0, rest.width()), std::max(0, rest.height()));
                break;
            case Align::None:
                break;
            }
        }
    }
    aligning_ = false;
}

bool Aligner::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == container_) {
        if (event->type() == QEvent::ChildAdded) {
            // The child may still be under construction here, so it is only watched, not laid out.
            auto child = static_cast<QChildEvent *>(event)->child();
            if (child->isWidgetType())
                child->installEventFilter(this);
        } else if (event->type() == QEvent::Resize) {
            AlignControls();
        }
    } else if (auto w = qobject_cast<QWidget *>(watched); w && alignOf(w) != Align::None) {
        switch (event->type()) {
        case QEvent::Resize:
        // Hidden controls take no space, so showing or hiding one moves the others.
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            AlignControls();
            break;
        default:
            break;
        }
    }
    return false;
}

Panel::Panel(QWidget *parent) : QWidget(parent)
{
    color::manage(this, color::Paints::Background, true);
}

void Panel::Repaint()
{
    repaint();
}

void Panel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // An aligner's filter sees the resize before this handler does, so aligned children are
    // already placed when the signal goes out.
    emit Resize();
}
