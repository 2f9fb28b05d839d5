// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Sound playback; see Playback.h.
#include "media/Playback.h"
#include "words/MediaNames.h"
#include "platform/Error.h"
#include "platform/MediaPlayer.h"

qint16 PlayMediaFile(const QString &name, MediaPlayer *player, bool notify)
{
    if (!player || player->Mode() == MediaPlayer::MPModes::mpPlaying)
        return -1;
    if (name.isEmpty())
        return 1;
    player->setNotify(false);
    player->setFileName(SoundFileName(name));
    try {
        player->Open();
    } catch (const EMCIDeviceError &) {
        // A file that will not open is an ordinary outcome: a missing sound, or a
        // picture name tried as a video.
        return 1;
    }
    player->setNotify(notify);
    player->Play();
    return 0;
}

qint16 PlaySound(const QString &name, MediaPlayer *player)
{
    return PlayMediaFile(name, player, false);
}
