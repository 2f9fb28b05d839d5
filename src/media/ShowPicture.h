// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Shows a word's picture in the picture panel: a video on the video player when the name
// opens as one, else the bitmap fitted to the panel, else the empty picture. The last
// name and control asked for are remembered, so a repeated request costs nothing.
#pragma once

#include <QString>

class Image;
class MediaPlayer;

// 0 shown (or nothing to do), 1 not shown.
qint16 ShowPicture(const QString &name, Image *image, MediaPlayer *player);
qint16 LoadPicture(const QString &name, Image *image);
qint16 ShowEmptyPicture(Image *image);
// Forgets the last request, as at start; for tests that build several windows.
void resetPictureCache();
