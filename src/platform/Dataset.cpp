// The data set over SQLite; see Dataset.h. Opening reads the keys of the result's rows,
// and its count with them, and the current row; any other window of rows is read when it
// is asked for. The file stays open, read-only and unlocked, while the result is open, so
// that a window comes from the file the keys came from; every open and refresh opens it
// anew, so a change of the file, or a new file in its place, is seen at the next query.
#include "platform/Dataset.h"
#include "platform/Error.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>

Field::Field(Query *query, QString name, FieldType type, int size, QString displayLabel, int displayWidth,
             bool visible)
    : query_(query), name_(std::move(name)), type_(type), size_(size), displayLabel_(std::move(displayLabel)),
      displayWidth_(displayWidth), visible_(visible)
{
}

QString Field::AsString() const
{
    return query_->value(query_->RecNo(), index_);
}

namespace {

// Whether a column's declared type is the one the field expects, written as users of
// other engines write it.
bool declaredTypeFits(const Field &field, const char *declared)
{
    if (!declared)
        return false;
    const QString type = QString::fromUtf8(declared).simplified().toUpper();
    if (field.DataType() == FieldType::Float) {
        static const QStringList floats = {QStringLiteral("REAL"), QStringLiteral("FLOAT"),
                                           QStringLiteral("DOUBLE"), QStringLiteral("DOUBLE PRECISION")};
        return floats.contains(type);
    }
    static const QRegularExpression text(QStringLiteral("^(VAR)?CHAR ?\\( ?(\\d+) ?\\)$"));
    const auto match = text.match(type);
    return match.hasMatch() && match.captured(2).toInt() == field.Size();
}

class Statement
{
public:
    Statement(sqlite3 *db, const QString &sql, const QString &file)
    {
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt_, nullptr) != SQLITE_OK)
            throw EDBEngineError(QStringLiteral("%1: %2").arg(file, QString::fromUtf8(sqlite3_errmsg(db))));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    sqlite3_stmt *get() const { return stmt_; }

private:
    sqlite3_stmt *stmt_ = nullptr;
};

class Connection
{
public:
    explicit Connection(const QString &file)
    {
        const QString host = paths::resolve(file);
        if (!QFileInfo(host).isFile())
            throw EDBEngineError(QStringLiteral("The word table file %1 was not found in the folder %2")
                                     .arg(file, QDir::toNativeSeparators(QDir::currentPath())));
        // Read-only and never created: the program writes nothing but its settings.
        if (sqlite3_open_v2(host.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            const QString message = QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : "out of memory");
            sqlite3_close(db_);
            throw EDBEngineError(QStringLiteral("%1: %2").arg(file, message));
        }
    }
    ~Connection() { sqlite3_close(db_); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    sqlite3 *get() const { return db_; }

private:
    sqlite3 *db_ = nullptr;
};

void bind(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        sqlite3_bind_double(stmt, index, value.toDouble());
        break;
    default:
        if (value.isNull())
            sqlite3_bind_null(stmt, index);
        else
            sqlite3_bind_text(stmt, index, value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    }
}

QString readColumn(sqlite3_stmt *stmt, int column, const Field &field)
{
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL)
        return QString();
    if (field.DataType() == FieldType::Float)
        return QString::number(sqlite3_column_double(stmt, column), 'g', 15);
    const auto text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt, column)).left(field.Size());
}

} // namespace

Query::Query(QObject *parent) : QObject(parent) {}

Query::~Query() = default;

Field *Query::AddField(const QString &name, FieldType type, int size, const QString &displayLabel,
                       int displayWidth, bool visible)
{
    fields_.push_back(std::make_unique<Field>(this, name, type, size, displayLabel, displayWidth, visible));
    fields_.back()->index_ = int(fields_.size()) - 1;
    return fields_.back().get();
}

Field *Query::FieldByName(const QString &name) const
{
    for (const auto &field : fields_)
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
}

namespace {

struct TableQuery
{
    QString table;
    QString condition;
};

TableQuery parseQuery(const QString &sql)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*select\\s+\\*\\s+from\\s+(\"(?:[^\"]|\"\")+\"|\\[[^\\]]+\\]|`[^`]+`|[\\w$]+)"
                       "(?:\\s+where\\s+(.*?))?(?:\\s+order\\s+by\\s+(?:rowid|_rowid_|oid)(?:\\s+asc)?)?\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto match = form.match(sql);
    if (!match.hasMatch())
        throw EDatabaseError(
            QStringLiteral("The query must select all columns of one table in stored order: %1").arg(sql.simplified()));
    return {match.captured(1), match.captured(2)};
}

// Gathers the keys of the rows that the condition selects, inside the engine's own pass
// over them: a result row handed out for each key would cost as much as the pass.
void gatherKey(sqlite3_context *context, int, sqlite3_value **values)
{
    static_cast<std::vector<qint64> *>(sqlite3_user_data(context))->push_back(sqlite3_value_int64(values[0]));
}

void gatheredKeys(sqlite3_context *context)
{
    sqlite3_result_null(context);
}

// Keys come in the order of the index that serves the condition: sorted runs, merged here.
void sortKeys(std::vector<qint64> &keys)
{
    std::vector<size_t> runs{0};
    for (size_t i = 1; i < keys.size(); ++i)
        if (keys[i] < keys[i - 1])
            runs.push_back(i);
    runs.push_back(keys.size());
    while (runs.size() > 2) {
        std::vector<size_t> merged{0};
        for (size_t i = 0; i + 2 < runs.size(); i += 2) {
            std::inplace_merge(keys.begin() + qsizetype(runs[i]), keys.begin() + qsizetype(runs[i + 1]),
                               keys.begin() + qsizetype(runs[i + 2]));
            merged.push_back(runs[i + 2]);
        }
        if (runs.size() % 2 == 0)
            merged.push_back(runs.back());
        runs = std::move(merged);
    }
}

QString rowSql(const QString &table)
{
    return QStringLiteral("select rowid, * from %1 where rowid = ?").arg(table);
}

// Each declared field must be a column of the statement with its declared type; a column
// beyond them is stepped over and never read. Column 0 is the key.
std::vector<int> fieldColumns(sqlite3_stmt *stmt, const std::vector<std::unique_ptr<Field>> &fields)
{
    const int columnCount = sqlite3_column_count(stmt);
    std::vector<int> columnOf;
    for (const auto &field : fields) {
        int column = -1;
        for (int c = 1; c < columnCount; ++c) {
            if (QString::fromUtf8(sqlite3_column_name(stmt, c)).compare(field->FieldName(), Qt::CaseInsensitive) == 0) {
                column = c;
                break;
            }
        }
        if (column < 0)
            throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(field->FieldName()));
        if (!declaredTypeFits(*field, sqlite3_column_decltype(stmt, column)))
            throw EDatabaseError(QStringLiteral("Field '%1' is not of the expected type").arg(field->FieldName()));
        columnOf.push_back(column);
    }
    return columnOf;
}

// What tells one state of a database file from another without reading it: the file's
// identity, size and modification time, and the change counter that SQLite raises in the
// header at every committed write. A file in write-ahead-log mode keeps its changes beside
// it and does not always raise the counter, so it never gets a stamp, nor does a file
// with a journal left by a writer that did not finish.
struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modifiedNs = 0;
    QByteArray counter;

    bool operator==(const FileStamp &) const = default;
};

std::optional<FileStamp> stampOf(const QString &file)
{
    const QString host = paths::resolve(file);
    struct stat info;
    if (::stat(QFile::encodeName(host).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    if (QFileInfo::exists(host + QStringLiteral("-wal")) || QFileInfo::exists(host + QStringLiteral("-journal")))
        return std::nullopt;
    QFile in(host);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray header = in.read(100);
    if (header.size() < 100 || !header.startsWith("SQLite format 3") || header[18] != 1 || header[19] != 1)
        return std::nullopt;
    return FileStamp{info.st_dev, info.st_ino, info.st_size,
                     qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec, header.mid(24, 4)};
}

} // namespace

struct Query::OpenFile
{
    explicit OpenFile(const QString &file) : name(file), db(file) {}
    QString name;
    Connection db;
    // The table the row statements read.
    QString table;
    // A window is read in one read transaction, not one for each row.
    std::unique_ptr<Statement> begin, row, end;
    std::vector<int> columnOf;
};

// A letter key runs the same few queries again and again; on a table without an index each
// would be a pass over every row. Their keys are kept for as long as the file's stamp is
// unchanged, and all of them are dropped at the first sign of a change.
struct Query::KeyCache
{
    struct Entry
    {
        QString sql;
        QVariantList params;
        std::vector<qint64> keys;
    };
    // Enough for every letter of an alphabet; a few megabytes of keys at the most.
    static constexpr size_t maxEntries = 64;
    static constexpr size_t maxKeys = 1 << 20;

    std::optional<FileStamp> stamp;
    std::vector<Entry> entries;
    size_t keyCount = 0;
    // The connection of the last closed result, opened on the file as the stamp says.
    std::unique_ptr<OpenFile> spare;

    // Whether the file is as it was stamped last; if not, all that was kept goes.
    bool sameFile(const std::optional<FileStamp> &now)
    {
        if (now && now == stamp)
            return true;
        entries.clear();
        keyCount = 0;
        spare.reset();
        stamp = now;
        return false;
    }

    const std::vector<qint64> *find(const QString &sql, const QVariantList &params) const
    {
        for (const Entry &entry : entries)
            if (entry.sql == sql && entry.params == params)
                return &entry.keys;
        return nullptr;
    }

    void keep(const QString &sql, const QVariantList &params, const std::vector<qint64> &keys)
    {
        if (!stamp || keys.size() > maxKeys)
            return;
        while (!entries.empty() && (entries.size() >= maxEntries || keyCount + keys.size() > maxKeys)) {
            keyCount -= entries.front().keys.size();
            entries.erase(entries.begin());
        }
        entries.push_back({sql, params, keys});
        keyCount += keys.size();
    }
};

void Query::readResult()
{
    const TableQuery query = parseQuery(SQL.Text());
    // Stamped before the file is opened: a change made while it is read shows next time.
    const std::optional<FileStamp> stamp = stampOf(databaseName_);
    if (!keyCache_)
        keyCache_ = std::make_unique<KeyCache>();
    const bool sameFile = keyCache_->sameFile(stamp);
    std::unique_ptr<OpenFile> file = sameFile ? std::move(keyCache_->spare) : nullptr;
    if (!file || file->name != databaseName_)
        file = std::make_unique<OpenFile>(databaseName_);
    std::vector<qint64> result;
    sqlite3_create_function(file->db.get(), "tavukki_keys", 1, SQLITE_UTF8 | SQLITE_DIRECTONLY, &result, nullptr,
                            gatherKey, gatheredKeys);
    const QString keysSql = QStringLiteral("select tavukki_keys(rowid) from %1%2")
                                .arg(query.table, query.condition.isEmpty() ? QString() : QStringLiteral(" where ") + query.condition);
    Statement keys(file->db.get(), keysSql, databaseName_);
    for (int i = 0; i < Params.size(); ++i)
        bind(keys.get(), i + 1, Params[i]);
    // The columns are checked before any row is read, also for an empty result.
    if (file->table != query.table) {
        file->row = std::make_unique<Statement>(file->db.get(), rowSql(query.table), databaseName_);
        file->begin = std::make_unique<Statement>(file->db.get(), QStringLiteral("begin"), databaseName_);
        file->end = std::make_unique<Statement>(file->db.get(), QStringLiteral("commit"), databaseName_);
        file->table = query.table;
    }
    file->columnOf = fieldColumns(file->row->get(), fields_);

    if (const std::vector<qint64> *kept = sameFile ? keyCache_->find(keysSql, Params) : nullptr) {
        result = *kept;
    } else {
        int rc;
        while ((rc = sqlite3_step(keys.get())) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            throw EDBEngineError(
                QStringLiteral("%1: %2").arg(databaseName_, QString::fromUtf8(sqlite3_errmsg(file->db.get()))));
        sortKeys(result);
        // The pages of the pass are not wanted again while the result is open.
        sqlite3_db_release_memory(file->db.get());
        keyCache_->keep(keysSql, Params, result);
    }

    file_ = std::move(file);
    keys_ = std::move(result);
    // The current row only: a selection moves on at once, and the grid asks for its rows.
    readWindow(std::clamp(current_, 0, std::max(0, RecordCount() - 1)), std::min(1, RecordCount()));
}

void Query::readWindow(int first, int count) const
{
    std::vector<QStringList> rows(size_t(std::max(0, count)));
    sqlite3_stmt *stmt = file_ && count > 0 ? file_->row->get() : nullptr;
    const bool inTransaction = stmt && sqlite3_step(file_->begin->get()) == SQLITE_DONE;
    if (stmt)
        sqlite3_reset(file_->begin->get());
    for (int i = 0; stmt && i < count; ++i) {
        sqlite3_bind_int64(stmt, 1, keys_[size_t(first + i)]);
        // A row gone from the file, or one that cannot be read now, reads empty.
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            const int columns = sqlite3_column_count(stmt);
            QStringList &row = rows[size_t(i)];
            row.reserve(int(fields_.size()));
            for (size_t f = 0; f < fields_.size(); ++f)
                row.append(file_->columnOf[f] < columns ? readColumn(stmt, file_->columnOf[f], *fields_[f]) : QString());
        }
        // Reset at once: a statement left part-way would hold the file's read lock.
        sqlite3_reset(stmt);
    }
    if (inTransaction) {
        sqlite3_step(file_->end->get());
        sqlite3_reset(file_->end->get());
    }
    windowStart_ = first;
    window_ = std::move(rows);
}

void Query::fetchWindow(int first, int last) const
{
    if (!active_)
        return;
    first = std::max(first, 0);
    last = std::min(last, RecordCount() - 1);
    if (first > last || (first >= windowStart_ && last < windowStart_ + int(window_.size())))
        return;
    // Some rows either side, so that a scroll by a row or two reads nothing.
    const int count = std::min(RecordCount(), std::max(windowRows, last - first + 1 + windowRows / 2));
    const int start = std::clamp((first + last) / 2 - count / 2, 0, RecordCount() - count);
    readWindow(start, count);
}

void Query::readCurrent()
{
    if (current_ < 0) {
        currentRow_.clear();
        return;
    }
    fetchWindow(current_, current_);
    currentRow_ = window_[size_t(current_ - windowStart_)];
}

void Query::clearResult()
{
    // A file that has not changed is opened again at once by the next query.
    if (file_ && keyCache_)
        keyCache_->spare = std::move(file_);
    file_.reset();
    std::vector<qint64>().swap(keys_);
    std::vector<QStringList>().swap(window_);
    windowStart_ = 0;
    currentRow_.clear();
    current_ = -1;
}

void Query::Open()
{
    if (active_)
        return;
    current_ = 0;
    try {
        readResult();
    } catch (...) {
        clearResult();
        throw;
    }
    active_ = true;
    current_ = keys_.empty() ? -1 : 0;
    readCurrent();
    emit dataChanged();
}

void Query::Close()
{
    if (!active_)
        return;
    active_ = false;
    clearResult();
    emit dataChanged();
}

void Query::MoveBy(int distance)
{
    if (!active_ || keys_.empty())
        return;
    const int target = int(std::clamp<qint64>(qint64(current_) + distance, 0, RecordCount() - 1));
    if (target == current_)
        return;
    current_ = target;
    readCurrent();
    emit dataChanged();
}

void Query::setRecNo(int row)
{
    if (!active_ || row < 0 || row >= RecordCount() || row == current_)
        return;
    current_ = row;
    readCurrent();
    emit dataChanged();
}

void Query::Refresh()
{
    if (!active_)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    readResult();
    current_ = keys_.empty() ? -1 : std::min(std::max(current_, 0), RecordCount() - 1);
    readCurrent();
    emit dataChanged();
}

QString Query::value(int row, int fieldIndex) const
{
    if (!active_ || row < 0 || row >= RecordCount() || fieldIndex < 0 || fieldIndex >= int(fields_.size()))
        return QString();
    if (row == current_)
        return currentRow_.value(fieldIndex);
    fetchWindow(row, row);
    return window_[size_t(row - windowStart_)].value(fieldIndex);
}

void DataSource::setDataSet(Query *query)
{
    if (dataSet_)
        disconnect(dataSet_, nullptr, this, nullptr);
    dataSet_ = query;
    if (dataSet_)
        connect(dataSet_, &Query::dataChanged, this, [this] { emit DataChange(nullptr); });
}
