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
class QDialog;
class QMimeData;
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
        // Shows a dialog (the picture and record dialogs, the warnings of the media and
        // archive actions) and returns its result; none: exec(). Tests answer for the user.
        std::function<int(QDialog &)> runDialog;
        // Asks for a file to open, or to save when save is true; empty when cancelled.
        // None: QFileDialog. Tests give the names.
        std::function<QString(const QString &caption, const QString &dir, const QString &filter, bool save)> askFile;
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

    // The media of a word, each one undo step; false when nothing was changed.
    bool choosePicture();
    bool pastePicture();
    bool dropPicture(int row, const QMimeData &mime);
    bool recordSound();
    bool sayWithVoice();
    bool recordCue(bool question);
    // A lesson as one zip file; true when it was written, or imported and opened.
    bool exportLesson();
    bool importLesson();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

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
    int run(QDialog &dialog);
    void warn(const QString &title, const QString &text);
    QString askFile(const QString &caption, const QString &dir, const QString &filter, bool save);
    bool keepPicture(int row, QDialog &dialog);
    bool setSound(int row, const QString &name);
    bool runJob(class ArchiveJob *job, const QString &title);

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
            *down_ = nullptr, *play_ = nullptr, *try_ = nullptr, *unused_ = nullptr, *picture_ = nullptr,
            *pastePicture_ = nullptr, *record_ = nullptr, *voice_ = nullptr, *questionCue_ = nullptr,
            *praiseCue_ = nullptr, *export_ = nullptr;
    QWidget *pictureButtons_ = nullptr, *soundButtons_ = nullptr;
    QObject *listViewport_ = nullptr;
};
