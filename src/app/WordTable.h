// The word table as the program sees it: its file, its five declared columns and the
// design-time query. Shared by the main window and the word-table tool.
#pragma once

#include <QString>

class Field;
class Query;

namespace wordtable {

inline constexpr auto fileName = "tavuk.sqlite";
inline constexpr auto tableName = "tavuk";

struct Fields
{
    Field *kirjain = nullptr;
    Field *nro = nullptr;
    Field *sana = nullptr;
    Field *kuva = nullptr;
    Field *aani = nullptr;
};

// Declares the five columns on a query, in their order.
Fields declareFields(Query &query);
// Sets the query to all rows of one letter, in stored order.
void setLetterQuery(Query &query, const QString &letter);

} // namespace wordtable
