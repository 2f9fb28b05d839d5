// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The word table's description and its queries on a real file: the table its own text
// makes is the one its declared fields accept, a row written in its column order reads
// back in the same columns, and each query builder picks the rows it names, in stored
// order, with its values bound.
#include "LessonFixture.h"
#include "TestMain.h"
#include "platform/Dataset.h"
#include "words/WordTable.h"

class TestWordTable : public QObject
{
    Q_OBJECT

private:
    static QStringList words(Query &query, const wordtable::Fields &fields)
    {
        QStringList result;
        for (int row = 0; row < query.RecordCount(); ++row)
            result << query.value(row, fields.sana->Index());
        return result;
    }

private slots:
    // The fixture makes its table with the description's own text and insert.
    void writtenRowReadsBackInItsColumns()
    {
        LessonFixture lesson({{"Ä", 2.5, "äiti", "aiti.svg", "aiti"}});
        Query query;
        const auto f = wordtable::declareFields(query);
        QCOMPARE(query.DatabaseName(), QString::fromLatin1(wordtable::fileName));
        wordtable::setWholeTableQuery(query);
        query.Open();
        QCOMPARE(query.RecordCount(), 1);
        QCOMPARE(f.kirjain->AsString(), QStringLiteral("Ä"));
        QCOMPARE(f.nro->AsString(), QStringLiteral("2.5"));
        QCOMPARE(f.sana->AsString(), QStringLiteral("äiti"));
        QCOMPARE(f.kuva->AsString(), QStringLiteral("aiti.svg"));
        QCOMPARE(f.aani->AsString(), QStringLiteral("aiti"));
        // The grid shows the columns the description marks visible, under its labels.
        QStringList shown;
        for (const auto &field : query.Fields())
            if (field->Visible())
                shown << field->DisplayLabel();
        QCOMPARE(shown, (QStringList{"N", "Sana"}));
    }

    void queries_data()
    {
        QTest::addColumn<QString>("builder");
        QTest::addColumn<QStringList>("letters");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<QStringList>("expected");
        const QStringList none;
        QTest::newRow("whole table") << "whole" << none << 0.0 << 0.0
                                     << QStringList{"kuu", "auto", "kala", "äiti", "koira", "ilves"};
        QTest::newRow("design letter") << "letter" << QStringList{"K"} << 0.0 << 0.0
                                       << QStringList{"kuu", "kala", "koira"};
        QTest::newRow("one letter, all levels") << "lesson" << QStringList{"K"} << 1.0 << 9.0
                                                << QStringList{"kuu", "kala", "koira"};
        QTest::newRow("one letter, levels are inclusive") << "lesson" << QStringList{"K"} << 2.0 << 3.0
                                                          << QStringList{"kala", "koira"};
        QTest::newRow("one letter, a fractional range") << "lesson" << QStringList{"K"} << 2.5 << 2.75
                                                        << QStringList();
        QTest::newRow("a letter set") << "lesson" << QStringList{"A", "Ä", "XX"} << 1.0 << 9.0
                                      << QStringList{"auto", "äiti"};
        QTest::newRow("every letter, level 1") << "lesson" << none << 1.0 << 1.0 << QStringList{"kuu", "auto"};
        QTest::newRow("a letter value that is SQL") << "lesson" << QStringList{"K' or '1'='1"} << 1.0 << 9.0
                                                    << QStringList();
    }
    void queries()
    {
        QFETCH(QString, builder);
        QFETCH(QStringList, letters);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(QStringList, expected);
        LessonFixture lesson({{"K", 1, "kuu", "", ""},
                              {"A", 1, "auto", "", ""},
                              {"K", 2, "kala", "", ""},
                              {"Ä", 2, "äiti", "", ""},
                              {"K", 3, "koira", "", ""},
                              {"I", 4, "ilves", "", ""}});
        // An index on the level hands rows out in its own order; the queries must not.
        lesson.exec(QStringLiteral("create index bylevel on tavuk (Nro desc)"));
        lesson.exec(wordtable::createIndexSql());
        Query query;
        const auto f = wordtable::declareFields(query);
        if (builder == u"whole")
            wordtable::setWholeTableQuery(query);
        else if (builder == u"letter")
            wordtable::setLetterQuery(query, letters.front());
        else
            wordtable::setLessonQuery(query, letters, low, high);
        query.Open();
        QCOMPARE(words(query, f), expected);
    }

    // A query built again replaces the former text and values as a whole.
    void rebuiltQueryKeepsNothingOfTheLast()
    {
        LessonFixture lesson({{"K", 1, "kuu", "", ""}, {"A", 5, "auto", "", ""}});
        Query query;
        const auto f = wordtable::declareFields(query);
        wordtable::setLessonQuery(query, {"A", "K", "XX"}, 1, 9);
        wordtable::setLetterQuery(query, QStringLiteral("A"));
        query.Open();
        QCOMPARE(words(query, f), QStringList{"auto"});
        query.Close();
        wordtable::setLessonQuery(query, {}, 1, 1);
        query.Open();
        QCOMPARE(words(query, f), QStringList{"kuu"});
    }
};

TAVUKKI_TEST_MAIN(TestWordTable)
#include "tst_wordtable.moc"
