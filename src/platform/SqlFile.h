// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A SQLite file opened to be written, for the code that makes and changes tables rather
// than showing them: a statement with bound values, and a transaction that rolls back
// unless committed. Every failure throws EDBEngineError naming the file.
#pragma once

#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

class SqlFile
{
public:
    enum class Mode { ReadOnly, ReadWrite };
    // ReadWrite creates the file when it does not exist.
    explicit SqlFile(const QString &path, Mode mode = Mode::ReadWrite);
    ~SqlFile();
    SqlFile(const SqlFile &) = delete;
    SqlFile &operator=(const SqlFile &) = delete;

    // Runs one or more statements that return no rows.
    void exec(const QString &sql);
    // How long a statement waits for another connection's lock before it fails.
    void setBusyTimeout(int msecs);

    [[noreturn]] void fail(const QString &message) const;
    [[noreturn]] void failWithEngineError() const;

private:
    friend class SqlStatement;
    QString path_;
    sqlite3 *db_ = nullptr;
};

class SqlStatement
{
public:
    SqlStatement(SqlFile &file, const QString &sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement &) = delete;
    SqlStatement &operator=(const SqlStatement &) = delete;

    // 1-based, as in the text's "?" order.
    void bindText(int index, const QString &value);
    void bindDouble(int index, double value);
    // A null value binds null, a number a REAL, anything else its text.
    void bind(int index, const QVariant &value);

    // Whether a row came back.
    bool step();
    // Ready to run again, with no values bound.
    void reset();

    // A column of the row step() returned, 0-based; empty for null.
    QString text(int column) const;
    int columnCount() const;

private:
    SqlFile &file_;
    sqlite3_stmt *stmt_ = nullptr;
};

class SqlTransaction
{
public:
    explicit SqlTransaction(SqlFile &file);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction &) = delete;
    SqlTransaction &operator=(const SqlTransaction &) = delete;
    void commit();

private:
    SqlFile &file_;
    bool committed_ = false;
};
