// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit controls the window is built from: the masked edit's text with its blanks,
// the notebook's change and exit reports, colour inheritance, and the grid that follows
// the word query without searching on typed keys, and the window's own full-screen key.
#include "LessonFixture.h"
#include "TestMain.h"
#include "words/WordTable.h"
#include "platform/Color.h"
#include "platform/Controls.h"
#include "platform/DBControls.h"
#include "platform/Dataset.h"
#include "platform/Form.h"
#include "platform/MaskEdit.h"
#include "platform/Panel.h"
#include "platform/TabbedNotebook.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStyleOptionHeader>

namespace {

// A grid over the word query of the letter K, shown at a small size; the test opens the query.
struct LetterGrid
{
    // Declares the fields and sets the query text before any data source is attached. The grid is
    // shown while the query is still closed, so a test can create its rows first and call Open
    // when it is ready.
    LetterGrid()
    {
        wordtable::declareFields(query);
        wordtable::setLetterQuery(query, QStringLiteral("K"));
        source.setDataSet(&query);
        grid.setDataSource(&source);
        grid.resize(200, 150);
        grid.show();
    }
    // Members are destroyed in reverse order: the grid goes first, then the source, then the
    // query, so neither pointer set in the constructor outlives what it points to.
    Query query;
    DataSource source;
    DBGrid grid{nullptr};
};

// Counts the events of one type that reach the object it filters.
struct EventCounter : QObject
{
    explicit EventCounter(QEvent::Type type) : type(type) {}
    // Returning false lets the event go on to the watched object, so counting changes nothing in
    // its behaviour. The comparison adds 1 on a match and 0 otherwise.
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == type;
        return false;
    }
    QEvent::Type type;
    int count = 0;
};

} // namespace

// Qt Test runs the private slots one by one. A slot whose name ends in _data fills a table, and
// the slot of the same name without the ending runs once per row. The class has no members, so
// tests share no state through it.
class TestControls : public QObject
{
    Q_OBJECT

private slots:
    // The text has three positions and is always three characters long: "90" is padded to "90 ",
    // "12345" is cut to "123", and an empty text becomes three blanks.
    void maskEditFromCode_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("text");
        QTest::newRow("three digits") << "140" << "140";
        QTest::newRow("shorter is left-aligned") << "90" << "90 ";
        QTest::newRow("leading blank kept") << " 90" << " 90";
        QTest::newRow("empty") << "" << "   ";
        QTest::newRow("longer is cut") << "12345" << "123";
    }
    void maskEditFromCode()
    {
        QFETCH(QString, set);
        QFETCH(QString, text);
        MaskEdit edit(nullptr);
        // Starting from 777 makes the set under test a real change in every row, the empty one
        // included. The spy is created afterwards, so this first set is not counted.
        edit.setText(QStringLiteral("777"));
        QSignalSpy changes(&edit, &MaskEdit::Change);
        edit.setText(set);
        QCOMPARE(edit.Text(), text);
        QCOMPARE(changes.count(), 1);
        edit.setText(set);
        QCOMPARE(changes.count(), 1); // the same text again runs nothing
    }

    void maskEditTyping()
    {
        MaskEdit edit(nullptr);
        edit.show();
        QStringList seen;
        // Records the text at the moment of the report. The list compared below has two entries
        // for three keys, which shows that the rejected X reports no change either.
        connect(&edit, &MaskEdit::Change, this, [&] { seen << edit.Text(); });
        edit.setCursorPosition(0);
        QTest::keyClick(&edit, Qt::Key_9);
        QTest::keyClick(&edit, Qt::Key_X); // only digits go in
        QTest::keyClick(&edit, Qt::Key_0);
        QCOMPARE(seen, (QStringList{"9  ", "90 "}));
        // Backspace blanks the position before the cursor instead of shortening the text: "90 "
        // with the cursor after the 0 becomes "9  ".
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.Text(), QStringLiteral("9  "));
        QTest::keyClick(&edit, Qt::Key_Home);
        QTest::keyClick(&edit, Qt::Key_Delete);
        QCOMPARE(edit.Text(), QStringLiteral("   "));
        // Typing from the second position puts 9 and 0 in the last two places and leaves the first
        // blank. The cursor is then past the end, so the 5 is dropped and does not replace a
        // digit.
        edit.setCursorPosition(1);
        QTest::keyClick(&edit, Qt::Key_9);
        QTest::keyClick(&edit, Qt::Key_0);
        QTest::keyClick(&edit, Qt::Key_5); // no position left
        QCOMPARE(edit.Text(), QStringLiteral(" 90"));
    }

    void notebookAsksBeforeChanging()
    {
        QWidget window;
        TabbedNotebook notebook(&window);
        QWidget *first = notebook.addPage(QStringLiteral("Tietokanta"));
        QWidget *second = notebook.addPage(QStringLiteral("Optiot"));
        window.show();
        QList<int> asked;
        bool allow = true;
        // The handler answers through the reference, which the notebook reads once the signal
        // returns. The connection therefore has to be a direct one, as it is within one thread.
        connect(&notebook, &TabbedNotebook::Change, this, [&](int newTab, bool &allowChange) {
            asked << newTab;
            QCOMPARE(notebook.PageIndex(), 0); // asked before the change
            allowChange = allow;
        });
        // Choosing the page that is already current asks nothing.
        notebook.setPageIndex(0);
        QVERIFY(asked.isEmpty());
        allow = false;
        notebook.setPageIndex(1);
        QCOMPARE(notebook.PageIndex(), 0);
        allow = true;
        notebook.setPageIndex(1);
        // Two entries for the same page: the refused request and the allowed one.
        QCOMPARE(asked, (QList<int>{1, 1}));
        QCOMPARE(notebook.PageIndex(), 1);
        // A page that is not current is disabled as well as hidden. isVisible can be true here
        // because the window itself has been shown.
        QVERIFY(second->isVisible() && second->isEnabled());
        QVERIFY(!first->isVisible() && !first->isEnabled());
        // With two pages, index 7 is out of range and is ignored. The handler is not asked either:
        // the current page is now 1, so its own check for page 0 would fail.
        notebook.setPageIndex(7);
        QCOMPARE(notebook.PageIndex(), 1);
    }

    void notebookReportsExit()
    {
        QWidget window;
        TabbedNotebook notebook(&window);
        // Children are declared after their parents and so are destroyed before them. Otherwise a
        // parent would delete an object that lives on the stack.
        QLineEdit inside(notebook.addPage(QStringLiteral("Tietokanta")));
        QLineEdit outside(&window);
        outside.move(0, 200);
        window.show();
        // Focus events are delivered only in an active window, so the counts below would mean
        // nothing without this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy exits(&notebook, &TabbedNotebook::Exit);
        inside.setFocus();
        QCOMPARE(exits.count(), 0);
        outside.setFocus();
        QCOMPARE(exits.count(), 1);
        // The focus had already left the notebook, so losing it elsewhere is not a second exit.
        outside.clearFocus();
        QCOMPARE(exits.count(), 1);
    }

    void colourInheritance()
    {
        QWidget holder;
        Panel outer(&holder);
        // Set before the inner controls exist, so the first checks show that a new control takes
        // the colour of the nearest ancestor that has one.
        color::set(&outer, rgbColor(10, 20, 30));
        Panel middle(&outer);
        Panel inner(&middle);
        Label label(QStringLiteral("x"), &inner);
        QCOMPARE(color::of(&inner), rgbColor(10, 20, 30));
        QCOMPARE(color::of(&label), rgbColor(10, 20, 30));
        // The outer colour is changed last, to show that it does not pass through the middle panel
        // to the controls inside it.
        color::set(&middle, rgbColor(200, 0, 0));
        color::set(&outer, rgbColor(0, 0, 255));
        // A control with a colour of its own keeps it, and those following it follow it.
        QCOMPARE(color::of(&middle), rgbColor(200, 0, 0));
        // The palette is checked besides color::of, since it is what Qt paints with and has to be
        // updated when an ancestor changes.
        QCOMPARE(inner.palette().color(QPalette::Window), QColor(200, 0, 0));
        QCOMPARE(color::of(&label), rgbColor(200, 0, 0));
        QCOMPARE(outer.palette().color(QPalette::Window), QColor(0, 0, 255));
    }

    void systemColours_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QColor>("expected");
        const QPalette p = QApplication::palette();
        QTest::newRow("button face") << int(clBtnFace) << p.color(QPalette::Active, QPalette::Button);
        QTest::newRow("window") << int(clWindow) << p.color(QPalette::Active, QPalette::Base);
        QTest::newRow("window text") << int(clWindowText) << p.color(QPalette::Active, QPalette::Text);
        QTest::newRow("highlight") << -14 << p.color(QPalette::Active, QPalette::Highlight);
        // The low byte is red and the high byte blue: 0x80FFFF is red 255, green 255, blue 128.
        QTest::newRow("pale yellow") << 0x80FFFF << QColor(255, 255, 128);
        QTest::newRow("no such system colour") << -1000 << QColor(Qt::black);
    }
    void systemColours()
    {
        QFETCH(int, value);
        QFETCH(QColor, expected);
        QCOMPARE(toQColor(value), expected);
    }

    void enterPressesAButton_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("defaultShown");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<int>("keyPresses");
        QTest::newRow("focused button") << "other" << true << "other" << 0;
        QTest::newRow("default button from an edit") << "edit" << true << "ok" << 0;
        QTest::newRow("default hidden: a lesson key") << "edit" << false << "" << 1;
    }
    void enterPressesAButton()
    {
        QFETCH(QString, focus);
        QFETCH(bool, defaultShown);
        QFETCH(QString, clicked);
        QFETCH(int, keyPresses);
        Form form;
        QPushButton ok(QStringLiteral("OK"), &form);
        QPushButton other(QStringLiteral("K"), &form);
        QLineEdit edit(&form);
        ok.setObjectName(QStringLiteral("ok"));
        other.setObjectName(QStringLiteral("other"));
        form.setDefaultButton(&ok);
        form.show();
        // Hidden only after it became the default button, so the form still has a default but must
        // not press it.
        ok.setVisible(defaultShown);
        // Stays empty when no button is clicked, which matches the empty name in the last row.
        QString seen;
        for (QPushButton *b : {&ok, &other})
            connect(b, &QPushButton::clicked, this, [&seen, b] { seen = b->objectName(); });
        int presses = 0;
        // Return arrives as character 13. When a button takes the key, the form must not report it
        // as well, hence the expected count of 0 in those rows.
        connect(&form, &Form::KeyPress, this, [&](char &key) { presses += key == 13; });
        // The two pointer types have no common type of their own, so one is cast to QWidget and
        // the other converts to it.
        QWidget *target = focus == u"edit" ? static_cast<QWidget *>(&edit) : &other;
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        QCOMPARE(seen, clicked);
        QCOMPARE(presses, keyPresses);
    }

    // F11 is the window's own: full screen and back to maximised, whatever has the focus,
    // and neither the focused control nor the lesson's key handling sees it.
    void f11TogglesFullScreen_data()
    {
        QTest::addColumn<bool>("editFocused");
        QTest::addColumn<bool>("keyPreview");
        QTest::newRow("the window focused") << false << true;
        QTest::newRow("an edit focused, preview on") << true << true;
        QTest::newRow("an edit focused, preview off") << true << false;
    }
    void f11TogglesFullScreen()
    {
        QFETCH(bool, editFocused);
        QFETCH(bool, keyPreview);
        Form form;
        QLineEdit edit(&form);
        form.setKeyPreview(keyPreview);
        // The window starts maximised so that leaving full screen has that state to return to.
        form.showMaximized();
        QWidget *target = editFocused ? static_cast<QWidget *>(&edit) : &form;
        if (editFocused)
            edit.setFocus();
        int lessonKeys = 0;
        connect(&form, &Form::KeyPress, this, [&](char &) { ++lessonKeys; });
        EventCounter counter(QEvent::KeyPress);
        // The filter sees a key before the edit handles it, so a count of 0 means the key was
        // never delivered, not merely that the edit ignored it.
        edit.installEventFilter(&counter);

        QTest::keyClick(target, Qt::Key_F11);
        QVERIFY(form.windowState() & Qt::WindowFullScreen);
        QTest::keyClick(target, Qt::Key_F11);
        // Masking both bits checks two things at once: full screen is off and maximised is still
        // on.
        QCOMPARE(form.windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized), Qt::WindowMaximized);
        QCOMPARE(lessonKeys, 0);
        QCOMPARE(counter.count, 0);
        QCOMPARE(edit.text(), QString());
    }

    void gridFollowsTheQuery()
    {
        LessonFixture lesson({{"K", 1, "kala", "", ""}, {"K", 2, "kissa", "", ""}, {"K", 3, "kukko", "", ""}});
        LetterGrid view;
        Query &query = view.query;
        DataSource &source = view.source;
        DBGrid &grid = view.grid;
        query.Open();
        QCOMPARE(grid.model()->rowCount(), 3);
        // Created after Open, so the two reports counted below come from the two Down keys alone.
        QSignalSpy changes(&source, &DataSource::DataChange);
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(query.RecNo(), 1);
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(query.RecNo(), 2);
        QCOMPARE(changes.count(), 2);
        // A typed letter does not search the grid.
        QTest::keyClick(&grid, Qt::Key_K);
        // All three words begin with k, so the item view's usual keyboard search would have had a
        // row to move to.
        QCOMPARE(query.RecNo(), 2);
        // The other direction: here the query moves, from row 2 to row 0, and the grid's current
        // row and its mark follow.
        query.MoveBy(-2);
        QCOMPARE(grid.currentIndex().row(), 0);
        QCOMPARE(grid.model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("▶"));
        QCOMPARE(grid.model()->headerData(1, Qt::Vertical).toString(), QString());
    }

    // The row indicator column fits the indicator wherever the current row is in a long
    // result, the middle of it too, and keeps its width as the row moves.
    void gridIndicatorColumnFitsEveryRow()
    {
        LessonFixture lesson;
        // Inserts 500 rows, w0 to w499, all with the letter K.
        lesson.exec(QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i < 499) "
                                   "insert into tavuk select 'K', 1, 'w' || i, '', '' from n"));
        LetterGrid view;
        Query &query = view.query;
        DBGrid &grid = view.grid;
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        query.Open();
        QCoreApplication::processEvents();
        QHeaderView *header = grid.verticalHeader();
        QStyleOptionHeader option;
        option.initFrom(header);
        option.text = QStringLiteral("▶");
        // The width the current style needs for a header section holding the mark, asked of the
        // style because it varies between platforms.
        const int indicator = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, {}, header).width();
        const int width = header->width();
        QVERIFY2(width >= indicator, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(indicator)));
        // From row 0 the moves lead to rows 250, 150, 399 and back to 0. Events are processed
        // after each one so that a delayed resize of the header would show.
        for (int distance : {250, -100, 249, -399}) {
            query.MoveBy(distance);
            QCoreApplication::processEvents();
            QCOMPARE(header->width(), width);
        }
    }

    // A grid over many more rows than it shows: scrolling, paging and the ends show the
    // rows of the result in stored order, and the edit follows the current row.
    void gridScrollsAManyRowResult()
    {
        LessonFixture lesson;
        // The levels run 1, 6, 2, 7 and so on, so reading through the index would hand the rows
        // out in another order than the stored one. The words are numbered in stored order, which
        // makes a misplaced row visible.
        lesson.exec(QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i < 4999) "
                                   "insert into tavuk select 'K', 1 + (i * 5) % 9, printf('w%05d', i), '', '' from n; "
                                   "create index byLevel on tavuk (Kirjain, Nro)"));
        // Builds the word the insert gave to a row: 42 becomes w00042.
        const auto word = [](int row) { return QStringLiteral("w%1").arg(row, 5, 10, QLatin1Char('0')); };
        LetterGrid view;
        Query &query = view.query;
        DBGrid &grid = view.grid;
        DBEdit edit(nullptr);
        edit.setDataSource(&view.source, QStringLiteral("Sana"));
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        query.Open();
        QCOMPARE(grid.model()->rowCount(), 5000);

        // What the viewport shows after a scroll, as the painted grid reads it.
        const auto shownRows = [&] {
            // repaint paints at once, so the rows are read after the grid has drawn its new
            // position.
            grid.viewport()->repaint();
            QStringList rows, expected;
            // Steps down the viewport by the height of the first row, which relies on rows of
            // equal height. rowAt gives -1 below the last row, and such positions are skipped.
            for (int y = 0; y < grid.viewport()->height(); y += grid.rowHeight(0)) {
                const int row = grid.rowAt(y);
                if (row >= 0) {
                    rows << grid.model()->index(row, 1).data().toString();
                    expected << word(row);
                }
            }
            return std::pair{rows, expected};
        };
        for (int position : {2500, 4990, 0, 1234}) {
            grid.verticalScrollBar()->setValue(position);
            const auto [rows, expected] = shownRows();
            QVERIFY(!rows.isEmpty());
            QCOMPARE(rows, expected);
            QCOMPARE(edit.text(), word(0)); // scrolling moves no row
        }

        grid.setFocus();
        // The row each key reaches; -1 where it is only some other row.
        const struct
        {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            // How far a page key goes depends on the height of the viewport, so only the two ends
            // and not the page steps have a fixed row. The keys run in sequence, each from where
            // the one before it stopped.
            int row;
        } keys[] = {{Qt::Key_End, Qt::ControlModifier, 4999}, {Qt::Key_PageUp, {}, -1},
                    {Qt::Key_Home, Qt::ControlModifier, 0},   {Qt::Key_PageDown, {}, -1},
                    {Qt::Key_Down, {}, -1}};
        for (const auto &[key, modifiers, row] : keys) {
            const int before = query.RecNo();
            QTest::keyClick(&grid, key, modifiers);
            if (row >= 0)
                QCOMPARE(query.RecNo(), row);
            else
                QVERIFY(query.RecNo() != before);
            QCOMPARE(grid.currentIndex().row(), query.RecNo());
            QCOMPARE(edit.text(), word(query.RecNo()));
            const auto [rows, expected] = shownRows();
            QCOMPARE(rows, expected);
            // The current row has to be among the rows shown, so moving by key also scrolls the
            // grid to it.
            QVERIFY(rows.contains(word(query.RecNo())));
        }
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated moc code is included here, after
// the class is complete.
TAVUKKI_TEST_MAIN(TestControls)
#include "tst_controls.moc"
