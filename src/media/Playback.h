// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Plays a media file on one of the window's media players.
#pragma once

#include <QString>

class MediaPlayer;

// -1 not attempted (no player, or it is playing), 1 nothing started (empty name, or the
// file would not open), 0 playback started. The name is completed by the sound rule.
qint16 PlayMediaFile(const QString &name, MediaPlayer *player, bool notify);
qint16 PlaySound(const QString &name, MediaPlayer *player);
