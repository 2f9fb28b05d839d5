// Small controls; see Controls.h.
#include "platform/Controls.h"
#include "platform/Color.h"
#include "platform/DBControls.h"

#include <QStyle>
#include <QToolButton>

Label::Label(const QString &caption, QWidget *parent) : QLabel(caption, parent)
{
    color::manage(this, color::Paints::Background, true);
    setAutoFillBackground(false);
}

Edit::Edit(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &Edit::raiseTyped);
}

void Edit::setUpperCase(bool on)
{
    upperCase_ = on;
    if (on)
        setText(text());
}

void Edit::setText(const QString &text)
{
    QLineEdit::setText(upperCase_ ? upperCaseText(text) : text);
}

void Edit::raiseTyped(const QString &text)
{
    if (!upperCase_)
        return;
    const QString upper = upperCaseText(text);
    if (upper != text) {
        const int cursor = cursorPosition();
        QLineEdit::setText(upper);
        setCursorPosition(cursor);
    }
}

CDPlayerBar::CDPlayerBar(QWidget *parent) : QWidget(parent)
{
    const QStyle::StandardPixmap icons[buttonCount] = {QStyle::SP_MediaPlay, QStyle::SP_MediaStop,
                                                       QStyle::SP_MediaSkipForward, QStyle::SP_MediaSkipBackward,
                                                       QStyle::SP_ArrowUp};
    const char *names[buttonCount] = {"play", "stop", "next", "previous", "eject"};
    for (int i = 0; i < buttonCount; ++i) {
        buttons_[i] = new QToolButton(this);
        buttons_[i]->setIcon(style()->standardIcon(icons[i]));
        buttons_[i]->setObjectName(QString::fromLatin1(names[i]));
        buttons_[i]->setFocusPolicy(Qt::TabFocus);
    }
}

void CDPlayerBar::setNoDevice()
{
    for (QToolButton *b : buttons_)
        b->setEnabled(false);
}

void CDPlayerBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width() / buttonCount;
    for (int i = 0; i < buttonCount; ++i)
        buttons_[i]->setGeometry(i * w, 0, i == buttonCount - 1 ? width() - i * w : w, height());
}
