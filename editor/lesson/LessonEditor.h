// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The changes a user makes to a lesson, each an undo command on one stack: add, edit,
// delete and reorder words, and point a word to a new picture or sound. A media change
// only changes the name the row holds; no file is deleted or overwritten, so undoing it
// points the row back to the file it named before.
#pragma once

#include "lesson/Lesson.h"
#include "words/WordRules.h"

#include <QObject>
#include <QUndoStack>

class LessonEditor : public QObject
{
    Q_OBJECT
public:
    explicit LessonEditor(QObject *parent = nullptr);

    Lesson &lesson() { return lesson_; }
    const Lesson &lesson() const { return lesson_; }
    QUndoStack &undoStack() { return undo_; }

    // Opens another lesson; its undo history starts empty.
    void open(const QString &folder);

    // Adds a word at the position (the end when at is out of range); returns its row.
    int addWord(const wordtable::WordRow &row, int at = -1);
    void removeWord(int row);
    // Moves a word to another place in the stored order.
    void moveWord(int from, int to);
    // Sets one field from the text typed in it. A text that breaks a rule of the word
    // table changes nothing; the broken rules are returned, empty when the edit was made.
    QList<wordrules::Broken> setField(int row, wordtable::ColumnIndex column, const QString &text);
    // Points the row to a picture or sound by the name the table holds ("talo" or
    // "bmp\\talo.bmp"); the file must already be in the lesson. Returns the rules the name
    // breaks (too long, a character the primer cannot show), empty when it was set.
    QList<wordrules::Broken> setPicture(int row, const QString &name);
    QList<wordrules::Broken> setSound(int row, const QString &name);

private:
    void replace(int row, const wordtable::WordRow &after, const QString &text);

    Lesson lesson_;
    QUndoStack undo_;
};
