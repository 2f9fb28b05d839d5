// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The data set over SQLite; see Dataset.h. Opening reads the keys of the result's rows,
// and its count with them, and the current row; any other window of rows is read when it
// is asked for. A result reads its rows from a copy of the file taken in memory, in one
// read transaction, when the file was last seen to change: the result never changes under
// the program, and no lock on the file outlives an open or a refresh, so that a lesson
// editor may write or replace the file at any moment. Every open and refresh looks at the
// file again, so a change of the file, or a new file in its place, is seen there.
#include "platform/Dataset.h"
#include "platform/EngineMessage.h"
#include "platform/Error.h"
#include "platform/Logging.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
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

struct DatasetText
{
    Q_DECLARE_TR_FUNCTIONS(Dataset)
};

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
            throw EDBEngineError(QStringLiteral("%1: %2").arg(file, engineMessage(sqlite3_errmsg(db))));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    sqlite3_stmt *get() const { return stmt_; }

private:
    sqlite3_stmt *stmt_ = nullptr;
};

// How long an open waits for a writer's commit before the engine's refusal is raised: an
// editor's save holds its lock for a moment, which a key's query waits out unseen; a lock
// held longer is an error, raised before the child wonders why the key did nothing.
constexpr int busyMsecs = 250;

class Connection
{
public:
    explicit Connection(const QString &file)
    {
        const QString host = paths::resolve(file);
        if (!QFileInfo(host).isFile())
            throw EDBEngineError(DatasetText::tr("The word table file %1 was not found in the folder %2")
                                     .arg(file, QDir::toNativeSeparators(QDir::currentPath())));
        // Read-only and never created: the program writes nothing but its settings.
        if (sqlite3_open_v2(host.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            const QString message = engineMessage(db_ ? sqlite3_errmsg(db_) : "out of memory");
            sqlite3_close(db_);
            throw EDBEngineError(QStringLiteral("%1: %2").arg(file, message));
        }
        sqlite3_busy_timeout(db_, busyMsecs);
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
    if (field.DataType() == FieldType::Float) {
        const double value = sqlite3_column_double(stmt, column);
        // A whole level number, the common case, reads as the same digits without the cost
        // of a general conversion.
        if (value == std::trunc(value) && std::abs(value) < 1e15 && !(value == 0 && std::signbit(value)))
            return QString::number(qint64(value));
        return QString::number(value, 'g', 15);
    }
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
    throw EDatabaseError(DatasetText::tr("Field '%1' not found").arg(name));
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
            DatasetText::tr("The query must select all columns of one table in stored order: %1").arg(sql.simplified()));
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
            throw EDatabaseError(DatasetText::tr("Field '%1' not found").arg(field->FieldName()));
        if (!declaredTypeFits(*field, sqlite3_column_decltype(stmt, column)))
            throw EDatabaseError(DatasetText::tr("Field '%1' is not of the expected type").arg(field->FieldName()));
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

// A copy of the database file in memory, as one read transaction saw it. The results read
// from it share it; it goes when the last of them and the key cache let it go.
struct Query::Image
{
    Image(sqlite3 *memory, QString file) : db(memory), name(std::move(file)) {}
    ~Image()
    {
        row.reset();
        sqlite3_close_v2(db);
    }
    Image(const Image &) = delete;
    Image &operator=(const Image &) = delete;

    // Whether another copy holds the same bytes, so that what was found in this one holds.
    bool sameBytes(const unsigned char *bytes, sqlite3_int64 size) const
    {
        sqlite3_int64 ownSize = 0;
        const unsigned char *own = sqlite3_serialize(db, "main", &ownSize, SQLITE_SERIALIZE_NOCOPY);
        return own && ownSize == size && std::memcmp(own, bytes, size_t(size)) == 0;
    }

    sqlite3 *db;
    QString name;
    // The table the row statement reads, and the columns of the fields in it.
    QString table;
    std::unique_ptr<Statement> row;
    std::vector<int> columnOf;
};

namespace {

// The file's database as it is now, copied in one read transaction; sqlite3_free frees it.
// A file in rollback mode is read in one piece through the engine's own handle while the
// transaction keeps writers out; a file in write-ahead-log mode is copied page by page, log
// included, and the copy is marked as an ordinary file.
constexpr sqlite3_int64 maxCopyBytes = sqlite3_int64(256) << 20;

std::pair<unsigned char *, sqlite3_int64> copyOfFile(const QString &file)
{
    Connection db(file);
    auto fail = [&] {
        throw EDBEngineError(QStringLiteral("%1: %2").arg(file, engineMessage(sqlite3_errmsg(db.get()))));
    };
    auto number = [&](const char *sql) {
        Statement statement(db.get(), QString::fromLatin1(sql), file);
        if (sqlite3_step(statement.get()) != SQLITE_ROW)
            fail();
        return sqlite3_column_int64(statement.get(), 0);
    };
    // The copy is made; a read transaction that does not end cleanly ends with the connection.
    auto endRead = [&] {
        if (sqlite3_exec(db.get(), "commit", nullptr, nullptr, nullptr) != SQLITE_OK)
            qCWarning(lcData) << "the read of" << file << "did not end cleanly:" << sqlite3_errmsg(db.get());
    };
    if (sqlite3_exec(db.get(), "begin", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail();
    // Refusals (not a database, locked beyond the wait) are raised with the engine's text.
    number("select count(*) from sqlite_schema");
    const sqlite3_int64 size = number("pragma page_count") * number("pragma page_size");
    // A lesson's file is outside input: one that would take a big share of the memory is
    // refused before anything is copied (a word table of 100,000 rows takes about 5 MB).
    if (size > maxCopyBytes) {
        endRead();
        throw EDBEngineError(DatasetText::tr("%1: the file is too large for a word table (%2 MB, at most %3 MB)")
                                 .arg(file)
                                 .arg(size >> 20)
                                 .arg(maxCopyBytes >> 20));
    }
    if (size == 0) {
        // An empty file is an empty database, which has no pages to copy.
        endRead();
        return {nullptr, 0};
    }
    auto *bytes = static_cast<unsigned char *>(sqlite3_malloc64(sqlite3_uint64(size)));
    if (!bytes)
        throw EDBEngineError(DatasetText::tr("%1: out of memory").arg(file));
    sqlite3_file *handle = nullptr;
    if (size > INT_MAX || sqlite3_file_control(db.get(), "main", SQLITE_FCNTL_FILE_POINTER, &handle) != SQLITE_OK ||
        !handle || handle->pMethods->xRead(handle, bytes, int(size), 0) != SQLITE_OK || bytes[18] != 1 ||
        bytes[19] != 1) {
        sqlite3_free(bytes);
        sqlite3_int64 copied = 0;
        bytes = sqlite3_serialize(db.get(), "main", &copied, 0);
        if (!bytes)
            fail();
        if (copied >= 20)
            bytes[18] = bytes[19] = 1;
        endRead();
        return {bytes, copied};
    }
    endRead();
    return {bytes, size};
}

} // namespace

// A letter key runs the same few queries again and again; on a table without an index each
// would be a pass over every row. Their keys are kept with the copy of the file they were
// found in, for as long as the file is the same: unchanged by its stamp, or copied anew
// and found to hold the same bytes.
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
    std::shared_ptr<Image> image;
    std::vector<Entry> entries;
    size_t keyCount = 0;

    // The copy of the file as it is now: the kept one when the file has not changed.
    std::shared_ptr<Image> current(const QString &file)
    {
        // Stamped before the file is read: a change made while it is read shows next time.
        const std::optional<FileStamp> now = stampOf(file);
        if (image && image->name == file && now && now == stamp)
            return image;
        auto [bytes, size] = copyOfFile(file);
        if (image && image->name == file && image->sameBytes(bytes, size)) {
            sqlite3_free(bytes);
            stamp = now;
            return image;
        }
        sqlite3 *memory = nullptr;
        if (sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            sqlite3_free(bytes);
            sqlite3_close(memory);
            throw EDBEngineError(DatasetText::tr("%1: out of memory").arg(file));
        }
        auto fresh = std::make_shared<Image>(memory, file);
        if (bytes && sqlite3_deserialize(memory, "main", bytes, size, size,
                                         SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) != SQLITE_OK)
            throw EDBEngineError(QStringLiteral("%1: %2").arg(file, engineMessage(sqlite3_errmsg(memory))));
        // Pages are read where they lie in the copy, not copied again into a page cache.
        const QByteArray mapped = "pragma mmap_size = " + QByteArray::number(qint64(size));
        sqlite3_exec(memory, mapped.constData(), nullptr, nullptr, nullptr);
        entries.clear();
        keyCount = 0;
        image = fresh;
        stamp = now;
        return fresh;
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
        if (keys.size() > maxKeys)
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
    if (!keyCache_)
        keyCache_ = std::make_unique<KeyCache>();
    std::shared_ptr<Image> image = keyCache_->current(databaseName_);
    std::vector<qint64> result;
    const QString keysSql = QStringLiteral("select tavukki_keys(rowid) from %1%2")
                                .arg(query.table, query.condition.isEmpty() ? QString() : QStringLiteral(" where ") + query.condition);
    // Keys kept for this copy of the file were found by the same text, which it accepted.
    const std::vector<qint64> *kept = keyCache_->find(keysSql, Params);
    std::unique_ptr<Statement> keys;
    if (!kept) {
        sqlite3_create_function(image->db, "tavukki_keys", 1, SQLITE_UTF8 | SQLITE_DIRECTONLY, &result, nullptr,
                                gatherKey, gatheredKeys);
        keys = std::make_unique<Statement>(image->db, keysSql, databaseName_);
        for (int i = 0; i < Params.size(); ++i)
            bind(keys->get(), i + 1, Params[i]);
    }
    // The columns are checked before any row is read, also for an empty result.
    if (image->table != query.table) {
        image->row = std::make_unique<Statement>(image->db, rowSql(query.table), databaseName_);
        image->table = query.table;
        image->columnOf.clear();
    }
    image->columnOf = fieldColumns(image->row->get(), fields_);

    if (kept) {
        result = *kept;
    } else {
        int rc;
        while ((rc = sqlite3_step(keys->get())) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            throw EDBEngineError(
                QStringLiteral("%1: %2").arg(databaseName_, engineMessage(sqlite3_errmsg(image->db))));
        sortKeys(result);
        keyCache_->keep(keysSql, Params, result);
    }

    image_ = std::move(image);
    keys_ = std::move(result);
    std::vector<QStringList>().swap(window_);
    windowStart_ = 0;
}

void Query::readWindow(int first, int count) const
{
    std::vector<QStringList> rows(size_t(std::max(0, count)));
    sqlite3_stmt *stmt = image_ && count > 0 ? image_->row->get() : nullptr;
    for (int i = 0; stmt && i < count; ++i) {
        sqlite3_bind_int64(stmt, 1, keys_[size_t(first + i)]);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            const int columns = sqlite3_column_count(stmt);
            QStringList &row = rows[size_t(i)];
            row.reserve(int(fields_.size()));
            for (size_t f = 0; f < fields_.size(); ++f) {
                const int column = image_->columnOf[f];
                row.append(column < columns ? readColumn(stmt, column, *fields_[f]) : QString());
            }
        } else {
            // The copy holds every row its keys came from; a row not read is a fault of the engine.
            qCWarning(lcData) << "row" << keys_[size_t(first + i)] << "of" << image_->name
                              << "could not be read:" << sqlite3_errmsg(image_->db);
        }
        sqlite3_reset(stmt);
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
    image_.reset();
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
    // The current row only: a selection moves on at once, and the grid asks for its rows.
    readWindow(std::max(current_, 0), std::min(1, RecordCount()));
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
        throw EDatabaseError(DatasetText::tr("Cannot perform this operation on a closed dataset"));
    const std::optional<qint64> key = current_ >= 0 ? std::optional(keys_[size_t(current_)]) : std::nullopt;
    readResult();
    if (keys_.empty()) {
        current_ = -1;
    } else if (!key) {
        current_ = 0;
    } else {
        // The same row where it is still there, else the one that followed it, else the last.
        const auto at = std::lower_bound(keys_.begin(), keys_.end(), *key);
        current_ = at == keys_.end() ? RecordCount() - 1 : int(at - keys_.begin());
    }
    readWindow(std::max(current_, 0), std::min(1, RecordCount()));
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
