// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A lesson's words read as the primer reads them between two keys: the lesson query of
// the words library on the platform's data set, opened and closed for each read.
#pragma once

#include "platform/Dataset.h"
#include "words/WordTable.h"

#include <QDir>
#include <QStringList>
#include <limits>

namespace primerread {

// Every row in stored order, each as its five values' text.
inline QList<QStringList> rows(const QString &folder)
{
    Query query;
    wordtable::declareFields(query);
    query.setDatabaseName(QDir(folder).filePath(QString::fromLatin1(wordtable::fileName)));
    wordtable::setLessonQuery(query, {}, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
    query.Open();
    QList<QStringList> result;
    for (int r = 0; r < query.RecordCount(); ++r) {
        QStringList row;
        for (int f = 0; f < int(wordtable::columns.size()); ++f)
            row << query.value(r, f);
        result << row;
    }
    query.Close();
    return result;
}

// The words alone, in stored order.
inline QStringList words(const QString &folder)
{
    QStringList result;
    for (const QStringList &row : rows(folder))
        result << row[wordtable::Sana];
    return result;
}

} // namespace primerread
