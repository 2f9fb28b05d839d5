// Comma-separated text as spreadsheets write it: a header row, fields that may be quoted
// (with "" for a quote inside, and line breaks allowed inside quotes), UTF-8.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace csv {

struct Record
{
    int line = 0; // the line of the text on which the record begins, from 1
    QStringList fields;
};

// Blank lines are skipped. Throws Exception naming the line of a quote left open.
QList<Record> parse(const QString &text);
QString format(const QList<QStringList> &records);

// The file's name is put in front of every error message.
QList<Record> readFile(const QString &path);
void writeFile(const QString &path, const QList<QStringList> &records);

} // namespace csv
