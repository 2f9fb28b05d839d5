// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Finnish case rules on Windows-1252 characters and the letter-set condition.
#include "TestMain.h"
#include "lesson/Letters.h"

// Runs FinnishUpCase and FinnishLowerCase over single characters, and LetterSetClause and
// letterSetInForce over whole set strings, comparing the results with tables of expected values.
// Qt Test calls each plain slot once per row of the slot with the same name plus _data, and the
// class holds no state between rows. Characters travel through the tables as int codes and are
// narrowed to char only for the call, while sets stay QStrings.
class TestLetters : public QObject
{
    Q_OBJECT

private slots:
    void caseRules_data()
    {
        QTest::addColumn<int>("c");
        QTest::addColumn<int>("upper");
        QTest::addColumn<int>("lower");
        QTest::newRow("a") << int('a') << int('A') << int('a');
        QTest::newRow("z") << int('z') << int('Z') << int('z');
        QTest::newRow("K") << int('K') << int('K') << int('k');
        QTest::newRow("ä") << 228 << 196 << 228;
        QTest::newRow("Ä") << 196 << 196 << 228;
        QTest::newRow("å") << 229 << 197 << 229;
        QTest::newRow("Å") << 197 << 197 << 229;
        QTest::newRow("ö") << 246 << 214 << 246;
        QTest::newRow("Ö") << 214 << 214 << 246;
        // Accented letters other than å, ä and ö keep their code both ways: 233 does not become
        // 201, although É exists at that code.
        QTest::newRow("é stays") << 233 << 233 << 233;
        QTest::newRow("É stays") << 201 << 201 << 201;
        QTest::newRow("ü stays") << 252 << 252 << 252;
        QTest::newRow("æ stays") << 230 << 230 << 230;
        QTest::newRow("digit") << int('5') << int('5') << int('5');
        QTest::newRow("space") << 32 << 32 << 32;
        // The neighbours of the two letter ranges catch a bound that is off by one: '[' is 91,
        // just after 'Z' at 90, and adding 32 to it would give '{'.
        QTest::newRow("[ after Z") << int('[') << int('[') << int('[');
        QTest::newRow("@ before A") << int('@') << int('@') << int('@');
        QTest::newRow("` before a") << int('`') << int('`') << int('`');
        QTest::newRow("{ after z") << int('{') << int('{') << int('{');
        QTest::newRow("control") << 27 << 27 << 27;
    }
    void caseRules()
    {
        QFETCH(int, c);
        QFETCH(int, upper);
        QFETCH(int, lower);
        // Where char is signed, 228 is held as -28; the cast to unsigned char brings back 228 for
        // the comparison with the table.
        QCOMPARE(static_cast<unsigned char>(FinnishUpCase(char(c))), upper);
        QCOMPARE(static_cast<unsigned char>(FinnishLowerCase(char(c))), lower);
    }

    void letterSetClause_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("inForce");
        // The list ends in XX even for an empty set, so it is never empty here.
        QTest::newRow("empty") << QString() << QStringList{"XX"} << false;
        QTest::newRow("lone space") << " " << QStringList{" ", "XX"} << false;
        QTest::newRow("space then A") << " A" << QStringList{" ", "A", "XX"} << true;
        QTest::newRow("repeats kept") << "AAB" << QStringList{"A", "A", "B", "XX"} << true;
        QTest::newRow("Finnish letters") << "ÅÄÖ" << QStringList{"Å", "Ä", "Ö", "XX"} << true;
        // The values are listed whether or not the set is in force. A leading tab puts the set out
        // of force despite the A after it, whereas a leading space does not.
        QTest::newRow("control first") << "\tA" << QStringList{"\t", "A", "XX"} << false;
    }
    void letterSetClause()
    {
        QFETCH(QString, set);
        QFETCH(QStringList, values);
        QFETCH(bool, inForce);
        QCOMPARE(LetterSetClause(set), values);
        QCOMPARE(letterSetInForce(set), inForce);
    }
};

TAVUKKI_TEST_MAIN(TestLetters)
#include "tst_letters.moc"
