// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The lesson editor's window; see EditorWindow.h.
#include "app/EditorWindow.h"

#include "app/Thumbnails.h"
#include "app/WordModel.h"
#include "app/WordPanelFit.h"
#include "lesson/LessonChecks.h"
#include "platform/Error.h"
#include "platform/Logging.h"
#include "platform/MediaPlayer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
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

constexpr int mostRecent = 8;

QString fieldLabel(wordtable::ColumnIndex column)
{
    switch (column) {
    case wordtable::Kirjain: return EditorWindow::tr("&Letter:");
    case wordtable::Nro: return EditorWindow::tr("Le&vel:");
    case wordtable::Sana: return EditorWindow::tr("&Word:");
    case wordtable::Kuva: return EditorWindow::tr("Pict&ure name:");
    case wordtable::Aani: return EditorWindow::tr("Sou&nd name:");
    }
    return {};
}

QString fieldText(const wordtable::WordRow &row, wordtable::ColumnIndex column)
{
    switch (column) {
    case wordtable::Kirjain: return row.kirjain;
    case wordtable::Nro: return QString::number(row.nro, 'g', 17);
    case wordtable::Sana: return row.sana;
    case wordtable::Kuva: return row.kuva;
    case wordtable::Aani: return row.aani;
    }
    return {};
}

} // namespace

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
    connect(model_, &WordModel::refused, this, [this](int row, wordtable::ColumnIndex column, const QList<wordrules::Broken> &broken) {
        setCurrentRow(row);
        showRefused(column, broken);
    });
    connect(model_, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        if (currentRow() >= from.row() && currentRow() <= to.row() && from.column() != WordModel::Picture)
            showCurrent();
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        fit_ = wordpanelfit::measure(editor_.lesson().fontSize());
        setWindowTitle(tr("%1 - Tavukki lesson editor").arg(QDir::toNativeSeparators(editor_.lesson().folder())));
        showCurrent();
    });
    connect(&editor_.lesson(), &Lesson::saveFailed, this, [this](const QString &message) {
        statusBar()->showMessage(tr("Not saved: %1").arg(message));
    });
    connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showCurrent(); });
    connect(list_, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() == WordModel::Sound)
            playSound();
    });
    rebuildRecent();
    updateActions();
}

EditorWindow::~EditorWindow()
{
    // The stack clears itself as it goes, and says so.
    editor_.undoStack().disconnect(this);
    editor_.lesson().disconnect(this);
    // The list and its models go first: they read the lesson and the thumbnails, which are
    // members and would go before the window's children.
    delete takeCentralWidget();
    delete proxy_;
    delete model_;
}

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

    QMenu *view = menuBar()->addMenu(tr("&View"));
    QAction *all = view->addAction(tr("&All letters"), this, [this] { setLetterFilter({}); });
    all->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    QAction *list = view->addAction(tr("Word &list"), this, [this] { list_->setFocus(); });
    list->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    QAction *letters = view->addAction(tr("L&etters"), this, [this] {
        if (QAbstractButton *checked = letterGroup_->checkedButton())
            checked->setFocus();
    });
    letters->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    connect(&editor_.undoStack(), &QUndoStack::indexChanged, this, &EditorWindow::updateActions);
}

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

    auto details = new QWidget(splitter);
    auto grid = new QGridLayout(details);
    for (int c = 0; c < 5; ++c) {
        const auto column = wordtable::ColumnIndex(c);
        auto label = new QLabel(fieldLabel(column), details);
        auto edit = new QLineEdit(details);
        auto error = new QLabel(details);
        label->setBuddy(edit);
        edit->setAccessibleName(label->text().remove(u'&').remove(u':'));
        error->setAccessibleName(tr("Problem with %1").arg(edit->accessibleName()));
        error->setStyleSheet(QStringLiteral("color: #b00000"));
        error->setWordWrap(true);
        grid->addWidget(label, c, 0);
        grid->addWidget(edit, c, 1);
        grid->addWidget(error, c, 2);
        fields_[c] = edit;
        fieldErrors_[c] = error;
        connect(edit, &QLineEdit::editingFinished, this, [this, column] { fieldEdited(column); });
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 2);
    rowWarnings_ = new QLabel(details);
    rowWarnings_->setWordWrap(true);
    rowWarnings_->setAccessibleName(tr("Warnings of the word"));
    grid->addWidget(rowWarnings_, 5, 0, 1, 3);
    splitter->setStretchFactor(0, 3);
    layout->addWidget(splitter, 1);

    setTabOrder(list_, fields_[0]);
    for (int c = 0; c + 1 < 5; ++c)
        setTabOrder(fields_[c], fields_[c + 1]);

    player_ = new MediaPlayer(central);
    player_->hide();
    setCentralWidget(central);
    resize(900, 700);
}

QString EditorWindow::defaultLessonFolder()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/tavukki/lesson");
}

QString EditorWindow::primerProgram()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/tavukki");
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStandardPaths::findExecutable(QStringLiteral("tavukki"));
}

bool EditorWindow::openLesson(const QString &folder)
{
    try {
        editor_.open(folder);
    } catch (const Exception &error) {
        QMessageBox::warning(this, tr("Open lesson"), error.message());
        return false;
    }
    remember(editor_.lesson().folder());
    setLetterFilter({});
    if (editor_.lesson().count() > 0)
        setCurrentRow(0);
    updateActions();
    return true;
}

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

void EditorWindow::rebuildLetters()
{
    for (QAbstractButton *button : letterGroup_->buttons()) {
        letterGroup_->removeButton(button);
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
        button->setChecked(letter == letter_);
        button->setProperty("letter", letter);
        letterGroup_->addButton(button);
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

void EditorWindow::setLetterFilter(const QString &letter)
{
    const int row = currentRow();
    letter_ = letter;
    proxy_->setFilterRegularExpression(
        letter.isEmpty() ? QRegularExpression() : QRegularExpression(u'^' + QRegularExpression::escape(letter) + u'$'));
    for (QAbstractButton *button : letterGroup_->buttons())
        button->setChecked(button->property("letter").toString() == letter);
    if (row >= 0 && proxy_->mapFromSource(model_->index(row, 0)).isValid())
        setCurrentRow(row);
    else if (proxy_->rowCount() > 0)
        setCurrentRow(proxy_->mapToSource(proxy_->index(0, 0)).row());
    showCurrent();
}

int EditorWindow::currentRow() const
{
    const QModelIndex current = list_->currentIndex();
    return current.isValid() ? proxy_->mapToSource(current).row() : -1;
}

void EditorWindow::setCurrentRow(int row)
{
    if (row < 0 || row >= model_->rowCount())
        return;
    QModelIndex index = proxy_->mapFromSource(model_->index(row, WordModel::Word));
    if (!index.isValid()) {
        setLetterFilter({});
        index = proxy_->mapFromSource(model_->index(row, WordModel::Word));
    }
    list_->setCurrentIndex(index);
    list_->scrollTo(index);
}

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
        for (const lessonchecks::Found &found : lessonchecks::checkRow(editor_.lesson(), row, model_->wordCounts(), &fit_))
            warnings << lessonchecks::describe(found);
    }
    rowWarnings_->setText(warnings.join(u'\n'));
    updateActions();
}

void EditorWindow::showRefused(wordtable::ColumnIndex column, const QList<wordrules::Broken> &broken)
{
    QStringList messages;
    for (const wordrules::Broken &b : broken)
        messages << lessonchecks::describe(b);
    fieldErrors_[column]->setText(messages.join(u'\n'));
    statusBar()->showMessage(messages.join(QStringLiteral("; ")), 5000);
}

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
    lessonWarnings_->setVisible(!warnings.isEmpty());
}

void EditorWindow::updateActions()
{
    const bool open = editor_.lesson().isOpen();
    const int row = currentRow();
    if (!add_)
        return;
    add_->setEnabled(open);
    delete_->setEnabled(row >= 0);
    up_->setEnabled(row > 0);
    down_->setEnabled(row >= 0 && row + 1 < editor_.lesson().count());
    play_->setEnabled(row >= 0 && !editor_.lesson().row(row).aani.isEmpty());
    try_->setEnabled(open);
    unused_->setEnabled(open);
}

void EditorWindow::newLesson()
{
    const QString folder = QFileDialog::getSaveFileName(this, tr("New lesson: the folder to make"),
                                                        QFileInfo(defaultLessonFolder()).path(), QString(), nullptr,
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
    setCurrentRow(std::min(row, editor_.lesson().count() - 1));
}

void EditorWindow::moveWord(int step)
{
    const int row = currentRow();
    if (row < 0)
        return;
    // Past the next word that is shown, so that a filtered list moves as it looks.
    const QModelIndex shown = proxy_->mapFromSource(model_->index(row, 0));
    const QModelIndex next = proxy_->index(shown.row() + step, 0);
    const int to = next.isValid() ? proxy_->mapToSource(next).row() : row + step;
    if (to < 0 || to >= editor_.lesson().count())
        return;
    editor_.moveWord(row, to);
    setCurrentRow(to);
}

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
        item->setData(Qt::UserRole, name);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    layout->addWidget(files);
    auto buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    QPushButton *trash = buttons->addButton(tr("&Move to trash"), QDialogButtonBox::DestructiveRole);
    trash->setEnabled(!unused.isEmpty());
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(trash, &QPushButton::clicked, &dialog, [&] {
        QStringList failed;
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
