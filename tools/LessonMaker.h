// The sample lesson's generator: from a CSV word list it makes a lesson folder with the
// word table, each word's picture as a scalable Twemoji SVG (or a short video drawn from
// the colour emoji font), each word spoken by espeak-ng's Finnish voice, the two quiz
// cues, the empty picture and the artwork's credits. The same list gives the same files,
// byte for byte.
#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>

namespace lessonmaker {

inline constexpr int pictureSide = 256;
inline constexpr int videoFrameCount = 36;
inline constexpr int videoFramesPerSecond = 12;

// Throws, saying what to install, when espeak-ng, its Finnish voice, ffmpeg or the colour
// emoji font is missing, or when the font draws no colour.
void checkTools();

// The emoji on the plain background, in a square of pictureSide, as 24-bit RGB. Throws
// when the font lacks a character of the emoji or draws nothing for it.
QImage drawPicture(const QString &emoji, QPointF offset = {}, int glyphPixels = pictureSide * 3 / 4);
// The frames of the emoji's video: it sweeps from side to side and bounces.
QList<QImage> videoFrames(const QString &emoji);

// The artwork: Twemoji's SVG files as an npm package, pinned so every lesson is the same.
inline const QString artworkPackage = QStringLiteral("@twemoji/svg");
inline const QString artworkVersion = QStringLiteral("15.0.0");

// The file of the emoji in Twemoji's set: its code points in lower-case hexadecimal joined
// by "-", without the emoji presentation selector unless the emoji is a joined sequence.
QString artworkFileName(const QString &emoji);

// The folder of the artwork's SVG files under cacheDir, fetched with npm pack and checked
// against its pinned digest when it is not there yet.
QString fetchArtwork(const QString &cacheDir);

struct Summary
{
    int words = 0;
    int pictures = 0;
    int videos = 0;
    int sounds = 0;
};

// Builds or rebuilds the lesson in dir, its pictures copied from the folder artworkDir;
// files of an earlier run are replaced, other files are left alone. Runs up to jobs speech
// and video encoders at a time.
Summary makeLesson(const QString &csvPath, const QString &dir, const QString &artworkDir, int jobs);

} // namespace lessonmaker
