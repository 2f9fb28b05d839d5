// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: an error that escapes a handler is shown in the error box and
// the program goes on; a change made from code gets its handler's error back; a failed
// start-up names the error's class and the program; the box's text can be copied; Qt's own
// dialogs speak Finnish.
#include "LessonFixture.h"
#include "TestMain.h"
#include "app/TFormTavukki.h"
#include "WindowDriver.h"
#include "platform/Error.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

// Checks how errors thrown in handlers turn into message boxes, and which language Qt's own
// widgets use. Before a test runs, the application's error reporter is replaced by one that
// appends each caption and text to a shared list, so the tests count and compare boxes without a
// window opening. Tests reach the reporter by clicking a button, typing into the form or reporting
// a start-up error. The clipboard test calls the real box directly and has to answer it from a
// timer, and the language test reads texts from dialogs that are never shown.
class TestApplication : public QObject
{
    Q_OBJECT

    QList<QPair<QString, QString>> boxes;

    void watchBoxes()
    {
        Application::instance()->setErrorReporter(
            [this](const QString &caption, const QString &text) { boxes.append({caption, text}); });
    }

private slots:
    void init()
    {
        // Qt Test calls this before every test function and every data row, so each one counts its
        // boxes from zero.
        boxes.clear();
        watchBoxes();
    }

    void errorInAHandlerIsShownAndTheProgramGoesOn()
    {
        QPushButton button;
        int clicks = 0;
        // The guard sits inside the slot, so the exception is caught before it can unwind through
        // Qt's signal delivery. The first click throws "Boom" and is reported as "Boom.", with a
        // full stop added; the second throws "Again." and keeps its single one.
        connect(&button, &QPushButton::clicked, this, [&] {
            Application::guard([&] {
                ++clicks;
                throw EDatabaseError(clicks == 1 ? QStringLiteral("Boom") : QStringLiteral("Again."));
            });
        });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 2);
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[0], qMakePair(QStringLiteral("Tavukki"), QStringLiteral("Boom.")));
        QCOMPARE(boxes[1].second, QStringLiteral("Again."));
    }

    void relayGivesTheErrorBack()
    {
        QPushButton button;
        bool after = false;
        connect(&button, &QPushButton::clicked, this,
                [&] { Application::guard([] { throw EConvertError(QStringLiteral("inner")); }); });
        try {
            Application::relay([&] { button.click(); });
            // Reached only if the relay swallowed the error. Without this flag a relay that
            // returned normally would skip the catch block and its check unnoticed.
            after = true;
        } catch (const EConvertError &e) {
            QCOMPARE(e.message(), QStringLiteral("inner"));
        }
        QVERIFY(!after);
        QVERIFY(boxes.isEmpty());
        // Outside a relay the same handler shows its box again.
        button.click();
        QCOMPARE(boxes.size(), 1);
    }

    void startupErrorText()
    {
        Application::instance()->showStartupError(EDatabaseError(QStringLiteral("Field 'Ääni' not found")));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].first, QStringLiteral("Application Error"));
        QCOMPARE(boxes[0].second,
                 QStringLiteral("Exception EDatabaseError in module test_application: Field 'Ääni' not found."));
    }

    void keyHandlerErrorInTheWindow()
    {
        // Declared before the form, so it is also destroyed after it.
        LessonFixture lesson({{"K", 1, "kala", "", ""}, {"A", 1, "auto", "", ""}});
        TFormTavukki form;
        form.show();
        auto lower = form.findChild<QComboBox *>(QStringLiteral("ComboBoxTaso"));
        lower->setEditText(QStringLiteral("x"));
        typeText(&form, QStringLiteral("a"));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].second, QStringLiteral("'x' is not a valid number."));
        lower->setEditText(QStringLiteral("1"));
        typeText(&form, QStringLiteral("a"));
        // Still the one box from the first key: with a valid number the same key reports nothing
        // and brings up the word.
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(form.findChild<QLineEdit *>(QStringLiteral("DBEditSana"))->text(), QStringLiteral("AUTO"));
    }

    // The real box, answered from inside its own loop: Ctrl+C, then Enter for its OK.
    void errorBoxCopiesItsText()
    {
        // A known old value, so text left on the clipboard by something else cannot pass for the
        // copy.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        bool answered = false;
        // Queued before the box opens, because the call that shows it returns only once it is
        // closed. A failed check in here leaves just the lambda, so the flag stays false and the
        // test still fails below.
        QTimer::singleShot(0, this, [&] {
            QWidget *box = QApplication::activeModalWidget();
            QVERIFY(box);
            box->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(box));
            QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_Return);
            answered = true;
        });
        // A way out if the box was never answered: closing it lets the test fail instead of hang.
        // It captures no locals, since it can fire after this function has returned.
        QTimer::singleShot(5000, this, [] {
            if (QWidget *box = QApplication::activeModalWidget())
                box->close();
        });
        Application::showErrorBox(QStringLiteral("Tavukki"), QStringLiteral("'x' is not a valid number."));
        QVERIFY(answered);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Tavukki\n'x' is not a valid number."));
    }

    // Run with an English locale: the program's own language decides, not the user's.
    void qtDialogsSpeakFinnish_data()
    {
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("finnish");
        QTest::newRow("colour dialog's title") << "Select Color" << "Valitse väri";
        QTest::newRow("screen colour picker") << "&Pick Screen Color" << "Valitse väri &näytöltä";
        QTest::newRow("basic colours") << "&Basic colors" << "P&erusvärit";
        QTest::newRow("hue") << "Hu&e:" << "Säv&y:";
        QTest::newRow("Cancel") << "Cancel" << "Peru";
        QTest::newRow("Close") << "Close" << "Sulje";
        QTest::newRow("Yes") << "&Yes" << "&Kyllä";
    }
    void qtDialogsSpeakFinnish()
    {
        QFETCH(QString, english);
        QFETCH(QString, finnish);
        QColorDialog colours;
        // Keeps the dialog built from Qt widgets, whose texts can be found as children.
        colours.setOption(QColorDialog::DontUseNativeDialog);
        QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Close | QDialogButtonBox::Yes);
        QStringList texts{colours.windowTitle()};
        for (const QAbstractButton *b : colours.findChildren<QAbstractButton *>() + buttons.findChildren<QAbstractButton *>())
            texts << b->text();
        // Labels are not buttons, so texts such as the hue row's "Säv&y:" need a search of their
        // own.
        for (const QLabel *label : colours.findChildren<QLabel *>())
            texts << label->text();
        // Matches a whole entry, including the & of its shortcut; on failure every collected text
        // is printed.
        QVERIFY2(texts.contains(finnish), qPrintable(texts.join(QStringLiteral(" | "))));
        QVERIFY(!texts.contains(english));
    }
};

TAVUKKI_TEST_MAIN(TestApplication)
#include "tst_application.moc"
