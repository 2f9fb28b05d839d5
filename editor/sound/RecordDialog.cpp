// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/RecordDialog.h"
#include "lesson/MediaStore.h"
#include "platform/Error.h"
#include "platform/Logging.h"
#include "platform/WaveSound.h"
#include "sound/LevelMeter.h"
#include "sound/Recorder.h"
#include "sound/SoundProcessing.h"
#include "sound/Speech.h"
#include "sound/WavFile.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMediaDevices>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// Runs the making of one sound as a small state machine around a microphone, a count-in timer and
// a player. record() goes from Idle or Review to Counting, count() goes on to Recording, and
// finish() trims the take and passes it to setTake(), which encodes it into wave_ and enters
// Review. speak() reaches setTake() with a synthesised voice instead. keep() hands wave_ to the
// caller's function and closes the dialog only if that succeeds. setState() brings the buttons in
// line with the state and the microphone, so it is also called when only the microphone has
// changed.
RecordDialog::RecordDialog(const QString &text, Keep keep, QWidget *parent)
    : QDialog(parent), text_(text), keep_(std::move(keep))
{
    setWindowTitle(tr("Sound for \"%1\"").arg(text));
    recorder_ = new Recorder(this);
    output_ = new WaveOutput(this);
    counter_ = new QTimer(this);
    counter_->setInterval(700);

    auto *word = new QLabel(text, this);
    QFont big = word->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    word->setFont(big);
    word->setAlignment(Qt::AlignCenter);

    inputBox_ = new QComboBox(this);
    inputBox_->setObjectName(QStringLiteral("inputs"));
    inputBox_->setAccessibleName(tr("Microphone"));
    auto *inputLabel = new QLabel(tr("&Microphone:"), this);
    inputLabel->setBuddy(inputBox_);

    meter_ = new LevelMeter(this);
    meter_->setObjectName(QStringLiteral("meter"));

    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("count"));
    count_->setAccessibleName(tr("Count-in"));
    QFont huge = count_->font();
    huge.setPointSizeF(huge.pointSizeF() * 4);
    huge.setBold(true);
    count_->setFont(huge);
    count_->setAlignment(Qt::AlignCenter);
    count_->setMinimumHeight(QFontMetrics(huge).height());

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setAccessibleName(tr("Status"));
    status_->setWordWrap(true);
    status_->setMinimumWidth(360);

    record_ = new QPushButton(this);
    record_->setObjectName(QStringLiteral("record"));
    play_ = new QPushButton(tr("&Play"), this);
    play_->setObjectName(QStringLiteral("play"));
    play_->setAccessibleName(tr("Play the recording"));
    speak_ = new QPushButton(tr("Say it with the &voice"), this);
    speak_->setObjectName(QStringLiteral("speak"));
    speak_->setAccessibleName(tr("Say the word with the Finnish voice instead"));

    auto *buttons = new QDialogButtonBox(this);
    keepButton_ = buttons->addButton(tr("&Keep"), QDialogButtonBox::AcceptRole);
    keepButton_->setObjectName(QStringLiteral("keep"));
    keepButton_->setAccessibleName(tr("Keep this sound"));
    cancel_ = buttons->addButton(QDialogButtonBox::Cancel);
    cancel_->setObjectName(QStringLiteral("cancel"));
    // With auto-default on, the default button would follow the focus. setState() chooses it
    // instead, so that Enter means one thing in each state.
    for (QPushButton *b : {record_, play_, speak_, keepButton_, cancel_})
        b->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(inputLabel, inputBox_);
    form->addRow(tr("Level:"), meter_);
    auto *actions = new QHBoxLayout;
    actions->addWidget(record_);
    actions->addWidget(play_);
    actions->addStretch();
    actions->addWidget(speak_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(word);
    layout->addLayout(form);
    layout->addWidget(count_);
    layout->addWidget(status_);
    layout->addLayout(actions);
    layout->addWidget(buttons);

    connect(inputBox_, &QComboBox::currentIndexChanged, this, &RecordDialog::chooseInput);
    connect(recorder_, &Recorder::level, meter_, &LevelMeter::setLevel);
    connect(recorder_, &Recorder::failed, this, [this](const QString &why) {
        if (state_ == State::Counting || state_ == State::Recording)
            cancelTake();
        // Said last, because cancelTake() writes its own message to the same label.
        say(why);
    });
    connect(counter_, &QTimer::timeout, this, &RecordDialog::count);
    connect(record_, &QPushButton::clicked, this, &RecordDialog::record);
    connect(play_, &QPushButton::clicked, this, &RecordDialog::play);
    connect(speak_, &QPushButton::clicked, this, &RecordDialog::speak);
    connect(keepButton_, &QPushButton::clicked, this, &RecordDialog::keep);
    connect(cancel_, &QPushButton::clicked, this, &RecordDialog::reject);

    // Qt 6.4's PulseAudio backend keeps its list of inputs up to date but sends no signal
    // when it changes: the list is looked at every second as well.
    auto *devices = new QMediaDevices(this);
    connect(devices, &QMediaDevices::audioInputsChanged, this, &RecordDialog::followInputs);
    auto *poll = new QTimer(this);
    poll->setInterval(1000);
    connect(poll, &QTimer::timeout, this, &RecordDialog::followInputs);
    poll->start();
    setState(State::Idle);
    // listed_ is still false here, so even an empty first list gets past the early return and
    // shows that there is no microphone.
    setInputs(QMediaDevices::audioInputs());
}

RecordDialog::~RecordDialog() = default;

RecordDialog::Keep RecordDialog::keepInLesson(const QString &lessonDir, const QString &word)
{
    const QString folder = QDir(lessonDir).filePath(QStringLiteral("wav"));
    // Both strings are captured by value, since the function is called after this one has
    // returned.
    return [folder, word](const QByteArray &wav) { return mediastore::store(folder, word, QStringLiteral("wav"), wav); };
}

RecordDialog::Keep RecordDialog::keepAt(const QString &path)
{
    return [path](const QByteArray &wav) {
        wavfile::write(path, wav);
        return QFileInfo(path).fileName();
    };
}

QString RecordDialog::recordWord(QWidget *parent, const QString &lessonDir, const QString &word)
{
    RecordDialog dialog(word, keepInLesson(lessonDir, word), parent);
    // keep() sets the name before it accepts, so an accepted dialog has the name its Keep function
    // returned.
    return dialog.exec() == QDialog::Accepted ? dialog.keptName() : QString();
}

bool RecordDialog::recordCue(QWidget *parent, const QString &text, const QString &path)
{
    RecordDialog dialog(text, keepAt(path), parent);
    return dialog.exec() == QDialog::Accepted;
}

void RecordDialog::setInputs(const QList<QAudioDevice> &inputs)
{
    // The same list again changes nothing, unless its input could not be opened before.
    if (listed_ && inputs == inputs_ && !inputs.isEmpty() == recorder_->listening())
        return;
    listed_ = true;
    // The recorder still remembers its device after it stops, so the id counts only while it is
    // listening. An empty id makes the comparison further down open the chosen input again, which
    // is how a failed one is retried.
    const QByteArray current = recorder_->listening() ? recorder_->device().id() : QByteArray();
    inputs_ = inputs;
    int chosen = -1;
    {
        // Clearing and filling the box changes its current index, and each change would call
        // chooseInput() and open a device halfway through the rebuild.
        const QSignalBlocker quiet(inputBox_);
        inputBox_->clear();
        for (int i = 0; i < inputs.size(); ++i) {
            inputBox_->addItem(inputs[i].description(), inputs[i].id());
            // The input in use wins over the system's default wherever it stands in the list: with
            // the default at 0 and the current one at 2, chosen ends as 2. The default counts only
            // while nothing is chosen, and the first input is taken when neither is found.
            if (inputs[i].id() == current || (chosen < 0 && inputs[i].isDefault()))
                chosen = i;
        }
        if (chosen < 0 && !inputs.isEmpty())
            chosen = 0;
        inputBox_->setCurrentIndex(chosen);
    }
    inputBox_->setEnabled(!inputs.isEmpty());
    if (inputs.isEmpty()) {
        if (state_ == State::Counting || state_ == State::Recording)
            cancelTake();
        // Stopping the recorder ends its level signals, so the meter has to be set to zero by hand
        // or it would stay at the last level.
        recorder_->stop();
        meter_->setLevel(0, 0);
        say(tr("No microphone found. Connect one, or have the voice say the word."));
        setState(state_);
        return;
    }
    // An input that is still listed and open is left running, so plugging in another microphone
    // does not break off a take.
    if (inputs[chosen].id() != current)
        chooseInput();
    setState(state_);
}

void RecordDialog::followInputs()
{
    if (following_)
        setInputs(QMediaDevices::audioInputs());
}

// A count of 0 steps starts the recording at once, within the call to record().
void RecordDialog::setCountIn(int steps, int stepMs)
{
    countSteps_ = steps;
    counter_->setInterval(stepMs);
}

// Opens the input selected in the box. It is called by the box when the user picks one, and
// directly by setInputs(), whose own change of index is silenced.
void RecordDialog::chooseInput()
{
    const int i = inputBox_->currentIndex();
    if (i < 0 || i >= inputs_.size())
        return;
    if (state_ == State::Counting || state_ == State::Recording) {
        // The box is disabled during a take, but setInputs() can still come here when the input in
        // use has left the list. The take ends with its device, and the reason then replaces the
        // message from cancelTake().
        cancelTake();
        say(tr("The microphone changed, so the recording was stopped."));
    }
    // The hint is given only in Idle, so that the message about a finished take stays in Review.
    // When listen() fails, the recorder's failed signal has already put the reason in the label.
    if (recorder_->listen(inputs_[i]) && state_ == State::Idle)
        say(tr("Press Record, wait for the count, and say the word."));
    setState(state_);
}

// One button with three meanings: it starts a take, calls off the count, or ends the recording.
// Space and Enter come here too during a take.
void RecordDialog::record()
{
    switch (state_) {
    case State::Idle:
    case State::Review:
        if (!recorder_->listening())
            return;
        // Otherwise a sound still playing could be picked up by the microphone.
        output_->stop();
        left_ = countSteps_;
        setState(State::Counting);
        // Called directly so that the first number shows at once and not after a whole interval.
        // The state must already be Counting, or count() returns without doing anything.
        count();
        break;
    case State::Counting:
        cancelTake();
        break;
    case State::Recording:
        finish();
        break;
    }
}

// Shows one number for each step and starts recording on the call that finds none left. With 3
// steps of 700 ms, 3 shows at 0 ms, 2 at 700, 1 at 1400, and the recording begins at 2100.
void RecordDialog::count()
{
    if (state_ != State::Counting)
        return;
    if (left_ > 0) {
        count_->setText(QString::number(left_));
        say(tr("Get ready…"));
        --left_;
        counter_->start();
        return;
    }
    // The timer repeats, so it has to be stopped once the count is over.
    counter_->stop();
    recorder_->begin();
    count_->setText(tr("Speak!"));
    say(tr("Recording. Press Space or Enter to stop, Esc to cancel."));
    setState(State::Recording);
}

// Ends the take but leaves the microphone open, so that the meter stays live and another take can
// start.
void RecordDialog::finish()
{
    const std::vector<float> samples = recorder_->end();
    count_->clear();
    const std::vector<float> kept = soundproc::prepare(samples, recorder_->rate());
    if (kept.empty()) {
        // A take with nothing in it also discards the sound made before it, so the dialog returns
        // to Idle with nothing to play or keep.
        wave_.clear();
        setState(State::Idle);
        say(tr("Nothing was heard. Check the microphone and its level, and record again."));
        return;
    }
    setTake(kept, recorder_->rate());
}

// Drops the running take but not an earlier finished one: wave_ is untouched, and if it holds a
// sound the dialog goes back to Review, where that sound can still be played and kept. Callers
// with a more exact reason say it after this call.
void RecordDialog::cancelTake()
{
    counter_->stop();
    recorder_->cancel();
    count_->clear();
    setState(wave_.isEmpty() ? State::Idle : State::Review);
    say(tr("Recording cancelled."));
}

// The shared end of a recorded and a spoken sound. The samples must be trimmed and levelled
// already, and rate must not be 0, as the length is the count divided by it: 22050 samples at
// 44100 are 0.5 seconds.
void RecordDialog::setTake(const std::vector<float> &samples, int rate)
{
    wave_ = wavfile::encode(samples, rate);
    setState(State::Review);
    say(tr("%1 seconds of sound. Play it to hear it, then keep it or record again.")
            .arg(QLocale().toString(double(samples.size()) / rate, 'f', 1)));
    // This comes after setState(), because a disabled button does not take the focus.
    play_->setFocus();
}

void RecordDialog::speak()
{
    if (state_ == State::Counting || state_ == State::Recording)
        cancelTake();
    try {
        const speech::Spoken spoken = speech::speak(text_);
        const std::vector<float> kept = soundproc::prepare(spoken.samples, spoken.rate);
        // Thrown so that an empty result is reported in the same way as a failure of the voice.
        // Either way wave_ is not replaced, and an earlier sound stays available.
        if (kept.empty())
            throw Exception(tr("The voice said nothing."));
        setTake(kept, spoken.rate);
        play();
    } catch (const Exception &error) {
        say(error.message());
    }
}

// Plays by decoding wave_, the same bytes that keep() hands over, so what is heard is what will be
// kept. Without a sound, or with one that does not decode, nothing happens.
void RecordDialog::play()
{
    WaveSound sound;
    if (wave_.isEmpty() || decodeWave(wave_, sound, text_) != WaveCheck::Decoded)
        return;
    output_->play(sound);
}

void RecordDialog::keep()
{
    if (state_ != State::Review || wave_.isEmpty())
        return;
    try {
        // If this throws, the dialog stays open in Review with the sound intact, so the user can
        // try again or cancel.
        keptName_ = keep_(wave_);
    } catch (const Exception &error) {
        qCWarning(lcEditor) << "the sound was not kept:" << error.message();
        say(error.message());
        return;
    }
    // accept() does not pass through reject(), so the player and the microphone are stopped here
    // as well.
    output_->stop();
    recorder_->stop();
    accept();
}

// Derives the look of all the controls from the state, the list of inputs and whether the recorder
// is listening. Call it after a change to any of these, even with the state as it was.
void RecordDialog::setState(State state)
{
    state_ = state;
    const bool taking = state == State::Counting || state == State::Recording;
    const bool microphone = recorder_->listening();
    record_->setText(taking ? tr("&Stop") : state == State::Review ? tr("&Record again") : tr("&Record"));
    record_->setAccessibleName(taking ? tr("Stop recording") : tr("Record the word"));
    // Enabled throughout a take even if the microphone is gone, so that the take can still be
    // stopped.
    record_->setEnabled(microphone || taking);
    const QString why = inputs_.isEmpty() ? tr("No microphone found")
                        : !microphone     ? tr("The microphone cannot be opened")
                                          : QString();
    record_->setToolTip(why);
    record_->setAccessibleDescription(why);
    if (!microphone && !taking && inputs_.isEmpty())
        record_->setText(tr("No microphone found"));
    // During a take Enter belongs to this button and in Review to Keep. In Idle neither is the
    // default.
    record_->setDefault(taking);
    play_->setEnabled(state == State::Review);
    keepButton_->setEnabled(state == State::Review);
    keepButton_->setDefault(state == State::Review);
    speak_->setEnabled(!taking);
    inputBox_->setEnabled(!inputs_.isEmpty() && !taking);
    if (taking)
        record_->setFocus();
    // A longer text on a button ("No microphone found", in Finnish too) widens the dialog
    // rather than being cut.
    if (layout()) {
        // The layout has to take in the new texts before its minimum size is asked for. The dialog
        // only grows: at 400 by 300 with a minimum of 460 by 280 it becomes 460 by 300.
        layout()->activate();
        resize(size().expandedTo(minimumSizeHint()));
    }
}

void RecordDialog::say(const QString &text)
{
    status_->setText(text);
}

// Catches the keys that the focused widget did not use. Without it, QDialog would handle Enter by
// clicking the default button. Esc goes on to QDialog, which calls reject().
void RecordDialog::keyPressEvent(QKeyEvent *event)
{
    const bool taking = state_ == State::Counting || state_ == State::Recording;
    if (taking && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        record();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Esc and the Cancel button both come here. During a take they only call off that take, and a
// second press closes the dialog.
void RecordDialog::reject()
{
    if (state_ == State::Counting || state_ == State::Recording) {
        cancelTake();
        return;
    }
    output_->stop();
    recorder_->stop();
    QDialog::reject();
}
