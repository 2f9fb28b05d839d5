// The word table's columns and design-time query; see WordTable.h.
#include "app/WordTable.h"
#include "platform/Dataset.h"

namespace wordtable {

Fields declareFields(Query &query)
{
    query.setDatabaseName(QString::fromLatin1(fileName));
    Fields f;
    f.kirjain = query.AddField(QStringLiteral("Kirjain"), FieldType::String, 3, QStringLiteral(" "), 1, false);
    f.nro = query.AddField(QStringLiteral("Nro"), FieldType::Float, 0, QStringLiteral("N"), 2, true);
    f.sana = query.AddField(QStringLiteral("Sana"), FieldType::String, 20, QStringLiteral("Sana"), 20, true);
    f.kuva = query.AddField(QStringLiteral("Kuva"), FieldType::String, 20, QStringLiteral("Kuva"), 1, false);
    f.aani = query.AddField(QStringLiteral("Ääni"), FieldType::String, 20, QStringLiteral("Ääni"), 0, false);
    return f;
}

void setLetterQuery(Query &query, const QString &letter)
{
    query.SQL.Clear();
    // SQLite hands rows out in index order when it uses an index; the grid shows stored order.
    query.SQL.Add(QStringLiteral("select * from tavuk where Kirjain = ? order by rowid"));
    query.Params = {letter};
}

} // namespace wordtable
