// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The sample lesson's generator: from a CSV word list it makes a lesson folder with the
// word table, each word's picture as a scalable Twemoji SVG (or a short video of that
// drawing), each word spoken by espeak-ng's Finnish voice, the two quiz cues, the empty
// picture, the settings file and the artwork's credits. Without the Twemoji set (no
// network at the first build) the pictures and videos are drawn from the colour emoji
// font instead. The same list gives the same files, byte for byte.
#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>

namespace lessonmaker {

inline constexpr int pictureSide = 256;
// A video fills the picture panel's square on a 1920 x 1080 screen sharply.
inline constexpr int videoSide = 832;
inline constexpr int videoFrameCount = 36;
inline constexpr int videoFramesPerSecond = 12;
// A picture drawn from the font, when the Twemoji set is missing, is held at this size.
inline constexpr int fallbackSide = 512;

// Throws, saying what to install, when espeak-ng, its Finnish voice, ffmpeg or the colour
// emoji font is missing, or when the font draws no colour.
void checkTools();

// The emoji on the plain background, in a square of pictureSide, as 24-bit RGB. Throws
// when the font lacks a character of the emoji or draws nothing for it.
QImage drawPicture(const QString &emoji, QPointF offset = {}, int glyphPixels = pictureSide * 3 / 4);
// The frames of the emoji's video, videoSide square: the drawing sways gently and bobs.
// Drawn from the SVG file when one is given, else from the colour emoji font.
QList<QImage> videoFrames(const QString &emoji, const QString &svgFile = QString());
// A stand-in for the emoji's Twemoji drawing: the font's picture of it held in an SVG file.
QByteArray fallbackSvg(const QString &emoji);

// The artwork: Twemoji's SVG files as an npm package, pinned so every lesson is the same.
inline const QString artworkPackage = QStringLiteral("@twemoji/svg");
inline const QString artworkVersion = QStringLiteral("15.0.0");

// The file of the emoji in Twemoji's set: its code points in lower-case hexadecimal joined
// by "-", without the emoji presentation selector unless the emoji is a joined sequence.
QString artworkFileName(const QString &emoji);

// How long npm may take to fetch the artwork before it is given up.
inline constexpr int fetchSeconds = 120;

// The folder of the artwork's SVG files under cacheDir, fetched with npm pack and checked
// against its pinned digest when it is not there yet; npm takes it from its own cache
// when it has it. Throws with npm's own reason when it cannot be had.
QString fetchArtwork(const QString &cacheDir);

// The sample's settings file: browse mode with the primer's defaults, and a quiz that
// asks by the picture and the spoken word alone (the word would give the answer away)
// and shows everything once the child has answered; the word list hidden in the quiz.
inline const QString settingsFileName = QStringLiteral("TAVUK.INI");
// Writes it into dir unless the folder has a settings file already (in any letter case),
// which is the user's from then on. Returns whether it wrote one.
bool writeSettings(const QString &dir);

struct Summary
{
    int words = 0;
    int pictures = 0;
    int videos = 0;
    int sounds = 0;
    bool settings = false; // the settings file was written
};

// Builds or rebuilds the lesson in dir, its pictures copied from the folder artworkDir
// (an empty artworkDir draws them from the font); files of an earlier run are replaced,
// other files and a settings file already there are left alone. Runs up to jobs speech
// and video encoders at a time.
Summary makeLesson(const QString &csvPath, const QString &dir, const QString &artworkDir, int jobs);

} // namespace lessonmaker
