// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as built: its controls and their design values, the layout by
// alignment, the scaling of places, sizes and fonts on a screen whose window font has
// another text height, captions that show whole, and a word table that another program
// holds locked at the start or at a key.
#include "ErrorBoxes.h"
#include "HostileFiles.h"
#include "LessonFixture.h"
#include "MediaFixture.h"
#include "TestMain.h"
#include "WindowDriver.h"
#include "app/TFormTavukki.h"
#include "platform/CdAudio.h"
#include "platform/Controls.h"
#include "platform/DBControls.h"
#include "platform/Dataset.h"
#include "platform/Error.h"
#include "platform/Image.h"
#include "platform/MediaPlayer.h"
#include "platform/MaskEdit.h"
#include "platform/TabbedNotebook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QThread>
#include <QToolButton>
#include <memory>
#include <sys/resource.h>

namespace {

// Where a caption is drawn, in its control's coordinates, as the style lays it out.
QRect textRect(const QWidget *control, const QRect &room, Qt::Alignment alignment, const QString &text)
{
    return control->style()->itemTextRect(control->fontMetrics(), room, int(alignment | Qt::TextShowMnemonic), true,
                                          text);
}

// The caption's place in a check box: beside the indicator, as the style places it.
QRect captionRect(const QCheckBox *box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    return textRect(box, room, Qt::AlignLeft | Qt::AlignVCenter, box->text());
}

QRect captionRect(const QPushButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return textRect(button, room, Qt::AlignCenter, button->text());
}

QRect captionRect(const QLabel *label)
{
    return textRect(label, label->contentsRect(), label->alignment(), label->text());
}

QRect captionRect(const QGroupBox *box)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.lineWidth = 1;
    return box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
}

// What is wrong with a caption drawn at rect in the control: the parts that fall outside
// the control or its parent, or under a control that lies above it. Only the caption's
// width is judged; its height is clipped to the control's.
QStringList captionFaults(const QWidget *control, const QRect &rect, const QList<const QWidget *> &above)
{
    QStringList faults;
    const QString name = control->objectName();
    if (rect.left() < 0 || rect.right() >= control->width())
        faults << QStringLiteral("%1: caption %2 px wide at %3 in %4").arg(name).arg(rect.width()).arg(rect.left()).arg(control->width());
    const QRect inParent = (rect & control->rect()).translated(control->pos());
    if (inParent.left() < 0 || inParent.right() >= control->parentWidget()->width())
        faults << QStringLiteral("%1: caption leaves %2").arg(name, control->parentWidget()->objectName());
    for (const QWidget *other : above) {
        if (!other->isHidden() && other->geometry().intersects(inParent))
            faults << QStringLiteral("%1: caption under %2").arg(name, other->objectName());
    }
    return faults;
}

// The controls of the same parent that lie above the control.
QList<const QWidget *> siblingsAbove(const QWidget *control)
{
    QList<const QWidget *> result;
    bool after = false;
    for (const QObject *child : control->parentWidget()->children()) {
        if (child == control)
            after = true;
        else if (after && child->isWidgetType())
            result << static_cast<const QWidget *>(child);
    }
    return result;
}

// Another program writing the word table: sqlite3 holds its exclusive lock, with a change
// in its journal, for the seconds given, then rolls the change back. Started once the lock
// is taken.
class LockingProgram
{
public:
    LockingProgram(const QString &table, double seconds) : table_(table)
    {
        const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        if (sqlite3.isEmpty())
            return;
        process_.start(QStringLiteral("sh"),
                       {"-c", QStringLiteral("(echo 'begin exclusive; update tavuk set Nro = Nro + 1;'; sleep %1; "
                                             "echo 'rollback;') | \"$0\" \"$1\"")
                                  .arg(seconds),
                        sqlite3, table});
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(table + QStringLiteral("-journal")) && waited.elapsed() < 10000)
            QThread::msleep(1);
    }
    ~LockingProgram() { process_.waitForFinished(10000); }
    bool locked() const { return QFile::exists(table_ + QStringLiteral("-journal")); }

private:
    QString table_;
    QProcess process_;
};

} // namespace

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
        if (CdAudio::drives().isEmpty()) {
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

    // A lock let go of within a tenth of a second costs the start or the key nothing; one
    // held on ends the start with the engine's refusal, or shows the key's error box, within
    // a fraction of a second rather than the seconds of a window that does not answer.
    void lockedWordTable_data()
    {
        QTest::addColumn<bool>("atStart");
        QTest::addColumn<double>("holdSeconds");
        QTest::addColumn<bool>("waitedOut");

        QTest::newRow("at the start, let go of after 0.1 s") << true << 0.1 << true;
        QTest::newRow("at the start, held for 3 s") << true << 3.0 << false;
        QTest::newRow("at a key, let go of after 0.1 s") << false << 0.1 << true;
        QTest::newRow("at a key, held for 3 s") << false << 3.0 << false;
    }

    void lockedWordTable()
    {
        QFETCH(bool, atStart);
        QFETCH(double, holdSeconds);
        QFETCH(bool, waitedOut);

        LessonFixture lesson({{"K", 1, "kala", "", ""}, {"M", 1, "maa", "", ""}});
        QStringList boxes;
        catchErrorTexts(boxes);
        std::unique_ptr<TFormTavukki> form;
        if (!atStart)
            form = std::make_unique<TFormTavukki>();
        QElapsedTimer timer;
        qint64 ms = 0;
        QString refused;
        {
            const LockingProgram writer(lesson.table(), holdSeconds);
            if (!writer.locked())
                QSKIP("sqlite3 is not installed, or did not take the lock");
            timer.start();
            try {
                if (atStart)
                    form = std::make_unique<TFormTavukki>();
                else
                    typeText(form.get(), QStringLiteral("m"));
            } catch (const EDBEngineError &error) {
                refused = error.message();
            }
            ms = timer.elapsed();
        }
        if (waitedOut) {
            QCOMPARE(refused, QString());
            QCOMPARE(boxes, QStringList{});
            QVERIFY(form->findChild<Query *>(QStringLiteral("QueryTavukki"))->Active());
            // In capitals, as the design shows words.
            QCOMPARE(form->findChild<DBEdit *>(QStringLiteral("DBEditSana"))->text(),
                     atStart ? QStringLiteral("KALA") : QStringLiteral("MAA"));
            return;
        }
        // At the start the error ends the build, and the program with exit code 1; at a key
        // it shows in the box and the window goes on, its query closed.
        if (atStart) {
            QVERIFY2(refused.contains(QStringLiteral("locked")), qPrintable(refused + boxes.join('|')));
        } else {
            QCOMPARE(boxes.size(), 1);
            QVERIFY2(boxes.first().contains(QStringLiteral("locked")), qPrintable(boxes.first()));
            QVERIFY(!form->findChild<Query *>(QStringLiteral("QueryTavukki"))->Active());
        }
        QVERIFY2(ms < 1500, qPrintable(QStringLiteral("refused after %1 ms").arg(ms)));
    }

    // A word whose sound is bigger than the memory left: the word and its picture show,
    // without an error box, and the sound plays, from its file.
    void soundTooBigForMemory()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer's allocator ends the process rather than fail an allocation");
#endif
        LessonFixture lesson({{"M", 1, "maa", "", ""}});
        lesson.writeFile(QStringLiteral("wav/kala.wav"), hostile::bigWave(65 << 20));
        lesson.writeFile(QStringLiteral("bmp/kala.bmp"), mediafixture::bmpBytes(QSize(40, 30)));
        QStringList boxes;
        catchErrorTexts(boxes);
        TFormTavukki form;
        form.show();
        // Added once the window shows another word, so that the start plays nothing.
        lesson.insert({{"K", 1, "kala", "kala", "kala"}});

        rlimit old{};
        QCOMPARE(getrlimit(RLIMIT_AS, &old), 0);
        QFile statm(QStringLiteral("/proc/self/statm"));
        QVERIFY(statm.open(QIODevice::ReadOnly));
        // Room for the key's work, but not for the sound's 65 MB of samples.
        rlimit tight = old;
        tight.rlim_cur = rlim_t(statm.readAll().split(' ').value(0).toLongLong() * 4096 + (32 << 20));
        QCOMPARE(setrlimit(RLIMIT_AS, &tight), 0);
        try {
            typeText(&form, QStringLiteral("k"));
        } catch (...) {
            setrlimit(RLIMIT_AS, &old);
            throw;
        }
        QCOMPARE(setrlimit(RLIMIT_AS, &old), 0);

        QCOMPARE(boxes, QStringList{});
        QCOMPARE(form.findChild<DBEdit *>(QStringLiteral("DBEditSana"))->text(), QStringLiteral("KALA"));
        const auto image = form.findChild<Image *>(QStringLiteral("ImageTavukki"));
        QVERIFY(image->isVisible());
        QCOMPARE(image->Picture().GraphicWidth(), 40);
        QCOMPARE(form.findChild<MediaPlayer *>(QStringLiteral("MediaPlayerWav"))->Mode(),
                 MediaPlayer::MPModes::mpPlaying);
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

    void captionsShowWhole_data()
    {
        QTest::addColumn<int>("textHeight");
        QTest::newRow("design") << 13;
        QTest::newRow("16 pixels") << 16;
        QTest::newRow("20 pixels") << 20;
    }
    void captionsShowWhole()
    {
        QFETCH(int, textHeight);
        LessonFixture lesson({{"K", 1, "kala", "", ""}});
        TFormTavukki form({.textHeight = textHeight, .iniWriter = {}});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QStringList faults;
        for (const QCheckBox *box : form.findChildren<QCheckBox *>())
            faults << captionFaults(box, captionRect(box), siblingsAbove(box));
        for (const QLabel *label : form.findChildren<QLabel *>())
            faults << captionFaults(label, captionRect(label), siblingsAbove(label));

        auto group = form.findChild<QGroupBox *>(QStringLiteral("GroupBoxNakyy"));
        QList<const QWidget *> inGroup;
        for (const QWidget *w : group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            inGroup << w;
        faults << captionFaults(group, captionRect(group), siblingsAbove(group) + inGroup);

        auto notebook = form.findChild<TabbedNotebook *>(QStringLiteral("TabbedNotebookOhjaimet"));
        auto tabs = notebook->findChild<QTabBar *>();
        const int tabSpace = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
        for (int i = 0; i < tabs->count(); ++i) {
            const QRect tab = tabs->tabRect(i);
            const int need = tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)) + tabSpace;
            if (tab.width() < need || !notebook->rect().contains(tab.translated(tabs->pos())))
                faults << QStringLiteral("tab %1: %2 px wide for %3").arg(tabs->tabText(i)).arg(tab.width()).arg(need);
        }

        // The Options button shows only while the notebook that covers it is hidden.
        auto optiot = form.findChild<QPushButton *>(QStringLiteral("ButtonOptiot"));
        auto upper = form.findChild<QPushButton *>(QStringLiteral("ButtonIsona"));
        auto lower = form.findChild<QPushButton *>(QStringLiteral("ButtonPienena"));
        // The widest letters a lesson may show, besides the design's captions.
        for (const auto &[capital, small] : {std::pair{"K", "k"}, std::pair{"W", "w"}, std::pair{"Ö", "m"}}) {
            upper->setText(QString::fromUtf8(capital));
            lower->setText(QString::fromUtf8(small));
            for (const QPushButton *button : form.findChildren<QPushButton *>()) {
                if (button != optiot)
                    faults << captionFaults(button, captionRect(button), siblingsAbove(button));
            }
        }
        notebook->hide();
        faults << captionFaults(optiot, captionRect(optiot), siblingsAbove(optiot));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }
};

TAVUKKI_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
