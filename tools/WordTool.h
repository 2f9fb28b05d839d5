// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The word-table tool's work: reading a word list from CSV with the table's limits,
// writing it into the SQLite word table, exporting the table back to CSV, and checking a
// lesson folder for the media files the primer would look for.
#pragma once

#include "words/WordTable.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace wordtool {

// One word of a CSV file, checked against the table's column limits.
struct CsvWord : wordtable::WordRow
{
    int line = 0; // the CSV line the row begins on
    QStringList extra; // the values of the columns beyond the five, in WordList::extraColumns order
};

struct WordList
{
    QStringList extraColumns;
    QList<CsvWord> rows;
    int emptyRows = 0; // rows with no value in any field, and blank lines: skipped

    // The row's value in a column beyond the five, found by name regardless of case; empty
    // when there is no such column.
    QString extra(const CsvWord &row, const QString &column) const;
};

// Reads a CSV file whose header names the five columns in any order, separated by commas
// or semicolons, in UTF-8 or Windows-1252. A row with no value in any field (spaces are no
// value) is skipped, as spreadsheets save such rows after the last one used. Every bad row
// is named by its line in one Exception, so a teacher can fix them all at once.
WordList readWords(const QString &csvPath);

enum class Existing { Refuse, Replace };

// Writes the rows as the word table into the database file, creating the file when it
// does not exist. An existing table is refused, or replaced as a whole; on any error the
// file keeps its former table.
void writeTable(const QString &dbPath, const QList<CsvWord> &rows, Existing existing);

// Returns the number of rows imported or exported; the import also gives the number of
// empty rows it skipped, when asked.
int importCsv(const QString &csvPath, const QString &dbPath, Existing existing, int *emptyRows = nullptr);
// Reads the table as the primer does, with its five declared columns, in stored order.
// With semicolons it writes what a Finnish spreadsheet saves as "CSV UTF-8": a byte order
// mark, and levels with a decimal comma.
int exportCsv(const QString &dbPath, const QString &csvPath, QChar separator = u',');

// A file that the primer would look for and not find.
struct MissingFile
{
    int row = 0; // 1-based row of the table in stored order; 0 for a file of the lesson itself
    QString letter;
    QString word;
    QString what; // "picture", "sound", "question cue", "praise cue", "empty picture"
    QString file; // the name as the primer opens it, relative to the lesson folder
};

// Opens the word table in DIR as the primer does and looks up every file it would open, from DIR
// and without regard to letter case. An empty sound name means no sound; an empty picture
// name means the empty picture, which is checked once for the lesson.
QList<MissingFile> checkLesson(const QString &dir);
QString describe(const MissingFile &missing);

} // namespace wordtool
