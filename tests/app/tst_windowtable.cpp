// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window on the word table: it opens on the first row of K, and a table that is not
// what the program expects ends the build with the database error.
#include "LessonFixture.h"
#include "TestMain.h"
#include "app/TFormTavukki.h"
#include "platform/Error.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

class TestWindowTable : public QObject
{
    Q_OBJECT

private slots:
    void startupFailsOnABadTable()
    {
        LessonFixture lesson({}, QStringLiteral("create table tavuk (Kirjain char(3), Nro real, Sana char(30), "
                                                "Kuva char(20), \"Ääni\" char(20))"));
        try {
            TFormTavukki form;
            QFAIL("the window was built on a bad table");
        } catch (const EDatabaseError &e) {
            QCOMPARE(QString::fromLatin1(e.className()), QStringLiteral("EDatabaseError"));
        }
        QCOMPARE(FormTavukki, nullptr);
    }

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

TAVUKKI_TEST_MAIN(TestWindowTable)
#include "tst_windowtable.moc"
