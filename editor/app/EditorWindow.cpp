// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The lesson editor's window; see EditorWindow.h.
#include "app/EditorWindow.h"

#include "app/Thumbnails.h"
#include "app/WordModel.h"
#include "app/WordPanelFit.h"
#include "archive/ArchiveJob.h"
#include "archive/LessonArchive.h"
#include "lesson/LessonChecks.h"
#include "lesson/MediaStore.h"
#include "picture/PictureDialog.h"
#include "platform/Error.h"
#include "platform/Logging.h"
#include "platform/MediaPlayer.h"
#include "sound/RecordDialog.h"
#include "sound/SoundProcessing.h"
#include "sound/Speech.h"
#include "sound/WavFile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QMimeData>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Upper bound that remember() trims the stored list to. With eight folders stored, opening a ninth
// drops the one at the end; opening one already stored just moves it to the front, so nothing is
// lost.
constexpr int mostRecent = 8;

// The ampersand marks the Alt key of the label, which works because buildWidgets() makes the field
// the label's buddy. The same text, with ampersand and colon taken out, becomes the field's
// accessible name, so a new label has to read well in that form too: "Le&vel:" turns into "Level".
QString fieldLabel(wordtable::ColumnIndex column)
{
    switch (column) {
    case wordtable::Kirjain: return EditorWindow::tr("&Letter:");
    case wordtable::Nro: return EditorWindow::tr("Le&vel:");
    case wordtable::Sana: return EditorWindow::tr("&Word:");
    case wordtable::Kuva: return EditorWindow::tr("Pict&ure name:");
    case wordtable::Aani: return EditorWindow::tr("Sou&nd name:");
    }
    // The switch has no default, so a compiler that checks switches can point at a column added to
    // the enum and forgotten here. Such a column would get an empty label.
    return {};
}

// Gives the stored value as the field under the list shows it. fieldEdited() compares what was
// typed with this same text to find out whether anything changed, so the form chosen here also
// decides what counts as an edit.
QString fieldText(const wordtable::WordRow &row, wordtable::ColumnIndex column)
{
    switch (column) {
    case wordtable::Kirjain: return row.kirjain;
    // Seventeen significant digits bring a double back unchanged from its text, so showing a level
    // and reading it again loses nothing. The 'g' form leaves off trailing zeros: 2 shows as "2"
    // and 1.5 as "1.5".
    case wordtable::Nro: return QString::number(row.nro, 'g', 17);
    case wordtable::Sana: return row.sana;
    case wordtable::Kuva: return row.kuva;
    case wordtable::Aani: return row.aani;
    }
    return {};
}

} // namespace

// Order matters throughout. settings_ and thumbnails_ are made from options_, not from the moved
// parameter, so options_ has to be declared before them. The models must exist before
// buildWidgets() gives the proxy to the list, and buildActions() puts buttons into boxes that
// buildWidgets() makes. The signals are joined last, when the widgets their handlers touch are
// there. The list shows the proxy's rows while the lesson, the editor and model_ count their own;
// currentRow() and setCurrentRow() translate between the two.
EditorWindow::EditorWindow(Options options, QWidget *parent)
    : QMainWindow(parent), options_(std::move(options)),
      settings_(options_.settingsFile.isEmpty()
                    ? std::make_unique<QSettings>(QStringLiteral("Tavukki"), QStringLiteral("tavukki-editor"))
                    : std::make_unique<QSettings>(options_.settingsFile, QSettings::IniFormat)),
      thumbnails_(std::make_unique<Thumbnails>(options_.thumbnailSize))
{
    setWindowTitle(tr("Tavukki lesson editor"));
    model_ = new WordModel(editor_, *thumbnails_, this);
    proxy_ = new QSortFilterProxyModel(this);
    proxy_->setSourceModel(model_);
    proxy_->setFilterKeyColumn(WordModel::Letter);
    buildWidgets();
    buildActions();

    connect(model_, &WordModel::countsChanged, this, [this] {
        rebuildLetters();
        updateLessonWarnings();
    });
    // The row is selected before the message is written: a change of the current row runs
    // showCurrent(), which clears the error labels and would wipe the message if it came second.
    connect(model_, &WordModel::refused, this, [this](int row, wordtable::ColumnIndex column, const QList<wordrules::Broken> &broken) {
        setCurrentRow(row);
        showRefused(column, broken);
    });
    // The range is in the model's rows, as currentRow() is, so the two compare directly even when
    // the list is filtered. A change that starts in the Picture column is left out because
    // showCurrent() sets the text of the fields again and would drop what is being typed there.
    connect(model_, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        if (currentRow() >= from.row() && currentRow() <= to.row() && from.column() != WordModel::Picture)
            showCurrent();
    });
    // fit_ depends on the lesson's font size and is handed to the row checks by showCurrent(), so
    // it is measured first. Otherwise the first word shown would be checked against the previous
    // lesson's measure.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        fit_ = wordpanelfit::measure(editor_.lesson().fontSize());
        setWindowTitle(tr("%1 - Tavukki lesson editor").arg(QDir::toNativeSeparators(editor_.lesson().folder())));
        showCurrent();
    });
    // Without a timeout the message stays until another one replaces it, unlike the passing
    // messages elsewhere in the window, which go after five seconds.
    connect(&editor_.lesson(), &Lesson::saveFailed, this, [this](const QString &message) {
        statusBar()->showMessage(tr("Not saved: %1").arg(message));
    });
    // The selection model belongs to the model set on the list, and setModel() replaces it. A
    // later call of setModel() would therefore leave this connection on the old one, and the
    // fields would stop following the list.
    connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showCurrent(); });
    connect(list_, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() == WordModel::Sound)
            playSound();
    });
    rebuildRecent();
    updateActions();
}

// The members are destroyed after this body, the window's remaining children later still, in the
// base class. What must not outlive the members, or be called while they go, is therefore cut off
// or deleted here by hand.
EditorWindow::~EditorWindow()
{
    // The stack clears itself as it goes, and says so.
    editor_.undoStack().disconnect(this);
    // The handler of saveFailed writes to the status bar. A signal sent while the lesson is being
    // destroyed would reach a window that is already partly gone.
    editor_.lesson().disconnect(this);
    // The list and its models go first: they read the lesson and the thumbnails, which are
    // members and would go before the window's children.
    delete takeCentralWidget();
    // The proxy goes before the model it reads from. Deleting both here also takes them off the
    // window's list of children, so they are not deleted a second time.
    delete proxy_;
    delete model_;
}

// Fills the menus and keeps in members the actions that updateActions() greys by the state of the
// lesson and the current word. Actions held in local variables, such as New, Open, Quit and
// Import, stay enabled, since they make sense with no lesson open.
void EditorWindow::buildActions()
{
    QMenu *file = menuBar()->addMenu(tr("&File"));
    QAction *create = file->addAction(tr("&New lesson..."), this, &EditorWindow::newLesson);
    create->setShortcut(QKeySequence::New);
    QAction *open = file->addAction(tr("&Open lesson..."), this, &EditorWindow::chooseLesson);
    open->setShortcut(QKeySequence::Open);
    recentMenu_ = file->addMenu(tr("&Recent lessons"));
    file->addSeparator();
    try_ = file->addAction(tr("&Try it"), this, &EditorWindow::tryIt);
    try_->setShortcut(Qt::Key_F5);
    unused_ = file->addAction(tr("&Unused files..."), this, &EditorWindow::showUnusedFiles);
    unused_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U));
    file->addSeparator();
    QAction *quit = file->addAction(tr("&Quit"), this, &QWidget::close);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    // The undo stack makes these two actions and keeps their text and enabled state in step with
    // itself, which is why updateActions() does not touch them.
    undo_ = editor_.undoStack().createUndoAction(this, tr("&Undo"));
    undo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo_ = editor_.undoStack().createRedoAction(this, tr("&Redo"));
    redo_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    edit->addAction(undo_);
    edit->addAction(redo_);
    edit->addSeparator();
    add_ = edit->addAction(tr("&Add word"), this, &EditorWindow::addWord);
    add_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    delete_ = edit->addAction(tr("&Delete word"), this, &EditorWindow::deleteWord);
    delete_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    up_ = edit->addAction(tr("Move &up"), this, [this] { moveWord(-1); });
    up_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Up));
    down_ = edit->addAction(tr("Move do&wn"), this, [this] { moveWord(1); });
    down_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Down));
    edit->addSeparator();
    play_ = edit->addAction(tr("&Play sound"), this, &EditorWindow::playSound);
    play_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    edit->addSeparator();
    picture_ = edit->addAction(tr("C&hoose picture..."), this, &EditorWindow::choosePicture);
    picture_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    pastePicture_ = edit->addAction(tr("Pa&ste picture"), this, &EditorWindow::pastePicture);
    pastePicture_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    record_ = edit->addAction(tr("&Record sound..."), this, &EditorWindow::recordSound);
    record_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    voice_ = edit->addAction(tr("Say with the &voice"), this, &EditorWindow::sayWithVoice);
    voice_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));

    QMenu *lesson = menuBar()->addMenu(tr("&Lesson"));
    // Both cues go through recordCue(): true stands for the question, false for the praise.
    questionCue_ = lesson->addAction(tr("Record &question cue..."), this, [this] { recordCue(true); });
    questionCue_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Q));
    praiseCue_ = lesson->addAction(tr("Record &praise cue..."), this, [this] { recordCue(false); });
    praiseCue_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    lesson->addSeparator();
    export_ = lesson->addAction(tr("&Export lesson..."), this, &EditorWindow::exportLesson);
    export_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    QAction *import = lesson->addAction(tr("&Import lesson..."), this, &EditorWindow::importLesson);
    import->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));

    // The buttons beside the fields do what the menu does, greyed with it.
    const auto addButton = [](QWidget *box, QAction *action) {
        auto button = new QToolButton(box);
        button->setDefaultAction(action);
        // The text is copied first because remove() changes the string it is called on, and the
        // menu still needs its ampersand and dots. "C&hoose picture..." is read out as "Choose
        // picture".
        button->setAccessibleName(QString(action->text()).remove(u'&').remove(QStringLiteral("...")));
        button->setFocusPolicy(Qt::StrongFocus);
        box->layout()->addWidget(button);
    };
    // The buttons come in the order of these calls, since each is added at the end of its box's
    // layout. A button shares its action with the menu, so greying the action in updateActions()
    // serves both.
    addButton(pictureButtons_, picture_);
    addButton(pictureButtons_, pastePicture_);
    addButton(soundButtons_, record_);
    addButton(soundButtons_, voice_);

    QMenu *view = menuBar()->addMenu(tr("&View"));
    QAction *all = view->addAction(tr("&All letters"), this, [this] { setLetterFilter({}); });
    all->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    QAction *list = view->addAction(tr("Word &list"), this, [this] { list_->setFocus(); });
    list->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    // The group may have no checked button, for instance when the filter's letter has no button
    // after a rebuild. The focus then stays where it is.
    QAction *letters = view->addAction(tr("L&etters"), this, [this] {
        if (QAbstractButton *checked = letterGroup_->checkedButton())
            checked->setFocus();
    });
    letters->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    // An undo or redo can change the number of words or empty a word's sound without moving the
    // selection, and the enabled states of moving, playing and speaking depend on those.
    connect(&editor_.undoStack(), &QUndoStack::indexChanged, this, &EditorWindow::updateActions);
}

// Builds the window from top to bottom: the lesson's warnings, the bar of letters, then a splitter
// with the list above the fields of the current word. The fields and their error labels sit in
// arrays indexed by wordtable::ColumnIndex, so other methods reach them by column. The two button
// boxes are left empty here for buildActions() to fill.
void EditorWindow::buildWidgets()
{
    auto central = new QWidget(this);
    auto layout = new QVBoxLayout(central);

    lessonWarnings_ = new QLabel(central);
    lessonWarnings_->setWordWrap(true);
    lessonWarnings_->setAccessibleName(tr("Warnings of the lesson"));
    layout->addWidget(lessonWarnings_);

    auto letterScroll = new QScrollArea(central);
    letterScroll->setWidgetResizable(true);
    letterScroll->setFrameShape(QFrame::NoFrame);
    letterScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    letterBar_ = new QWidget(letterScroll);
    letterBar_->setAccessibleName(tr("Letters of the lesson"));
    letterLayout_ = new QHBoxLayout(letterBar_);
    letterLayout_->setContentsMargins(0, 0, 0, 0);
    letterGroup_ = new QButtonGroup(this);
    letterGroup_->setExclusive(true);
    letterScroll->setWidget(letterBar_);
    // This button is never shown. Its size hint gives the height of a letter button in the current
    // style and font, and the horizontal scroll bar's height is added so that the bar does not
    // cover the letters when it appears. The vertical bar is off, so a height too small would cut
    // the buttons.
    QToolButton sample;
    sample.setText(QStringLiteral("Ä (000)"));
    letterScroll->setFixedHeight(sample.sizeHint().height() + letterScroll->horizontalScrollBar()->sizeHint().height() + 4);
    layout->addWidget(letterScroll);

    auto splitter = new QSplitter(Qt::Vertical, central);
    list_ = new QTableView(splitter);
    list_->setObjectName(QStringLiteral("wordList"));
    list_->setAccessibleName(tr("Words"));
    list_->setModel(proxy_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing on a selected cell starts an edit too. Values entered that way go through the model,
    // whose refusals come back by its refused signal, while the fields below go through
    // fieldEdited().
    list_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    list_->setIconSize(options_.thumbnailSize);
    list_->setWordWrap(false);
    // Fixed row heights: the list lays out ten thousand rows without asking each one.
    list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list_->verticalHeader()->setDefaultSectionSize(options_.thumbnailSize.height() + 4);
    list_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->setColumnWidth(WordModel::Letter, 60);
    list_->setColumnWidth(WordModel::Level, 60);
    list_->setColumnWidth(WordModel::Word, 200);
    list_->setColumnWidth(WordModel::Picture, options_.thumbnailSize.width() + 24);
    // A picture dropped on a row becomes that word's picture, through the picture dialog.
    list_->setAcceptDrops(true);
    list_->viewport()->setAcceptDrops(true);
    // Drag and drop events of a scrolling view arrive at its viewport, so the filter sits there
    // and not on the list. The pointer is kept because eventFilter() compares against it without
    // asking the list.
    listViewport_ = list_->viewport();
    listViewport_->installEventFilter(this);

    auto details = new QWidget(splitter);
    auto grid = new QGridLayout(details);
    // The counter is used both as grid row and as column of the word table, which holds as long as
    // the enum numbers its five columns from 0 to 4. In the grid, label, field, buttons and error
    // take columns 0 to 3, so the field stays in place whether or not its row has buttons.
    for (int c = 0; c < 5; ++c) {
        const auto column = wordtable::ColumnIndex(c);
        auto label = new QLabel(fieldLabel(column), details);
        auto edit = new QLineEdit(details);
        auto error = new QLabel(details);
        label->setBuddy(edit);
        // text() gives a copy, so the label keeps its ampersand and colon. "&Word:" yields "Word",
        // and the error label beside it is then called "Problem with Word".
        edit->setAccessibleName(label->text().remove(u'&').remove(u':'));
        error->setAccessibleName(tr("Problem with %1").arg(edit->accessibleName()));
        error->setStyleSheet(QStringLiteral("color: #b00000"));
        error->setWordWrap(true);
        grid->addWidget(label, c, 0);
        grid->addWidget(edit, c, 1);
        grid->addWidget(error, c, 3);
        if (column == wordtable::Kuva || column == wordtable::Aani) {
            auto buttons = new QWidget(details);
            auto row = new QHBoxLayout(buttons);
            row->setContentsMargins(0, 0, 0, 0);
            grid->addWidget(buttons, c, 2);
            (column == wordtable::Kuva ? pictureButtons_ : soundButtons_) = buttons;
        }
        fields_[c] = edit;
        fieldErrors_[c] = error;
        // editingFinished comes on Enter and again when the focus leaves, also with the text
        // untouched. fieldEdited() sorts those out by comparing with the stored value.
        connect(edit, &QLineEdit::editingFinished, this, [this, column] { fieldEdited(column); });
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 2);
    rowWarnings_ = new QLabel(details);
    rowWarnings_->setWordWrap(true);
    rowWarnings_->setAccessibleName(tr("Warnings of the word"));
    // Row 5 is the first below the five fields, and the label spans the four columns used above
    // it.
    grid->addWidget(rowWarnings_, 5, 0, 1, 4);
    splitter->setStretchFactor(0, 3);
    layout->addWidget(splitter, 1);

    // The focus goes from the list into the first field and then from field to field. The loop
    // links the pairs 0-1, 1-2, 2-3 and 3-4, so the bound has to stay one short of the number of
    // fields.
    setTabOrder(list_, fields_[0]);
    for (int c = 0; c + 1 < 5; ++c)
        setTabOrder(fields_[c], fields_[c + 1]);

    // The player is a child of the central widget and is deleted with it in the destructor, so it
    // needs no deletion of its own.
    player_ = new MediaPlayer(central);
    player_->hide();
    setCentralWidget(central);
    resize(900, 700);
}

// An empty XDG_DATA_HOME counts as unset, as the XDG base directory rules have it. With the
// variable at /data the result is /data/tavukki/lesson. The folder is not created or checked here;
// callers use it to choose where a dialog starts.
QString EditorWindow::defaultLessonFolder()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/tavukki/lesson");
}

// A program beside the editor wins over one on the PATH, so an editor run from a build folder
// starts the primer built with it. The result is empty when neither place has one, and tryIt()
// checks for that.
QString EditorWindow::primerProgram()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/tavukki");
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStandardPaths::findExecutable(QStringLiteral("tavukki"));
}

// The one way into a lesson, shared by the open dialog, the recent menu, a new lesson and an
// import. A failed open is told in a message box and returns false before the recent list is
// touched, so a folder that could not be opened is not remembered.
bool EditorWindow::openLesson(const QString &folder)
{
    try {
        editor_.open(folder);
    } catch (const Exception &error) {
        QMessageBox::warning(this, tr("Open lesson"), error.message());
        return false;
    }
    // What a killed import, export or media store left beside the lesson or in it.
    const QDir dir(editor_.lesson().folder());
    // The archive leftovers are looked for in the parent folder: for a lesson in /data/farm that
    // is /data. The media folders inside the lesson are gone through separately, and one that does
    // not exist is passed over.
    if (const int n = lessonarchive::removeLeftovers(QFileInfo(dir.absolutePath()).path()))
        qCInfo(lcEditor) << "removed" << n << "archive leftovers beside" << dir.absolutePath();
    for (const QString &media : {QStringLiteral("bmp"), QStringLiteral("wav")})
        if (dir.exists(media))
            mediastore::removeLeftovers(dir.filePath(media));
    remember(editor_.lesson().folder());
    // A filter left from the previous lesson could hide the first word of this one. It is cleared
    // first, then the first word is selected if there is one.
    setLetterFilter({});
    if (editor_.lesson().count() > 0)
        setCurrentRow(0);
    updateActions();
    return true;
}

// Removing the folder before putting it in front keeps it from being listed twice. Paths are
// compared as plain strings, so the caller passes the folder as the lesson reports it and not as
// the user or the menu gave it.
void EditorWindow::remember(const QString &folder)
{
    QStringList recent = settings_->value(QStringLiteral("recent")).toStringList();
    recent.removeAll(folder);
    recent.prepend(folder);
    while (recent.size() > mostRecent)
        recent.removeLast();
    settings_->setValue(QStringLiteral("recent"), recent);
    rebuildRecent();
}

// The menu is built anew from the settings after each change. Entries are numbered from 1 with the
// number as their key, and each holds its own copy of the folder, so it does not depend on its
// place in the stored list.
void EditorWindow::rebuildRecent()
{
    if (!recentMenu_)
        return;
    recentMenu_->clear();
    const QStringList recent = settings_->value(QStringLiteral("recent")).toStringList();
    for (int i = 0; i < recent.size(); ++i) {
        const QString folder = recent[i];
        recentMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(folder)), this,
                               [this, folder] { openLesson(folder); });
    }
    recentMenu_->setEnabled(!recent.isEmpty());
}

// Letters of the lesson's own set come first, in the set's order and even with no words; letters
// that occur in words but not in the set follow, sorted. With the set "AB" and words under A and
// C, the bar shows All, A, B with a count of 0, and C. Sorting matters because a QHash gives its
// keys in no fixed order.
void EditorWindow::rebuildLetters()
{
    for (QAbstractButton *button : letterGroup_->buttons()) {
        letterGroup_->removeButton(button);
        // Deleting a button also takes it out of the layout, so between rebuilds just the stretch
        // at the end remains, and it is added once, on the first run.
        delete button;
    }
    const QHash<QString, int> &counts = model_->letterCounts();
    QStringList letters;
    for (const QChar c : editor_.lesson().isOpen() ? editor_.lesson().letterSet() : QString())
        letters << QString(c);
    QStringList others;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (!letters.contains(it.key()))
            others << it.key();
    others.sort();
    letters << others;

    const auto addButton = [this](const QString &letter, const QString &text, const QString &name) {
        auto button = new QToolButton(letterBar_);
        button->setText(text);
        button->setAccessibleName(name);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::StrongFocus);
        // The choice lives in letter_ and not in the buttons, so a rebuild after an edit marks the
        // same letter again. The property set below lets setLetterFilter() find a button by its
        // letter without reading the text, which also holds the count.
        button->setChecked(letter == letter_);
        button->setProperty("letter", letter);
        letterGroup_->addButton(button);
        // The last item is the stretch that pushes the buttons to the left, so a new one goes just
        // before it: with three buttons and the stretch the count is 4 and the place is 3.
        letterLayout_->insertWidget(letterLayout_->count() - (letterLayout_->count() > 0 ? 1 : 0), button);
        connect(button, &QToolButton::clicked, this, [this, letter] { setLetterFilter(letter); });
    };
    if (letterLayout_->count() == 0)
        letterLayout_->addStretch(1);
    addButton({}, tr("All (%1)").arg(editor_.lesson().count()), tr("All letters, %n words", nullptr, editor_.lesson().count()));
    for (const QString &letter : letters) {
        const int n = counts.value(letter);
        addButton(letter, QStringLiteral("%1 (%2)").arg(letter).arg(n), tr("Letter %1, %n words", nullptr, n).arg(letter));
    }
}

QString EditorWindow::letterFilter() const
{
    return letter_;
}

// Changes which words are shown while keeping the current word if it passes the new filter, else
// moving to the first one shown. An empty letter shows the whole lesson. The row is read before
// the filter changes, as a row of the lesson, because rows of the proxy get new numbers.
void EditorWindow::setLetterFilter(const QString &letter)
{
    const int row = currentRow();
    letter_ = letter;
    // The anchors make the whole cell match, so the filter "A" does not let "AB" through, and
    // escaping keeps a letter such as "." from matching other characters. An expression with an
    // empty pattern lets every row through.
    proxy_->setFilterRegularExpression(
        letter.isEmpty() ? QRegularExpression() : QRegularExpression(u'^' + QRegularExpression::escape(letter) + u'$'));
    // setChecked() does not send clicked, so marking the button does not call this method again.
    // The filter can also change from the menu or from setCurrentRow(), and then this loop is what
    // moves the mark.
    for (QAbstractButton *button : letterGroup_->buttons())
        button->setChecked(button->property("letter").toString() == letter);
    if (row >= 0 && proxy_->mapFromSource(model_->index(row, 0)).isValid())
        setCurrentRow(row);
    else if (proxy_->rowCount() > 0)
        setCurrentRow(proxy_->mapToSource(proxy_->index(0, 0)).row());
    // Called outright because the list sends no change signal when the current row stays the same.
    // If the filter leaves no rows, this is also what empties and disables the fields.
    showCurrent();
}

// Gives a row of the lesson, or -1 with nothing selected. If the filter shows the lesson's rows 4
// and 7, the second line of the list gives 7, not 1. Code that indexes the lesson or the editor
// has to use this number.
int EditorWindow::currentRow() const
{
    const QModelIndex current = list_->currentIndex();
    return current.isValid() ? proxy_->mapToSource(current).row() : -1;
}

// Takes a row of the lesson. One out of range is ignored, which lets deleteWord() pass -1 after
// removing the last word.
void EditorWindow::setCurrentRow(int row)
{
    if (row < 0 || row >= model_->rowCount())
        return;
    QModelIndex index = proxy_->mapFromSource(model_->index(row, WordModel::Word));
    if (!index.isValid()) {
        // The row exists but the filter hides it, so the filter gives way. The index has to be
        // looked up again afterwards. setLetterFilter() calls back into this method, but just with
        // rows it has found to be shown, so the two do not go round in a loop.
        setLetterFilter({});
        index = proxy_->mapFromSource(model_->index(row, WordModel::Word));
    }
    list_->setCurrentIndex(index);
    list_->scrollTo(index);
}

// Writes the current word into the fields, with the rules it breaks and its warnings, or clears
// and disables them with no word. Setting a field's text does not send editingFinished, so nothing
// is written back to the lesson. Text typed but not yet finished is replaced.
void EditorWindow::showCurrent()
{
    const int row = currentRow();
    for (int c = 0; c < 5; ++c) {
        fields_[c]->setEnabled(row >= 0);
        fields_[c]->setText(row >= 0 ? fieldText(editor_.lesson().row(row), wordtable::ColumnIndex(c)) : QString());
        fieldErrors_[c]->clear();
        // The rules a stored word breaks, as a lesson made elsewhere may hold them.
    }
    QStringList warnings;
    if (row >= 0) {
        for (const wordrules::Broken &broken : wordrules::checkRow(editor_.lesson().row(row)))
            fieldErrors_[broken.column]->setText(lessonchecks::describe(broken));
        // These are warnings and stand apart from the broken rules above: they go in the line
        // under the fields and do not belong to one field. They need the model's count of words
        // and the measure in fit_, which is taken when the model is reset.
        for (const lessonchecks::Found &found : lessonchecks::checkRow(editor_.lesson(), row, model_->wordCounts(), &fit_))
            warnings << lessonchecks::describe(found);
    }
    rowWarnings_->setText(warnings.join(u'\n'));
    updateActions();
}

// Puts the messages beside the field, one to a line, and for five seconds in the status bar, where
// they are seen when the edit was made in the list. The field's own text is left alone, so a
// refused entry can be corrected instead of typed again.
void EditorWindow::showRefused(wordtable::ColumnIndex column, const QList<wordrules::Broken> &broken)
{
    QStringList messages;
    for (const wordrules::Broken &b : broken)
        messages << lessonchecks::describe(b);
    fieldErrors_[column]->setText(messages.join(u'\n'));
    statusBar()->showMessage(messages.join(QStringLiteral("; ")), 5000);
}

// Passes a finished field to the editor if it differs from the stored value. Spaces at the ends do
// not count: " kana " over a stored "kana" returns before setField() is called. For a level the
// text is compared, so "2.0" over a stored 2 does go on to setField().
void EditorWindow::fieldEdited(wordtable::ColumnIndex column)
{
    const int row = currentRow();
    if (row < 0)
        return;
    const QString text = fields_[column]->text().trimmed();
    if (text == fieldText(editor_.lesson().row(row), column))
        return;
    const QList<wordrules::Broken> broken = editor_.setField(row, column, text);
    if (broken.isEmpty())
        fieldErrors_[column]->clear();
    else
        showRefused(column, broken);
}

void EditorWindow::updateLessonWarnings()
{
    QStringList warnings;
    QStringList letters;
    if (editor_.lesson().isOpen())
        for (const lessonchecks::Found &found : lessonchecks::checkLesson(editor_.lesson())) {
            // Letters without a word are gathered apart from the other findings and joined into
            // one sentence. A single one uses the ordinary wording of describe(), with -1 as the
            // row because the finding belongs to no word.
            if (found.warning == lessonchecks::Warning::LetterWithoutWord)
                letters << found.detail;
            else
                warnings << lessonchecks::describe(found);
        }
    // One line for them all: a new lesson lacks most letters.
    if (letters.size() == 1)
        warnings << lessonchecks::describe({lessonchecks::Warning::LetterWithoutWord, -1, wordtable::Kirjain, letters[0]});
    else if (!letters.isEmpty())
        warnings << tr("The letters %1 have no word: the primer shows an empty screen for them").arg(letters.join(QStringLiteral(", ")));
    lessonWarnings_->setText(warnings.join(u'\n'));
    // A hidden label gives its space in the layout back to the list.
    lessonWarnings_->setVisible(!warnings.isEmpty());
}

// Runs after a change of word, filter, lesson or place in the undo stack. Without an open lesson
// the row is -1, so actions on a word need just the test of the row, while those on the lesson
// test whether it is open.
void EditorWindow::updateActions()
{
    const bool open = editor_.lesson().isOpen();
    const int row = currentRow();
    // Signals can arrive before buildActions() has made the actions; add_ stands for the whole
    // set.
    if (!add_)
        return;
    add_->setEnabled(open);
    delete_->setEnabled(row >= 0);
    up_->setEnabled(row > 0);
    // Rows count from 0: with three words the last is row 2, and 2 + 1 < 3 is false, so it cannot
    // move down.
    down_->setEnabled(row >= 0 && row + 1 < editor_.lesson().count());
    // The test of the row comes first and keeps row() from being asked for row -1. The same holds
    // for the voice below, which also needs a word that is more than spaces.
    play_->setEnabled(row >= 0 && !editor_.lesson().row(row).aani.isEmpty());
    try_->setEnabled(open);
    unused_->setEnabled(open);
    picture_->setEnabled(row >= 0);
    pastePicture_->setEnabled(row >= 0);
    record_->setEnabled(row >= 0);
    voice_->setEnabled(row >= 0 && !editor_.lesson().row(row).sana.trimmed().isEmpty());
    questionCue_->setEnabled(open);
    praiseCue_->setEnabled(open);
    export_->setEnabled(open);
}

// Asks for a folder, has Lesson::create() fill it with the help of writeCue, and then opens it
// like any other lesson. The check for a voice stands before create(), so without one nothing is
// written.
void EditorWindow::newLesson()
{
    const QString caption = tr("New lesson: the folder to make");
    const QString start = QFileInfo(defaultLessonFolder()).path();
    const QString folder = options_.askFile ? options_.askFile(caption, start, QString(), true)
                                            : QFileDialog::getSaveFileName(this, caption, start, QString(), nullptr,
                                                                           QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;
    if (!options_.writeCue) {
        QMessageBox::warning(this, tr("New lesson"), tr("No voice is available to speak the cues"));
        return;
    }
    try {
        Lesson::create(folder, options_.writeCue);
    } catch (const Exception &error) {
        QMessageBox::warning(this, tr("New lesson"), error.message());
        return;
    }
    openLesson(folder);
}

void EditorWindow::chooseLesson()
{
    const QString start = editor_.lesson().isOpen() ? editor_.lesson().folder() : defaultLessonFolder();
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Open lesson"), start);
    if (!folder.isEmpty())
        openLesson(folder);
}

// The new word goes below the current one and takes over its level. Its letter is the filter's if
// one is set, so that the word shows up in the filtered list; else the current word's, else "A".
// In an empty lesson it starts as "A" with level 1.
void EditorWindow::addWord()
{
    if (!editor_.lesson().isOpen())
        return;
    const int current = currentRow();
    wordtable::WordRow row;
    row.kirjain = !letter_.isEmpty() ? letter_ : current >= 0 ? editor_.lesson().row(current).kirjain : QStringLiteral("A");
    row.nro = current >= 0 ? editor_.lesson().row(current).nro : 1;
    const int at = editor_.addWord(row, current >= 0 ? current + 1 : -1);
    setCurrentRow(at);
    // Looked up after setCurrentRow(), which may have cleared the filter and so given the proxy's
    // rows new numbers. The word's cell is then opened for typing at once.
    const QModelIndex word = proxy_->mapFromSource(model_->index(at, WordModel::Word));
    list_->setFocus();
    list_->edit(word);
}

void EditorWindow::deleteWord()
{
    const int row = currentRow();
    if (row < 0)
        return;
    editor_.removeWord(row);
    // The word that followed now has the removed row's number and becomes current. After removing
    // row 4 of five words the smaller of 4 and 3 is taken, so the selection goes to the new last
    // word.
    setCurrentRow(std::min(row, editor_.lesson().count() - 1));
}

// Takes a step of -1 or 1 and turns it into a row of the lesson to move to. With a filter showing
// rows 2, 5 and 9, moving row 2 down gives row 5, so the word passes the hidden ones between as
// well.
void EditorWindow::moveWord(int step)
{
    const int row = currentRow();
    if (row < 0)
        return;
    // Past the next word that is shown, so that a filtered list moves as it looks.
    const QModelIndex shown = proxy_->mapFromSource(model_->index(row, 0));
    const QModelIndex next = proxy_->index(shown.row() + step, 0);
    // With no shown neighbour in that direction the word moves by one row of the lesson instead,
    // past a hidden word. At either end of the lesson the check below stops it.
    const int to = next.isValid() ? proxy_->mapToSource(next).row() : row + step;
    if (to < 0 || to >= editor_.lesson().count())
        return;
    editor_.moveWord(row, to);
    setCurrentRow(to);
}

// A word without a sound file is passed over in silence. The player is shared by all words and is
// still open from the previous sound, so it is closed before it gets a new file. Failures go to
// the status bar, so that a click in the Sound column does not bring up a dialog.
void EditorWindow::playSound()
{
    const int row = currentRow();
    if (row < 0)
        return;
    const QString path = editor_.lesson().soundPath(row);
    if (path.isEmpty())
        return;
    try {
        player_->Close();
        player_->setFileName(path);
        player_->Open();
        player_->Play();
    } catch (const Exception &error) {
        statusBar()->showMessage(error.message(), 5000);
    }
}

// The primer is a program of its own and reads the lesson from disk, so unsaved changes are
// written first, and a failed save stops here. It gets no arguments: the lesson's folder is its
// working directory. A startPrimer option replaces the start altogether and is called even when no
// program was found.
void EditorWindow::tryIt()
{
    if (!editor_.lesson().isOpen())
        return;
    if (!editor_.lesson().saved() && !editor_.lesson().save())
        return;
    const QString program = primerProgram();
    const QString folder = editor_.lesson().folder();
    bool started = false;
    if (options_.startPrimer)
        started = options_.startPrimer(program, folder);
    else if (!program.isEmpty())
        started = QProcess::startDetached(program, {}, folder);
    if (!started)
        QMessageBox::warning(this, tr("Try it"), tr("The primer (tavukki) could not be started"));
}

void EditorWindow::showUnusedFiles()
{
    const QStringList unused = editor_.lesson().unusedMedia();
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Unused files"));
    auto layout = new QVBoxLayout(&dialog);
    auto label = new QLabel(unused.isEmpty() ? tr("Every file in bmp and wav is used by a word.")
                                             : tr("No word uses these files. Checked files can be moved to the trash."),
                            &dialog);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto files = new QListWidget(&dialog);
    files->setAccessibleName(tr("Unused files"));
    for (const QString &name : unused) {
        auto item = new QListWidgetItem(QDir::toNativeSeparators(name), files);
        // The item shows the path in the platform's form, while this copy keeps the name as the
        // lesson gave it, to be joined with the lesson's folder when the file is moved.
        item->setData(Qt::UserRole, name);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    layout->addWidget(files);
    auto buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    // A button with the destructive role does not close the dialog by itself, so the list stays
    // open after the move and shows what is left.
    QPushButton *trash = buttons->addButton(tr("&Move to trash"), QDialogButtonBox::DestructiveRole);
    trash->setEnabled(!unused.isEmpty());
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Capturing by reference works because exec() below does not return while the dialog is in
    // use, so the locals outlive the clicks.
    connect(trash, &QPushButton::clicked, &dialog, [&] {
        QStringList failed;
        // Goes from the end because deleting an item takes it out of the list and shifts those
        // after it; going forward would skip the item after each one removed. Files that could not
        // be moved stay listed.
        for (int i = files->count() - 1; i >= 0; --i) {
            QListWidgetItem *item = files->item(i);
            if (item->checkState() != Qt::Checked)
                continue;
            if (QFile::moveToTrash(QDir(editor_.lesson().folder()).filePath(item->data(Qt::UserRole).toString())))
                delete item;
            else
                failed << item->text();
        }
        if (!failed.isEmpty())
            QMessageBox::warning(&dialog, tr("Unused files"), tr("Could not move to the trash: %1").arg(failed.join(QStringLiteral(", "))));
        trash->setEnabled(files->count() > 0);
    });
    dialog.exec();
}

// Shows its message through run() instead of the static QMessageBox functions, so a runDialog
// option gets to handle it too.
void EditorWindow::warn(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, this);
    run(box);
}

// The single place where a runDialog option takes over from exec(). Its result is read like that
// of exec(), so it has to return QDialog::Accepted for the dialog's outcome to be used.
int EditorWindow::run(QDialog &dialog)
{
    return options_.runDialog ? options_.runDialog(dialog) : dialog.exec();
}

QString EditorWindow::askFile(const QString &caption, const QString &dir, const QString &filter, bool save)
{
    if (options_.askFile)
        return options_.askFile(caption, dir, filter, save);
    return save ? QFileDialog::getSaveFileName(this, caption, dir, filter)
                : QFileDialog::getOpenFileName(this, caption, dir, filter);
}

// Shared end of choosing, pasting and dropping: runs the dialog and gives the word the name of the
// picture it stored. The cast is unchecked, so callers must pass a PictureDialog. False means
// cancelled, nothing stored, or a name that the rules refused, which is then explained beside the
// picture field.
bool EditorWindow::keepPicture(int row, QDialog &dialog)
{
    auto &pictures = static_cast<PictureDialog &>(dialog);
    if (run(pictures) != QDialog::Accepted || pictures.storedName().isEmpty())
        return false;
    const QList<wordrules::Broken> broken = editor_.setPicture(row, pictures.storedName());
    if (!broken.isEmpty()) {
        showRefused(wordtable::Kuva, broken);
        return false;
    }
    return true;
}

bool EditorWindow::choosePicture()
{
    const int row = currentRow();
    if (row < 0)
        return false;
    PictureDialog dialog(editor_.lesson().folder(), editor_.lesson().row(row).sana, nullptr, this);
    return keepPicture(row, dialog);
}

bool EditorWindow::pastePicture()
{
    const int row = currentRow();
    if (row < 0)
        return false;
    PictureDialog dialog(editor_.lesson().folder(), editor_.lesson().row(row).sana, nullptr, this);
    // The clipboard is taken before the dialog runs, so it opens with the pasted picture already
    // in it.
    dialog.paste();
    return keepPicture(row, dialog);
}

// The row is checked again although eventFilter() has done so, because the call comes through the
// event queue and the lesson may have changed since the drop.
bool EditorWindow::dropPicture(int row, const QMimeData &mime)
{
    if (row < 0 || row >= editor_.lesson().count())
        return false;
    setCurrentRow(row);
    PictureDialog dialog(editor_.lesson().folder(), editor_.lesson().row(row).sana, nullptr, this);
    // A refused drop still opens the dialog: it tells why, and offers the other ways.
    dialog.take(mime);
    return keepPicture(row, dialog);
}

// Handles drags over the list in place of the view. Returning true keeps the event from the view's
// own handling, which would decide about the drop by what the model supports. Other events go on
// to the base class.
bool EditorWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport's own pointer: the filter also sees the events of its teardown, when
    // the list around it is gone.
    if (watched == listViewport_) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto drag = static_cast<QDragMoveEvent *>(event);
            const bool onRow = proxy_->mapToSource(list_->indexAt(drag->position().toPoint())).isValid();
            // Entering is accepted anywhere over the list, since a widget that ignores the enter
            // event gets no move events and could not accept a row reached later. Moves are then
            // accepted over rows alone.
            if (editor_.lesson().isOpen() && PictureDialog::canTake(drag->mimeData()) &&
                (onRow || event->type() == QEvent::DragEnter))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto drop = static_cast<QDropEvent *>(event);
            // Below the last word indexAt() gives an invalid index, which maps to row -1 and is
            // refused. The row is already one of the lesson, so the queued call does not depend on
            // the filter.
            const int row = proxy_->mapToSource(list_->indexAt(drop->position().toPoint())).row();
            if (row < 0 || !PictureDialog::canTake(drop->mimeData())) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            // The drag's data lives only as long as the event: the dialog takes a copy.
            auto mime = std::make_shared<QMimeData>();
            for (const QString &format : drop->mimeData()->formats())
                mime->setData(format, drop->mimeData()->data(format));
            // Image data is held as a variant, which the bytes copied by format above need not
            // carry, so it is copied by itself.
            if (drop->mimeData()->hasImage())
                mime->setImageData(drop->mimeData()->imageData());
            // Outside the drop, so that the dragging program is not held by the dialog.
            QMetaObject::invokeMethod(this, [this, row, mime] { dropPicture(row, *mime); }, Qt::QueuedConnection);
            return true;
        }
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Last step of both recording and the voice: the sound file exists by now, and this ties its name
// to the word. A refusal is shown beside the sound field.
bool EditorWindow::setSound(int row, const QString &name)
{
    const QList<wordrules::Broken> broken = editor_.setSound(row, name);
    if (!broken.isEmpty()) {
        showRefused(wordtable::Aani, broken);
        return false;
    }
    return true;
}

bool EditorWindow::recordSound()
{
    const int row = currentRow();
    if (row < 0)
        return false;
    const QString word = editor_.lesson().row(row).sana;
    RecordDialog dialog(word, RecordDialog::keepInLesson(editor_.lesson().folder(), word), this);
    if (run(dialog) != QDialog::Accepted || dialog.keptName().isEmpty())
        return false;
    return setSound(row, dialog.keptName());
}

// Speaks the word, prepares the samples, stores them as a wav file in the lesson and gives the
// word its name. The steps run in this order inside one try, so a failure in one of them leaves
// the word as it was.
bool EditorWindow::sayWithVoice()
{
    const int row = currentRow();
    if (row < 0)
        return false;
    const QString word = editor_.lesson().row(row).sana.trimmed();
    if (word.isEmpty())
        return false;
    QString name;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const speech::Spoken spoken = speech::speak(word);
        const std::vector<float> kept = soundproc::prepare(spoken.samples, spoken.rate);
        // Silence is turned into an exception so that it takes the same way out as a failed voice,
        // with the cursor restored and one message.
        if (kept.empty())
            throw Exception(tr("The voice said nothing for \"%1\"").arg(word));
        name = mediastore::store(QDir(editor_.lesson().folder()).filePath(QStringLiteral("wav")), word,
                                 QStringLiteral("wav"), wavfile::encode(kept, spoken.rate));
        QApplication::restoreOverrideCursor();
    } catch (const Exception &error) {
        // Override cursors are stacked, so each path undoes the one set above exactly once. Here
        // it happens before the message, which would otherwise show with the waiting cursor.
        QApplication::restoreOverrideCursor();
        warn(tr("Say with the voice"), error.message());
        return false;
    }
    return setSound(row, name);
}

// A cue belongs to the lesson and not to a word, so the recording goes straight to its path and no
// edit is made through editor_.
bool EditorWindow::recordCue(bool question)
{
    if (!editor_.lesson().isOpen())
        return false;
    // Where the primer looks for the cue, in whatever case the lesson has it.
    const QString path = editor_.lesson().hostPath(question ? QStringLiteral(".\\Kysymys.wav") : QStringLiteral(".\\Hyva.wav"));
    RecordDialog dialog(question ? Lesson::questionText : Lesson::praiseText, RecordDialog::keepAt(path), this);
    return run(dialog) == QDialog::Accepted;
}

// Runs the job to its end behind a progress dialog and returns whether it succeeded. It takes the
// job over and deletes it, so callers pass a fresh one and must not use it afterwards. The local
// event loop keeps the window drawn and Cancel working. A failure is told here, and a cancelled
// job ends without a message.
bool EditorWindow::runJob(ArchiveJob *job, const QString &title)
{
    QProgressDialog progress(title, tr("Cancel"), 0, 1000, this);
    progress.setWindowTitle(title);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    // By default the dialog resets and hides itself when the value reaches the maximum. Both are
    // turned off so that it stays until the job reports that it has finished, which may be later
    // than its last progress.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setValue(0);
    bool ok = false;
    bool cancelled = false;
    QString message;
    QEventLoop loop;
    connect(job, &ArchiveJob::progress, &progress, [&](qint64 done, qint64 total) {
        // Scaled to the dialog's range of 0 to 1000, since byte counts may not fit its int: 1.5 GB
        // of 2 GB gives 750. The product is computed in 64 bits before it is narrowed. A total of
        // 0 shows no progress instead of dividing by zero.
        progress.setValue(total > 0 ? int(done * 1000 / total) : 0);
    });
    // Cancel just asks the job to stop. The loop goes on until finished arrives, so the job is not
    // deleted while it still works.
    connect(&progress, &QProgressDialog::canceled, job, [job] { job->cancel(); });
    // With the loop as the context the handler runs in this thread, even if the job sends the
    // signal from another, so writing to the locals needs no lock. The connections are made before
    // start() so that no signal is missed.
    connect(job, &ArchiveJob::finished, &loop, [&](bool succeeded, bool wasCancelled, const QString &text) {
        ok = succeeded;
        cancelled = wasCancelled;
        message = text;
        loop.quit();
    });
    job->start();
    loop.exec();
    progress.close();
    delete job;
    if (!ok && !cancelled)
        warn(title, message);
    return ok;
}

// Asks for the file, saves the lesson if needed and leaves the packing to a job. The suggested
// name is the folder's own beside it: /data/farm gives /data/farm.zip.
bool EditorWindow::exportLesson()
{
    if (!editor_.lesson().isOpen())
        return false;
    const QString folder = editor_.lesson().folder();
    QString zip = askFile(tr("Export lesson"), QFileInfo(folder).absolutePath() + u'/' + QFileInfo(folder).fileName() + QStringLiteral(".zip"),
                          tr("Lessons (*.zip)"), true);
    if (zip.isEmpty())
        return false;
    // The save dialog has asked before the file it named is replaced, but not before one
    // whose name we complete: that one is kept.
    auto existing = lessonarchive::Existing::Replace;
    // Typing "farm" gives "farm.zip" and Refuse, while "farm.zip" is used as typed with Replace. A
    // name with another ending, such as "farm.v2", already has a suffix and gets nothing added.
    if (QFileInfo(zip).suffix().isEmpty()) {
        zip += QStringLiteral(".zip");
        existing = lessonarchive::Existing::Refuse;
    }
    // The job is given the folder and not the open lesson, so what is packed is what is on disk.
    // Unsaved changes have to be there before it starts.
    if (!editor_.lesson().saved() && !editor_.lesson().save())
        return false;
    if (!runJob(ArchiveJob::exportLesson(folder, zip, existing), tr("Export lesson")))
        return false;
    statusBar()->showMessage(tr("Exported into %1").arg(QDir::toNativeSeparators(zip)), 5000);
    return true;
}

// Asks for the archive and then for a folder to unpack it into, and opens the result. The lesson
// now open stays as it is until the import has succeeded; a cancelled question or a failed job
// returns before openLesson().
bool EditorWindow::importLesson()
{
    const QString start = editor_.lesson().isOpen() ? QFileInfo(editor_.lesson().folder()).absolutePath() : QDir::homePath();
    const QString zip = askFile(tr("Import lesson"), start, tr("Lessons (*.zip)"), false);
    if (zip.isEmpty())
        return false;
    // Asked as a save, since the folder is not there yet and an open dialog would want an existing
    // one. The suggestion drops just the last ending: "farm.v2.zip" gives "farm.v2" beside the
    // archive.
    const QString target = askFile(tr("Import lesson: the new folder to make"),
                                   QFileInfo(zip).absolutePath() + u'/' + QFileInfo(zip).completeBaseName(), QString(), true);
    if (target.isEmpty())
        return false;
    // The import makes a folder of its own; it never mixes into one that is there.
    if (QFileInfo::exists(target)) {
        warn(tr("Import lesson"),
                             tr("%1 is already there. Give a name for a new folder.").arg(QDir::toNativeSeparators(target)));
        return false;
    }
    if (!runJob(ArchiveJob::importLesson(zip, target), tr("Import lesson")))
        return false;
    return openLesson(target);
}
