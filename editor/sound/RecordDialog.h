// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog that makes a word's sound: the microphone chosen from the inputs, its level
// shown live, a count-in, the take trimmed and levelled, played back to hear it, and kept
// or recorded again; or the word said by the Finnish voice instead. All of it by keyboard:
// Space or Enter stops a take, Esc cancels it.
#pragma once

#include <QAudioDevice>
#include <QDialog>
#include <QList>
#include <functional>
#include <vector>

class LevelMeter;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class Recorder;
class WaveOutput;

class RecordDialog : public QDialog
{
    Q_OBJECT
public:
    // Keeps the sound's wave file and returns the name it was kept under. Throws Exception.
    using Keep = std::function<QString(const QByteArray &wav)>;

    enum class State { Idle, Counting, Recording, Review };

    // text is what is to be said (the word, or a cue's words).
    RecordDialog(const QString &text, Keep keep, QWidget *parent = nullptr);
    ~RecordDialog() override;

    // A word's sound kept as a new file in the lesson's wav/ folder, named from the word.
    static Keep keepInLesson(const QString &lessonDir, const QString &word);
    // A cue's sound written at path, replacing an old one.
    static Keep keepAt(const QString &path);

    // Records or speaks a word and keeps it as a new file in the lesson's wav/ folder; the
    // file's name for the table's sound column, or empty when the dialog was cancelled.
    static QString recordWord(QWidget *parent, const QString &lessonDir, const QString &word);
    // The same for a quiz cue, written at path (an old file there is replaced).
    static bool recordCue(QWidget *parent, const QString &text, const QString &path);

    // The inputs offered. The dialog follows the system's list, unless told to stop
    // (a test that gives its own).
    void setInputs(const QList<QAudioDevice> &inputs);
    void setFollowingInputs(bool follow) { following_ = follow; }
    // The count before a take: so many steps of stepMs each.
    void setCountIn(int steps, int stepMs);

    State state() const { return state_; }
    QString keptName() const { return keptName_; }
    // The sound made last, trimmed and levelled, as the wave file that is kept.
    QByteArray wave() const { return wave_; }
    Recorder *recorder() const { return recorder_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void followInputs();
    void chooseInput();
    void record();
    void count();
    void finish();
    void cancelTake();
    void speak();
    void play();
    void keep();
    void setTake(const std::vector<float> &samples, int rate);
    void setState(State state);
    void say(const QString &text);

    QString text_;
    Keep keep_;
    QList<QAudioDevice> inputs_;
    Recorder *recorder_ = nullptr;
    WaveOutput *output_ = nullptr;
    QComboBox *inputBox_ = nullptr;
    LevelMeter *meter_ = nullptr;
    QLabel *count_ = nullptr;
    QLabel *status_ = nullptr;
    QPushButton *record_ = nullptr;
    QPushButton *play_ = nullptr;
    QPushButton *speak_ = nullptr;
    QPushButton *keepButton_ = nullptr;
    QPushButton *cancel_ = nullptr;
    QTimer *counter_ = nullptr;
    bool following_ = true;
    bool listed_ = false;
    int countSteps_ = 3;
    int left_ = 0;
    State state_ = State::Idle;
    QByteArray wave_;
    QString keptName_;
};
