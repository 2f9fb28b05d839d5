// The data set over SQLite; see Dataset.h. A result is read whole when the query opens:
// word tables are small, and the file is then never held open between accesses.
#include "platform/Dataset.h"
#include "platform/Error.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>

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
        if (sqlite3_open_v2(host.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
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

void Query::readResult()
{
    Connection db(databaseName_);
    Statement stmt(db.get(), SQL.Text(), databaseName_);
    for (int i = 0; i < Params.size(); ++i)
        bind(stmt.get(), i + 1, Params[i]);

    // Each declared field must be a column of the result with its declared type; a
    // column beyond them is stepped over and never read.
    const int columnCount = sqlite3_column_count(stmt.get());
    std::vector<int> columnOf;
    for (const auto &field : fields_) {
        int column = -1;
        for (int c = 0; c < columnCount; ++c) {
            if (QString::fromUtf8(sqlite3_column_name(stmt.get(), c)).compare(field->FieldName(), Qt::CaseInsensitive) == 0) {
                column = c;
                break;
            }
        }
        if (column < 0)
            throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(field->FieldName()));
        if (!declaredTypeFits(*field, sqlite3_column_decltype(stmt.get(), column)))
            throw EDatabaseError(QStringLiteral("Field '%1' is not of the expected type").arg(field->FieldName()));
        columnOf.push_back(column);
    }

    std::vector<QStringList> rows;
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        QStringList row;
        row.reserve(int(fields_.size()));
        for (size_t f = 0; f < fields_.size(); ++f)
            row.append(readColumn(stmt.get(), columnOf[f], *fields_[f]));
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        throw EDBEngineError(QStringLiteral("%1: %2").arg(databaseName_, QString::fromUtf8(sqlite3_errmsg(db.get()))));
    rows_ = std::move(rows);
}

void Query::Open()
{
    if (active_)
        return;
    readResult();
    active_ = true;
    current_ = rows_.empty() ? -1 : 0;
    emit dataChanged();
}

void Query::Close()
{
    if (!active_)
        return;
    active_ = false;
    rows_.clear();
    current_ = -1;
    emit dataChanged();
}

void Query::MoveBy(int distance)
{
    if (!active_ || rows_.empty())
        return;
    const int target = int(std::clamp<qint64>(qint64(current_) + distance, 0, RecordCount() - 1));
    if (target == current_)
        return;
    current_ = target;
    emit dataChanged();
}

void Query::setRecNo(int row)
{
    if (!active_ || row < 0 || row >= RecordCount() || row == current_)
        return;
    current_ = row;
    emit dataChanged();
}

void Query::Refresh()
{
    if (!active_)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    readResult();
    current_ = rows_.empty() ? -1 : std::min(std::max(current_, 0), RecordCount() - 1);
    emit dataChanged();
}

QString Query::value(int row, int fieldIndex) const
{
    if (!active_ || row < 0 || row >= RecordCount() || fieldIndex < 0 || fieldIndex >= int(fields_.size()))
        return QString();
    return rows_[row][fieldIndex];
}

void DataSource::setDataSet(Query *query)
{
    if (dataSet_)
        disconnect(dataSet_, nullptr, this, nullptr);
    dataSet_ = query;
    if (dataSet_)
        connect(dataSet_, &Query::dataChanged, this, [this] { emit DataChange(nullptr); });
}
