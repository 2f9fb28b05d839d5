// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The one way tests, benchmarks and the end-to-end harness make, change and read a word
// table file: through the platform's SQLite writer, with the word table's own names. A
// failure throws std::runtime_error, which Qt Test reports as the failing test's, so a
// broken fixture never lets a test go on.
#pragma once

#include "platform/Error.h"
#include "platform/SqlFile.h"
#include "words/WordTable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>

// A row as a test stores it: any value in the five columns, a null one included.
struct StoredRow
{
    QVariant kirjain, nro, sana, kuva, aani;
};

namespace wordfile {

[[noreturn]] inline void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

template <typename Work>
auto guarded(Work work)
{
    try {
        return work();
    } catch (const Exception &e) {
        fail(e.message());
    }
}

// Runs statements that return no rows; waits up to busyMsecs for another program's lock.
inline void exec(const QString &file, const QString &sql, int busyMsecs = 0)
{
    guarded([&] {
        SqlFile db(file);
        if (busyMsecs > 0)
            db.setBusyTimeout(busyMsecs);
        db.exec(sql);
    });
}

inline void insert(const QString &file, const QList<StoredRow> &rows)
{
    guarded([&] {
        SqlFile db(file);
        SqlTransaction transaction(db);
        SqlStatement insert(db, wordtable::insertSql());
        for (const StoredRow &row : rows) {
            const QVariant values[] = {row.kirjain, row.nro, row.sana, row.kuva, row.aani};
            for (int c = 0; c < int(std::size(values)); ++c)
                insert.bind(c + 1, values[c]);
            insert.step();
            insert.reset();
        }
        transaction.commit();
    });
}

// The file with a table made by the text given (the program's own by default) and the rows.
inline void create(const QString &file, const QList<StoredRow> &rows = {},
                   const QString &createTable = wordtable::createTableSql())
{
    exec(file, createTable);
    if (!rows.isEmpty())
        insert(file, rows);
}

// Every row a query returns, each column as text.
inline QList<QStringList> select(const QString &file, const QString &sql)
{
    return guarded([&] {
        SqlFile db(file, SqlFile::Mode::ReadOnly);
        SqlStatement query(db, sql);
        QList<QStringList> rows;
        while (query.step()) {
            QStringList row;
            for (int c = 0; c < query.columnCount(); ++c)
                row << query.text(c);
            rows << row;
        }
        return rows;
    });
}

// Every word of the table, in stored order.
inline QList<wordtable::WordRow> rows(const QString &file)
{
    QList<wordtable::WordRow> words;
    const QString sql = QStringLiteral("select %1, %2, %3, %4, %5 from %6 order by rowid")
                            .arg(wordtable::sqlName(wordtable::Kirjain), wordtable::sqlName(wordtable::Nro),
                                 wordtable::sqlName(wordtable::Sana), wordtable::sqlName(wordtable::Kuva),
                                 wordtable::sqlName(wordtable::Aani), QString::fromLatin1(wordtable::tableName));
    for (const QStringList &row : select(file, sql))
        words.append({row[wordtable::Kirjain], row[wordtable::Nro].toDouble(), row[wordtable::Sana],
                      row[wordtable::Kuva], row[wordtable::Aani]});
    return words;
}

} // namespace wordfile
