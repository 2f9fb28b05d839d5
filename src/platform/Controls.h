// Small controls of the old toolkit that Qt's widgets do not give as such: a label that
// is a colour kind of its own, an edit that can force capitals, and the CD player bar.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

class QToolButton;

class Label : public QLabel
{
    Q_OBJECT
public:
    Label(const QString &caption, QWidget *parent);
    // Alt with the caption's underlined letter moves the focus here.
    void setFocusControl(QWidget *control) { setBuddy(control); }
};

class Edit : public QLineEdit
{
    Q_OBJECT
public:
    explicit Edit(QWidget *parent);
    // Letters typed or set become capitals.
    void setUpperCase(bool on);
    void setText(const QString &text);

private:
    void raiseTyped(const QString &text);

    bool upperCase_ = false;
};

// The bar of buttons that drives an audio CD: play, stop, next, previous, eject.
class CDPlayerBar : public QWidget
{
    Q_OBJECT
public:
    explicit CDPlayerBar(QWidget *parent);

    // Greys every button out: the bar is there but no drive can be played.
    void setNoDevice();
    QToolButton *button(int index) const { return buttons_[index]; }
    static constexpr int buttonCount = 5;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *buttons_[buttonCount] = {};
};
