// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The fit of a picture into its panel: aspect kept, centred, ties to even, and the ratio
// held at 40 bits so that a 4:3 picture lands where it always did.
#include "TestMain.h"
#include "media/PictureFit.h"

// Checks FitPicture against a table: Qt Test runs fit once for each row that fit_data adds,
// pairing the two by name. A row gives the picture size, the panel size, whether a rectangle is
// expected and, if so, its four values. Columns are fetched by name and type, so a column changed
// in one method must be changed in the other.
class TestPictureFit : public QObject
{
    Q_OBJECT
private slots:
    void fit_data();
    void fit();
};

void TestPictureFit::fit_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("panelWidth");
    QTest::addColumn<int>("panelHeight");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    // With exactly 4/3 the height would be 450 / (4/3) = 337.5, which ties to even as 338. A ratio
    // just above 4/3 puts it just under 337.5, so 337, and the top is (353 - 337) / 2 = 8.
    QTest::newRow("4:3, ratio just above 4/3 gives 337") << 400 << 300 << 450 << 353 << true << 0 << 8 << 450 << 337;
    QTest::newRow("640x480, same ratio") << 640 << 480 << 450 << 353 << true << 0 << 8 << 450 << 337;
    QTest::newRow("16:10, exact quotient") << 320 << 200 << 450 << 353 << true << 0 << 36 << 450 << 281;
    // Fitting the width would need a height of 600, more than 353, so the height leads: 353 * 0.75
    // = 264.75 gives width 265, and (450 - 265) / 2 = 92.5 goes to 92.
    QTest::newRow("portrait fits the height, 92.5 to 92") << 300 << 400 << 450 << 353 << true << 92 << 0 << 265 << 353;
    QTest::newRow("square, 48.5 to 48") << 100 << 100 << 450 << 353 << true << 48 << 0 << 353 << 353;
    QTest::newRow("far taller than wide") << 1 << 1000 << 450 << 353 << true << 225 << 0 << 0 << 353;
    QTest::newRow("ties 225.5 and 63.5 to even") << 200 << 100 << 451 << 353 << true << 0 << 64 << 451 << 226;
    // Fitting by height here would give 337 * 4/3 = 449.33, so a width of 449 would reveal the
    // wrong branch.
    QTest::newRow("height equal to the panel keeps the width fit") << 400 << 300 << 450 << 337 << true << 0 << 0 << 450 << 337;
    QTest::newRow("zero-width panel") << 400 << 300 << 0 << 353 << true << 0 << 176 << 0 << 0;
    QTest::newRow("zero-width panel, even height") << 400 << 300 << 0 << 354 << true << 0 << 177 << 0 << 0;
    // In the refused rows the last four numbers only fill the columns; fit returns before fetching
    // them.
    QTest::newRow("picture height 0") << 400 << 0 << 450 << 353 << false << 0 << 0 << 0 << 0;
    QTest::newRow("picture width 0") << 0 << 300 << 450 << 353 << false << 0 << 0 << 0 << 0;
    QTest::newRow("panel height 0") << 400 << 300 << 450 << 0 << false << 0 << 0 << 0 << 0;
}

void TestPictureFit::fit()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, panelWidth);
    QFETCH(int, panelHeight);
    QFETCH(bool, fits);

    const std::optional<PictureRect> rect = FitPicture(w, h, panelWidth, panelHeight);
    // QCOMPARE leaves the test on a mismatch, so rect is dereferenced below only when it holds a
    // value.
    QCOMPARE(rect.has_value(), fits);
    if (!fits)
        return;
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, width);
    QFETCH(int, height);
    QCOMPARE(rect->left, left);
    QCOMPARE(rect->top, top);
    QCOMPARE(rect->width, width);
    QCOMPARE(rect->height, height);
}

TAVUKKI_TEST_MAIN(TestPictureFit)
#include "tst_picturefit.moc"
