// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's rule messages and warnings; see LessonChecks.h.
#include "lesson/LessonChecks.h"

#include "platform/Error.h"
#include "platform/Image.h"
#include "platform/Logging.h"
#include "platform/MediaPlayer.h"
#include "platform/TextCase.h"
#include "platform/WaveSound.h"
#include "words/MediaNames.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <memory>

namespace lessonchecks {

namespace {

// Finds what is wrong in a lesson and puts it into words. checkRow() tests a single row, and
// checkLesson() tests what belongs to no row: the fixed files and the letters without a word. Both
// return Found values with a kind, a place and a detail, which describe() turns into a translated
// sentence when one is needed. The caller makes the counts with wordCounts() and hands them to
// checkRow(), so one count of the table can serve all its rows.
struct LessonChecks
{
    Q_DECLARE_TR_FUNCTIONS(LessonChecks)
};

bool pictureShows(const QString &path)
{
    try {
        // Held small: whether it decodes is the question, and a photo decodes faster so.
        Picture picture({}, [] { return QSize(64, 64); });
        picture.LoadFromFile(path);
        // A load that does not throw may still leave no graphic, which counts as not shown. Only
        // EInvalidGraphic is caught; another exception goes on to the caller.
        return picture.HasGraphic();
    } catch (const EInvalidGraphic &error) {
        qCInfo(lcEditor) << "picture the primer cannot show:" << error.what();
        return false;
    }
}

bool soundPlays(const QString &path)
{
    // The name decides the test: a ".wav" in any letter case has its header checked, and
    // everything else is tried by the media player.
    if (!path.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive))
        return MediaPlayer::opensAsSound(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Damaged is the only answer that fails a file; any other WaveCheck value passes as playable.
    return checkWaveHeader(file) != WaveCheck::Damaged;
}

} // namespace

QString describe(const wordrules::Broken &broken)
{
    switch (broken.rule) {
    case wordrules::Rule::EmptyLetter:
        return LessonChecks::tr("A word needs its letter");
    case wordrules::Rule::LowerCase:
        return LessonChecks::tr("Write the letter in capitals: %1").arg(broken.expected);
    case wordrules::Rule::TooLong:
        return LessonChecks::tr("At most %1 characters (now %2)").arg(broken.width).arg(broken.value.size());
    case wordrules::Rule::NotWindows1252:
        return LessonChecks::tr("The primer cannot show the character \"%1\"").arg(broken.character);
    case wordrules::Rule::NotANumber:
        return LessonChecks::tr("The level must be a number");
    }
    // The switch has no default, so a compiler can warn when a new Rule has no text here. This
    // return serves a value outside the enum.
    return {};
}

// The meaning of detail depends on the warning: a letter, a file name or the word. SameWord and
// TooWide carry the word, but their sentences do not show it.
QString describe(const Found &found)
{
    switch (found.warning) {
    case Warning::WrongLetter:
        return LessonChecks::tr("The word does not begin with its letter %1").arg(found.detail);
    case Warning::SameWord:
        return LessonChecks::tr("The same word is in the list more than once");
    case Warning::PictureMissing:
        return LessonChecks::tr("The picture %1 is missing").arg(found.detail);
    case Warning::PictureUnreadable:
        return LessonChecks::tr("The primer cannot show the picture %1").arg(found.detail);
    case Warning::SoundMissing:
        return LessonChecks::tr("The sound %1 is missing").arg(found.detail);
    case Warning::SoundUnplayable:
        return LessonChecks::tr("The primer cannot play the sound %1").arg(found.detail);
    case Warning::TooWide:
        return LessonChecks::tr("The word is too wide for the primer's word panel on a small screen");
    case Warning::LetterWithoutWord:
        return LessonChecks::tr("The letter %1 has no word: the primer shows an empty screen for it").arg(found.detail);
    case Warning::CueMissing:
        return LessonChecks::tr("The lesson's file %1 is missing").arg(found.detail);
    }
    return {};
}

// The key must be made just as checkRow() makes it, or repeats go unseen: " talo" and "Talo" both
// count under "TALO", giving 2. Empty words are counted too, and checkRow() passes over them.
QHash<QString, int> wordCounts(const Lesson &lesson)
{
    QHash<QString, int> counts;
    for (const wordtable::WordRow &row : lesson.rows())
        ++counts[row.sana.trimmed().toUpper()];
    return counts;
}

// Letters are counted as stored, with no trimming or change of case, so a row with "a" does not
// give the letter "A" a word.
QHash<QString, int> letterCounts(const Lesson &lesson)
{
    QHash<QString, int> counts;
    for (const wordtable::WordRow &row : lesson.rows())
        ++counts[row.kirjain];
    return counts;
}

// The counts must come from the lesson's present rows, or SameWord is wrong after an edit. Without
// a fit, or with one that has no width function, the width is not tested. One row can give several
// warnings.
QList<Found> checkRow(const Lesson &lesson, int r, const QHash<QString, int> &counts, const WordFit *fit)
{
    QList<Found> found;
    const wordtable::WordRow &row = lesson.row(r);
    const QString word = row.sana.trimmed().toUpper();
    // A missing letter or word gives no warning here. Case is ignored on both sides, so "talo"
    // agrees with "T" and with "t".
    if (!row.kirjain.isEmpty() && !word.isEmpty() && !word.startsWith(row.kirjain.toUpper()))
        found.append({Warning::WrongLetter, r, wordtable::Sana, row.kirjain});
    // The row itself is counted as one, so a repeat starts at 2, and each of the rows that share
    // the word gets the warning.
    if (!word.isEmpty() && counts.value(word) > 1)
        found.append({Warning::SameWord, r, wordtable::Sana, row.sana});
    // The word is measured in the capitals it will be shown in, if that setting is on. A width
    // equal to the room still fits.
    if (fit && fit->width && fit->width(lesson.capitals() ? upperCaseText(row.sana) : row.sana) > fit->room)
        found.append({Warning::TooWide, r, wordtable::Sana, row.sana});

    if (!row.kuva.isEmpty()) {
        const QString path = lesson.picturePath(r);
        const QString name = PictureFileName(row.kuva);
        // A missing file is reported as missing only, and the costlier attempts to open it are
        // made just for a file that exists. A video is accepted in place of a picture.
        if (!QFileInfo(path).isFile())
            found.append({Warning::PictureMissing, r, wordtable::Kuva, name});
        else if (!MediaPlayer::opensAsVideo(path) && !pictureShows(path))
            found.append({Warning::PictureUnreadable, r, wordtable::Kuva, name});
    }
    if (!row.aani.isEmpty()) {
        const QString path = lesson.soundPath(r);
        const QString name = SoundFileName(row.aani);
        if (!QFileInfo(path).isFile())
            found.append({Warning::SoundMissing, r, wordtable::Aani, name});
        else if (!soundPlays(path))
            found.append({Warning::SoundUnplayable, r, wordtable::Aani, name});
    }
    return found;
}

QList<Found> checkLesson(const Lesson &lesson)
{
    QList<Found> found;
    // Row -1 marks a finding that belongs to no row; the column is then only a filler.
    for (const char *file : {"Kysymys.wav", "Hyva.wav", "tyhjabmp.bmp"}) {
        const QString name = QString::fromLatin1(file);
        if (!QFileInfo(lesson.hostPath(name)).isFile())
            found.append({Warning::CueMissing, -1, wordtable::Sana, name});
    }
    const QHash<QString, int> letters = letterCounts(lesson);
    // letterSet() holds no letter twice, so a letter without a word is reported once.
    for (const QChar letter : lesson.letterSet())
        if (letters.value(QString(letter)) == 0)
            found.append({Warning::LetterWithoutWord, -1, wordtable::Kirjain, QString(letter)});
    return found;
}

} // namespace lessonchecks
