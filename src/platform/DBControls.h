// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The data-aware controls: an edit that shows one field of the current row, and a grid
// of the visible fields with a row indicator. Both are read-only and follow the data
// source by themselves.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QTableView>

class DataSource;
class Field;
class Query;
class DBGridModel;

enum class CharCase { Normal, Upper };

class DBEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit DBEdit(QWidget *parent);

    void setDataSource(DataSource *source, const QString &fieldName);
    void setCharCase(CharCase charCase);
    CharCase charCase() const { return charCase_; }
    // The height the edit takes for its font: line height, a quarter of the smaller of that
    // and the system font's line height, and the borders.
    int autoSizeHeight() const;
    // The room the edit gives its text, as it lays it out: the contents of its frame less
    // the text margins and the two pixels it keeps on each side.
    int textRoom() const;

private:
    void showValue();

    QPointer<DataSource> source_;
    QString fieldName_;
    CharCase charCase_ = CharCase::Normal;
};

class DBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DBGrid(QWidget *parent);

    void setDataSource(DataSource *source);
    void keyboardSearch(const QString &) override {}

signals:
    void DblClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void followQuery();
    // Row height and column widths from the font and the fields' display widths.
    void sizeSections();

    DBGridModel *model_ = nullptr;
    QPointer<DataSource> source_;
    bool following_ = false;
};
