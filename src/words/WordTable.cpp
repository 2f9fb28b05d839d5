// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The word table's description and its query texts; see WordTable.h.
#include "words/WordTable.h"

#include "platform/SqlFile.h"

namespace wordtable {

namespace {

QString table()
{
    return QString::fromLatin1(tableName);
}

// Gives CHAR(3) for Kirjain and REAL for Nro, whose size of 0 is not used.
QString declaredType(const Column &column)
{
    return column.type == FieldType::Float ? QStringLiteral("REAL") : QStringLiteral("CHAR(%1)").arg(column.size);
}

QString sqlNames()
{
    QStringList names;
    for (int c = 0; c < int(columns.size()); ++c)
        names << sqlName(ColumnIndex(c));
    return names.join(QStringLiteral(", "));
}

// The condition is either empty or starts with its own space, because it is joined straight to the
// table name. The params must stand in the order of its "?" marks.
void setQuery(Query &query, const QString &condition, const QVariantList &params)
{
    query.SQL.Clear();
    // SQLite hands rows out in index order when it uses an index; the grid shows stored order.
    query.SQL.Add(QStringLiteral("select * from %1%2 order by rowid").arg(table(), condition));
    query.Params = params;
}

} // namespace

QString columnName(ColumnIndex column)
{
    return QString::fromUtf16(columns[column].name);
}

QStringList columnNames()
{
    QStringList names;
    for (int c = 0; c < int(columns.size()); ++c)
        names << columnName(ColumnIndex(c));
    return names;
}

// Quotes the name at the first character that is not an ASCII letter, digit or underscore. The
// test against 0x7F is needed because "Ä" is a letter to QChar and would otherwise pass as plain.
QString sqlName(ColumnIndex column)
{
    const QString name = columnName(column);
    for (const QChar c : name)
        if (c.unicode() > 0x7F || !(c.isLetterOrNumber() || c == u'_'))
            return u'"' + name + u'"';
    return name;
}

QString createTableSql()
{
    QStringList definitions;
    for (int c = 0; c < int(columns.size()); ++c)
        definitions << sqlName(ColumnIndex(c)) + u' ' + declaredType(columns[c]);
    return QStringLiteral("create table %1 (%2)").arg(table(), definitions.join(QStringLiteral(", ")));
}

// The letter comes before the level: the lesson query fixes the letter and takes a range of
// levels, which an index can serve in that order. Running it again on a table that has the index
// changes nothing.
QString createIndexSql()
{
    return QStringLiteral("create index if not exists %1_kirjain_nro on %1 (%2, %3)")
        .arg(table(), sqlName(Kirjain), sqlName(Nro));
}

// One mark for each column, in the order of sqlNames(), which is also the order insertRow binds
// by.
QString insertSql()
{
    QStringList marks;
    for (size_t c = 0; c < columns.size(); ++c)
        marks << QStringLiteral("?");
    return QStringLiteral("insert into %1 (%2) values (%3)").arg(table(), sqlNames(), marks.join(QStringLiteral(", ")));
}

Fields declareFields(Query &query)
{
    query.setDatabaseName(QString::fromLatin1(fileName));
    Field *declared[columns.size()];
    for (size_t c = 0; c < columns.size(); ++c) {
        const Column &column = columns[c];
        declared[c] = query.AddField(QString::fromUtf16(column.name), column.type, column.size,
                                     QString::fromUtf16(column.displayLabel), column.displayWidth, column.visible);
    }
    // Filled by position, so this order must match the members of Fields; a swap would compile and
    // mix up the columns.
    return {declared[Kirjain], declared[Nro], declared[Sana], declared[Kuva], declared[Aani]};
}

void setLetterQuery(Query &query, const QString &letter)
{
    setQuery(query, QStringLiteral(" where %1 = ?").arg(sqlName(Kirjain)), {letter});
}

// Both bounds are included. For letters A and B the condition is "Kirjain in (?, ?) and Nro >= ?
// and Nro <= ?"; with no letters only the level part remains. A low above high matches no row.
void setLessonQuery(Query &query, const QStringList &letters, double low, double high)
{
    QString condition;
    QVariantList params;
    if (letters.size() == 1) {
        condition = sqlName(Kirjain) + QStringLiteral(" = ? and ");
    } else if (!letters.isEmpty()) {
        QStringList marks;
        for (qsizetype i = 0; i < letters.size(); ++i)
            marks << QStringLiteral("?");
        condition = QStringLiteral("%1 in (%2) and ").arg(sqlName(Kirjain), marks.join(QStringLiteral(", ")));
    }
    // Letters go in before the two bounds, as their marks come first in the text.
    for (const QString &letter : letters)
        params << letter;
    params << low << high;
    setQuery(query, QStringLiteral(" where %1%2 >= ? and %2 <= ?").arg(condition, sqlName(Nro)), params);
}

void setWholeTableQuery(Query &query)
{
    setQuery(query, QString(), {});
}

void insertRow(SqlStatement &insert, const WordRow &row)
{
    // SQLite numbers parameters from 1 and ColumnIndex starts at 0, hence the 1 added to each.
    insert.bindText(1 + Kirjain, row.kirjain);
    insert.bindDouble(1 + Nro, row.nro);
    insert.bindText(1 + Sana, row.sana);
    insert.bindText(1 + Kuva, row.kuva);
    insert.bindText(1 + Aani, row.aani);
    insert.step();
    // Makes the statement ready for the next row; all five values are bound anew on each call, so
    // none carries over from the row before.
    insert.reset();
}

} // namespace wordtable
