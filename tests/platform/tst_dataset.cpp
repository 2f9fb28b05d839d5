// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The data set on a real SQLite file, with the word table's fields declared on it: the
// column checks, how values read, the row order, the query texts it takes and refuses, a
// result far larger than one window of rows, changes of the file between two queries, an
// open result that stays as it was read while the file is written or replaced, the row a
// refresh keeps, and the changes it reports.
#include "LessonFixture.h"
#include "TestMain.h"
#include "platform/Dataset.h"
#include "platform/Error.h"
#include "platform/SqlFile.h"
#include "words/WordTable.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <cstdio>
#include <thread>

namespace {

// Another program writing the file under an exclusive lock, its journal beside the file:
// taken on a connection and a thread of its own before the constructor returns, and
// rolled back after holdMs, which leaves the rows as they were.
class HeldLock
{
public:
    HeldLock(const QString &file, int holdMs)
        : thread_([this, file, holdMs] {
              SqlFile db(file);
              db.exec(QStringLiteral("begin exclusive; update tavuk set Nro = Nro + 1"));
              locked_.release();
              QThread::msleep(holdMs);
              db.exec(QStringLiteral("rollback"));
          })
    {
        locked_.acquire();
    }
    ~HeldLock() { thread_.join(); }
    HeldLock(const HeldLock &) = delete;
    HeldLock &operator=(const HeldLock &) = delete;

private:
    QSemaphore locked_;
    std::thread thread_;
};

} // namespace

class TestDataset : public QObject
{
    Q_OBJECT

private:
    // A table of many rows: K rows with the words k0000, k0001 ... in stored order, their
    // levels falling and rising so that an index on Nro hands them out of order, and an
    // A row between every two of them.
    static QStringList makeManyRows(LessonFixture &lesson, int count)
    {
        lesson.exec(QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i < %1) "
                                   "insert into tavuk select case i % 2 when 0 then 'K' else 'A' end, "
                                   "1 + (i * 7) % 9, case i % 2 when 0 then printf('k%04d', i / 2) else 'a' end, "
                                   "'', '' from n")
                        .arg(2 * count - 2));
        QStringList words;
        for (int i = 0; i < count; ++i)
            words << QStringLiteral("k%1").arg(i, 4, 10, QLatin1Char('0'));
        return words;
    }

    static void openAll(Query &query)
    {
        query.SQL.Clear();
        query.SQL.Add(QStringLiteral("select * from tavuk order by rowid"));
        query.Params.clear();
        query.Open();
    }

private slots:
    void columnChecks_data()
    {
        QTest::addColumn<QString>("createTable");
        QTest::addColumn<QString>("error");
        const QString ok;
        QTest::newRow("design types") << LessonFixture::standardTable() << ok;
        QTest::newRow("varchar, double precision, other case")
            << "create table TAVUK (kirjain varchar(3), NRO double precision, sana VarChar( 20 ), kuva char(20), "
               "\"ääni\" varchar(20))"
            << ok;
        QTest::newRow("float") << "create table tavuk (Kirjain char(3), Nro float, Sana char(20), Kuva char(20), "
                                  "\"Ääni\" char(20))"
                               << ok;
        QTest::newRow("extra column")
            << "create table tavuk (Kirjain char(3), Nro real, Sana char(20), Kuva char(20), \"Ääni\" char(20), "
               "Huom blob)"
            << ok;
        QTest::newRow("no Ääni") << "create table tavuk (Kirjain char(3), Nro real, Sana char(20), Kuva char(20))"
                                 << "Field 'Ääni' not found";
        QTest::newRow("Nro as text")
            << "create table tavuk (Kirjain char(3), Nro text, Sana char(20), Kuva char(20), \"Ääni\" char(20))"
            << "Field 'Nro' is not of the expected type";
        QTest::newRow("Sana 30 wide")
            << "create table tavuk (Kirjain char(3), Nro real, Sana char(30), Kuva char(20), \"Ääni\" char(20))"
            << "Field 'Sana' is not of the expected type";
        QTest::newRow("Kirjain untyped")
            << "create table tavuk (Kirjain, Nro real, Sana char(20), Kuva char(20), \"Ääni\" char(20))"
            << "Field 'Kirjain' is not of the expected type";
        QTest::newRow("no table") << "create table sanat (Kirjain char(3))"
                                  << "tavuk.sqlite: no such table: tavuk";
    }
    void columnChecks()
    {
        QFETCH(QString, createTable);
        QFETCH(QString, error);
        LessonFixture lesson({}, createTable);
        Query query;
        wordtable::declareFields(query);
        try {
            openAll(query);
            QVERIFY2(error.isEmpty(), "the table was accepted");
            QVERIFY(query.Active());
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.message(), error);
            QVERIFY(!query.Active());
        }
    }

    void missingFileNamesIt()
    {
        LessonFixture lesson({}, QString());
        Query query;
        wordtable::declareFields(query);
        try {
            openAll(query);
            QFAIL("opened a file that is not there");
        } catch (const EDBEngineError &e) {
            QVERIFY2(e.message().contains(u"tavuk.sqlite"), qPrintable(e.message()));
        }
        QVERIFY(!QFile::exists(lesson.path(QStringLiteral("tavuk.sqlite"))));
    }

    void filesThatHoldNoTable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty file") << QByteArray() << "tavuk.sqlite: no such table: tavuk";
        QTest::newRow("text file") << QByteArray(4096, 'x') << "tavuk.sqlite: file is not a database";
        QTest::newRow("table past the size bound")
            << QByteArray("stretch") << "tavuk.sqlite: the file is too large for a word table (300 MB, at most 256 MB)";
    }
    void filesThatHoldNoTable()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        LessonFixture lesson({}, QString());
        const QString table = lesson.path(QStringLiteral("tavuk.sqlite"));
        if (bytes == "stretch") {
            // A real table, stretched (sparsely) to 300 MB, with its own count of pages made
            // stale, so that the engine counts them from the file's length.
            LessonFixture real({{"K", 1, "kala", "kala", "kala"}});
            QFile::copy(real.path(QStringLiteral("tavuk.sqlite")), table);
            QFile file(table);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(92));
            file.write(QByteArray(4, '\xff'));
            QVERIFY(file.resize(qint64(300) << 20));
        } else {
            lesson.writeFile(QStringLiteral("tavuk.sqlite"), bytes);
        }
        Query query;
        wordtable::declareFields(query);
        try {
            openAll(query);
            QFAIL("opened a file that holds no word table");
        } catch (const EDBEngineError &e) {
            QCOMPARE(e.message(), error);
        }
        QVERIFY(!query.Active());
    }

    void valuesReadAsText()
    {
        LessonFixture lesson({
            {"K", 1, "kala", "kala", "kala"},
            {"K", 2.5, QVariant(), QVariant(), QVariant()},
            {"KKKK", 3, "abcdefghijklmnopqrstuvwxyz", "kuva", "ääni"},
        });
        Query query;
        const auto f = wordtable::declareFields(query);
        openAll(query);
        QCOMPARE(query.RecordCount(), 3);
        QCOMPARE(f.nro->AsString(), QStringLiteral("1"));
        query.MoveBy(1);
        QCOMPARE(f.nro->AsString(), QStringLiteral("2.5"));
        QCOMPARE(f.sana->AsString(), QString());
        QCOMPARE(f.kuva->AsString(), QString());
        QCOMPARE(f.aani->AsString(), QString());
        query.MoveBy(1);
        QCOMPARE(f.kirjain->AsString(), QStringLiteral("KKK"));
        QCOMPARE(f.sana->AsString(), QStringLiteral("abcdefghijklmnopqrst"));
        QCOMPARE(f.aani->AsString(), QStringLiteral("ääni"));
        query.MoveBy(5);
        QCOMPARE(query.RecNo(), 2);
        query.MoveBy(-7);
        QCOMPARE(query.RecNo(), 0);
        query.Close();
        QCOMPARE(f.sana->AsString(), QString());
    }

    void levelTexts_data()
    {
        QTest::addColumn<double>("level");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("whole") << 20.0 << "20";
        QTest::newRow("negative") << -3.0 << "-3";
        QTest::newRow("fraction") << 2.5 << "2.5";
        QTest::newRow("tenth") << 0.1 << "0.1";
        QTest::newRow("fifteen digits") << 123456789012345.0 << "123456789012345";
        QTest::newRow("sixteen digits") << 1e15 << "1e+15";
        QTest::newRow("large") << 1e20 << "1e+20";
    }
    // A level reads as the shortest text of up to fifteen digits, whole or not.
    void levelTexts()
    {
        QFETCH(double, level);
        QFETCH(QString, text);
        LessonFixture lesson({{"K", level, "kala", "", ""}});
        Query query;
        const auto f = wordtable::declareFields(query);
        openAll(query);
        QCOMPARE(f.nro->AsString(), text);
    }

    void rowsComeInStoredOrder()
    {
        LessonFixture lesson({{"K", 3, "c", "", ""}, {"K", 1, "a", "", ""}, {"K", 2, "b", "", ""}});
        lesson.exec(QStringLiteral("create index bynro on tavuk (Nro)"));
        Query query;
        const auto f = wordtable::declareFields(query);
        wordtable::setLetterQuery(query, QStringLiteral("K"));
        query.Open();
        QStringList words;
        for (int i = 0; i < query.RecordCount(); ++i)
            words << query.value(i, f.sana->Index());
        QCOMPARE(words, (QStringList{"c", "a", "b"}));
    }

    void queryForms_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("count");
        QTest::newRow("whole table") << "select * from tavuk" << 3;
        QTest::newRow("quoted name, capitals, line breaks")
            << "SELECT *\nFROM \"TAVUK\"\nWHERE Kirjain = 'K'\nORDER BY rowid;" << 2;
        QTest::newRow("design text with double quotes") << "select * from tavuk where Kirjain=\"K\"" << 2;
        QTest::newRow("condition with its own order by") << "select * from tavuk where Sana in "
                                                            "(select Sana from tavuk order by Sana limit 2) order by rowid"
                                                         << 2;
        QTest::newRow("named columns") << "select Kirjain, Nro, Sana, Kuva, \"Ääni\" from tavuk" << -1;
        QTest::newRow("another order") << "select * from tavuk order by Sana" << -1;
        QTest::newRow("two tables") << "select * from tavuk, tavuk" << -1;
    }
    // The query reads whole rows of one table in stored order; any other text is refused
    // rather than read in another meaning.
    void queryForms()
    {
        QFETCH(QString, sql);
        QFETCH(int, count);
        LessonFixture lesson({{"K", 1, "kissa", "", ""}, {"A", 1, "auto", "", ""}, {"K", 1, "kala", "", ""}});
        Query query;
        wordtable::declareFields(query);
        query.SQL.Add(sql);
        try {
            query.Open();
            QCOMPARE(query.RecordCount(), count);
        } catch (const EDatabaseError &e) {
            QVERIFY2(count < 0, qPrintable(e.message()));
            QVERIFY(!query.Active());
        }
    }

    void manyRows_data()
    {
        QTest::addColumn<QString>("index");
        QTest::newRow("no index") << QString();
        QTest::newRow("the tool's index") << QStringLiteral("Kirjain, Nro");
        QTest::newRow("index on Nro") << QStringLiteral("Nro");
    }
    // A result of many windows: the count, moves to either end and far into the result,
    // and every row read in stored order, whatever order the index gives.
    void manyRows()
    {
        QFETCH(QString, index);
        LessonFixture lesson;
        const QStringList words = makeManyRows(lesson, 1000);
        if (!index.isEmpty())
            lesson.exec(QStringLiteral("create index i on tavuk (%1)").arg(index));
        Query query;
        const auto f = wordtable::declareFields(query);
        DataSource source;
        source.setDataSet(&query);
        QSignalSpy changes(&source, &DataSource::DataChange);
        query.SQL.Add(QStringLiteral("select * from tavuk where Kirjain = ? and Nro >= ? and Nro <= ? order by rowid"));
        query.Params = {QStringLiteral("K"), 1.0, 9.0};
        query.Open();
        QCOMPARE(query.RecordCount(), 1000);
        QCOMPARE(f.sana->AsString(), words[0]);

        const QList<QPair<int, int>> moves = {{700, 700}, {-1, 699}, {32767, 999}, {-32768, 0}, {64, 64}, {-1, 63}};
        for (const auto &[distance, row] : moves) {
            query.MoveBy(distance);
            QCOMPARE(query.RecNo(), row);
            QCOMPARE(f.sana->AsString(), words[row]);
            QCOMPARE(f.kirjain->AsString(), QStringLiteral("K"));
        }
        QCOMPARE(changes.count(), 1 + moves.size());

        // Far from the current row and back, then every row from the last to the first.
        QCOMPARE(query.value(5, f.sana->Index()), words[5]);
        QCOMPARE(query.value(900, f.sana->Index()), words[900]);
        QCOMPARE(f.sana->AsString(), words[63]);
        QStringList read;
        for (int row = 999; row >= 0; --row)
            read.prepend(query.value(row, f.sana->Index()));
        QCOMPARE(read, words);
        QCOMPARE(query.value(1000, f.sana->Index()), QString());
    }

    // Each open reads the file as it is then: a word changed, rows added and removed, or
    // the whole file replaced between two queries are all seen at the next one.
    void changesOfTheFileAreSeen()
    {
        LessonFixture lesson;
        const QStringList words = makeManyRows(lesson, 300);
        Query query;
        const auto f = wordtable::declareFields(query);
        wordtable::setLetterQuery(query, QStringLiteral("K"));
        query.Open();
        query.MoveBy(200);
        QCOMPARE(f.sana->AsString(), words[200]);

        lesson.exec(QStringLiteral("update tavuk set Sana = 'kuu' where Sana = 'k0200'; "
                                   "delete from tavuk where Sana = 'k0000'; insert into tavuk values ('K', 1, 'uusi', '', '')"));
        query.Close();
        query.Open();
        QCOMPARE(query.RecordCount(), 300);
        QCOMPARE(f.sana->AsString(), words[1]);
        query.MoveBy(199);
        QCOMPARE(f.sana->AsString(), QStringLiteral("kuu"));
        query.MoveBy(1000);
        QCOMPARE(f.sana->AsString(), QStringLiteral("uusi"));

        // Rows gone from the file since the open still read as they were; a refresh counts again.
        lesson.exec(QStringLiteral("delete from tavuk where Sana like 'k00%'"));
        QCOMPARE(query.value(10, f.sana->Index()), words[11]);
        query.Refresh();
        QCOMPARE(query.RecordCount(), 201);
        QCOMPARE(query.RecNo(), 200);
        QCOMPARE(f.sana->AsString(), QStringLiteral("uusi"));

        // A new file put in the old one's place, as the lesson maker does.
        {
            LessonFixture other({{"K", 1, "korppu", "", ""}});
            QFile::remove(lesson.path(QStringLiteral("tavuk.sqlite")));
            QVERIFY(QFile::copy(other.path(QStringLiteral("tavuk.sqlite")), lesson.path(QStringLiteral("tavuk.sqlite"))));
        }
        query.Close();
        query.Open();
        QCOMPARE(query.RecordCount(), 1);
        QCOMPARE(f.sana->AsString(), QStringLiteral("korppu"));

        // Another file of the same size written over this one in place, at once.
        {
            LessonFixture other({{"K", 1, "kissa", "", ""}, {"K", 1, "kala", "", ""}});
            QFile from(other.path(QStringLiteral("tavuk.sqlite")));
            QVERIFY(from.open(QIODevice::ReadOnly));
            const QByteArray bytes = from.readAll();
            QCOMPARE(bytes.size(), QFileInfo(lesson.path(QStringLiteral("tavuk.sqlite"))).size());
            query.Close();
            query.Open();
            QFile to(lesson.path(QStringLiteral("tavuk.sqlite")));
            QVERIFY(to.open(QIODevice::ReadWrite));
            QCOMPARE(to.write(bytes), bytes.size());
        }
        query.Close();
        query.Open();
        QCOMPARE(query.RecordCount(), 2);
        QCOMPARE(f.sana->AsString(), QStringLiteral("kissa"));
    }

    // Another program writes the file, takes its lock, or puts a new file in its place while
    // a result is open: none of it waits for the query, and the result reads on as it was
    // read, rows far from any read so far included, until it is refreshed.
    void openResultStaysAsRead()
    {
        LessonFixture lesson;
        const QStringList words = makeManyRows(lesson, 300);
        Query query;
        const auto f = wordtable::declareFields(query);
        wordtable::setLetterQuery(query, QStringLiteral("K"));
        query.Open();
        QCOMPARE(f.sana->AsString(), words[0]);
        auto readsAsOpened = [&] {
            QCOMPARE(query.RecordCount(), 300);
            for (int row : {0, 150, 299, 10})
                QCOMPARE(query.value(row, f.sana->Index()), words[row]);
        };

        // An exclusive lock, with no wait for it, between every two calls.
        lesson.exec(QStringLiteral("begin exclusive; update tavuk set Sana = 'muutettu'; commit"));
        readsAsOpened();
        lesson.exec(QStringLiteral("begin exclusive; delete from tavuk where rowid % 3 = 0; commit"));
        query.MoveBy(200);
        QCOMPARE(f.sana->AsString(), words[200]);
        readsAsOpened();
        lesson.exec(QStringLiteral("begin exclusive; drop table tavuk; commit"));
        readsAsOpened();

        // A new file renamed into the old one's place, as an editor saves.
        {
            LessonFixture other({{"K", 1, "korppu", "", ""}, {"K", 1, "kana", "", ""}});
            const QString table = lesson.path(QStringLiteral("tavuk.sqlite"));
            QVERIFY(QFile::rename(other.path(QStringLiteral("tavuk.sqlite")), table + QStringLiteral(".new")));
            QVERIFY(std::rename(QFile::encodeName(table + QStringLiteral(".new")).constData(),
                                QFile::encodeName(table).constData()) == 0);
        }
        readsAsOpened();
        QCOMPARE(f.sana->AsString(), words[200]);
        query.Refresh();
        QCOMPARE(query.RecordCount(), 2);
        QCOMPARE(query.value(0, f.sana->Index()), QStringLiteral("korppu"));
        QCOMPARE(f.sana->AsString(), QStringLiteral("kana"));
    }

    // A writer's lock when a query opens, at the first open or a later one: one let go of
    // soon is waited for, and the rows are read; one held on is the engine's refusal, after
    // a short wait rather than seconds of a window that does not answer.
    void lockedByAnotherProgram_data()
    {
        QTest::addColumn<bool>("openedBefore");
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<bool>("opens");

        QTest::newRow("first open, lock let go of after 100 ms") << false << 100 << true;
        QTest::newRow("first open, lock held for 3 s") << false << 3000 << false;
        QTest::newRow("open again, lock let go of after 100 ms") << true << 100 << true;
        QTest::newRow("open again, lock held for 3 s") << true << 3000 << false;
    }

    void lockedByAnotherProgram()
    {
        QFETCH(bool, openedBefore);
        QFETCH(int, holdMs);
        QFETCH(bool, opens);

        LessonFixture lesson({{"K", 1, "kala", "", ""}, {"K", 1, "kissa", "", ""}});
        Query query;
        const auto f = wordtable::declareFields(query);
        wordtable::setLetterQuery(query, QStringLiteral("K"));
        if (openedBefore) {
            query.Open();
            query.Close();
        }
        QElapsedTimer waited;
        {
            const HeldLock lock(lesson.table(), holdMs);
            waited.start();
            if (opens) {
                query.Open();
                QCOMPARE(query.RecordCount(), 2);
                QCOMPARE(f.sana->AsString(), QStringLiteral("kala"));
            } else {
                try {
                    query.Open();
                    QFAIL("the query opened on a locked file");
                } catch (const EDBEngineError &error) {
                    QVERIFY2(error.message().contains(QStringLiteral("locked")), qPrintable(error.message()));
                }
                const qint64 ms = waited.elapsed();
                // Well short of the lock, and of the seconds a longer wait would take.
                QVERIFY2(ms < 1000, qPrintable(QStringLiteral("refused after %1 ms").arg(ms)));
                QVERIFY(!query.Active());
            }
        }
        // Once the lock is gone, the next open reads the file as ever.
        query.Close();
        query.Open();
        QCOMPARE(query.RecordCount(), 2);
    }

    // A file in write-ahead-log mode, its last rows still in the log of a writer that keeps
    // it open: they are read, and the writer's next rows wait for a refresh.
    void fileWithWriteAheadLog()
    {
        LessonFixture lesson({{"K", 1, "kala", "", ""}});
        SqlFile writer(lesson.table());
        writer.exec(QStringLiteral("pragma journal_mode = wal; insert into tavuk values ('K', 1, 'kissa', '', '')"));
        QVERIFY(QFile::exists(lesson.table() + QStringLiteral("-wal")));
        Query query;
        const auto f = wordtable::declareFields(query);
        wordtable::setLetterQuery(query, QStringLiteral("K"));
        query.Open();
        QCOMPARE(query.RecordCount(), 2);
        query.MoveBy(1);
        QCOMPARE(f.sana->AsString(), QStringLiteral("kissa"));
        writer.exec(QStringLiteral("insert into tavuk values ('K', 1, 'koira', '', '')"));
        QCOMPARE(query.RecordCount(), 2);
        query.Refresh();
        QCOMPARE(query.RecordCount(), 3);
        QCOMPARE(f.sana->AsString(), QStringLiteral("kissa"));
        query.MoveBy(1);
        QCOMPARE(f.sana->AsString(), QStringLiteral("koira"));
    }

    void refreshKeepsTheRow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("recNo");
        QTest::addColumn<int>("count");
        // K rows k0 ... k7 with an A row after each; the current row is k4, the fifth.
        QTest::newRow("nothing changed") << "" << "k4" << 4 << 8;
        QTest::newRow("its word changed") << "update tavuk set Sana = 'kuu' where Sana = 'k4'" << "kuu" << 4 << 8;
        QTest::newRow("the current row deleted") << "delete from tavuk where Sana = 'k4'" << "k5" << 4 << 7;
        QTest::newRow("three rows before it deleted")
            << "delete from tavuk where Sana in ('k0', 'k1', 'k3')" << "k4" << 1 << 5;
        QTest::newRow("rows after it deleted") << "delete from tavuk where Sana in ('k5', 'k7')" << "k4" << 4 << 6;
        QTest::newRow("it and the rows after it deleted")
            << "delete from tavuk where Sana in ('k4', 'k5', 'k6', 'k7')" << "k3" << 3 << 4;
        QTest::newRow("all rows deleted") << "delete from tavuk" << "" << -1 << 0;
        QTest::newRow("rows before it joined the result")
            << "update tavuk set Kirjain = 'K', Sana = 'uusi' where Kirjain = 'A' and rowid < 8" << "k4" << 7 << 11;
        QTest::newRow("it left the result") << "update tavuk set Kirjain = 'A' where Sana = 'k4'" << "k5" << 4 << 7;
        QTest::newRow("it moved to the end of the table")
            << "update tavuk set rowid = 100 where Sana = 'k4'" << "k5" << 4 << 8;
        QTest::newRow("a row moved before it")
            << "update tavuk set rowid = 0 where Sana = 'k6'" << "k4" << 5 << 8;
        QTest::newRow("the table emptied and filled anew")
            << "delete from tavuk; insert into tavuk values ('K', 1, 'korppu', '', ''), ('K', 1, 'kana', '', '')"
            << "kana" << 1 << 2;
    }
    // A refresh keeps the row that was current, where it went; when it is gone, the row
    // that followed it, else the last row.
    void refreshKeepsTheRow()
    {
        QFETCH(QString, change);
        QFETCH(QString, word);
        QFETCH(int, recNo);
        QFETCH(int, count);
        LessonFixture lesson;
        lesson.exec(QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i < 15) "
                                   "insert into tavuk select case i % 2 when 0 then 'K' else 'A' end, 1, "
                                   "case i % 2 when 0 then 'k' || (i / 2) else 'a' end, '', '' from n"));
        Query query;
        const auto f = wordtable::declareFields(query);
        DataSource source;
        source.setDataSet(&query);
        wordtable::setLetterQuery(query, QStringLiteral("K"));
        query.Open();
        query.MoveBy(4);
        QCOMPARE(f.sana->AsString(), QStringLiteral("k4"));
        if (!change.isEmpty())
            lesson.exec(change);
        QSignalSpy changes(&source, &DataSource::DataChange);
        query.Refresh();
        QCOMPARE(changes.count(), 1);
        QCOMPARE(query.RecordCount(), count);
        QCOMPARE(query.RecNo(), recNo);
        QCOMPARE(f.sana->AsString(), word);
        QCOMPARE(query.value(recNo, f.sana->Index()), word);
    }

    void changesAreReported()
    {
        LessonFixture lesson({{"K", 1, "a", "", ""}, {"K", 1, "b", "", ""}});
        Query query;
        wordtable::declareFields(query);
        DataSource source;
        source.setDataSet(&query);
        QSignalSpy spy(&source, &DataSource::DataChange);
        wordtable::setLetterQuery(query, QStringLiteral("K"));
        query.Open();
        QCOMPARE(spy.count(), 1);
        query.MoveBy(1);
        QCOMPARE(spy.count(), 2);
        query.MoveBy(1); // already at the end: no move, no report
        QCOMPARE(spy.count(), 2);
        query.Refresh();
        QCOMPARE(spy.count(), 3);
        QCOMPARE(query.RecNo(), 1);
        query.Close();
        try {
            query.Refresh();
            QFAIL("refreshed a closed query");
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.message(), QStringLiteral("Cannot perform this operation on a closed dataset"));
        }
    }
};

TAVUKKI_TEST_MAIN(TestDataset)
#include "tst_dataset.moc"
