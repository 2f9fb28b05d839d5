// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The sample lesson as the primer takes it: the settings file it ships, read by the main
// window's own settings code, and its words as the word panel shows them on a small
// laptop's screen.
#include "ErrorBoxes.h"
#include "LessonFixture.h"
#include "TestMain.h"
#include "app/TFormTavukki.h"
#include "platform/DBControls.h"
#include "platform/MaskEdit.h"
#include "platform/Panel.h"
#include "platform/TabbedNotebook.h"
#include "platform/TextCase.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

const QString sample = QStringLiteral(TAVUKKI_SAMPLE_LESSON);

QByteArray sampleFile(const QString &relative)
{
    QFile file(QDir(sample).filePath(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QCheckBox *box(TFormTavukki &form, const char *name)
{
    return form.findChild<QCheckBox *>(QString::fromLatin1(name));
}

// The first set's and the after set's boxes, picture, sound, word, capital, small letter.
QList<bool> shownSet(TFormTavukki &form, bool after)
{
    const QList<const char *> first = {"CheckBoxKuva", "CheckBoxAani", "CheckBoxSana", "CheckBoxIsoKirjain",
                                       "CheckBoxPieniKirjain"};
    const QList<const char *> second = {"CheckBoxKuva2", "CheckBoxAani2", "CheckBoxSana2", "CheckBoxIsokirjain2",
                                        "CheckBoxPieniKirjain2"};
    QList<bool> result;
    for (const char *name : after ? second : first)
        result << box(form, name)->isChecked();
    return result;
}

} // namespace

class TestSampleLesson : public QObject
{
    Q_OBJECT

    QList<QPair<QString, QString>> boxes;

private slots:
    void init() { catchErrorBoxes(boxes); }
    void cleanup() { QCOMPARE(boxes, (QList<QPair<QString, QString>>{})); }

    // Browse mode keeps the primer's defaults; quiz mode asks by the picture and the
    // spoken word alone, and shows everything once the child has answered.
    void settingsAskAsAQuizDoes()
    {
        const QByteArray shipped = sampleFile(QStringLiteral("TAVUK.INI"));
        QVERIFY2(!shipped.isEmpty(), qPrintable(sample + ": no TAVUK.INI; build the sample lesson first"));
        // The primer's own layout: Windows line ends, the keys' letters in Windows-1252.
        QVERIFY(shipped.contains("\r\n[Options 2]\r\n"));
        QVERIFY(!shipped.contains("\n\n") && !shipped.contains(QByteArray("\xc3")));
        QVERIFY(shipped.contains("\r\n\xc4\xe4ni=1\r\n") && shipped.contains("\r\nHyv\xe4=1\r\n"));

        LessonFixture lesson({{"K", 1, "kala", "", ""}, {"A", 1, "auto", "", ""}});
        lesson.writeFile(QStringLiteral("TAVUK.INI"), shipped);
        TFormTavukki form({.textHeight = 13, .iniWriter = {}});
        auto mode = box(form, "CheckBoxValilyontiArpoo");
        auto book = form.findChild<TabbedNotebook *>(QStringLiteral("TabbedNotebookOhjaimet"));

        // Started in browse mode, with every default.
        QVERIFY(!mode->isChecked());
        for (QCheckBox *option : form.findChildren<QCheckBox *>())
            if (option != mode)
                QVERIFY2(option->isChecked(), qPrintable(option->objectName()));
        QCOMPARE(form.findChild<MaskEdit *>(QStringLiteral("MaskEditFont"))->Text(), QStringLiteral("140"));
        QCOMPARE(form.findChild<QComboBox *>(QStringLiteral("ComboBoxTaso"))->currentText(), QStringLiteral("1"));
        QCOMPARE(form.findChild<QComboBox *>(QStringLiteral("ComboBoxTaso2"))->currentText(), QStringLiteral("9"));
        QVERIFY(book->isVisibleTo(&form));

        // The parent turns quiz mode on and closes the options page.
        book->setPageIndex(1);
        mode->click();
        QVERIFY(mode->isChecked());
        QCOMPARE(shownSet(form, false), (QList<bool>{true, true, false, false, false}));
        QCOMPARE(shownSet(form, true), (QList<bool>{true, true, true, true, true}));
        QVERIFY(box(form, "CheckBoxKysymys")->isChecked());
        QVERIFY(box(form, "CheckBoxHyva")->isChecked());
        QVERIFY(box(form, "CheckBoxIsotkirjaimet")->isChecked());
        QVERIFY(!box(form, "CheckBoxTietokanta")->isChecked());
        form.ButtonOptiotOKClick(&form);
        QVERIFY(!book->isVisibleTo(&form));
    }

    // Every word of the sample lesson fits the word panel whole at the default 140
    // points on a 1366 pixels wide screen: a longer one scrolls, and its first letter,
    // the one the lesson is about, goes out of sight.
    void wordsFitTheWordPanel()
    {
        const QList<wordtable::WordRow> rows = wordfile::rows(QDir(sample).filePath(QStringLiteral("tavuk.sqlite")));
        QVERIFY2(rows.size() > 50, qPrintable(sample));

        LessonFixture lesson({{"K", 1, "kala", "", ""}});
        // The window font as this desktop measures it, as the primer itself takes it.
        TFormTavukki form({.textHeight = {}, .iniWriter = {}});
        form.resize(1366, 768);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto word = form.findChild<DBEdit *>(QStringLiteral("DBEditSana"));
        QCOMPARE(form.findChild<MaskEdit *>(QStringLiteral("MaskEditFont"))->Text(), QStringLiteral("140"));
        QCOMPARE(form.findChild<Panel *>(QStringLiteral("PanelSana"))->width(), form.width());
        // 140 points at the screen's density.
        QCOMPARE(word->font().pixelSize(),
                 qRound(qRound(140 * form.logicalDpiY() / 72.0) * double(form.textHeight()) / form.designTextHeight));
        const int room = word->textRoom();
        QVERIFY2(room > 1300 && room < 1366, qPrintable(QString::number(room)));

        QStringList tooWide;
        for (const wordtable::WordRow &row : rows) {
            const QString shown = upperCaseText(row.sana);
            // The edit keeps one pixel for the cursor beside the text.
            const int width = word->fontMetrics().horizontalAdvance(shown) + 1;
            if (width > room)
                tooWide << QStringLiteral("%1 (%2 px)").arg(shown).arg(width);
        }
        QVERIFY2(tooWide.isEmpty(), qPrintable(QStringLiteral("wider than the %1 px the word has: %2")
                                                   .arg(room)
                                                   .arg(tooWide.join(QStringLiteral(", ")))));
    }
};

TAVUKKI_TEST_MAIN(TestSampleLesson)
#include "tst_samplelesson.moc"
