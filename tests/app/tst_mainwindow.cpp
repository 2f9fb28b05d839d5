// The main window as built: its controls and their design values, the layout by
// alignment, and the scaling of places, sizes and fonts on a screen whose window font
// has another text height.
#include "LessonFixture.h"
#include "TestMain.h"
#include "app/TFormTavukki.h"
#include "platform/CdAudio.h"
#include "platform/Controls.h"
#include "platform/Error.h"
#include "platform/MaskEdit.h"
#include "platform/TabbedNotebook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void everyComponentIsThere()
    {
        LessonFixture lesson({{"K", 1, "kala", "", ""}});
        TFormTavukki form;
        const char *names[] = {
            "QueryTavukki", "DataSourceTavukki", "MediaPlayerWav", "MediaPlayerAvi", "PopupMenuVari", "PopupVari",
            "ColorDialogVari", "PanelMuut", "PanelTiedot", "ButtonOptiot", "PanelOhjaimet", "TabbedNotebookOhjaimet",
            "PanelTietokanta", "DBEditKirjain", "DBEditWavNimi", "DBEditBmpNimi", "DBGridTavukki", "MediaPlayerCD",
            "PanelOptiot", "GroupBoxNakyy", "LabelEnsin", "CheckBoxKuva", "CheckBoxAani", "CheckBoxSana",
            "CheckBoxIsoKirjain", "CheckBoxPieniKirjain", "LabelJalkeen", "CheckBoxKuva2", "CheckBoxAani2",
            "CheckBoxSana2", "CheckBoxIsokirjain2", "CheckBoxPieniKirjain2", "LabelTasoText", "ComboBoxTaso",
            "Label_", "ComboBoxTaso2", "LabelFont", "MaskEditFont", "CheckBoxIsotkirjaimet", "CheckBoxTietokanta",
            "CheckBoxKysymys", "CheckBoxHyva", "CheckBoxValilyontiArpoo", "EditArvottavat", "ButtonOptiotOK",
            "PanelNappulat", "ButtonPienena", "ButtonIsona", "PanelImage", "ImageTavukki", "PanelSana", "DBEditSana"};
        for (const char *name : names)
            QVERIFY2(form.findChild<QObject *>(QString::fromLatin1(name)), name);
        QCOMPARE(form.windowTitle(), QStringLiteral("Win Tavukki"));
    }

    void designValuesAfterStartWithoutSettings()
    {
        LessonFixture lesson({{"K", 1, "kala", "", ""}});
        TFormTavukki form;
        QCOMPARE(form.findChild<QComboBox *>(QStringLiteral("ComboBoxTaso"))->currentText(), QStringLiteral("1"));
        QCOMPARE(form.findChild<QComboBox *>(QStringLiteral("ComboBoxTaso2"))->currentText(), QStringLiteral("9"));
        QCOMPARE(form.findChild<QComboBox *>(QStringLiteral("ComboBoxTaso2"))->count(), 20);
        QCOMPARE(form.findChild<MaskEdit *>(QStringLiteral("MaskEditFont"))->Text(), QStringLiteral("140"));
        // The settings' default letter set is empty: it replaces the design's alphabet.
        QCOMPARE(form.findChild<Edit *>(QStringLiteral("EditArvottavat"))->text(), QString());
        for (QCheckBox *box : form.findChildren<QCheckBox *>())
            QCOMPARE(box->isChecked(), box->objectName() != u"CheckBoxValilyontiArpoo");
        auto notebook = form.findChild<TabbedNotebook *>(QStringLiteral("TabbedNotebookOhjaimet"));
        QCOMPARE(notebook->PageIndex(), 0);
        QVERIFY(notebook->isVisibleTo(&form));
        QVERIFY(form.KeyPreview());
        // A machine with no CD drive starts with the bar greyed out.
        if (CdAudio::defaultDrive().isEmpty()) {
            for (QToolButton *b : form.findChild<QWidget *>(QStringLiteral("MediaPlayerCD"))->findChildren<QToolButton *>())
                QVERIFY2(!b->isEnabled(), "a CD button works without a drive");
        }
        QVERIFY(!QFile::exists(lesson.path(QStringLiteral("TAVUK.INI"))));
    }

    void aCdImageThatCannotBeOpenedEndsTheBuild()
    {
        LessonFixture lesson({{"K", 1, "kala", "", ""}});
        TFormTavukki::Options options;
        options.cdImage = lesson.path(QStringLiteral("none.cue"));
        QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, TFormTavukki form(std::move(options)));
        QCOMPARE(FormTavukki, nullptr);
    }

    void layoutByAlignment()
    {
        LessonFixture lesson({{"K", 1, "kala", "", ""}});
        TFormTavukki form({.textHeight = 13, .iniWriter = {}});
        form.resize(1000, 700);
        form.show();
        const auto geometry = [&](const char *name) { return form.findChild<QWidget *>(QString::fromLatin1(name))->geometry(); };
        QCOMPARE(geometry("PanelSana"), QRect(0, 700 - 225, 1000, 225));
        QCOMPARE(geometry("PanelMuut"), QRect(0, 0, 1000, 700 - 225));
        QCOMPARE(geometry("PanelTiedot"), QRect(0, 0, 342, 475));
        QCOMPARE(geometry("PanelImage"), QRect(342, 0, 1000 - 342, 475));
        QCOMPARE(geometry("PanelOhjaimet"), QRect(0, 0, 342, 177));
        QCOMPARE(geometry("PanelNappulat"), QRect(0, 177, 342, 475 - 177));
        QCOMPARE(geometry("TabbedNotebookOhjaimet"), QRect(0, 0, 342, 177));
        QCOMPARE(geometry("PanelTietokanta"), QRect(0, 0, 332, 146));
        QCOMPARE(geometry("DBEditSana").width(), 1000);
    }

    void scalesToTheScreensTextHeight_data()
    {
        QTest::addColumn<int>("textHeight");
        QTest::newRow("design") << 13;
        QTest::newRow("16 pixels") << 16;
        QTest::newRow("20 pixels") << 20;
    }
    void scalesToTheScreensTextHeight()
    {
        QFETCH(int, textHeight);
        LessonFixture lesson({{"K", 1, "kala", "", ""}});
        TFormTavukki form({.textHeight = textHeight, .iniWriter = {}});
        QCOMPARE(form.textHeight(), textHeight);
        const auto s = [&](int v) { return int(std::lround(double(v) * textHeight / 13)); };
        const auto geometry = [&](const char *name) { return form.findChild<QWidget *>(QString::fromLatin1(name))->geometry(); };
        QCOMPARE(geometry("ButtonIsona"), QRect(s(10), 0, s(161), s(177)));
        QCOMPARE(geometry("ButtonPienena"), QRect(s(170), 0, s(161), s(177)));
        QCOMPARE(geometry("CheckBoxAani2"), QRect(s(89), s(49), s(25), s(17)));
        QCOMPARE(geometry("MaskEditFont"), QRect(s(296), s(30), s(33), s(21)));
        QCOMPARE(geometry("DBGridTavukki"), QRect(s(-1), s(16), s(177), s(127)));
        QCOMPARE(geometry("MediaPlayerCD"), QRect(s(192), s(1), s(141), s(20)));
        QCOMPARE(form.size(), QSize(s(800), s(600)));
        QCOMPARE(form.findChild<QWidget *>(QStringLiteral("PanelSana"))->height(), s(225));
        QCOMPARE(form.findChild<QWidget *>(QStringLiteral("ButtonIsona"))->font().pixelSize(), s(147));
        QCOMPARE(form.findChild<QWidget *>(QStringLiteral("DBEditSana"))->font().pixelSize(), s(187));
        QCOMPARE(form.findChild<QWidget *>(QStringLiteral("Label_"))->font().pixelSize(), s(19));
        QCOMPARE(form.font().pixelSize(), s(11));
    }
};

TAVUKKI_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
