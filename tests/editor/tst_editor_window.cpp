// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's window on a real lesson folder: the list in stored order and its letter
// filter, edits in place and in the fields with the broken rule beside its field, undo
// and redo from the keyboard, thumbnails, Try it, and names for every control.
#include "LessonFixture.h"
#include "MediaFixture.h"
#include "PrimerRead.h"
#include "TestMain.h"
#include "app/EditorWindow.h"
#include "app/Thumbnails.h"
#include "app/WordModel.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTableView>
#include <QTemporaryDir>

namespace {

const QList<StoredRow> words = {{"K", 1, "kala", "kala", "kala"},
                                {"A", 1, "auto", "", ""},
                                {"K", 2, "kissa", "", ""},
                                {"S", 1, "kuu", "", ""}};

QStringList listed(const EditorWindow &window)
{
    QStringList shown;
    const QAbstractItemModel *model = window.wordList()->model();
    for (int r = 0; r < model->rowCount(); ++r)
        shown << model->index(r, WordModel::Word).data().toString();
    return shown;
}

QAbstractButton *letterButton(EditorWindow &window, const QString &text)
{
    for (QAbstractButton *button : window.findChildren<QAbstractButton *>())
        if (button->text() == text)
            return button;
    return nullptr;
}

QLabel *problemOf(EditorWindow &window, const QString &field)
{
    for (QLabel *label : window.findChildren<QLabel *>())
        if (label->accessibleName() == QStringLiteral("Problem with %1").arg(field))
            return label;
    return nullptr;
}

QLineEdit *field(EditorWindow &window, const QString &name)
{
    for (QLineEdit *edit : window.findChildren<QLineEdit *>())
        if (edit->accessibleName() == name)
            return edit;
    return nullptr;
}

} // namespace

class TestEditorWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir settings;

    EditorWindow::Options options(std::function<bool(const QString &, const QString &)> start = {})
    {
        return {.writeCue = {}, .settingsFile = settings.filePath("editor.ini"), .startPrimer = std::move(start),
                .thumbnailSize = {48, 36}, .runDialog = {}, .askFile = {}};
    }

private slots:
    void init() { QFile::remove(settings.filePath("editor.ini")); }

    // The letters row counts the words of each letter and filters the list, which keeps
    // stored order; a letter of the set with no word is there with its nought.
    void lettersFilterTheList()
    {
        LessonFixture lesson(words);
        EditorWindow window(options());
        QVERIFY(window.openLesson(lesson.path()));
        QCOMPARE(listed(window), (QStringList{"kala", "auto", "kissa", "kuu"}));
        QVERIFY(letterButton(window, "All (4)"));
        QVERIFY(letterButton(window, "B (0)"));
        QAbstractButton *k = letterButton(window, "K (2)");
        QVERIFY(k);
        QCOMPARE(k->accessibleName(), QStringLiteral("Letter K, 2 words"));
        k->click();
        QCOMPARE(listed(window), (QStringList{"kala", "kissa"}));
        letterButton(window, "S (1)")->click();
        QCOMPARE(listed(window), (QStringList{"kuu"}));
        // The row's warning beside it: the word does not begin with its letter.
        QVERIFY(window.findChild<QLabel *>(QString(), Qt::FindChildrenRecursively));
        bool warned = false;
        for (QLabel *label : window.findChildren<QLabel *>())
            if (label->accessibleName() == u"Warnings of the word")
                warned = label->text().contains("does not begin with its letter S");
        QVERIFY(warned);
        letterButton(window, "All (4)")->click();
        QCOMPARE(listed(window).size(), 4);
    }

    // An edit in place is saved at once; Ctrl+Z and Ctrl+Shift+Z take it back and forth,
    // and the primer reads each state.
    void editInPlaceUndoRedoByKeys()
    {
        LessonFixture lesson(words);
        EditorWindow window(options());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.openLesson(lesson.path()));
        QAbstractItemModel *model = window.wordList()->model();
        QVERIFY(model->setData(model->index(1, WordModel::Word), "omena"));
        QVERIFY(model->setData(model->index(1, WordModel::Letter), "O"));
        QCOMPARE(primerread::rows(lesson.path())[1].mid(0, 3), (QStringList{"O", "1", "omena"}));
        window.wordList()->setFocus();
        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(primerread::rows(lesson.path())[1].mid(0, 3), (QStringList{"A", "1", "omena"}));
        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(primerread::words(lesson.path()), (QStringList{"kala", "auto", "kissa", "kuu"}));
        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(primerread::words(lesson.path()), (QStringList{"kala", "omena", "kissa", "kuu"}));
    }

    // A broken rule is refused, and told beside the field it was typed in.
    void brokenRuleShownBesideItsField_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("small letter") << "Letter" << "k" << "Write the letter in capitals: K";
        QTest::newRow("level") << "Level" << "yksi" << "The level must be a number";
        QTest::newRow("long word") << "Word" << QString(21, u'a') << "At most 20 characters (now 21)";
        QTest::newRow("foreign sound name") << "Sound name" << "ääni✓" << "cannot show the character \"✓\"";
    }
    void brokenRuleShownBesideItsField()
    {
        QFETCH(QString, fieldName);
        QFETCH(QString, text);
        QFETCH(QString, message);
        LessonFixture lesson(words);
        EditorWindow window(options());
        QVERIFY(window.openLesson(lesson.path()));
        window.setCurrentRow(2);
        QLineEdit *edit = field(window, fieldName);
        QVERIFY(edit);
        edit->setText(text);
        emit edit->editingFinished();
        QVERIFY2(problemOf(window, fieldName)->text().contains(message), qPrintable(problemOf(window, fieldName)->text()));
        QCOMPARE(primerread::words(lesson.path()), (QStringList{"kala", "auto", "kissa", "kuu"}));
        QCOMPARE(window.editor().undoStack().count(), 0);

        // In place as well.
        QAbstractItemModel *model = window.wordList()->model();
        const int column = QStringList{"Letter", "Level", "Word", "Picture name", "Sound name"}.indexOf(fieldName);
        QVERIFY(!model->setData(model->index(1, column), text));
        QCOMPARE(window.currentRow(), 1);
        QVERIFY(problemOf(window, fieldName)->text().contains(message));
    }

    // Add, move and delete from the menu's keys, in stored order.
    void addMoveDeleteByKeys()
    {
        LessonFixture lesson(words);
        EditorWindow window(options());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.openLesson(lesson.path()));
        window.setCurrentRow(0);
        window.wordList()->setFocus();
        QTest::keyClick(&window, Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(primerread::words(lesson.path()), (QStringList{"auto", "kala", "kissa", "kuu"}));
        QCOMPARE(window.currentRow(), 1);
        QTest::keyClick(&window, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(primerread::words(lesson.path()), (QStringList{"auto", "kissa", "kuu"}));
        QTest::keyClick(&window, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(window.editor().lesson().count(), 4);
        QCOMPARE(window.currentRow(), 2);
        QCOMPARE(window.editor().lesson().row(2).kirjain, QStringLiteral("K"));
        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(primerread::words(lesson.path()), (QStringList{"kala", "auto", "kissa", "kuu"}));
    }

    // Thumbnails come from a worker, at the size shown, for the rows asked.
    void thumbnailsAtTheShownSize()
    {
        LessonFixture lesson(words);
        QImage(400, 200, QImage::Format_RGB32).save(lesson.path("bmp/kala.bmp"));
        EditorWindow window(options());
        QVERIFY(window.openLesson(lesson.path()));
        const QModelIndex picture = window.model()->index(0, WordModel::Picture);
        QVERIFY(picture.data(Qt::DecorationRole).isNull());
        QTRY_VERIFY(!picture.data(Qt::DecorationRole).isNull());
        QCOMPARE(picture.data(Qt::DecorationRole).value<QImage>().size(), QSize(48, 24));
    }

    // Try it starts the installed primer in the lesson folder, as the launcher does.
    void tryItStartsThePrimerInTheLesson()
    {
        LessonFixture lesson(words);
        QString program, folder;
        EditorWindow window(options([&](const QString &p, const QString &f) {
            program = p;
            folder = f;
            return true;
        }));
        QVERIFY(window.openLesson(lesson.path()));
        QAction *tryIt = nullptr;
        for (QAction *action : window.findChildren<QAction *>())
            if (action->shortcut() == QKeySequence(Qt::Key_F5))
                tryIt = action;
        QVERIFY(tryIt);
        tryIt->trigger();
        QCOMPARE(folder, QDir(lesson.path()).absolutePath());
        QCOMPARE(program, EditorWindow::primerProgram());
    }

    // Every action of the menus has a key, and every control a name a screen reader reads.
    void everythingReachableAndNamed()
    {
        LessonFixture lesson(words);
        EditorWindow window(options());
        QVERIFY(window.openLesson(lesson.path()));
        QStringList unreachable;
        for (QAction *menu : window.menuBar()->actions())
            for (QAction *action : menu->menu()->actions())
                if (!action->isSeparator() && !action->menu() && action->shortcut().isEmpty())
                    unreachable << action->text();
        QVERIFY2(unreachable.isEmpty(), qPrintable(unreachable.join(u'|')));
        QStringList unnamed;
        for (QWidget *control : window.findChildren<QWidget *>())
            if ((qobject_cast<QLineEdit *>(control) || qobject_cast<QAbstractButton *>(control) ||
                 qobject_cast<QTableView *>(control)) && control->focusPolicy() != Qt::NoFocus && control->isVisibleTo(&window) && control->accessibleName().isEmpty())
                unnamed << QStringLiteral("%1 %2 in %3").arg(control->metaObject()->className(), control->objectName(), control->parent()->metaObject()->className());
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'|')));
    }

    // A word wider than the primer's word panel at the lesson's font size on a small
    // laptop's screen is warned of; the same word at a smaller size is not.
    void tooWideForTheWordPanel_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("warned");
        QTest::newRow("short word at 140") << QByteArray() << "kala" << false;
        QTest::newRow("wide word at 140") << QByteArray() << "kuusikymmentäkuusi" << true;
        QTest::newRow("wide word at 40") << QByteArray("[Options 1]\r\nFont=40\r\n") << "kuusikymmentäkuusi" << false;
        QTest::newRow("small letters at 140") << QByteArray("[Options 1]\r\nIsot kirjaimet=0\r\n") << "aurinkokukka" << false;
        QTest::newRow("same in capitals") << QByteArray() << "aurinkokukka" << true;
    }
    void tooWideForTheWordPanel()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, word);
        QFETCH(bool, warned);
        LessonFixture lesson({{"K", 1, word, "", ""}});
        if (!settings.isEmpty())
            lesson.writeFile("TAVUK.INI", settings);
        EditorWindow window(options());
        QVERIFY(window.openLesson(lesson.path()));
        window.setCurrentRow(0);
        QString text;
        for (QLabel *label : window.findChildren<QLabel *>())
            if (label->accessibleName() == u"Warnings of the word")
                text = label->text();
        QCOMPARE(text.contains("too wide"), warned);
    }

    // The recent lessons are remembered in the editor's own settings.
    void recentLessonsRemembered()
    {
        LessonFixture first(words), second(words);
        {
            EditorWindow window(options());
            QVERIFY(window.openLesson(first.path()));
            QVERIFY(window.openLesson(second.path()));
        }
        QSettings stored(settings.filePath("editor.ini"), QSettings::IniFormat);
        QCOMPARE(stored.value("recent").toStringList(),
                 (QStringList{QDir(second.path()).absolutePath(), QDir(first.path()).absolutePath()}));
    }
};

TAVUKKI_TEST_MAIN(TestEditorWindow)
#include "tst_editor_window.moc"
