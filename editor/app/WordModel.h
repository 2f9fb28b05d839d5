// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The word list as the window shows it: one row per word in stored order, with its
// letter, level, word, picture thumbnail and sound. An edit in place goes through the
// lesson editor's undo commands; one that breaks a rule is refused and told by refused.
#pragma once

#include "lesson/LessonChecks.h"
#include "lesson/LessonEditor.h"

#include <QAbstractTableModel>
#include <QHash>

class Thumbnails;

class WordModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Letter, Level, Word, Picture, Sound, ColumnCount };

    WordModel(LessonEditor &editor, Thumbnails &thumbnails, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    static wordtable::ColumnIndex tableColumn(int column);
    // The words of each letter and of each word, kept as the lesson changes.
    const QHash<QString, int> &letterCounts() const { return letters_; }
    const QHash<QString, int> &wordCounts() const { return words_; }

signals:
    void refused(int row, wordtable::ColumnIndex column, const QList<wordrules::Broken> &broken);
    // The counts changed: a word was added, removed, or its letter or text changed.
    void countsChanged();

private:
    void recount();

    LessonEditor &editor_;
    Thumbnails &thumbnails_;
    QHash<QString, int> letters_;
    QHash<QString, int> words_;
};
