// The word-table tool's work; see WordTool.h.
#include "WordTool.h"
#include "Csv.h"

#include "app/WordTable.h"
#include "media/MediaNames.h"
#include "platform/Cp1252.h"
#include "platform/Dataset.h"
#include "platform/Error.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>

namespace wordtool {

namespace {

constexpr int letterWidth = 3;
constexpr int textWidth = 20;

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The problems of one text column's value, for the row's error list.
void checkText(QStringList &problems, const QString &what, const QString &value, int width)
{
    if (value.size() > width)
        problems << QStringLiteral("the %1 \"%2\" is %3 characters long; at most %4 fit")
                        .arg(what, value)
                        .arg(value.size())
                        .arg(width);
    // Code unit by code unit: a text made of one U+FEFF would lose it as a byte-order mark.
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (cp1252::fromUnicode(value[i]) >= 0)
            continue;
        const qsizetype length = value[i].isHighSurrogate() && i + 1 < value.size() ? 2 : 1;
        problems << QStringLiteral("the %1 \"%2\" holds the character \"%3\", which the primer cannot show")
                        .arg(what, value, value.mid(i, length));
        break;
    }
}

class Database
{
public:
    explicit Database(const QString &path) : path_(path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            const QString message = QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : "out of memory");
            sqlite3_close(db_);
            db_ = nullptr;
            fail(message);
        }
    }
    ~Database() { sqlite3_close(db_); }
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    void exec(const char *sql)
    {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(QString::fromUtf8(sqlite3_errmsg(db_)));
    }

    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK)
            fail(QString::fromUtf8(sqlite3_errmsg(db_)));
        return stmt;
    }

    [[noreturn]] void fail(const QString &message) const
    {
        throw EDBEngineError(QStringLiteral("%1: %2").arg(shown(path_), message));
    }

    const char *error() const { return sqlite3_errmsg(db_); }

private:
    QString path_;
    sqlite3 *db_ = nullptr;
};

class Statement
{
public:
    Statement(Database &db, const char *sql) : db_(db), stmt_(db.prepare(sql)) {}
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bindText(int index, const QString &value)
    {
        const QByteArray utf8 = value.toUtf8();
        sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    void bindDouble(int index, double value) { sqlite3_bind_double(stmt_, index, value); }
    int columnType(int column) const { return sqlite3_column_type(stmt_, column); }
    double columnDouble(int column) const { return sqlite3_column_double(stmt_, column); }

    // Whether a row came back.
    bool step()
    {
        const int rc = sqlite3_step(stmt_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            db_.fail(QString::fromUtf8(db_.error()));
        return rc == SQLITE_ROW;
    }
    void reset()
    {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

private:
    Database &db_;
    sqlite3_stmt *stmt_;
};

// Rolls back unless committed, so a failed import leaves the file as it was.
class Transaction
{
public:
    explicit Transaction(Database &db) : db_(db) { db_.exec("begin immediate"); }
    ~Transaction()
    {
        if (!committed_)
            rollback();
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit()
    {
        db_.exec("commit");
        committed_ = true;
    }

private:
    void rollback() noexcept
    {
        try {
            db_.exec("rollback");
        } catch (const Exception &) {
            // The engine has already rolled back when a statement failed badly.
        }
    }
    Database &db_;
    bool committed_ = false;
};

// Runs the check from inside the lesson folder, as the primer runs, and goes back after.
class WorkingFolder
{
public:
    explicit WorkingFolder(const QString &dir) : previous_(QDir::currentPath())
    {
        if (!QFileInfo(dir).isDir())
            throw Exception(QStringLiteral("The lesson folder %1 does not exist").arg(shown(dir)));
        if (!QDir::setCurrent(dir))
            throw Exception(QStringLiteral("Cannot enter the lesson folder %1").arg(shown(dir)));
    }
    ~WorkingFolder() { QDir::setCurrent(previous_); }
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

private:
    QString previous_;
};

bool exists(const QString &dataPath)
{
    return QFileInfo(paths::resolve(dataPath)).isFile();
}

QString hostName(QString dataPath)
{
    dataPath.replace(u'\\', u'/');
    if (dataPath.startsWith(QStringLiteral("./")))
        dataPath.remove(0, 2);
    return dataPath;
}

} // namespace

QString WordList::extra(const WordRow &row, const QString &column) const
{
    for (qsizetype i = 0; i < extraColumns.size(); ++i)
        if (extraColumns[i].compare(column, Qt::CaseInsensitive) == 0)
            return i < row.extra.size() ? row.extra[i] : QString();
    return QString();
}

WordList readWords(const QString &csvPath)
{
    const QList<csv::Record> records = csv::readFile(csvPath);
    const QString file = shown(csvPath);
    const QString expected = QStringLiteral("the first row must name the columns %1").arg(columns.join(u','));
    if (records.isEmpty())
        throw Exception(QStringLiteral("%1: the file is empty; %2").arg(file, expected));

    const csv::Record &header = records.front();
    QList<int> columnOf(columns.size(), -1);
    WordList list;
    QList<int> extraOf;
    for (qsizetype f = 0; f < header.fields.size(); ++f) {
        const QString name = header.fields[f].trimmed();
        const qsizetype c = std::find_if(columns.begin(), columns.end(),
                                         [&](const QString &column) { return column.compare(name, Qt::CaseInsensitive) == 0; }) -
                            columns.begin();
        if (c < columns.size()) {
            if (columnOf[c] >= 0)
                throw Exception(QStringLiteral("%1, line %2: the column %3 is named twice").arg(file).arg(header.line).arg(columns[c]));
            columnOf[c] = int(f);
        } else {
            list.extraColumns << name;
            extraOf << int(f);
        }
    }
    for (qsizetype c = 0; c < columns.size(); ++c)
        if (columnOf[c] < 0)
            throw Exception(QStringLiteral("%1, line %2: the header lacks the column %3; %4")
                                .arg(file)
                                .arg(header.line)
                                .arg(columns[c], expected));

    QStringList refused;
    for (qsizetype r = 1; r < records.size(); ++r) {
        const csv::Record &record = records[r];
        const auto where = QStringLiteral("line %1: ").arg(record.line);
        if (record.fields.size() != header.fields.size()) {
            refused << where + QStringLiteral("the row has %1 fields but the header has %2 "
                                              "(a value that holds a comma must be put in double quotes)")
                                   .arg(record.fields.size())
                                   .arg(header.fields.size());
            continue;
        }
        const auto value = [&](int c) { return record.fields[columnOf[c]].trimmed(); };
        WordRow row;
        row.line = record.line;
        row.kirjain = value(0);
        row.sana = value(2);
        row.kuva = value(3);
        row.aani = value(4);
        for (int f : extraOf)
            row.extra << record.fields[f];

        QStringList problems;
        if (row.kirjain.isEmpty())
            problems << QStringLiteral("the letter (Kirjain) is empty");
        else if (row.kirjain != row.kirjain.toUpper())
            problems << QStringLiteral("the letter (Kirjain) \"%1\" must be written in capitals, \"%2\"")
                            .arg(row.kirjain, row.kirjain.toUpper());
        checkText(problems, QStringLiteral("letter (Kirjain)"), row.kirjain, letterWidth);

        QString level = value(1);
        level.replace(u',', u'.');
        bool isNumber = false;
        row.nro = QLocale::c().toDouble(level, &isNumber);
        if (!isNumber || !std::isfinite(row.nro))
            problems << QStringLiteral("the level (Nro) \"%1\" is not a number").arg(value(1));

        checkText(problems, QStringLiteral("word (Sana)"), row.sana, textWidth);
        checkText(problems, QStringLiteral("picture name (Kuva)"), row.kuva, textWidth);
        checkText(problems, QStringLiteral("sound name (Ääni)"), row.aani, textWidth);

        if (problems.isEmpty())
            list.rows.append(row);
        else
            refused << where + problems.join(QStringLiteral("; "));
    }
    if (!refused.isEmpty())
        throw Exception(QStringLiteral("%1: %2 refused; nothing was used, fix them and try again:\n  %3")
                            .arg(file,
                                 refused.size() == 1 ? QStringLiteral("1 row is")
                                                     : QStringLiteral("%1 rows are").arg(refused.size()),
                                 refused.join(QStringLiteral("\n  "))));
    return list;
}

void writeTable(const QString &dbPath, const QList<WordRow> &rows, Existing existing)
{
    Database db(dbPath);
    Transaction transaction(db);
    const bool tableExists =
        Statement(db, "select 1 from sqlite_master where type = 'table' and name = 'tavuk' collate nocase").step();
    if (tableExists) {
        if (existing == Existing::Refuse)
            throw Exception(QStringLiteral("%1 already holds a word table; nothing was changed. "
                                           "Give --replace to replace the whole table")
                                .arg(shown(dbPath)));
        db.exec("drop table tavuk");
    }
    db.exec("create table tavuk (Kirjain CHAR(3), Nro REAL, Sana CHAR(20), Kuva CHAR(20), \"Ääni\" CHAR(20))");
    Statement insert(db, "insert into tavuk (Kirjain, Nro, Sana, Kuva, \"Ääni\") values (?, ?, ?, ?, ?)");
    for (const WordRow &row : rows) {
        insert.bindText(1, row.kirjain);
        insert.bindDouble(2, row.nro);
        insert.bindText(3, row.sana);
        insert.bindText(4, row.kuva);
        insert.bindText(5, row.aani);
        insert.step();
        insert.reset();
    }
    transaction.commit();
}

int importCsv(const QString &csvPath, const QString &dbPath, Existing existing)
{
    const WordList list = readWords(csvPath);
    writeTable(dbPath, list.rows, existing);
    return int(list.rows.size());
}

int exportCsv(const QString &dbPath, const QString &csvPath)
{
    if (!QFileInfo(dbPath).isFile())
        throw Exception(QStringLiteral("%1: there is no such word table file").arg(shown(dbPath)));
    Query query;
    wordtable::declareFields(query);
    query.setDatabaseName(QFileInfo(dbPath).absoluteFilePath());
    query.SQL.Add(QStringLiteral("select * from tavuk order by rowid"));
    query.Open();

    QList<QStringList> records{columns};
    for (int r = 0; r < query.RecordCount(); ++r) {
        QStringList record;
        for (int f = 0; f < int(columns.size()); ++f)
            record << query.value(r, f);
        records << record;
    }
    // The primer shows a level with 15 digits; the file keeps every digit, so that a level
    // such as 1.0000000000000002 imports again as itself and not as 1.
    Database db(dbPath);
    Statement levels(db, "select Nro from tavuk order by rowid");
    for (qsizetype r = 1; r < records.size() && levels.step(); ++r)
        if (levels.columnType(0) == SQLITE_FLOAT || levels.columnType(0) == SQLITE_INTEGER)
            records[r][1] = QString::number(levels.columnDouble(0), 'g', QLocale::FloatingPointShortest);
    csv::writeFile(csvPath, records);
    return query.RecordCount();
}

QList<MissingFile> checkLesson(const QString &dir)
{
    WorkingFolder folder(dir);
    QList<MissingFile> missing;

    const std::pair<const char *, const char *> lessonFiles[] = {
        {".\\Kysymys.wav", "question cue"}, {".\\Hyva.wav", "praise cue"}, {".\\tyhjabmp.bmp", "empty picture"}};
    for (const auto &[file, what] : lessonFiles)
        if (!exists(QString::fromLatin1(file)))
            missing.append({0, {}, {}, QString::fromLatin1(what), hostName(QString::fromLatin1(file))});

    Query query;
    const wordtable::Fields fields = wordtable::declareFields(query);
    query.SQL.Add(QStringLiteral("select * from tavuk order by rowid"));
    query.Open();
    for (int r = 0; r < query.RecordCount(); ++r) {
        query.setRecNo(r);
        const QString letter = fields.kirjain->AsString();
        const QString word = fields.sana->AsString();
        const QString picture = fields.kuva->AsString();
        const QString sound = fields.aani->AsString();
        if (!picture.isEmpty() && !exists(PictureFileName(picture)))
            missing.append({r + 1, letter, word, QStringLiteral("picture"), hostName(PictureFileName(picture))});
        if (!sound.isEmpty() && !exists(SoundFileName(sound)))
            missing.append({r + 1, letter, word, QStringLiteral("sound"), hostName(SoundFileName(sound))});
    }
    return missing;
}

QString describe(const MissingFile &missing)
{
    if (missing.row == 0)
        return QStringLiteral("The %1 %2 is missing").arg(missing.what, missing.file);
    return QStringLiteral("Row %1 (%2, \"%3\"): the %4 %5 is missing")
        .arg(missing.row)
        .arg(missing.letter, missing.word, missing.what, missing.file);
}

} // namespace wordtool
