// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Panels and the alignment layout: a child aligned to an edge keeps its height (top,
// bottom) or width (left, right) and spans the rest; a client-aligned child fills what is
// left. Edges are served in the order top, bottom, left, right, client.
#pragma once

#include <QPointer>
#include <QWidget>

enum class Align { None, Top, Bottom, Left, Right, Client };

void setAlign(QWidget *control, Align align);
Align alignOf(const QWidget *control);

// Keeps the aligned children of a container arranged whenever the container or one of
// them changes size or visibility.
class Aligner : public QObject
{
    Q_OBJECT
public:
    explicit Aligner(QWidget *container);
    void AlignControls();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *container_;
    bool aligning_ = false;
};

// A plain panel: no bevel, follows its parent's colour unless given one.
class Panel : public QWidget
{
    Q_OBJECT
public:
    explicit Panel(QWidget *parent);

    void setAlign(Align align) { ::setAlign(this, align); }
    void Repaint();

signals:
    void Resize();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Aligner aligner_{this};
};
