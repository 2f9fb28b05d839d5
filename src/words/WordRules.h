// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The rules a word must keep to be stored in the word table: what the word tool refuses
// when it imports a list, and what the lesson editor refuses in an edit. The rules give
// what is broken, not a text, so that each program words it in its own way.
#pragma once

#include "words/WordTable.h"

#include <QList>
#include <QString>
#include <optional>

namespace wordrules {

enum class Rule {
    EmptyLetter,   // the letter is empty
    LowerCase,     // the letter is not in capitals; expected holds it in capitals
    TooLong,       // the text is longer than the column's width
    NotWindows1252, // the text holds a character the primer cannot show: character
    NotANumber,    // the level does not read as a finite number
};

struct Broken
{
    wordtable::ColumnIndex column;
    Rule rule;
    QString value;
    int width = 0;     // TooLong: the column's width
    QString character; // NotWindows1252: the first character outside the code page
    QString expected;  // LowerCase: the letter in capitals
};

// A text column's value: within the column's width, and in Windows-1252 alone.
QList<Broken> checkText(wordtable::ColumnIndex column, const QString &value);
// The letter: not empty, in capitals, and a text within its column.
QList<Broken> checkLetter(const QString &letter);
// The level as typed, with a decimal point or a comma; nullopt when it is not a number.
std::optional<double> readLevel(QString text);
// Every rule a stored row breaks (its level is a number already).
QList<Broken> checkRow(const wordtable::WordRow &row);

} // namespace wordrules
