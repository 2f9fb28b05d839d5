// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The CD player bar; see CDPlayerBar.h.
#include "platform/CDPlayerBar.h"

#include <QEvent>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

constexpr CdAudio::Action buttonActions[CDPlayerBar::buttonCount] = {
    CdAudio::Action::Play, CdAudio::Action::Stop, CdAudio::Action::Next, CdAudio::Action::Previous,
    CdAudio::Action::Eject};

// The bar's signs are drawn here rather than taken from the icon theme: a theme lookup
// reads the whole theme index at start-up (about 10 ms), and a desktop without a theme of
// media signs would show blank buttons.
QIcon drawnIcon(int button, const QColor &colour)
{
    QIcon icon;
    for (int side : {16, 32, 64}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.scale(side / 16.0, side / 16.0);
        auto triangle = [&](QPointF a, QPointF b, QPointF c) { painter.drawPolygon(QPolygonF({a, b, c})); };
        switch (button) {
        case CDPlayerBar::btPlay:
            triangle({4, 2}, {13, 8}, {4, 14});
            break;
        case CDPlayerBar::btStop:
            painter.drawRect(QRectF(3, 3, 10, 10));
            break;
        case CDPlayerBar::btNext:
            triangle({2, 3}, {10, 8}, {2, 13});
            painter.drawRect(QRectF(11, 3, 2.5, 10));
            break;
        case CDPlayerBar::btPrev:
            painter.drawRect(QRectF(2.5, 3, 2.5, 10));
            triangle({14, 3}, {6, 8}, {14, 13});
            break;
        default: // the eject sign, a triangle over a bar
            triangle({8, 2}, {14, 9}, {2, 9});
            painter.drawRect(QRectF(2, 11, 12, 3));
            break;
        }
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
    // For tests of the real program: an image in place of the drive.
    const QString image = qEnvironmentVariable("TAVUKKI_CD_IMAGE");
    if (image.isEmpty())
        device_->openDrive();
    else
        device_->openImageAsDrive(image);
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
    const QColor colour = palette().color(QPalette::ButtonText);
    for (int i = 0; i < buttonCount; ++i)
        buttons_[i]->setIcon(drawnIcon(i, colour));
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
