// The CD player bar; see CDPlayerBar.h.
#include "platform/CDPlayerBar.h"

#include <QEvent>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QToolButton>

namespace {

constexpr CdAudio::Action buttonActions[CDPlayerBar::buttonCount] = {
    CdAudio::Action::Play, CdAudio::Action::Stop, CdAudio::Action::Next, CdAudio::Action::Previous,
    CdAudio::Action::Eject};

// The usual eject sign, a triangle over a bar, for styles and themes that have none.
QIcon drawnEjectIcon(const QColor &colour)
{
    QIcon icon;
    for (int side : {16, 32, 64}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        const qreal s = side / 16.0;
        QPainterPath triangle;
        triangle.moveTo(8 * s, 2 * s);
        triangle.lineTo(14 * s, 9 * s);
        triangle.lineTo(2 * s, 9 * s);
        triangle.closeSubpath();
        painter.drawPath(triangle);
        painter.drawRect(QRectF(2 * s, 11 * s, 12 * s, 3 * s));
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

CDPlayerBar::CDPlayerBar(QWidget *parent, std::unique_ptr<CdOutput> output)
    : QWidget(parent), device_(new CdAudio(this, std::move(output)))
{
    // The lesson keys go to the window; the bar is worked with the mouse alone.
    setFocusPolicy(Qt::NoFocus);
    const char *names[buttonCount] = {"play", "stop", "next", "previous", "eject"};
    for (int i = 0; i < buttonCount; ++i) {
        buttons_[i] = new QToolButton(this);
        buttons_[i]->setObjectName(QString::fromLatin1(names[i]));
        buttons_[i]->setAccessibleName(QString::fromLatin1(names[i]));
        buttons_[i]->setFocusPolicy(Qt::NoFocus);
        buttons_[i]->setAutoRaise(false);
    }
    setIcons();
    connect(buttons_[btPlay], &QToolButton::clicked, device_, &CdAudio::play);
    connect(buttons_[btStop], &QToolButton::clicked, device_, &CdAudio::stop);
    connect(buttons_[btNext], &QToolButton::clicked, device_, &CdAudio::next);
    connect(buttons_[btPrev], &QToolButton::clicked, device_, &CdAudio::previous);
    connect(buttons_[btEject], &QToolButton::clicked, device_, [this] { device_->eject(); });
    connect(device_, &CdAudio::changed, this, &CDPlayerBar::showState);
    showState();
}

void CDPlayerBar::Open()
{
    device_->openDrive();
}

void CDPlayerBar::OpenImage(const QString &path)
{
    device_->openImage(path);
}

void CDPlayerBar::showState()
{
    for (int i = 0; i < buttonCount; ++i)
        buttons_[i]->setEnabled(device_->can(buttonActions[i]));
}

void CDPlayerBar::setIcons()
{
    const QStyle::StandardPixmap icons[] = {QStyle::SP_MediaPlay, QStyle::SP_MediaStop, QStyle::SP_MediaSkipForward,
                                            QStyle::SP_MediaSkipBackward};
    for (int i = 0; i < btEject; ++i)
        buttons_[i]->setIcon(style()->standardIcon(icons[i], nullptr, buttons_[i]));
    buttons_[btEject]->setIcon(
        QIcon::fromTheme(QStringLiteral("media-eject"), drawnEjectIcon(palette().color(QPalette::ButtonText))));
}

void CDPlayerBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        setIcons();
}

void CDPlayerBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width() / buttonCount;
    const int side = std::max(8, height() - 6);
    for (int i = 0; i < buttonCount; ++i) {
        buttons_[i]->setGeometry(i * w, 0, i == buttonCount - 1 ? width() - i * w : w, height());
        buttons_[i]->setIconSize(QSize(side, side));
    }
}
