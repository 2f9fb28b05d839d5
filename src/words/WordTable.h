// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The word table, described once: its file, its table, its five columns with their types,
// widths and grid labels, the text that creates it and the index the tool adds, and the
// queries the window, the lesson and the tool read it with. Everything that makes, reads
// or checks a word table takes its names from here.
#pragma once

#include "platform/Dataset.h"

class SqlStatement;

#include <QString>
#include <QStringList>
#include <array>

namespace wordtable {

inline constexpr auto fileName = "tavuk.sqlite";
inline constexpr auto tableName = "tavuk";

struct Column
{
    const char16_t *name;
    FieldType type;
    int size; // characters of a String column; 0 for a Float
    const char16_t *displayLabel;
    int displayWidth;
    bool visible; // shown in the grid
};

enum ColumnIndex { Kirjain, Nro, Sana, Kuva, Aani };

// In their order in the table and in every query.
inline constexpr std::array<Column, 5> columns = {{
    {u"Kirjain", FieldType::String, 3, u" ", 1, false},
    {u"Nro", FieldType::Float, 0, u"N", 2, true},
    {u"Sana", FieldType::String, 20, u"Sana", 20, true},
    {u"Kuva", FieldType::String, 20, u"Kuva", 1, false},
    {u"Ääni", FieldType::String, 20, u"Ääni", 0, false},
}};

QString columnName(ColumnIndex column);
QStringList columnNames();
// A column's name as SQL text: quoted where it is not a plain identifier ("Ääni").
QString sqlName(ColumnIndex column);

// One word as the table stores it.
struct WordRow
{
    QString kirjain;
    double nro = 0;
    QString sana;
    QString kuva;
    QString aani;
};

// "create table tavuk (Kirjain CHAR(3), Nro REAL, ...)", with the declared types the
// program checks when it opens the table.
QString createTableSql();
// Serves the lesson query: it covers both columns the query compares, so the rows of a
// letter are found and counted without reading the table; the primer puts them back in
// stored order itself.
QString createIndexSql();
// All five columns, in order, bound to "?" placeholders.
QString insertSql();

// Adds one row through a statement prepared from insertSql().
void insertRow(SqlStatement &insert, const WordRow &row);

struct Fields
{
    Field *kirjain = nullptr;
    Field *nro = nullptr;
    Field *sana = nullptr;
    Field *kuva = nullptr;
    Field *aani = nullptr;
};

// Points the query at the table's file and declares the five columns on it, in order.
Fields declareFields(Query &query);
// The design-time query: all rows of one letter, in stored order.
void setLetterQuery(Query &query, const QString &letter);
// The lesson query: the rows of the letters given (of every letter when none is given)
// whose level lies within low and high, in stored order. The values are bound, never
// pasted into the text.
void setLessonQuery(Query &query, const QStringList &letters, double low, double high);
// The whole table in stored order, as the tool exports and checks it.
void setWholeTableQuery(Query &query);

} // namespace wordtable
