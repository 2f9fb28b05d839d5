// The word table as the program opens it: the column checks, how values read, the row
// order, and a failed start-up when the table is not what the program expects.
#include "LessonFixture.h"
#include "TestMain.h"
#include "app/TFormTavukki.h"
#include "app/WordTable.h"
#include "platform/Dataset.h"
#include "platform/Error.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

// The tests build a LessonFixture from rows or from a create statement, declare the program's
// fields on a Query with wordtable::declareFields, and then open the query, which is when the
// table is checked against those fields. Field values are read through the pointers that call
// returned and follow the query's current row, so a test moves the query and reads the same
// pointers again. The last two tests build the whole window instead. In each test the fixture
// comes first, so it outlives the query or window that uses its table.
class TestWordTable : public QObject
{
    Q_OBJECT

private:
    // Replaces the SQL and parameters left from before, then opens. Ordering by rowid makes row
    // numbers match the order in which a fixture's rows were stored. A failed check leaves as an
    // exception for the caller to catch.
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
        // A row with no error text is a table that must be accepted; columnChecks branches on
        // that.
        const QString ok;
        QTest::newRow("design types") << LessonFixture::standardTable() << ok;
        // Names match in any case, ääni for Ääni included, although SQLite itself folds only ASCII
        // letters. The spaces inside the type's brackets do not matter either.
        QTest::newRow("varchar, double precision, other case")
            << "create table TAVUK (kirjain varchar(3), NRO double precision, sana VarChar( 20 ), kuva char(20), "
               "\"ääni\" varchar(20))"
            << ok;
        QTest::newRow("float") << "create table tavuk (Kirjain char(3), Nro float, Sana char(20), Kuva char(20), "
                                  "\"Ääni\" char(20))"
                               << ok;
        // Only the declared fields are checked, so a column the program does not know is let
        // through.
        QTest::newRow("extra column")
            << "create table tavuk (Kirjain char(3), Nro real, Sana char(20), Kuva char(20), \"Ääni\" char(20), "
               "Huom blob)"
            << ok;
        QTest::newRow("no Ääni") << "create table tavuk (Kirjain char(3), Nro real, Sana char(20), Kuva char(20))"
                                 << "Field 'Ääni' not found";
        QTest::newRow("Nro as text")
            << "create table tavuk (Kirjain char(3), Nro text, Sana char(20), Kuva char(20), \"Ääni\" char(20))"
            << "Field 'Nro' is not of the expected type";
        // A width must match exactly: 30 is refused although any text of 20 would fit in it.
        QTest::newRow("Sana 30 wide")
            << "create table tavuk (Kirjain char(3), Nro real, Sana char(30), Kuva char(20), \"Ääni\" char(20))"
            << "Field 'Sana' is not of the expected type";
        // SQLite allows a column with no type at all, so this table can be created and has to be
        // caught by the field check.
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
        // Kept outside the try block: the error has to come from opening the query, not from
        // declaring its fields.
        wordtable::declareFields(query);
        try {
            openAll(query);
            // Reached only when opening succeeded, so a row that expects an error fails here. A
            // good table that is refused fails in the catch below, where its message is compared
            // with the empty text.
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
        // SQLite by default creates a database that is missing; the failed open must not leave an
        // empty one behind.
        QVERIFY(!QFile::exists(lesson.path(QStringLiteral("tavuk.sqlite"))));
    }

    // Reads three rows in turn: whole values, nulls, and texts longer than their columns. A real 1
    // reads as "1" with no decimals, 2.5 keeps its fraction, and a null reads as empty text.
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
        // SQLite stores a text longer than its declared width, so the cut is made on reading: KKKK
        // gives its first 3 letters and the alphabet its first 20, a to t.
        QCOMPARE(f.kirjain->AsString(), QStringLiteral("KKK"));
        QCOMPARE(f.sana->AsString(), QStringLiteral("abcdefghijklmnopqrst"));
        QCOMPARE(f.aani->AsString(), QStringLiteral("ääni"));
        // Rows count from 0 and a move stops at either end: 5 on from row 2 stays at 2, and 7 back
        // from there stops at 0.
        query.MoveBy(5);
        QCOMPARE(query.RecNo(), 2);
        query.MoveBy(-7);
        QCOMPARE(query.RecNo(), 0);
        query.Close();
        // The field pointer is still usable after closing, but it no longer gives the row's text.
        QCOMPARE(f.sana->AsString(), QString());
    }

    void rowsComeInStoredOrder()
    {
        LessonFixture lesson({{"K", 3, "c", "", ""}, {"K", 1, "a", "", ""}, {"K", 2, "b", "", ""}});
        // The index offers SQLite a way through the rows by Nro, which would give a, b, c. The
        // words must still come as stored: c, a, b.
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

    void changesAreReported()
    {
        LessonFixture lesson({{"K", 1, "a", "", ""}, {"K", 1, "b", "", ""}});
        Query query;
        wordtable::declareFields(query);
        DataSource source;
        source.setDataSet(&query);
        // The spy is attached after setDataSet, so the count starts with the opening of the query.
        QSignalSpy spy(&source, &DataSource::DataChange);
        wordtable::setLetterQuery(query, QStringLiteral("K"));
        query.Open();
        QCOMPARE(spy.count(), 1);
        query.MoveBy(1);
        QCOMPARE(spy.count(), 2);
        query.MoveBy(1); // already at the end: no move, no report
        QCOMPARE(spy.count(), 2);
        // A refresh gives one report and keeps the current row. Both rows have the same letter and
        // number, so those two values alone could not tell which row to return to.
        query.Refresh();
        QCOMPARE(spy.count(), 3);
        QCOMPARE(query.RecNo(), 1);
        query.Close();
        try {
            // Refreshing does not open a closed query; it throws.
            query.Refresh();
            QFAIL("refreshed a closed query");
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.message(), QStringLiteral("Cannot perform this operation on a closed dataset"));
        }
    }

    void startupFailsOnABadTable()
    {
        LessonFixture lesson({}, QStringLiteral("create table tavuk (Kirjain char(3), Nro real, Sana char(30), "
                                                "Kuva char(20), \"Ääni\" char(20))"));
        try {
            TFormTavukki form;
            QFAIL("the window was built on a bad table");
        } catch (const EDatabaseError &e) {
            // The catch would also take a derived class, so the name is compared to pin down the
            // exact one.
            QCOMPARE(QString::fromLatin1(e.className()), QStringLiteral("EDatabaseError"));
        }
        // When a constructor throws, the object's own destructor does not run, so the global
        // pointer cannot depend on that destructor to be null here.
        QCOMPARE(FormTavukki, nullptr);
    }

    // The A row is stored first, yet the window starts on K and its grid holds just the two K
    // rows. The word field shows kala in capitals, while the grid keeps kissa as stored.
    void startupShowsTheFirstKRow()
    {
        LessonFixture lesson({{"A", 1, "auto", "", ""}, {"K", 1, "kala", "", ""}, {"K", 2, "kissa", "", ""}});
        TFormTavukki form;
        QCOMPARE(FormTavukki, &form);
        auto word = form.findChild<QLineEdit *>(QStringLiteral("DBEditSana"));
        QCOMPARE(word->text(), QStringLiteral("KALA"));
        QCOMPARE(form.findChild<QPushButton *>(QStringLiteral("ButtonIsona"))->text(), QStringLiteral("K"));
        QCOMPARE(form.findChild<QPushButton *>(QStringLiteral("ButtonPienena"))->text(), QStringLiteral("k"));
        auto grid = form.findChild<QTableView *>(QStringLiteral("DBGridTavukki"));
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(grid->model()->columnCount(), 2);
        QCOMPARE(grid->model()->index(1, 1).data().toString(), QStringLiteral("kissa"));
    }
};

TAVUKKI_TEST_MAIN(TestWordTable)
#include "tst_wordtable.moc"
