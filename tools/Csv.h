// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Comma- or semicolon-separated text as spreadsheets write it: a header row, fields that
// may be quoted (with "" for a quote inside, and line breaks allowed inside quotes), in
// UTF-8 with or without a byte order mark, or in Windows-1252.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace csv {

struct Record
{
    int line = 0; // the line of the text on which the record begins, from 1
    QStringList fields;
};

enum class Encoding { Utf8, Utf8WithBom, Windows1252 };

// What a file held and how it was written.
struct Table
{
    QList<Record> records;
    QChar separator = u',';
    Encoding encoding = Encoding::Utf8;
    int blankLines = 0; // lines with nothing on them, which hold no record
};

// Decodes a file's bytes. UTF-8 is taken when the bytes are UTF-8 (the mark is dropped);
// otherwise Windows-1252, which Excel's plain "CSV" writes, unless the bytes hold UTF-8
// characters too or bytes that Windows-1252 leaves undefined. Throws Exception naming the
// line of the first byte that fits neither.
QString decode(const QByteArray &bytes, Encoding *encoding = nullptr);

// The separator of the header, the text's first line: a semicolon when it holds more
// semicolons than commas outside quotes, as Finnish spreadsheets write, else a comma.
QChar detectSeparator(const QString &text);

// Blank lines are skipped, and counted when asked. Throws Exception naming the line of a
// quote left open.
QList<Record> parse(const QString &text, QChar separator = u',', int *blankLines = nullptr);
QString format(const QList<QStringList> &records, QChar separator = u',');

// The file's name is put in front of every error message.
Table readFile(const QString &path);
// Written in UTF-8; with a byte order mark when asked, as Excel needs to read UTF-8.
void writeFile(const QString &path, const QList<QStringList> &records, QChar separator = u',', bool byteOrderMark = false);

} // namespace csv
