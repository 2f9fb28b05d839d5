// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the editor tells about a lesson: the broken rules of a field, in the editor's
// words, and the warnings that do not block a change but show what the primer would do
// with the lesson: a missing or unreadable file, a word that does not begin with its
// letter, the same word twice, a letter with no word. The files are judged by the
// primer's own picture loader and wave classification.
#pragma once

#include "lesson/Lesson.h"
#include "words/WordRules.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

namespace lessonchecks {

// A broken rule beside its field: short, the field is named by its place.
QString describe(const wordrules::Broken &broken);

enum class Warning {
    WrongLetter,       // the word does not begin with its letter
    SameWord,          // another row holds the same word
    PictureMissing,    // the picture named is not in the lesson
    PictureUnreadable, // the primer cannot show the picture
    SoundMissing,
    SoundUnplayable,   // the primer cannot play the sound
    TooWide,           // the word does not fit the word panel whole
    LetterWithoutWord, // a letter of the set has no word: the primer shows a blank
    CueMissing,        // a cue or the empty picture is missing
};

struct Found
{
    Warning warning;
    int row = -1; // -1 for the lesson as a whole
    wordtable::ColumnIndex column = wordtable::Sana;
    QString detail; // the file, or the letter
};

QString describe(const Found &found);

// The width in pixels a word takes on the word panel, and the room the panel gives it;
// none when the editor cannot measure.
struct WordFit
{
    std::function<int(const QString &word)> width;
    int room = 0;
};

// Counts of each word (in capitals) for the same-word check, made once for a lesson.
QHash<QString, int> wordCounts(const Lesson &lesson);

// The row's warnings. The media checks read the files; the others are cheap.
QList<Found> checkRow(const Lesson &lesson, int row, const QHash<QString, int> &counts, const WordFit *fit = nullptr);
// The lesson's own files and the letters of the set with no word.
QList<Found> checkLesson(const Lesson &lesson);
// The words on each letter, for the letter row of the window.
QHash<QString, int> letterCounts(const Lesson &lesson);

} // namespace lessonchecks
