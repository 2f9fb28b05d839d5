// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The word-table tool's work; see WordTool.h.
#include "WordTool.h"
#include "Csv.h"

#include "platform/Dataset.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/SqlFile.h"
#include "words/MediaNames.h"
#include "words/WordRules.h"
#include "words/WordTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>

namespace wordtool {

namespace {

// Gives the free functions of this file a tr() whose translation context is "WordTool". The
// QT_TRANSLATE_NOOP entries below name the same context, and would not be found at run time under
// another.
struct WordTool
{
    Q_DECLARE_TR_FUNCTIONS(WordTool)
};

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A broken rule in the tool's words, for the row's error list.
QString describeBroken(const wordrules::Broken &broken)
{
    // Indexed by the broken rule's column, so the order must stay that of the word table's
    // columns. The entries are only marked for translation here; tr() looks them up at each call,
    // in the language then in use.
    static const char *const what[] = {QT_TRANSLATE_NOOP("WordTool", "letter (Kirjain)"),
                                       nullptr, // the level breaks no text rule
                                       QT_TRANSLATE_NOOP("WordTool", "word (Sana)"),
                                       QT_TRANSLATE_NOOP("WordTool", "picture name (Kuva)"),
                                       QT_TRANSLATE_NOOP("WordTool", "sound name (Ääni)")};
    const QString field = what[broken.column] ? WordTool::tr(what[broken.column]) : QString();
    switch (broken.rule) {
    case wordrules::Rule::EmptyLetter:
        return WordTool::tr("the letter (Kirjain) is empty");
    case wordrules::Rule::LowerCase:
        // Both texts go into one arg() call, which fills the places in a single pass, so a "%2"
        // typed in the letter itself is not taken for a place to fill.
        return WordTool::tr("the letter (Kirjain) \"%1\" must be written in capitals, \"%2\"")
            .arg(broken.value, broken.expected);
    case wordrules::Rule::TooLong:
        return WordTool::tr("the %1 \"%2\" is %3 characters long; at most %4 fit")
            .arg(field, broken.value)
            .arg(broken.value.size())
            .arg(broken.width);
    case wordrules::Rule::NotWindows1252:
        return WordTool::tr("the %1 \"%2\" holds the character \"%3\", which the primer cannot show")
            .arg(field, broken.value, broken.character);
    case wordrules::Rule::NotANumber:
        return WordTool::tr("the level (Nro) \"%1\" is not a number").arg(broken.value);
    }
    return {};
}

// Runs the check from inside the lesson folder, as the primer runs, and goes back after.
class WorkingFolder
{
public:
    // The old folder is noted before the change. If either check throws, the destructor does not
    // run, and nothing needs undoing because the folder has not changed yet.
    explicit WorkingFolder(const QString &dir) : previous_(QDir::currentPath())
    {
        if (!QFileInfo(dir).isDir())
            throw Exception(WordTool::tr("The lesson folder %1 does not exist").arg(shown(dir)));
        if (!QDir::setCurrent(dir))
            throw Exception(WordTool::tr("Cannot enter the lesson folder %1").arg(shown(dir)));
    }
    // Runs on an exception too, so a failed check still returns to the old folder. The current
    // folder belongs to the whole process, so other threads see the change while this object
    // lives.
    ~WorkingFolder() { QDir::setCurrent(previous_); }
    // A copy would go back to the old folder a second time, when it ends.
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

private:
    QString previous_;
};

// Ignores letter case because SQLite does so for table names: a table written in other capitals
// would still collide with the one writeTable creates.
bool hasTable(SqlFile &db)
{
    SqlStatement find(db, QStringLiteral("select 1 from sqlite_master where type = 'table' and name = ? collate nocase"));
    find.bindText(1, QString::fromLatin1(wordtable::tableName));
    return find.step();
}

// A folder that happens to bear the name does not count as the file.
bool exists(const QString &dataPath)
{
    return QFileInfo(paths::resolve(dataPath)).isFile();
}

// Turns a name as the primer writes it into one for messages: ".\Kysymys.wav" becomes
// "./Kysymys.wav" and then "Kysymys.wav". The slashes must be turned first, or the leading "./"
// would not be recognised.
QString hostName(QString dataPath)
{
    dataPath.replace(u'\\', u'/');
    if (dataPath.startsWith(QStringLiteral("./")))
        dataPath.remove(0, 2);
    return dataPath;
}

} // namespace

// The values in row.extra stand in the order of extraColumns, as readWords fills both from the
// same list of positions. A column that is absent and a cell that is empty both give an empty
// string. When two extra columns share a name, the first one counts.
QString WordList::extra(const CsvWord &row, const QString &column) const
{
    for (qsizetype i = 0; i < extraColumns.size(); ++i)
        if (extraColumns[i].compare(column, Qt::CaseInsensitive) == 0)
            return i < row.extra.size() ? row.extra[i] : QString();
    return QString();
}

// Gives either the whole list or an exception. A fault in the header stops at once, since no row
// can be read without it, while faults in rows are gathered so that one run reports them all.
WordList readWords(const QString &csvPath)
{
    const QStringList columns = wordtable::columnNames();
    const csv::Table table = csv::readFile(csvPath);
    const QList<csv::Record> &records = table.records;
    const QString file = shown(csvPath);
    // Joined with the file's own separator, so the user can copy the row of names straight into
    // the file.
    const QString expected = WordTool::tr("the first row must name the columns %1").arg(columns.join(table.separator));
    if (records.isEmpty())
        throw Exception(WordTool::tr("%1: the file is empty; %2").arg(file, expected));

    const csv::Record &header = records.front();
    // For each column of the word table, its position in the file, or -1 while not found. This
    // lets the file hold its columns in any order.
    QList<int> columnOf(columns.size(), -1);
    WordList list;
    QList<int> extraOf;
    for (qsizetype f = 0; f < header.fields.size(); ++f) {
        const QString name = header.fields[f].trimmed();
        // The distance from the start is the column's index, or columns.size() when no name
        // matches; the latter makes it an extra column.
        const qsizetype c = std::find_if(columns.begin(), columns.end(),
                                         [&](const QString &column) { return column.compare(name, Qt::CaseInsensitive) == 0; }) -
                            columns.begin();
        if (c < columns.size()) {
            if (columnOf[c] >= 0)
                throw Exception(WordTool::tr("%1, line %2: the column %3 is named twice").arg(file).arg(header.line).arg(columns[c]));
            columnOf[c] = int(f);
        } else {
            list.extraColumns << name;
            extraOf << int(f);
        }
    }
    // Past this loop no entry of columnOf is -1, which the row reading below relies on when it
    // uses them as positions.
    for (qsizetype c = 0; c < columns.size(); ++c)
        if (columnOf[c] < 0)
            throw Exception(WordTool::tr("%1, line %2: the header lacks the column %3; %4")
                                .arg(file)
                                .arg(header.line)
                                .arg(columns[c], expected));

    list.emptyRows = table.blankLines;
    QStringList refused;
    for (qsizetype r = 1; r < records.size(); ++r) {
        const csv::Record &record = records[r];
        // Comes before the count of fields, so a row of bare separators or spaces, whatever its
        // length, is counted as empty and not refused.
        if (std::all_of(record.fields.begin(), record.fields.end(), [](const QString &f) { return f.trimmed().isEmpty(); })) {
            ++list.emptyRows;
            continue;
        }
        const QString where = WordTool::tr("line %1: ").arg(record.line);
        // Also guards the lookups below: with as many fields as the header, each position taken
        // from the header exists in the row. With commas as separators, an unquoted 2,5 splits
        // into two fields and ends up here.
        if (record.fields.size() != header.fields.size()) {
            refused << where + WordTool::tr("the row has %1 fields but the header has %2 "
                                            "(a value that holds a \"%3\" must be put in double quotes)")
                                   .arg(record.fields.size())
                                   .arg(header.fields.size())
                                   .arg(table.separator);
            continue;
        }
        const auto value = [&](int c) { return record.fields[columnOf[c]].trimmed(); };
        CsvWord row;
        row.line = record.line;
        row.kirjain = value(wordtable::Kirjain);
        row.sana = value(wordtable::Sana);
        row.kuva = value(wordtable::Kuva);
        row.aani = value(wordtable::Aani);
        // Kept as they stand in the file, not trimmed like the word table's own values.
        for (int f : extraOf)
            row.extra << record.fields[f];

        // The rules are checked letter first, then level, then the three texts, and a row may
        // break several. All of them are listed on its one line of the message.
        QList<wordrules::Broken> broken = wordrules::checkLetter(row.kirjain);
        if (const auto level = wordrules::readLevel(value(wordtable::Nro)))
            row.nro = *level;
        else
            broken.append({wordtable::Nro, wordrules::Rule::NotANumber, value(wordtable::Nro), 0, {}, {}});
        for (const auto column : {wordtable::Sana, wordtable::Kuva, wordtable::Aani})
            broken << wordrules::checkText(column, value(column));
        QStringList problems;
        for (const wordrules::Broken &b : broken)
            problems << describeBroken(b);

        // Once any row is refused the list is never returned, but the good rows are still gathered
        // while the rest are checked.
        if (problems.isEmpty())
            list.rows.append(row);
        else
            refused << where + problems.join(QStringLiteral("; "));
    }
    if (!refused.isEmpty()) {
        const QString count = refused.size() == 1 ? WordTool::tr("1 row is refused")
                                                  : WordTool::tr("%1 rows are refused").arg(refused.size());
        throw Exception(WordTool::tr("%1: %2; nothing was used, fix them and try again:").arg(file, count) +
                        QStringLiteral("\n  ") + refused.join(QStringLiteral("\n  ")));
    }
    return list;
}

// Replaces the whole table or makes a new one; rows are never added to an existing table. The
// commit is the last step, so an exception anywhere before it leaves the transaction uncommitted.
void writeTable(const QString &dbPath, const QList<CsvWord> &rows, Existing existing)
{
    SqlFile db(dbPath);
    SqlTransaction transaction(db);
    if (hasTable(db)) {
        if (existing == Existing::Refuse)
            throw Exception(WordTool::tr("%1 already holds a word table; nothing was changed. "
                                         "Give --replace to replace the whole table")
                                .arg(shown(dbPath)));
        db.exec(QStringLiteral("drop table %1").arg(QString::fromLatin1(wordtable::tableName)));
    }
    db.exec(wordtable::createTableSql());
    // One statement serves all the rows. It comes after the table is created because SQLite can
    // only prepare an insert into a table that exists.
    SqlStatement insert(db, wordtable::insertSql());
    for (const CsvWord &row : rows) {
        wordtable::insertRow(insert, row);
    }
    // Made after the rows, which is quicker than keeping it up per row.
    db.exec(wordtable::createIndexSql());
    transaction.commit();
}

// The list is read and checked in full before the database is opened, so a refused word list
// leaves the database file untouched. The count of empty rows is optional: emptyRows may be null,
// and it is set only after the table is written. Returns the number of rows imported.
int importCsv(const QString &csvPath, const QString &dbPath, Existing existing, int *emptyRows)
{
    const WordList list = readWords(csvPath);
    writeTable(dbPath, list.rows, existing);
    if (emptyRows)
        *emptyRows = list.emptyRows;
    return int(list.rows.size());
}

int exportCsv(const QString &dbPath, const QString &csvPath, QChar separator)
{
    // Checked before anything opens the path, so a mistyped name is reported as a missing file.
    if (!QFileInfo(dbPath).isFile())
        throw Exception(WordTool::tr("%1: there is no such word table file").arg(shown(dbPath)));
    Query query;
    wordtable::declareFields(query);
    query.setDatabaseName(QFileInfo(dbPath).absoluteFilePath());
    wordtable::setWholeTableQuery(query);
    query.Open();

    // The primer shows a level with 15 digits; the file keeps every digit, so that a level
    // such as 1.0000000000000002 imports again as itself and not as 1.
    SqlFile file(QFileInfo(dbPath).absoluteFilePath(), SqlFile::Mode::ReadOnly);
    // Seventeen significant digits tell any two doubles apart, and SQLite's printf gives more than
    // 16 only with the "!" flag. The arg() call fills %1 and %2 alone, as "%!" is not one of its
    // places.
    SqlStatement levels(file, QStringLiteral("select printf('%!.17g', %1) from %2 order by rowid")
                                  .arg(wordtable::sqlName(wordtable::Nro), QString::fromLatin1(wordtable::tableName)));

    const QStringList names = wordtable::columnNames();
    // The column names go first, making the header row that readWords asks for on import.
    QList<QStringList> records{names};
    for (int r = 0; r < query.RecordCount(); ++r) {
        QStringList record;
        for (int f = 0; f < int(names.size()); ++f)
            record << query.value(r, f);
        bool isNumber = false;
        // Steps once for each record of the query, so the two are matched by position alone and
        // must list the rows in the same order.
        const double level = levels.step() ? levels.text(0).toDouble(&isNumber) : 0.0;
        // An empty level stays empty: SQLite's printf turns a null into a zero, which would
        // otherwise be written as a level of 0. For the rest, the shortest form that reads back as
        // the same number is used, so 0.10000000000000001 is written as 0.1.
        if (isNumber && !record[wordtable::Nro].isEmpty())
            record[wordtable::Nro] = QString::number(level, 'g', QLocale::FloatingPointShortest);
        // A spreadsheet that separates with semicolons reads 2.5 as a date, 2,5 as a number.
        if (separator == u';')
            record[wordtable::Nro].replace(u'.', u',');
        records << record;
    }
    // Excel takes a file without the mark for Windows-1252, which garbles Ä and Ö.
    csv::writeFile(csvPath, records, separator, separator == u';');
    return query.RecordCount();
}

// Reports the lesson's own three files first, then the rows in table order, a row's picture before
// its sound. The result is empty when nothing is missing.
QList<MissingFile> checkLesson(const QString &dir)
{
    // Declared first and so destroyed last: the query below is gone before the old folder is
    // restored.
    WorkingFolder folder(dir);
    QList<MissingFile> missing;

    // The second text of each pair is a key that describe() compares letter by letter, not a text
    // for the user. Change it in both places or the message will be the wrong one.
    const std::pair<const char *, const char *> lessonFiles[] = {
        {".\\Kysymys.wav", "question cue"}, {".\\Hyva.wav", "praise cue"}, {".\\tyhjabmp.bmp", "empty picture"}};
    // Row 0 marks a file that belongs to the lesson and not to a word; words count from 1.
    for (const auto &[file, what] : lessonFiles)
        if (!exists(QString::fromLatin1(file)))
            missing.append({0, {}, {}, QString::fromLatin1(what), hostName(QString::fromLatin1(file))});

    Query query;
    const wordtable::Fields fields = wordtable::declareFields(query);
    wordtable::setWholeTableQuery(query);
    query.Open();
    for (int r = 0; r < query.RecordCount(); ++r) {
        // Moves the query to the row before the fields are read, since they give the values of the
        // current record. Records count from 0 here, hence r + 1 in the reports.
        query.setRecNo(r);
        const QString letter = fields.kirjain->AsString();
        const QString word = fields.sana->AsString();
        const QString picture = fields.kuva->AsString();
        const QString sound = fields.aani->AsString();
        // A word without a picture or sound name is allowed, so an empty name is not reported.
        if (!picture.isEmpty() && !exists(PictureFileName(picture)))
            missing.append({r + 1, letter, word, QStringLiteral("picture"), hostName(PictureFileName(picture))});
        if (!sound.isEmpty() && !exists(SoundFileName(sound)))
            missing.append({r + 1, letter, word, QStringLiteral("sound"), hostName(SoundFileName(sound))});
    }
    return missing;
}

// Turns the key in missing.what into a sentence. The three lesson files return early, as they have
// no row, letter or word to name; a key that matches none of the tests is described as a picture.
QString describe(const MissingFile &missing)
{
    if (missing.what == u"question cue")
        return WordTool::tr("The question cue %1 is missing").arg(missing.file);
    if (missing.what == u"praise cue")
        return WordTool::tr("The praise cue %1 is missing").arg(missing.file);
    if (missing.what == u"empty picture")
        return WordTool::tr("The empty picture %1 is missing").arg(missing.file);
    // The letter and the word are filled in together, so a percent sign in the letter cannot
    // disturb the place kept for the word.
    const QString row = WordTool::tr("Row %1 (%2, \"%3\")").arg(missing.row).arg(missing.letter, missing.word);
    if (missing.what == u"sound")
        return WordTool::tr("%1: the sound %2 is missing").arg(row, missing.file);
    return WordTool::tr("%1: the picture %2 is missing").arg(row, missing.file);
}

} // namespace wordtool
