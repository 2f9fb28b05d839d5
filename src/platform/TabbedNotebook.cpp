// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The tabbed notebook; see TabbedNotebook.h.
#include "platform/TabbedNotebook.h"
#include "platform/Panel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTabWidgetFrame>

NotebookTabBar::NotebookTabBar(TabbedNotebook *notebook) : QTabBar(notebook), notebook_(notebook)
{
    setFocusPolicy(Qt::NoFocus);
    // The notebook paints the frame itself in paintEvent, so the bar draws no base line.
    setDrawBase(false);
    setExpanding(false);
}

// The base class is not called, so a click never switches the tab by itself. It asks setPageIndex,
// and when a Change handler refuses, the old tab stays current.
void NotebookTabBar::mousePressEvent(QMouseEvent *event)
{
    const int index = tabAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index >= 0)
        notebook_->setPageIndex(index);
}

TabbedNotebook::TabbedNotebook(QWidget *parent) : QWidget(parent), tabBar_(new NotebookTabBar(this))
{
    connect(qApp, &QApplication::focusChanged, this, &TabbedNotebook::focusChanged);
}

TabbedNotebook::~TabbedNotebook()
{
    // Deleting a focused page control moves the focus after this object is gone.
    disconnect(qApp, &QApplication::focusChanged, this, &TabbedNotebook::focusChanged);
}

QWidget *TabbedNotebook::addPage(const QString &caption)
{
    auto page = new QWidget(this);
    new Aligner(page);
    pages_.push_back(page);
    tabBar_->addTab(caption);
    // The first page becomes current without a Change signal. Later ones start hidden and
    // disabled, the state setPageIndex leaves a page in when it switches away.
    if (pageIndex_ < 0) {
        pageIndex_ = 0;
        tabBar_->setCurrentIndex(0);
    } else {
        page->hide();
        page->setEnabled(false);
    }
    layoutPages();
    return page;
}

void TabbedNotebook::setPageIndex(int index)
{
    // Asking for the current page again emits no Change.
    if (index < 0 || index >= pageCount() || index == pageIndex_)
        return;
    bool allowChange = true;
    emit Change(index, allowChange);
    if (!allowChange)
        return;
    QWidget *previous = pageIndex_ >= 0 ? pages_[pageIndex_] : nullptr;
    pageIndex_ = index;
    {
        // Keeps the bar's own currentChanged signal from going out for a switch already announced
        // by Change.
        const QSignalBlocker blocker(tabBar_);
        tabBar_->setCurrentIndex(index);
    }
    // The new page is shown before the old one is hidden, so there is no moment without a visible
    // page.
    pages_[index]->setEnabled(true);
    pages_[index]->show();
    pages_[index]->raise();
    if (previous) {
        previous->hide();
        previous->setEnabled(false);
    }
}

void TabbedNotebook::setTabFont(const QFont &font)
{
    tabBar_->setFont(font);
    // The font changes the bar's size hint, and with it the bar's place.
    layoutPages();
}

void TabbedNotebook::setPageInsets(int left, int top, int right, int bottom)
{
    insets_ = QMargins(left, top, right, bottom);
    layoutPages();
}

void TabbedNotebook::layoutPages()
{
    const QSize tabs = tabBar_->sizeHint();
    // The bar ends 2 pixels above the pages: with a top inset of 30 and tabs 22 high it starts at
    // 30 - 2 - 22 = 6. A small inset stops it at 0, and the width leaves 2 pixels free on each
    // side.
    tabBar_->setGeometry(2, std::max(0, insets_.top() - 2 - tabs.height()), std::min(tabs.width(), width() - 4),
                         tabs.height());
    // Hidden pages get the same rectangle too, so switching needs no new layout.
    const QRect client = rect().marginsRemoved(insets_);
    for (QWidget *page : pages_)
        page->setGeometry(client);
}

void TabbedNotebook::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPages();
}

void TabbedNotebook::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    // QRect's bottom() is the last row inside, hence the + 1: a bar at 6 with height 22 ends on
    // row 27 and the frame starts at 28.
    frame.rect = rect().adjusted(0, tabBar_->geometry().bottom() + 1, 0, 0);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}

// Receives focus changes from the whole application. isAncestorOf does not count the notebook
// itself, so only focus leaving a control inside it matters, and moves between its own controls
// emit nothing.
void TabbedNotebook::focusChanged(QWidget *old, QWidget *now)
{
    // Leaving for another control of the window is an exit; leaving the window, or the
    // window itself taking the focus, is not.
    if (old && now && isAncestorOf(old) && !isAncestorOf(now) && now->window() == window() && now != window())
        emit Exit();
}
