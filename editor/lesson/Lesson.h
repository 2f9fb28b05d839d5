// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The lesson being edited: its folder, its words in stored order, and the settings of it
// that the checks need. Every change is saved at once, so there is no unsaved state; the
// undo commands (LessonCommands.h) are the only callers of the changes.
#pragma once

#include "words/WordTable.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class Lesson : public QObject
{
    Q_OBJECT
public:
    // Writes the spoken text as a WAV file at the path; throws the platform's Exception
    // when it cannot.
    using CueWriter = std::function<void(const QString &wavPath, const QString &text)>;

    // What the cues say, in the primer's language whatever the editor's.
    static const QString questionText;
    static const QString praiseText;

    explicit Lesson(QObject *parent = nullptr);

    // Reads the word table of the folder as the primer reads it, after removing what
    // killed saves left. Throws the platform's Exception when there is no table to read;
    // the lesson is then unchanged.
    void open(const QString &folder);
    // Makes a lesson in a folder that does not exist or is empty: an empty word table,
    // the empty picture, the two cues spoken by writeCue, and the bmp and wav folders.
    static void create(const QString &folder, const CueWriter &writeCue);

    const QString &folder() const { return folder_; }
    bool isOpen() const { return !folder_.isEmpty(); }
    const QList<wordtable::WordRow> &rows() const { return rows_; }
    int count() const { return int(rows_.size()); }
    const wordtable::WordRow &row(int index) const { return rows_[index]; }

    // A name of the data (backslashes, any case) as the file the primer opens in the folder.
    QString hostPath(const QString &dataPath) const;
    // The row's picture and sound files; empty when the row names none.
    QString picturePath(int row) const;
    QString soundPath(int row) const;

    // The letters the primer draws from: the letter set of the lesson's settings where
    // one is in force, else the alphabet the primer's options page starts with.
    QString letterSet() const;
    // The word's font size as the options page gives it, and whether the word shows in
    // capitals, as the settings of browse mode give them.
    QString fontSize() const;
    bool capitals() const;

    // Files in bmp/ and wav/ that no row names, relative to the folder ("bmp/talo.bmp").
    QStringList unusedMedia() const;

    // The changes, each saved at once. A save that fails leaves the change made here and
    // says so by saveFailed; the next change saves the whole table again.
    void insertRow(int at, const wordtable::WordRow &row);
    void removeRow(int at);
    void moveRow(int from, int to);
    void replaceRow(int at, const wordtable::WordRow &row);

    // Whether the table on disk holds what is shown.
    bool saved() const { return saved_; }
    // Saves again; true when it worked.
    bool save();

signals:
    void opened();
    // Sent before each change, for a model that must be told first.
    void aboutToInsert(int at);
    void aboutToRemove(int at);
    void aboutToMove(int from, int to);
    void rowInserted(int at);
    void rowRemoved(int at);
    void rowMoved(int from, int to);
    void rowChanged(int at);
    void saveFailed(const QString &message);

private:
    QString setting(const QString &key, const QString &defaultValue) const;

    QString folder_;
    QList<wordtable::WordRow> rows_;
    bool saved_ = true;
};
