// The application object: an error that escapes a handler is shown in the error box and
// the program goes on; a change made from code gets its handler's error back; a failed
// start-up names the error's class and the program.
#include "LessonFixture.h"
#include "TestMain.h"
#include "app/TFormTavukki.h"
#include "WindowDriver.h"
#include "platform/Error.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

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
        boxes.clear();
        watchBoxes();
    }

    void errorInAHandlerIsShownAndTheProgramGoesOn()
    {
        QPushButton button;
        int clicks = 0;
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
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(form.findChild<QLineEdit *>(QStringLiteral("DBEditSana"))->text(), QStringLiteral("AUTO"));
    }
};

TAVUKKI_TEST_MAIN(TestApplication)
#include "tst_application.moc"
