// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The data set over SQLite: a read-only query with declared field objects, its current
// row, and the data source that reports every change of it to the data-aware controls.
// A query reads all columns of one table, in stored order; it keeps the keys of its rows,
// the current row and a window of rows around what is shown as text, and reads any other
// row when it is asked for, from a copy of the file in memory. An open result is the table
// as it was when the query opened or was last refreshed.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

struct sqlite3;
class Query;

enum class FieldType { String, Float };

// One declared column of a query: checked against the table when the query opens.
class Field
{
public:
    Field(Query *query, QString name, FieldType type, int size, QString displayLabel, int displayWidth,
          bool visible);

    const QString &FieldName() const { return name_; }
    FieldType DataType() const { return type_; }
    int Size() const { return size_; }
    const QString &DisplayLabel() const { return displayLabel_; }
    int DisplayWidth() const { return displayWidth_; }
    bool Visible() const { return visible_; }
    int Index() const { return index_; }

    // The current row's value as text; empty when there is no current row or it is null.
    QString AsString() const;

private:
    friend class Query;
    Query *query_;
    QString name_;
    FieldType type_;
    int size_;
    QString displayLabel_;
    int displayWidth_;
    bool visible_;
    int index_ = 0;
};

// The query's text, replaced as a whole: Clear, then Add of its lines.
class SqlText
{
public:
    void Clear() { lines_.clear(); }
    void Add(const QString &line) { lines_.append(line); }
    QString Text() const { return lines_.join(u'\n'); }

private:
    QStringList lines_;
};

class Query : public QObject
{
    Q_OBJECT
public:
    explicit Query(QObject *parent = nullptr);
    ~Query() override;

    // The database file, a data path relative to the working folder; never created.
    void setDatabaseName(const QString &fileName) { databaseName_ = fileName; }
    const QString &DatabaseName() const { return databaseName_; }

    Field *AddField(const QString &name, FieldType type, int size, const QString &displayLabel,
                    int displayWidth, bool visible);
    const std::vector<std::unique_ptr<Field>> &Fields() const { return fields_; }
    Field *FieldByName(const QString &name) const;

    // "select * from <table> [where <condition>] [order by rowid]": rows always come in
    // stored order, whatever index the engine uses for the condition.
    SqlText SQL;
    // Values bound to the text's "?" placeholders, in order; never pasted into the text.
    QVariantList Params;

    void Open();
    void Close();
    bool Active() const { return active_; }
    void setActive(bool active) { active ? Open() : Close(); }

    int RecordCount() const { return int(keys_.size()); }
    // Moves the current row, stopping at either end; reports a change only when it moved.
    void MoveBy(int distance);
    // The current row, 0-based; -1 when the result is empty or the query closed.
    int RecNo() const { return current_; }
    void setRecNo(int row);
    // Re-reads the result from the table, keeping the current row: the same row where it
    // is still in the result, else the row that followed it, else the last.
    void Refresh();

    // A row's value as text, read with the window around it when it is not at hand.
    QString value(int row, int fieldIndex) const;
    // Makes the rows first to last (0-based, inclusive) ready to read, in one window.
    void fetchWindow(int first, int last) const;
    // The rows a window holds when nothing asks for more.
    static constexpr int windowRows = 64;

signals:
    // The open result, its data or its current row changed; the grid and edits follow.
    void dataChanged();

private:
    struct Image;
    struct KeyCache;

    void readResult();
    void readWindow(int first, int count) const;
    void readCurrent();
    void clearResult();

    QString databaseName_;
    std::vector<std::unique_ptr<Field>> fields_;
    // The copy of the file the open result reads, and its rows' keys in stored order.
    std::shared_ptr<Image> image_;
    std::vector<qint64> keys_;
    // Keys of earlier results, kept only while the file is provably the same.
    std::unique_ptr<KeyCache> keyCache_;
    // Rows windowStart_ onwards.
    mutable int windowStart_ = 0;
    mutable std::vector<QStringList> window_;
    QStringList currentRow_;
    int current_ = -1;
    bool active_ = false;
};

// Passes the query's changes on; Field is none when the whole row or result changed.
class DataSource : public QObject
{
    Q_OBJECT
public:
    explicit DataSource(QObject *parent = nullptr) : QObject(parent) {}

    void setDataSet(Query *query);
    Query *DataSet() const { return dataSet_; }

signals:
    void DataChange(Field *field);

private:
    Query *dataSet_ = nullptr;
};
