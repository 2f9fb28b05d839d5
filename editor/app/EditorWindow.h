// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The lesson editor's window: the word list of the open lesson with a row of its letters
// that filters it, the fields of the current word with the rules each one breaks beside
// it, the warnings of the word and of the lesson, and the menus that reach every action
// by the keyboard. Each change is saved at once; Undo and Redo go back and forth.
#pragma once

#include "lesson/LessonChecks.h"
#include "lesson/LessonEditor.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QSettings;
class QSortFilterProxyModel;
class QTableView;
class MediaPlayer;
class Thumbnails;
class WordModel;

class EditorWindow : public QMainWindow
{
    Q_OBJECT
public:
    struct Options
    {
        // Speaks a cue of a new lesson into a WAV file.
        Lesson::CueWriter writeCue;
        // The editor's own settings (recent folders); none: the user's.
        QString settingsFile;
        // Starts the primer; none: QProcess::startDetached.
        std::function<bool(const QString &program, const QString &folder)> startPrimer;
        QSize thumbnailSize{48, 36};
    };

    explicit EditorWindow(Options options, QWidget *parent = nullptr);
    ~EditorWindow() override;

    LessonEditor &editor() { return editor_; }
    // The word the list's current row shows, in stored order; -1 when none.
    int currentRow() const;
    void setCurrentRow(int row);

    // Opens a lesson; an error is shown in a box and the lesson open stays.
    bool openLesson(const QString &folder);
    // The user's lesson folder, the one the launcher starts the primer in.
    static QString defaultLessonFolder();
    // The installed primer: beside the editor, else on the PATH.
    static QString primerProgram();
    // The letter the list shows; empty for all.
    QString letterFilter() const;
    void setLetterFilter(const QString &letter);

    QTableView *wordList() const { return list_; }
    WordModel *model() const { return model_; }
    Thumbnails &thumbnails() { return *thumbnails_; }

private:
    void buildActions();
    void buildWidgets();
    void rebuildLetters();
    void rebuildRecent();
    void showCurrent();
    void showRefused(wordtable::ColumnIndex column, const QList<wordrules::Broken> &broken);
    void fieldEdited(wordtable::ColumnIndex column);
    void updateLessonWarnings();
    void updateActions();

    void newLesson();
    void chooseLesson();
    void addWord();
    void deleteWord();
    void moveWord(int step);
    void playSound();
    void tryIt();
    void showUnusedFiles();
    void remember(const QString &folder);

    Options options_;
    lessonchecks::WordFit fit_;
    std::unique_ptr<QSettings> settings_;
    LessonEditor editor_;
    std::unique_ptr<Thumbnails> thumbnails_;
    WordModel *model_ = nullptr;
    QSortFilterProxyModel *proxy_ = nullptr;
    QTableView *list_ = nullptr;
    QWidget *letterBar_ = nullptr;
    QHBoxLayout *letterLayout_ = nullptr;
    QButtonGroup *letterGroup_ = nullptr;
    QString letter_;
    QLabel *lessonWarnings_ = nullptr;
    QLabel *rowWarnings_ = nullptr;
    QLineEdit *fields_[5] = {};
    QLabel *fieldErrors_[5] = {};
    MediaPlayer *player_ = nullptr;
    QMenu *recentMenu_ = nullptr;
    QAction *undo_ = nullptr, *redo_ = nullptr, *add_ = nullptr, *delete_ = nullptr, *up_ = nullptr,
            *down_ = nullptr, *play_ = nullptr, *try_ = nullptr, *unused_ = nullptr;
};
