// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Turning a key into the current lesson item on a real word table: which rows a key
// selects, the keys and sets that select nothing, errors, and the fairness of the draw.
#include "LessonFixture.h"
#include "TestMain.h"
#include "app/TFormTavukki.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Error.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

namespace {

// The K rows at levels 1, 2, 9 and 10 show both ends of a range. The row stored under a small k is
// not found by the key k, which looks for K; a space with no set in force does reach it.
const QList<StoredRow> words = {
    {"K", 1, "kala", "", ""},  {"K", 2, "kissa", "", ""}, {"K", 9, "kukko", "", ""},
    {"K", 10, "kirves", "", ""}, {"A", 1, "auto", "", ""}, {"Ä", 3, "äiti", "", ""},
    {"5", 1, "viisi", "", ""}, {"XX", 1, "ruutu", "", ""}, {"é", 1, "école", "", ""},
    {"k", 1, "pieni", "", ""}, {"\"", 1, "lainaus", "", ""},
};

// Sorting makes the result independent of the order of the query. It goes by character code, not
// by alphabet, so expected lists must put "äiti" after "ruutu" and "école" after "viisi".
QStringList rowsOf(TFormTavukki &form)
{
    QStringList result;
    auto model = form.findChild<QTableView *>(QStringLiteral("DBGridTavukki"))->model();
    for (int r = 0; r < model->rowCount(); ++r)
        result << model->index(r, 1).data().toString();
    result.sort();
    return result;
}

// The field shows the word in capitals, so a row stored as "auto" is compared as "AUTO".
QString currentWord(TFormTavukki &form)
{
    return form.findChild<QLineEdit *>(QStringLiteral("DBEditSana"))->text();
}

} // namespace

// Each test fills a LessonFixture, builds the form after it, sets the letter set and levels
// through controls found by object name, and calls SelectLetter. The outcome is then read from the
// return value, the rows in the grid and the word field, or from the exception when a level is not
// a number.
class TestSelectLetter : public QObject
{
    Q_OBJECT

private slots:
    void selects_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("upper");
        // 0 when a row was selected; 1 when the key was refused or the query found no rows.
        QTest::addColumn<int>("result");
        // The rows of the result; "unchanged" when the query must not have been touched.
        QTest::addColumn<QStringList>("rows");
        const QString design = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZÅÄÖ");
        // No word in the table has this text, so the marker cannot be confused with a real result.
        const QStringList unchanged{"unchanged"};
        QTest::newRow("k in range") << int('k') << design << "1" << "9" << 0 << QStringList{"kala", "kissa", "kukko"};
        QTest::newRow("ä selects Ä") << 228 << design << "1" << "9" << 0 << QStringList{"äiti"};
        QTest::newRow("é outside the set") << 233 << design << "1" << "9" << 1 << unchanged;
        QTest::newRow("5 outside the set") << int('5') << design << "1" << "9" << 1 << unchanged;
        QTest::newRow("5 with no set") << int('5') << "" << "1" << "9" << 0 << QStringList{"viisi"};
        // Refused even though no set excludes it and the table has a row for it at level 1.
        QTest::newRow("double quote") << int('"') << "" << "1" << "9" << 1 << unchanged;
        // A space draws from all letters of the set and adds the XX row. Left out are "kirves" at
        // level 10 and the rows under 5, é, small k and the double quote.
        QTest::newRow("space, design set") << 32 << design << "1" << "9" << 0
                                            << QStringList{"auto", "kala", "kissa", "kukko", "ruutu", "äiti"};
        QTest::newRow("space, empty set") << 32 << "" << "1" << "1" << 0
                                           << QStringList{"auto", "kala", "lainaus", "pieni", "ruutu", "viisi", "école"};
        // A lone space does not count as a set, so nothing filters by letter and the only row at
        // level 3 is found.
        QTest::newRow("space, lone space") << 32 << " " << "3" << "3" << 0 << QStringList{"äiti"};
        QTest::newRow("space then A is a set") << 32 << " A" << "1" << "9" << 0 << QStringList{"auto", "ruutu"};
        QTest::newRow("space then A refuses K") << int('k') << " A" << "1" << "9" << 1 << unchanged;
        // Unlike a refused key, this one runs the query: no level is both at least 9 and at most
        // 1, so the grid ends up empty instead of unchanged.
        QTest::newRow("inverted range") << int('k') << design << "9" << "1" << 1 << QStringList{};
        QTest::newRow("one row") << int('a') << design << "1" << "9" << 0 << QStringList{"auto"};
        // Bounds are compared as numbers and the upper one is inclusive: 1.5 drops "kala" at level
        // 1 and keeps "kissa" at 2, while 10 lets in "kirves".
        QTest::newRow("bounds with blanks and decimals") << int('k') << design << " 1.5 " << "10" << 0
                                                          << QStringList{"kirves", "kissa", "kukko"};
    }
    void selects()
    {
        QFETCH(int, key);
        QFETCH(QString, set);
        QFETCH(QString, lower);
        QFETCH(QString, upper);
        QFETCH(int, result);
        QFETCH(QStringList, rows);
        LessonFixture lesson(words);
        TFormTavukki form;
        form.findChild<Edit *>(QStringLiteral("EditArvottavat"))->setText(set);
        form.findChild<QComboBox *>(QStringLiteral("ComboBoxTaso"))->setEditText(lower);
        form.findChild<QComboBox *>(QStringLiteral("ComboBoxTaso2"))->setEditText(upper);
        // Taken after the controls are set and before the key, so that any later difference comes
        // from SelectLetter alone.
        const QStringList before = rowsOf(form);
        const QString wordBefore = currentWord(form);

        QCOMPARE(form.SelectLetter(char(key)), qint16(result));
        if (rows == QStringList{"unchanged"}) {
            QCOMPARE(rowsOf(form), before);
            QCOMPARE(currentWord(form), wordBefore);
        } else {
            QCOMPARE(rowsOf(form), rows);
        }
    }

    void levelThatIsNoNumber_data()
    {
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters") << "yksi" << "9" << "'yksi' is not a valid number";
        QTest::newRow("empty") << "" << "9" << "'' is not a valid number";
        QTest::newRow("upper bound") << "1" << "9x" << "'9x' is not a valid number";
        // Only a point is accepted as the decimal mark; " 1.5 " passes in the selects rows.
        QTest::newRow("decimal comma") << "1,5" << "9" << "'1,5' is not a valid number";
    }
    void levelThatIsNoNumber()
    {
        QFETCH(QString, lower);
        QFETCH(QString, upper);
        QFETCH(QString, message);
        LessonFixture lesson(words);
        TFormTavukki form;
        form.findChild<QComboBox *>(QStringLiteral("ComboBoxTaso"))->setEditText(lower);
        form.findChild<QComboBox *>(QStringLiteral("ComboBoxTaso2"))->setEditText(upper);
        try {
            form.SelectLetter('k');
            // QFAIL returns from the slot, so the checks after the catch run only when the
            // exception was thrown.
            QFAIL("the selection ran");
        } catch (const EConvertError &e) {
            QCOMPARE(e.message(), message);
        }
        // Closed first: the grid and the word are empty, and the next selection starts afresh.
        QCOMPARE(rowsOf(form), QStringList{});
        // The bad text is still in the boxes and would make the next call throw again.
        form.findChild<QComboBox *>(QStringLiteral("ComboBoxTaso"))->setEditText(QStringLiteral("1"));
        form.findChild<QComboBox *>(QStringLiteral("ComboBoxTaso2"))->setEditText(QStringLiteral("9"));
        QCOMPARE(form.SelectLetter('a'), qint16(0));
        QCOMPARE(currentWord(form), QStringLiteral("AUTO"));
    }

    void keyBindsNoSql()
    {
        // A letter that would break a pasted query is only ever a bound value.
        LessonFixture lesson({{"'", 1, "heittomerkki", "", ""}, {"K", 1, "kala", "", ""}});
        TFormTavukki form;
        // With no set, the apostrophe cannot be refused as lying outside it, so the key gets as
        // far as the query.
        form.findChild<Edit *>(QStringLiteral("EditArvottavat"))->setText(QString());
        QCOMPARE(form.SelectLetter('\''), qint16(0));
        QCOMPARE(rowsOf(form), QStringList{"heittomerkki"});
    }

    void drawIsUniform()
    {
        QList<StoredRow> many;
        for (int i = 0; i < 10; ++i)
            many.append({"K", 1, QStringLiteral("sana%1").arg(i), "", ""});
        LessonFixture lesson(many);
        TFormTavukki form;
        // A fixed seed repeats the same draws on every run, so the statistic does not cross the
        // limit by chance now and then.
        form.seedRandom(12345);
        QMap<QString, int> seen;
        const int draws = 2000;
        for (int i = 0; i < draws; ++i) {
            QCOMPARE(form.SelectLetter('k'), qint16(0));
            ++seen[currentWord(form)];
        }
        // Must come before the sum: a word never drawn has no entry in the map, and its missing
        // 200 draws would not be counted there.
        QCOMPARE(seen.size(), 10);
        // Chi-square with 9 degrees of freedom: 27.9 is the 0.1 % point.
        double chi2 = 0;
        // 200 draws are expected per word. A word seen 220 times adds 20 * 20 / 200 = 2; if all
        // ten were off by 24, the sum would be 28.8 and the test would fail.
        for (int count : seen)
            chi2 += (count - draws / 10.0) * (count - draws / 10.0) / (draws / 10.0);
        QVERIFY2(chi2 < 27.9, qPrintable(QString::number(chi2)));
    }

    void drawReachesPastSixteenBits()
    {
        LessonFixture lesson;
        // Builds 40000 rows, w0 to w39999, in a single statement.
        lesson.exec(QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i < 39999) "
                                   "insert into tavuk select 'K', 1, 'w' || i, '', '' from n"));
        TFormTavukki form;
        form.seedRandom(7);
        int highest = -1;
        for (int i = 0; i < 40; ++i) {
            form.SelectLetter('k');
            // Dropping the leading letter leaves the row's number. Text that is no number converts
            // to 0 and cannot raise the maximum falsely.
            highest = std::max(highest, currentWord(form).mid(1).toInt());
        }
        // 7231 of the 40000 numbers lie above 32768, about 18 %, so 40 even draws would miss them
        // all only about once in 2900 seeds.
        QVERIFY2(highest > 32768, qPrintable(QString::number(highest)));
    }
};

TAVUKKI_TEST_MAIN(TestSelectLetter)
#include "tst_selectletter.moc"
