// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The form; see Form.h. Key preview and the pop-up rule need to see events before the
// control that receives them, so the form filters the application's events.
#include "platform/Form.h"
#include "platform/Color.h"
#include "platform/Cp1252.h"
#include "platform/Panel.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>
#include <QWindow>
#include <utility>

namespace {
constexpr auto popupProperty = "tavukkiPopupMenu";
// How long the window manager may take to map the window, and then to give it its size:
// a desktop without one maps the window as it is and never resizes it.
constexpr int mapLimitMs = 3000;
constexpr int sizeLimitMs = 300;
}

Form::Form(QWidget *parent) : QWidget(parent), aligner_(new Aligner(this))
{
    color::manage(this, color::Paints::Background, false, clBtnFace);
    qApp->installEventFilter(this);
}

Form::~Form()
{
    qApp->removeEventFilter(this);
}

void Form::setPopupMenu(QWidget *control, QMenu *menu)
{
    control->setProperty(popupProperty, QVariant::fromValue(static_cast<QObject *>(menu)));
}

QMenu *Form::popupMenuOf(const QWidget *control)
{
    return qobject_cast<QMenu *>(control->property(popupProperty).value<QObject *>());
}

void Form::AlignControls()
{
    aligner_->AlignControls();
}

void Form::showSettled(Qt::WindowState state)
{
    const QSize asBuilt = size();
    setWindowState(state);
    show();
    const auto wait = [](QDeadlineTimer deadline, const auto &done) {
        while (!done() && !deadline.hasExpired()) {
            // Input and a termination signal's notice wait for the message loop: the window
            // is not whole yet.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
            QThread::msleep(2);
        }
    };
    wait(QDeadlineTimer(mapLimitMs), [this] { return windowHandle() && windowHandle()->isExposed(); });
    wait(QDeadlineTimer(sizeLimitMs), [&] { return size() != asBuilt; });
}

void Form::toggleFullScreen()
{
    const Qt::WindowStates state = windowState();
    if (state & Qt::WindowFullScreen)
        setWindowState((state & ~Qt::WindowFullScreen) | Qt::WindowMaximized);
    else
        setWindowState(state | Qt::WindowFullScreen);
}

int Form::keyChar(const QKeyEvent *event)
{
    if (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
        return -1;
    // X11 gives the Delete key the text DEL (127), but Delete types no character.
    if (event->key() == Qt::Key_Delete)
        return -1;
    const QString text = event->text();
    if (text.size() != 1)
        return -1;
    return cp1252::fromUnicode(text.at(0));
}

bool Form::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return false;
    auto widget = static_cast<QWidget *>(watched);
    if (widget->window() != this)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        return handleKey(widget, static_cast<QKeyEvent *>(event));
    case QEvent::ContextMenu:
        return handleContextMenu(widget, static_cast<QContextMenuEvent *>(event));
    default:
        return false;
    }
}

bool Form::handleKey(QWidget *receiver, QKeyEvent *event)
{
    // A key event climbs from the focused control to its parents; act on it once.
    QWidget *focus = focusWidget();
    if (focus ? receiver != focus : receiver != this)
        return false;

    // The window's own key, whatever has the focus; no control or lesson sees it.
    if (event->key() == Qt::Key_F11) {
        if (!event->isAutoRepeat())
            toggleFullScreen();
        return true;
    }

    // Enter presses the button that has the focus, else the default button while it can
    // take the focus; either way the key goes no further.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QPushButton *target = qobject_cast<QPushButton *>(focus);
        if (!target && defaultButton_ && defaultButton_->isVisibleTo(this) && defaultButton_->isEnabled())
            target = defaultButton_;
        if (target) {
            target->click();
            return true;
        }
    }

    // With the preview off, only the window itself having the focus sees the key.
    if (!keyPreview_ && focus && focus != this)
        return false;
    const int code = keyChar(event);
    if (code < 0)
        return false;
    char key = char(code);
    emit KeyPress(key);
    return key == 0;
}

bool Form::handleContextMenu(QWidget *receiver, QContextMenuEvent *event)
{
    for (QWidget *w = receiver; w; w = w->parentWidget()) {
        if (QMenu *menu = popupMenuOf(w)) {
            popupComponent_ = w;
            menu->popup(event->globalPos());
            return true;
        }
        if (w == this)
            break;
    }
    return false;
}

void Form::closeEvent(QCloseEvent *event)
{
    CloseAction action = CloseAction::Hide;
    emit Close(action);
    // The window has no close button of its own: refusing to close would trap the user.
    event->accept();
}

// A press or release that a control leaves unhandled climbs to the window; a click is the
// window's only when it lands on the window's own surface, not on any control.
bool Form::onSurface(const QMouseEvent *event) const
{
    const QPoint at = event->position().toPoint();
    return rect().contains(at) && !childAt(at);
}

void Form::mousePressEvent(QMouseEvent *event)
{
    surfacePressed_ = event->button() == Qt::LeftButton && onSurface(event);
    QWidget::mousePressEvent(event);
}

void Form::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    const bool pressed = std::exchange(surfacePressed_, false);
    if (event->button() == Qt::LeftButton && pressed && onSurface(event))
        emit Click();
}
