// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Quiz mode: draws a letter from the letter set, asks for it with a spoken cue, judges
// the child's keys and praises a right answer. What follows a cue waits for its end.
#include "app/TFormTavukki.h"
#include "lesson/Letters.h"
#include "media/Playback.h"
#include "platform/Application.h"
#include "platform/Dataset.h"
#include "platform/MediaPlayer.h"

#include <QCheckBox>

namespace {
constexpr char escapeKey = 27;
constexpr qint16 showFirstAction = 1;
constexpr qint16 showAfterAction = 2;
} // namespace

qint16 TFormTavukki::HandleKeyQuiz(char key)
{
    if (MediaPlayerWav->Mode() == MediaPlayer::MPModes::mpPlaying)
        return -1;
    Selecting = true;
    ++Tries;
    if (key == escapeKey)
        Tries = 100;
    if (!Answered && charText(FinnishUpCase(key)) == QueryTavukkiKirjain->AsString()) {
        Answered = true;
        if (CheckBoxHyva->isChecked())
            PlayCue(QStringLiteral("Hyva"), showAfterAction);
        return 0;
    }
    if (Answered || Tries > 2) {
        SelectLetter(' ');
        Tries = 0;
    }
    if (CheckBoxKysymys->isChecked())
        PlayCue(QStringLiteral("Kysymys"), showFirstAction);
    Answered = false;
    return 0;
}

static void runCueAction(TFormTavukki &form, qint16 action)
{
    if (action == showFirstAction)
        form.ShowFirst();
    else if (action == showAfterAction)
        form.ShowAfter();
}

void TFormTavukki::PlayCue(const QString &name, qint16 action)
{
    MediaPlayerWav->setOnNotify([this] { Application::guard([this] { MediaPlayerWavNotify(MediaPlayerWav); }); });
    CueAction = action;
    if (PlayMediaFile(QStringLiteral(".\\") + name + QStringLiteral(".wav"), MediaPlayerWav, true) != 0) {
        // A cue that cannot be played must not swallow what follows it.
        MediaPlayerWav->setOnNotify(nullptr);
        runCueAction(*this, CueAction);
    }
}

void TFormTavukki::MediaPlayerWavNotify(QObject *)
{
    const auto how = MediaPlayerWav->NotifyValue();
    // A cue cut off by another presentation triggers nothing; one that failed on the
    // device goes on as if it had been heard.
    if (how != MediaPlayer::MPNotifyValues::nvSuccessful && how != MediaPlayer::MPNotifyValues::nvFailure)
        return;
    MediaPlayerWav->setNotify(false);
    MediaPlayerWav->setOnNotify(nullptr);
    runCueAction(*this, CueAction);
}
