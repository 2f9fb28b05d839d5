// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The form: a top-level window with the old toolkit's key preview, default button,
// pop-up menus carried by controls, colour, and close report.
#pragma once

#include <QPointer>
#include <QWidget>

class QMenu;
#include <QPushButton>
class Aligner;

enum class CloseAction { None, Hide, Free, Minimize };

class Form : public QWidget
{
    Q_OBJECT
public:
    explicit Form(QWidget *parent = nullptr);
    ~Form() override;

    // While on, KeyPress sees every character key before the focused control does.
    bool KeyPreview() const { return keyPreview_; }
    void setKeyPreview(bool on) { keyPreview_ = on; }

    // Enter presses the focused push button, else this one while it can take the focus.
    void setDefaultButton(QPushButton *button) { defaultButton_ = button; }

    // A right-button press opens the menu of the nearest control that carries one.
    static void setPopupMenu(QWidget *control, QMenu *menu);
    static QMenu *popupMenuOf(const QWidget *control);
    QWidget *PopupComponent() const { return popupComponent_; }

    void AlignControls();

    // Shows the window in the state given and waits, a bounded time, until the window
    // system has given it the size of that state, so that what is fitted to a control
    // next fits the window the user sees. Input and socket notices that come meanwhile
    // wait their turn.
    void showSettled(Qt::WindowState state);
    // F11: full screen, and back to maximised.
    void toggleFullScreen();

    // The character a key event stands for as a lesson key: its Windows-1252 code, or -1
    // for a key with no such code, for Delete, and for a key pressed with Alt or Ctrl.
    static int keyChar(const QKeyEvent *event);

signals:
    void KeyPress(char &key);
    void Close(CloseAction &action);
    // A click on the window's own surface, not on one of its controls.
    void Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool handleKey(QWidget *receiver, QKeyEvent *event);
    bool handleContextMenu(QWidget *receiver, QContextMenuEvent *event);
    bool onSurface(const QMouseEvent *event) const;

    bool keyPreview_ = true;
    bool surfacePressed_ = false;
    QPointer<QPushButton> defaultButton_;
    QPointer<QWidget> popupComponent_;
    Aligner *aligner_ = nullptr;
};
