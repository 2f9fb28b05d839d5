// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The options page and the look of the window: the three notebook states with the key
// preview, Enter on the options page, the word's size and capitals, and the colour menu
// with its kinds of control, inheritance and dialog.
#include "ErrorBoxes.h"
#include "LessonFixture.h"
#include "TestMain.h"
#include "WindowDriver.h"
#include "app/TFormTavukki.h"
#include "platform/ColorDialog.h"
#include "platform/Controls.h"
#include "platform/DBControls.h"
#include "platform/Error.h"
#include "platform/MaskEdit.h"
#include "platform/TabbedNotebook.h"
#include "settings/Colors.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDirIterator>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTableView>
#include <QTimer>

namespace {

// Two rows, both of level 1, and the only rows of their letters. The window opens on the first
// one, so typing "a" moves it to "auto" and the word alone tells whether a key reached the window.
// The other word has å, ä and ö, so that a change of case is tried beyond ASCII too.
const QList<StoredRow> words = {{"K", 1, "kåäpiö", "", ""}, {"A", 1, "auto", "", ""}};
// The first row as the window shows it at the start, when the capitals box is ticked.
const QString shownWord = QStringLiteral("KÅÄPIÖ");

// Stops the whole run when there is no control of that name and type, so that callers can use the
// result without a null check. findChild searches below the form and not the form itself, so the
// form's own name is answered apart; with it the tables can name the window like a control.
template <class T = QWidget> T *child(TFormTavukki &form, const QString &name)
{
    if (name == u"FormTavukki")
        return qobject_cast<T *>(&form);
    T *found = form.findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

TabbedNotebook *notebook(TFormTavukki &form)
{
    return child<TabbedNotebook>(form, QStringLiteral("TabbedNotebookOhjaimet"));
}

// The three states of the notebook and the key preview; anything else is named as it is.
QString stateOf(TFormTavukki &form)
{
    // Turns page, visibility and key preview into one text, so that a failed comparison prints
    // what the window was in. A combination that is not one of the three expected states gets a
    // text of its own and cannot pass for one of them.
    TabbedNotebook *book = notebook(form);
    const QString preview = form.KeyPreview() ? QString() : QStringLiteral(" without key preview");
    // isVisibleTo asks whether the notebook itself is hidden inside the form, whatever the state
    // of the form's own window.
    if (!book->isVisibleTo(&form)) {
        if (book->PageIndex() == 0 && form.KeyPreview())
            return QStringLiteral("hidden");
        return QStringLiteral("hidden on page %1").arg(book->PageIndex()) + preview;
    }
    if (book->PageIndex() == 0)
        return "database page" + preview;
    // The expected key preview is the other way round here: the plain name means that it is off,
    // as the page's own controls need the letters typed, so having it on is what gets named.
    return form.KeyPreview() ? QStringLiteral("options page with key preview") : QStringLiteral("options page");
}

// Clicks the tab with the mouse instead of setting the index, so that the page changes by the same
// signals and focus changes as for a user. Index 0 is the database page, 1 the options page.
void clickTab(TFormTavukki &form, int index)
{
    auto bar = notebook(form)->findChild<QTabBar *>();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

void click(TFormTavukki &form, const QString &name)
{
    QTest::mouseClick(child(form, name), Qt::LeftButton);
}

QString word(TFormTavukki &form)
{
    return child<QLineEdit>(form, QStringLiteral("DBEditSana"))->text();
}

// Keys and focus changes need the active window, so the tests that click or type wait for it here
// before their first step.
void showActive(TFormTavukki &form)
{
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
}

// Puts the window into a state by the user's own steps.
void enter(TFormTavukki &form, const QString &state)
{
    // The steps count on a newly opened window, on the database page with Tietokanta ticked: the
    // click on the box toggles it, so from an unticked box the same steps would end elsewhere. The
    // state "database page" matches no branch and leaves the window as it opened.
    if (state == u"options page") {
        clickTab(form, 1);
    } else if (state == u"hidden") {
        clickTab(form, 1);
        click(form, QStringLiteral("CheckBoxTietokanta"));
        click(form, QStringLiteral("ButtonOptiotOK"));
    } else if (state == u"database page, Tietokanta off") {
        clickTab(form, 1);
        click(form, QStringLiteral("CheckBoxTietokanta"));
        clickTab(form, 0);
    }
}

// The same, ending with the focus on a control or on the window itself.
void enter(TFormTavukki &form, const QString &state, QWidget *focus)
{
    // The state comes first, since its clicks move the focus themselves. The check after setFocus
    // catches a control that refuses the focus, which would otherwise make the following key test
    // something else.
    enter(form, state);
    focus->setFocus();
    QCOMPARE(form.focusWidget(), focus);
}

// The event goes straight to the target. One that the target does not accept is passed on by
// QApplication to its parents, so a click on a plain child can still open the menu of a control
// around it. The global position is what a menu is placed by.
void rightClick(QWidget *target)
{
    const QPoint pos = target->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, target->mapToGlobal(pos));
    QApplication::sendEvent(target, &event);
}

// Picks the menu's one item as the user would, once it is open.
void chooseMenuItem(TFormTavukki &form)
{
    // Counts on the menu being open without blocking: rightClick has already returned when this
    // waits for it. The wait at the end lets the next step start with the menu gone, not with a
    // popup that would swallow its click.
    auto menu = child<QMenu>(form, QStringLiteral("PopupMenuVari"));
    QVERIFY(QTest::qWaitFor([&] { return menu->isVisible(); }));
    QAction *item = menu->actions().first();
    QCOMPARE(item->text(), QStringLiteral("&Väri"));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    QVERIFY(QTest::qWaitFor([&] { return !menu->isVisible(); }));
}

// Answers the colour dialog for the user and remembers what it was shown.
struct DialogAnswer
{
    // Empty stands for a cancelled dialog. It is read at the moment the dialog would open, so a
    // test may change it between two choices.
    std::optional<QColor> answer;
    // The initial colour of each dialog, in order; an empty list proves that no dialog was asked
    // for.
    QList<QColor> shown;

    // Replaces the real modal dialog by a function that returns at once. The function holds a
    // pointer to this object, so the object must stay where it is for as long as the form may ask
    // for a colour.
    void install(TFormTavukki &form)
    {
        form.findChild<ColorDialog *>(QStringLiteral("ColorDialogVari"))
            ->setRunner([this](const QColor &initial, QWidget *) {
                shown.append(initial);
                return answer;
            });
    }
};

void recolour(TFormTavukki &form, DialogAnswer &dialog, QWidget *target, const QColor &colour)
{
    dialog.answer = colour;
    rightClick(target);
    chooseMenuItem(form);
}

// Renders the control to pixels, to catch a change of look that its colour value or palette would
// not show.
QImage face(QWidget *control)
{
    return control->grab().toImage();
}

// A colour value holds red in its lowest byte: 0x80FFFF is red 0xFF, green 0xFF and blue 0x80, or
// QColor(255, 255, 128). It is the colour the word's edit starts with.
constexpr TColor paleYellow = 0x80FFFF;

} // namespace

// The tests build a LessonFixture first and the form after it, so that the words are there when
// the form opens and are still there when it is destroyed. No form is shared between tests or
// rows, so a row may leave its window in whatever state it likes.
class TestAppearance : public QObject
{
    Q_OBJECT

    QList<QPair<QString, QString>> boxes;

private slots:
    // Qt Test runs this before each test function and each of its data rows, so that an error box
    // is collected in boxes and does not stop the run waiting for an answer.
    void init() { catchErrorBoxes(boxes); }

    void notebookStates()
    {
        LessonFixture lesson(words);
        TFormTavukki form({.textHeight = 13, .iniWriter = {}});
        showActive(form);
        QCOMPARE(stateOf(form), QStringLiteral("database page"));

        clickTab(form, 1);
        QCOMPARE(stateOf(form), QStringLiteral("options page"));
        click(form, QStringLiteral("ButtonOptiotOK"));
        QCOMPARE(stateOf(form), QStringLiteral("database page"));
        // Called directly, as the button is not on the page shown. OK outside the options page
        // must leave the notebook as it is.
        form.ButtonOptiotOKClick(nullptr);
        QCOMPARE(stateOf(form), QStringLiteral("database page"));

        // With Tietokanta off, OK hides the notebook and uncovers the Options button.
        auto optiot = child<QPushButton>(form, QStringLiteral("ButtonOptiot"));
        auto holder = child(form, QStringLiteral("PanelOhjaimet"));
        // childAt gives the topmost visible child at a point, so this tells that the notebook lies
        // over the Options button; the same question below, once the notebook is hidden, finds the
        // button itself.
        QVERIFY(holder->childAt(optiot->geometry().center()) != optiot);
        enter(form, QStringLiteral("hidden"));
        QCOMPARE(stateOf(form), QStringLiteral("hidden"));
        QCOMPARE(holder->childAt(optiot->geometry().center()), optiot);

        // Opened with the Options button, the page stays open when a letter button is
        // clicked, as the focus never was in the notebook.
        click(form, QStringLiteral("ButtonOptiot"));
        QCOMPARE(stateOf(form), QStringLiteral("options page"));
        click(form, QStringLiteral("ButtonIsona"));
        QCOMPARE(stateOf(form), QStringLiteral("options page"));

        // The Tietokanta tab shows page 0 whatever the box says, until the focus leaves.
        click(form, QStringLiteral("EditArvottavat"));
        clickTab(form, 0);
        QCOMPARE(stateOf(form), QStringLiteral("database page"));
        // The click on the edit had put the focus in the notebook, and this one takes it out. That
        // counts as OK, and as Tietokanta is still off the notebook hides.
        click(form, QStringLiteral("ButtonIsona"));
        QCOMPARE(stateOf(form), QStringLiteral("hidden"));

        // The focus leaving an option control for a letter button is OK too.
        click(form, QStringLiteral("ButtonOptiot"));
        // Ticks Tietokanta again. The tick alone changes no page; it is read when the focus
        // leaves, which is why the notebook now ends on the database page and not hidden.
        click(form, QStringLiteral("CheckBoxTietokanta"));
        QCOMPARE(stateOf(form), QStringLiteral("options page"));
        click(form, QStringLiteral("ButtonPienena"));
        QCOMPARE(stateOf(form), QStringLiteral("database page"));
        QVERIFY(boxes.isEmpty());
    }

    // Each row types "a" with the focus on one control. "AUTO" as the word means that the window
    // took the key as a letter to select, shownWord that the control kept it. An empty edit column
    // means that the control's text is not compared.
    void keyPreview_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("edit");
        QTest::newRow("database page") << "database page" << "DBGridTavukki" << "AUTO" << "";
        // The edit keeps the letter and shows it as a capital, as its whole text.
        QTest::newRow("options page, letter set") << "options page" << "EditArvottavat" << shownWord << "A";
        QTest::newRow("options page, level") << "options page" << "ComboBoxTaso" << shownWord << "";
        QTest::newRow("options page, font size") << "options page" << "MaskEditFont" << shownWord << "";
        QTest::newRow("options page, check box") << "options page" << "CheckBoxKuva" << shownWord << "";
        // Key preview is off here too, but the window has the focus itself, so the key comes to it
        // directly.
        QTest::newRow("options page, the window itself") << "options page" << "FormTavukki" << "AUTO" << "";
        QTest::newRow("hidden, Options button") << "hidden" << "ButtonOptiot" << "AUTO" << "";
        QTest::newRow("hidden, the window itself") << "hidden" << "FormTavukki" << "AUTO" << "";
    }
    void keyPreview()
    {
        QFETCH(QString, state);
        QFETCH(QString, focus);
        QFETCH(QString, word);
        QFETCH(QString, edit);
        LessonFixture lesson(words);
        TFormTavukki form({.textHeight = 13, .iniWriter = {}});
        showActive(form);
        enter(form, state, child(form, focus));
        QCOMPARE(stateOf(form), state);

        typeText(&form, QStringLiteral("a"));
        // The fetched column hides the helper of the same name, so the helper is called by its
        // global name.
        QCOMPARE(::word(form), word);
        if (!edit.isEmpty())
            QCOMPARE(child<QLineEdit>(form, focus)->text(), edit);
        // Taking or refusing the key must not turn the page or bring key preview back.
        QCOMPARE(stateOf(form), state);
    }

    // Enter on the options page does what OK does, whichever control has the focus; the tietokanta
    // column then decides whether the database page or nothing is left to see.
    void enterOnTheOptionsPage_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("tietokanta");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("after");
        QTest::newRow("letter set") << "options page" << true << "EditArvottavat" << "database page";
        QTest::newRow("letter set, Tietokanta off") << "options page" << false << "EditArvottavat" << "hidden";
        QTest::newRow("level") << "options page" << false << "ComboBoxTaso" << "hidden";
        QTest::newRow("font size") << "options page" << false << "MaskEditFont" << "hidden";
        QTest::newRow("check box") << "options page" << false << "CheckBoxKuva" << "hidden";
        QTest::newRow("OK itself") << "options page" << false << "ButtonOptiotOK" << "hidden";
        QTest::newRow("the window itself") << "options page" << false << "FormTavukki" << "hidden";
        // With the database page showing there is no OK for Enter to press, so the notebook stays
        // although Tietokanta is off.
        QTest::newRow("database page: OK is not there") << "database page, Tietokanta off" << false
                                                        << "DBGridTavukki" << "database page";
    }
    void enterOnTheOptionsPage()
    {
        QFETCH(QString, state);
        QFETCH(bool, tietokanta);
        QFETCH(QString, focus);
        QFETCH(QString, after);
        LessonFixture lesson(words);
        TFormTavukki form({.textHeight = 13, .iniWriter = {}});
        showActive(form);
        // Set without a click and for this state alone: the other state unticks the box by its own
        // click, which would tick it again if it were unticked here first.
        if (!tietokanta && state == u"options page")
            child<QCheckBox>(form, QStringLiteral("CheckBoxTietokanta"))->setChecked(false);
        enter(form, state, child(form, focus));
        QCOMPARE(child<QCheckBox>(form, QStringLiteral("CheckBoxTietokanta"))->isChecked(), tietokanta);
        // Kept for comparing afterwards: Enter must close the page without editing the letter set
        // or toggling the check box that has the focus.
        const QString letters = child<QLineEdit>(form, QStringLiteral("EditArvottavat"))->text();
        const bool kuva = child<QCheckBox>(form, QStringLiteral("CheckBoxKuva"))->isChecked();

        typeKey(&form, Qt::Key_Return);
        QCOMPARE(stateOf(form), after);
        QCOMPARE(child<QLineEdit>(form, QStringLiteral("EditArvottavat"))->text(), letters);
        QCOMPARE(child<QCheckBox>(form, QStringLiteral("CheckBoxKuva"))->isChecked(), kuva);
    }

    // Blanks at either end, a leading zero and a sign still make a number, while a letter or a
    // blank between the digits does not and falls back to the default size. The last two rows
    // repeat sizes in a larger window.
    void fontSizeTexts_data()
    {
        QTest::addColumn<QString>("text");
        // The word's size in points; 0 for the face's default height.
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("textHeight");
        QTest::newRow("140") << "140" << 140 << 13;
        QTest::newRow("blank then 90") << " 90" << 90 << 13;
        QTest::newRow("90 then a blank") << "90 " << 90 << 13;
        QTest::newRow("9 typed from the left") << "9" << 9 << 13;
        QTest::newRow("three blanks") << "   " << 0 << 13;
        QTest::newRow("999") << "999" << 999 << 13;
        QTest::newRow("leading zero") << "090" << 90 << 13;
        QTest::newRow("9x") << "9x" << 0 << 13;
        QTest::newRow("blank between digits") << "1 4" << 0 << 13;
        QTest::newRow("sign") << "+90" << 90 << 13;
        // A positive size sets the height of the characters, a negative one that of the whole
        // line, so the same number gives smaller letters.
        QTest::newRow("negative: the full line height") << "-90" << -90 << 13;
        QTest::newRow("140, window scaled by 16/13") << "140" << 140 << 16;
        QTest::newRow("90, window scaled by 16/13") << " 90" << 90 << 16;
    }
    void fontSizeTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, points);
        QFETCH(int, textHeight);
        LessonFixture lesson(words);
        TFormTavukki form({.textHeight = textHeight, .iniWriter = {}});
        showActive(form);
        // The size scales with the window, so that 140 is the design's own size.
        const auto pixels = [&](int pt) {
            // Rounds twice, first to whole pixels and then after scaling. At 96 dots per inch 140
            // points are 186.67, so 187 pixels, and with a text height of 16 that becomes 187 * 16
            // / 13 = 230.15, so 230. Rounding only once could end a pixel off.
            return int(std::lround(qRound(pt * form.logicalDpiY() / 72.0) * double(textHeight) / 13));
        };
        auto edit = child<DBEdit>(form, QStringLiteral("DBEditSana"));
        auto panel = child(form, QStringLiteral("PanelSana"));
        auto mask = child<MaskEdit>(form, QStringLiteral("MaskEditFont"));
        // From another size, so that the handler runs for the design's text too.
        mask->setText(QStringLiteral("  1"));
        mask->setText(text);

        if (points > 0) {
            QCOMPARE(edit->font().pixelSize(), pixels(points));
            // 187 pixels is 140 points at 96 dots per inch, so this row holds on a screen of that
            // density.
            if (text == u"140")
                QCOMPARE(edit->font().pixelSize(), int(std::lround(187.0 * textHeight / 13)));
        } else if (points < 0) {
            // The line is higher than the font's pixel size, so the size must come out below the
            // height asked for. The line itself may miss it by a pixel, as fonts come in whole
            // pixels.
            QVERIFY(edit->font().pixelSize() < pixels(-points));
            QVERIFY(std::abs(QFontMetrics(edit->font()).height() - pixels(-points)) <= 1);
        } else {
            // Qt reports a pixel size of -1 for a font set in points, which tells the default font
            // from one sized by the box.
            QCOMPARE(edit->font().pixelSize(), -1);
            QCOMPARE(edit->font().pointSizeF(), QApplication::font().pointSizeF());
        }
        const int line = QFontMetrics(edit->font()).height();
        const int systemLine = QFontMetrics(QApplication::font()).height();
        // The margin grows with the smaller of the two line heights, in whole numbers. With a
        // system line of 16, a word line of 200 gives 200 + 4 + 4 = 208, and a word line of 12
        // gives 12 + 3 + 4 = 19.
        QCOMPARE(edit->height(), line + std::min(line, systemLine) / 4 + 4);
        QCOMPARE(panel->height(), edit->height());
        // The edit starts two design pixels down, and 2 * 16 / 13 = 2.46 still rounds to 2. Being
        // as high as its panel, it reaches past the panel's lower edge by as much.
        QCOMPARE(edit->geometry().topLeft(), QPoint(0, int(std::lround(2.0 * textHeight / 13))));
        QCOMPARE(edit->width(), panel->width());
        QCOMPARE(panel->geometry().bottom(), form.rect().bottom());

        // The word keeps spanning the panel when the window changes size.
        form.resize(form.width() + 37, form.height());
        QCOMPARE(panel->width(), form.width());
        QCOMPARE(edit->width(), panel->width());
    }

    // The mask has three places, and a deleted one turns into a blank instead of shortening the
    // text. The size follows each key at once: blank gives the default font, "9  " is 12 pixels at
    // 96 dots per inch and "90 " is 120.
    void typingTheSize()
    {
        LessonFixture lesson(words);
        TFormTavukki form({.textHeight = 13, .iniWriter = {}});
        showActive(form);
        enter(form, QStringLiteral("options page"));
        auto mask = child<MaskEdit>(form, QStringLiteral("MaskEditFont"));
        auto edit = child<DBEdit>(form, QStringLiteral("DBEditSana"));
        mask->setFocus();
        mask->selectAll();
        typeKey(&form, Qt::Key_Delete);
        QCOMPARE(mask->Text(), QStringLiteral("   "));
        QCOMPARE(edit->font().pixelSize(), -1);
        typeText(&form, QStringLiteral("9"));
        QCOMPARE(mask->Text(), QStringLiteral("9  "));
        QCOMPARE(edit->font().pixelSize(), qRound(9 * form.logicalDpiY() / 72.0));
        typeText(&form, QStringLiteral("0"));
        QCOMPARE(mask->Text(), QStringLiteral("90 "));
        QCOMPARE(edit->font().pixelSize(), qRound(90 * form.logicalDpiY() / 72.0));
        QCOMPARE(child(form, QStringLiteral("PanelSana"))->height(), edit->height());
        // The digits went to the mask and selected nothing in the window.
        QCOMPARE(word(form), shownWord);
    }

    void capitals()
    {
        LessonFixture lesson(words);
        TFormTavukki form({.textHeight = 13, .iniWriter = {}});
        showActive(form);
        enter(form, QStringLiteral("options page"));
        auto letter = child<QPushButton>(form, QStringLiteral("ButtonIsona"));

        // Each change presents the current row again by the first set.
        letter->setText(QStringLiteral("?"));
        click(form, QStringLiteral("CheckBoxIsotkirjaimet"));
        QCOMPARE(word(form), QStringLiteral("kåäpiö"));
        QCOMPARE(letter->text(), QStringLiteral("K"));
        letter->setText(QStringLiteral("?"));
        click(form, QStringLiteral("CheckBoxIsotkirjaimet"));
        QCOMPARE(word(form), shownWord);
        QCOMPARE(letter->text(), QStringLiteral("K"));
        QVERIFY(boxes.isEmpty());

        // After a selection whose query failed, the refresh fails; the case has changed.
        child<QComboBox>(form, QStringLiteral("ComboBoxTaso"))->setEditText(QStringLiteral("x"));
        // The level "x" is no number, so the selection throws before it has a result. It is called
        // directly to catch the exception here, and it leaves the data set closed for the click
        // that follows.
        QVERIFY_THROWS_EXCEPTION(EConvertError, form.SelectLetter('k'));
        click(form, QStringLiteral("CheckBoxIsotkirjaimet"));
        QCOMPARE(boxes, (QList<QPair<QString, QString>>{
                            {"Tavukki", "Cannot perform this operation on a closed dataset."}}));
        // The third click unticks the box. The edit has taken the new case although the refresh
        // after it failed.
        QCOMPARE(child<DBEdit>(form, QStringLiteral("DBEditSana"))->charCase(), CharCase::Normal);
    }

    // The word table changes under the window, three rows before the word shown going: the
    // capitals check box presents the same word again, in the new case.
    void capitalsKeepTheWord()
    {
        // Seven words of one letter and level, so that they form a single selection and the row
        // numbers below are places in this list.
        LessonFixture lesson({{"K", 1, "kala", "", ""}, {"K", 1, "kissa", "", ""}, {"K", 1, "koira", "", ""},
                              {"K", 1, "kuu", "", ""}, {"K", 1, "kukko", "", ""}, {"K", 1, "kettu", "", ""},
                              {"K", 1, "karhu", "", ""}});
        TFormTavukki form({.textHeight = 13, .iniWriter = {}});
        showActive(form);
        auto grid = child<QTableView>(form, QStringLiteral("DBGridTavukki"));
        grid->setCurrentIndex(grid->model()->index(3, 1));
        QCOMPARE(word(form).toLower(), QStringLiteral("kuu"));

        // Deleted behind the window's back, so the grid still holds seven rows until the check box
        // makes it read them again.
        lesson.exec(QStringLiteral("delete from tavuk where Sana in ('kala', 'kissa', 'koira')"));
        enter(form, QStringLiteral("options page"));
        auto capitals = child<QCheckBox>(form, QStringLiteral("CheckBoxIsotkirjaimet"));
        // Twice, once to small letters and once back to capitals. Four of the seven words are left
        // and "kuu" is the first of them; a refresh that kept the row number 3 would show "karhu"
        // instead.
        for (int i = 0; i < 2; ++i) {
            click(form, QStringLiteral("CheckBoxIsotkirjaimet"));
            QCOMPARE(word(form), capitals->isChecked() ? QStringLiteral("KUU") : QStringLiteral("kuu"));
            QCOMPARE(grid->currentIndex().row(), 0);
            QCOMPARE(grid->model()->rowCount(), 4);
        }
        QVERIFY(boxes.isEmpty());
    }

    // The component is the control whose colour the menu changes for a click on the target. A
    // target with no colour of its own to give hands the click on to a panel around it or to the
    // window.
    void rightClickRecolours_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("component");
        QTest::newRow("picture") << "ImageTavukki" << "PanelImage";
        QTest::newRow("picture panel") << "PanelImage" << "PanelImage";
        QTest::newRow("capital letter") << "ButtonIsona" << "PanelNappulat";
        QTest::newRow("small letter") << "ButtonPienena" << "PanelNappulat";
        QTest::newRow("letter panel") << "PanelNappulat" << "PanelNappulat";
        QTest::newRow("word") << "DBEditSana" << "DBEditSana";
        QTest::newRow("word panel") << "PanelSana" << "FormTavukki";
        QTest::newRow("grid") << "DBGridTavukki" << "FormTavukki";
        QTest::newRow("CD bar") << "MediaPlayerCD" << "FormTavukki";
        QTest::newRow("notebook") << "TabbedNotebookOhjaimet" << "FormTavukki";
        QTest::newRow("Options button") << "ButtonOptiot" << "FormTavukki";
        QTest::newRow("the window") << "FormTavukki" << "FormTavukki";
    }
    void rightClickRecolours()
    {
        QFETCH(QString, target);
        QFETCH(QString, component);
        LessonFixture lesson(words);
        TFormTavukki form({.textHeight = 13, .iniWriter = {}});
        showActive(form);
        DialogAnswer dialog;
        dialog.install(form);
        // The controls whose colours are compared before and after, so that a colour given to the
        // wrong one is noticed as well.
        const QStringList carriers{"FormTavukki", "PanelImage", "PanelNappulat", "DBEditSana"};
        QMap<QString, TColor> before;
        for (const QString &name : carriers)
            before[name] = GetControlColor(child(form, name));

        QWidget *widget = child(form, target);
        // The grid is a scroll area, and a user's click lands on its viewport and not on the grid.
        if (auto grid = qobject_cast<QTableView *>(widget))
            widget = grid->viewport();
        recolour(form, dialog, widget, QColor(10, 20, 30));

        QCOMPARE(form.PopupComponent(), child(form, component));
        // The dialog opened on the colour the control has, as it is shown now.
        QCOMPARE(dialog.shown, QList<QColor>{toQColor(before[component])});
        const TColor chosen = rgbColor(10, 20, 30);
        for (const QString &name : carriers) {
            // Recolouring the window also changes the two panels, which have no colour of their
            // own yet; the word's edit has its pale yellow and keeps it. Recolouring one of the
            // others changes that one alone.
            const bool follows = component == u"FormTavukki" && name != u"DBEditSana";
            QCOMPARE(GetControlColor(child(form, name)), name == component || follows ? chosen : before[name]);
        }
    }

    void windowColourAndFollowers()
    {
        LessonFixture lesson(words);
        TFormTavukki form({.textHeight = 13, .iniWriter = {}});
        showActive(form);
        enter(form, QStringLiteral("options page"));
        DialogAnswer dialog;
        dialog.install(form);
        // Controls that must look the same after the window's colour has changed, for which both
        // picture and palette are kept from before.
        const QStringList own{"ButtonIsona", "ButtonPienena", "ButtonOptiotOK", "ComboBoxTaso", "ComboBoxTaso2",
                              "EditArvottavat", "MaskEditFont", "DBEditSana"};
        QMap<QString, QImage> faces;
        QMap<QString, QPalette> palettes;
        for (const QString &name : own) {
            faces[name] = face(child(form, name));
            palettes[name] = child(form, name)->palette();
        }

        // The picture's panel gets blue before the window gets green, which shows that a colour of
        // its own holds against a later one of the window. The check box has none, so the click on
        // it reaches the window.
        recolour(form, dialog, child(form, QStringLiteral("ImageTavukki")), QColor(0, 0, 255));
        recolour(form, dialog, child(form, QStringLiteral("CheckBoxKuva")), QColor(0, 128, 0));
        const TColor green = rgbColor(0, 128, 0);
        QCOMPARE(GetControlColor(&form), green);
        QCOMPARE(GetControlColor(child(form, QStringLiteral("PanelImage"))), rgbColor(0, 0, 255));
        QCOMPARE(GetControlColor(child(form, QStringLiteral("DBEditSana"))), paleYellow);

        for (const char *name : {"PanelMuut", "PanelTiedot", "PanelOhjaimet", "PanelSana", "PanelNappulat",
                                 "PanelTietokanta", "PanelOptiot", "LabelEnsin", "LabelJalkeen", "LabelTasoText",
                                 "Label_", "LabelFont", "DBEditKirjain", "DBEditWavNimi", "DBEditBmpNimi"})
            QVERIFY2(GetControlColor(child(form, name)) == green, name);
        // What shows the window's colour: backgrounds, and the bases of the small edits and the grid.
        for (QWidget *w : std::initializer_list<QWidget *>{
                 notebook(form), notebook(form)->page(0), notebook(form)->page(1), child(form, "GroupBoxNakyy"),
                 child(form, "CheckBoxKuva"), child(form, "CheckBoxHyva"), child(form, "CheckBoxKuva2"),
                 child(form, "LabelEnsin"), child(form, "PanelSana")})
            QVERIFY2(w->palette().color(QPalette::Window) == QColor(0, 128, 0), qPrintable(w->objectName()));
        // Edits and the grid paint their background with the Base role and not Window, so the
        // colour has to be in that role to be seen.
        for (const char *name : {"DBEditKirjain", "DBEditWavNimi", "DBEditBmpNimi", "DBGridTavukki"})
            QVERIFY2(child(form, name)->palette().color(QPalette::Base) == QColor(0, 128, 0), name);

        for (const QString &name : own) {
            QVERIFY2(face(child(form, name)) == faces[name], qPrintable(name));
            // Roles are compared besides the pixels, because a style may not paint with one of
            // them and a change there would stay out of the picture.
            for (auto role : {QPalette::Button, QPalette::Base, QPalette::ButtonText, QPalette::Text})
                QVERIFY2(child(form, name)->palette().color(role) == palettes[name].color(role), qPrintable(name));
        }
    }

    // A value of -2 marks a kind of control that has no colour to set, and -16 one that starts
    // with the system's button face. The word's edit starts with a plain RGB value.
    void colourKinds_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("colour");
        QTest::newRow("push button") << "ButtonIsona" << -2;
        QTest::newRow("Options button") << "ButtonOptiot" << -2;
        QTest::newRow("check box") << "CheckBoxKuva" << -2;
        QTest::newRow("combo box") << "ComboBoxTaso" << -2;
        QTest::newRow("edit") << "EditArvottavat" << -2;
        QTest::newRow("masked edit") << "MaskEditFont" << -2;
        QTest::newRow("group box") << "GroupBoxNakyy" << -2;
        QTest::newRow("notebook") << "TabbedNotebookOhjaimet" << -2;
        QTest::newRow("grid") << "DBGridTavukki" << -2;
        QTest::newRow("picture") << "ImageTavukki" << -2;
        QTest::newRow("form") << "FormTavukki" << -16;
        QTest::newRow("panel") << "PanelImage" << -16;
        QTest::newRow("label") << "LabelEnsin" << -16;
        QTest::newRow("small data-aware edit") << "DBEditKirjain" << -16;
        QTest::newRow("the word") << "DBEditSana" << int(paleYellow);
    }
    void colourKinds()
    {
        QFETCH(QString, control);
        QFETCH(int, colour);
        LessonFixture lesson(words);
        TFormTavukki form({.textHeight = 13, .iniWriter = {}});
        showActive(form);
        DialogAnswer dialog;
        dialog.answer = QColor(255, 0, 0);
        dialog.install(form);
        QWidget *w = child(form, control);
        QCOMPARE(GetControlColor(w), colour);
        const QPalette palette = w->palette();
        const QImage before = face(w);

        // Red is the lowest byte, so 0xFF0000 is blue: the dialog must open on QColor(0, 0, 255),
        // and the red it answers is stored as 0xFF. A control without a colour must ignore both
        // calls.
        SetControlColor(w, 0xFF0000);
        // Called without the menu, so that kinds whose right click would go to the window are
        // tried themselves.
        ChooseControlColor(w, form.findChild<ColorDialog *>(QStringLiteral("ColorDialogVari")));
        if (colour == -2) {
            QCOMPARE(GetControlColor(w), -2);
            QVERIFY(w->palette() == palette);
            QVERIFY(face(w) == before);
            QVERIFY2(dialog.shown.isEmpty(), "a dialog for a control with no colour");
        } else {
            QCOMPARE(dialog.shown, QList<QColor>{QColor(0, 0, 255)});
            QCOMPARE(GetControlColor(w), 0xFF);
        }
    }

    // A negative value names a colour of the desktop, looked up in the palette's Active group; a
    // number that names none shows black. The last row is a plain value, 0x80FFFF, with its bytes
    // taken from the lowest up as red, green and blue.
    void systemColours_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QColor>("shown");
        const QPalette desktop = QApplication::palette();
        QTest::newRow("button face") << -16 << desktop.color(QPalette::Active, QPalette::Button);
        QTest::newRow("window") << -6 << desktop.color(QPalette::Active, QPalette::Base);
        QTest::newRow("window text") << -9 << desktop.color(QPalette::Active, QPalette::Text);
        QTest::newRow("highlight") << -14 << desktop.color(QPalette::Active, QPalette::Highlight);
        QTest::newRow("button text") << -19 << desktop.color(QPalette::Active, QPalette::ButtonText);
        QTest::newRow("tooltip background") << -25 << desktop.color(QPalette::Active, QPalette::ToolTipBase);
        QTest::newRow("menu bar") << -31 << desktop.color(QPalette::Active, QPalette::Window);
        QTest::newRow("no such system colour") << -100 << QColor(Qt::black);
        QTest::newRow("RGB, red in the lowest byte") << int(0x80FFFF) << QColor(255, 255, 128);
    }
    void systemColours()
    {
        QFETCH(int, value);
        QFETCH(QColor, shown);
        LessonFixture lesson(words);
        TFormTavukki form({.textHeight = 13, .iniWriter = {}});
        SetControlColor(&form, value);
        // The value is kept as it was given, not replaced by the RGB colour it stands for.
        QCOMPARE(GetControlColor(&form), value);
        // A follower shows what the value stands for on this desktop.
        QCOMPARE(child(form, QStringLiteral("CheckBoxKuva"))->palette().color(QPalette::Window), shown);
        QCOMPARE(child(form, QStringLiteral("DBGridTavukki"))->palette().color(QPalette::Base), shown);
    }

    void cancelledDialogChangesNothing()
    {
        LessonFixture lesson(words);
        TFormTavukki form({.textHeight = 13, .iniWriter = {}});
        showActive(form);
        DialogAnswer dialog;
        dialog.install(form);
        auto image = child(form, QStringLiteral("PanelImage"));
        const QImage before = image->grab().toImage();

        dialog.answer = std::nullopt;
        rightClick(image);
        chooseMenuItem(form);
        QCOMPARE(dialog.shown.size(), 1);
        QCOMPARE(dialog.shown.first(), QApplication::palette().color(QPalette::Active, QPalette::Button));
        // The control still holds the system value and not the RGB colour that the dialog was
        // opened on.
        QCOMPARE(GetControlColor(image), clBtnFace);
        QVERIFY(image->grab().toImage() == before);
        // Still following the window: the cancel gave it no colour of its own.
        recolour(form, dialog, child(form, QStringLiteral("PanelSana")), QColor(1, 2, 3));
        QCOMPARE(GetControlColor(image), rgbColor(1, 2, 3));
    }

    // Here no answer is installed, so the real QColorDialog opens. Both ways of closing it are
    // tried, with custom colours added in either case.
    void realDialogWritesNoFile_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("rejected") << false;
    }
    void realDialogWritesNoFile()
    {
        QFETCH(bool, accept);
        LessonFixture lesson(words);
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
        // The home directories point to an empty temporary one before the form and the dialog
        // exist, so that whatever they write by these paths is found by the search at the end.
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral(".config")).toLocal8Bit());
        // Where Qt would keep the dialog's custom colours.
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, QDir(home.path()).filePath(QStringLiteral("settings")));

        TFormTavukki form({.textHeight = 13, .iniWriter = {}});
        showActive(form);
        bool answered = false;
        // The modal dialog holds up the click that opened it, so the test cannot go on to answer
        // it. The timer fires inside the dialog's own event loop and looks every 10 ms for it as
        // the active modal widget.
        QTimer answerer;
        connect(&answerer, &QTimer::timeout, this, [&] {
            auto dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
            // Ticks before the dialog is up find nothing and wait for the next; once it has been
            // answered, later ticks must not answer it again.
            if (!dialog || answered)
                return;
            answered = true;
            // A user adding custom colours must not make the program write them anywhere.
            for (QPushButton *button : dialog->findChildren<QPushButton *>())
                if (button->text() == QColorDialog::tr("&Add to Custom Colors"))
                    button->click();
            dialog->setCurrentColor(QColor(1, 2, 3));
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        answerer.start(10);
        rightClick(child(form, QStringLiteral("PanelSana")));
        chooseMenuItem(form);
        QVERIFY(answered);
        // Carries out deletions still waiting, so that a dialog to be deleted later is gone, with
        // anything its destructor may write, before the files are listed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(GetControlColor(&form), accept ? rgbColor(1, 2, 3) : clBtnFace);
        QStringList written;
        for (QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
            written << it.next();
        // The search goes through subdirectories and takes hidden entries as well, since .config
        // is hidden and would be passed over otherwise.
        QCOMPARE(written, QStringList{});
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }
};

// The class is defined in a source file, so its moc output has to be included here as well for the
// test's slots to be linked.
TAVUKKI_TEST_MAIN(TestAppearance)
#include "tst_appearance.moc"
