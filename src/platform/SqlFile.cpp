// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The writable SQLite file; see SqlFile.h.
#include "platform/SqlFile.h"
#include "platform/EngineMessage.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <sqlite3.h>

SqlFile::SqlFile(const QString &path, Mode mode) : path_(path)
{
    const int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // SQLite usually hands back a handle even when opening fails. Its message has to be read
    // before the close, and the close has to happen here because the destructor does not run when
    // a constructor throws.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr) != SQLITE_OK) {
        const QString message = engineMessage(db_ ? sqlite3_errmsg(db_) : "out of memory");
        sqlite3_close(db_);
        db_ = nullptr;
        fail(message);
    }
}

SqlFile::~SqlFile()
{
    // SQLite refuses to close a connection that still has prepared statements, so each
    // SqlStatement must be destroyed before its SqlFile.
    sqlite3_close(db_);
}

void SqlFile::exec(const QString &sql)
{
    // Execution stops at the first statement that fails; earlier ones in the same text keep their
    // effect unless a transaction surrounds them.
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        failWithEngineError();
}

void SqlFile::setBusyTimeout(int msecs)
{
    sqlite3_busy_timeout(db_, msecs);
}

void SqlFile::fail(const QString &message) const
{
    throw EDBEngineError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path_), message));
}

void SqlFile::failWithEngineError() const
{
    fail(engineMessage(sqlite3_errmsg(db_)));
}

SqlStatement::SqlStatement(SqlFile &file, const QString &sql) : file_(file)
{
    // Only the first statement in the text is compiled. On failure SQLite leaves stmt_ null, so
    // throwing here leaks nothing.
    if (sqlite3_prepare_v2(file.db_, sql.toUtf8().constData(), -1, &stmt_, nullptr) != SQLITE_OK)
        file.failWithEngineError();
}

SqlStatement::~SqlStatement()
{
    sqlite3_finalize(stmt_);
}

void SqlStatement::bindText(int index, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    // The length is in bytes, not characters. SQLITE_TRANSIENT makes SQLite take its own copy,
    // since utf8 is gone when this returns.
    sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void SqlStatement::bindDouble(int index, double value)
{
    sqlite3_bind_double(stmt_, index, value);
}

void SqlStatement::bind(int index, const QVariant &value)
{
    if (value.isNull()) {
        sqlite3_bind_null(stmt_, index);
        return;
    }
    // An int 5 is bound as 5.0, and whole numbers are exact only up to 2^53. Types not listed go
    // in as text, so a bool true becomes "true".
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        bindDouble(index, value.toDouble());
        break;
    default:
        bindText(index, value.toString());
    }
}

bool SqlStatement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        file_.failWithEngineError();
    return rc == SQLITE_ROW;
}

void SqlStatement::reset()
{
    // The reset comes first because SQLite rejects new bindings on a statement that is still
    // partway through its rows. Its result only repeats an error step() has already thrown.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

QString SqlStatement::text(int column) const
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt_, column)),
                             sqlite3_column_bytes(stmt_, column));
}

int SqlStatement::columnCount() const
{
    return sqlite3_column_count(stmt_);
}

SqlTransaction::SqlTransaction(SqlFile &file) : file_(file)
{
    // Takes the write lock now, so waiting for another writer happens here and not midway through
    // the changes. SQLite does not nest transactions: a second one on the same file throws.
    file_.exec(QStringLiteral("begin immediate"));
}

SqlTransaction::~SqlTransaction()
{
    if (committed_)
        return;
    // An exception leaving a destructor would end the program, so a failed rollback stops here.
    try {
        file_.exec(QStringLiteral("rollback"));
    } catch (const Exception &) {
        // The engine has already rolled back when a statement failed badly.
    }
}

void SqlTransaction::commit()
{
    file_.exec(QStringLiteral("commit"));
    // Set only after the commit succeeded; if it throws, the destructor still rolls back.
    committed_ = true;
}
