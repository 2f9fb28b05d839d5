// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The tabbed notebook: pages behind tabs, a change report that may veto a page change
// before it happens, and an exit report when the focus leaves the notebook.
#pragma once

#include <QTabBar>
#include <QWidget>
#include <vector>

class NotebookTabBar;

class TabbedNotebook : public QWidget
{
    Q_OBJECT
public:
    explicit TabbedNotebook(QWidget *parent);
    ~TabbedNotebook() override;

    // Adds a page; its client area starts 5 pixels from the left and tabHeight from the top.
    QWidget *addPage(const QString &caption);
    QWidget *page(int index) const { return pages_.at(index); }
    int pageCount() const { return int(pages_.size()); }

    int PageIndex() const { return pageIndex_; }
    // Asks Change first; a vetoed or a same-page change does nothing.
    void setPageIndex(int index);

    void setTabFont(const QFont &font);
    void setPageInsets(int left, int top, int right, int bottom);

signals:
    void Change(int newTab, bool &allowChange);
    void Exit();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void layoutPages();
    void focusChanged(QWidget *old, QWidget *now);

    NotebookTabBar *tabBar_;
    std::vector<QWidget *> pages_;
    int pageIndex_ = -1;
    QMargins insets_{5, 26, 5, 5};
};

// A tab bar whose clicks go through the notebook's change rule.
class NotebookTabBar : public QTabBar
{
    Q_OBJECT
public:
    NotebookTabBar(TabbedNotebook *notebook);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *) override {}

private:
    TabbedNotebook *notebook_;
};
