// A lesson folder for a test: a temporary working folder holding a word table made from
// the rows given, and any media files the test asks for. The working folder is put back
// when the fixture goes.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QtTest>
#include <sqlite3.h>

struct WordRow
{
    QVariant kirjain, nro, sana, kuva, aani;
};

class LessonFixture
{
public:
    static QString standardTable()
    {
        return QStringLiteral("create table tavuk (Kirjain char(3), Nro real, Sana char(20), Kuva char(20), "
                              "\"Ääni\" char(20))");
    }

    explicit LessonFixture(const QList<WordRow> &rows = {}, const QString &createTable = standardTable())
        : previous_(QDir::currentPath())
    {
        QVERIFY2(dir_.isValid(), "no temporary folder");
        QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("bmp")));
        QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("wav")));
        if (!createTable.isEmpty())
            makeTable(createTable, rows);
        QVERIFY(QDir::setCurrent(dir_.path()));
    }
    ~LessonFixture() { QDir::setCurrent(previous_); }

    QString path(const QString &relative = QString()) const { return QDir(dir_.path()).filePath(relative); }

    void exec(const QString &sql)
    {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(path(QStringLiteral("tavuk.sqlite")).toUtf8().constData(), &db), SQLITE_OK);
        char *error = nullptr;
        const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
        const QString message = QString::fromUtf8(error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
        QVERIFY2(rc == SQLITE_OK, qPrintable(message));
    }

    void insert(const QList<WordRow> &rows)
    {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(path(QStringLiteral("tavuk.sqlite")).toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_stmt *stmt = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db, "insert into tavuk (Kirjain, Nro, Sana, Kuva, \"Ääni\") values (?, ?, ?, ?, ?)",
                                    -1, &stmt, nullptr),
                 SQLITE_OK);
        for (const WordRow &row : rows) {
            const QVariant values[] = {row.kirjain, row.nro, row.sana, row.kuva, row.aani};
            for (int i = 0; i < 5; ++i) {
                if (values[i].isNull())
                    sqlite3_bind_null(stmt, i + 1);
                else if (values[i].typeId() == QMetaType::Double || values[i].typeId() == QMetaType::Int)
                    sqlite3_bind_double(stmt, i + 1, values[i].toDouble());
                else
                    sqlite3_bind_text(stmt, i + 1, values[i].toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
            }
            QCOMPARE(sqlite3_step(stmt), SQLITE_DONE);
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }

    void writeFile(const QString &relative, const QByteArray &bytes)
    {
        QFile file(path(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private:
    void makeTable(const QString &createTable, const QList<WordRow> &rows)
    {
        exec(createTable);
        if (!rows.isEmpty())
            insert(rows);
    }

    QTemporaryDir dir_;
    QString previous_;
};
