// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A lesson with one hostile file, pressed in the real window: the table of hostile files
// that the end-to-end test and the window benchmark share, the ordinary file of each kind
// that they measure it against, and the run of keys that presses it. The lesson has three
// words: K "kala" (the start-up word), V "vaara" (its picture or sound is the hostile
// file) and A "auto" (the word after).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace hostilelesson {

// Where the file goes: the V word's sound or picture; for Table, nothing is replaced and
// the word table is held locked by another program while V is pressed.
enum class Kind { Wave, Svg, Bmp, Wmf, Table };

struct LessonFile
{
    QString name;
    Kind kind = Kind::Svg;
    // The file's bytes, given the lesson folder (an SVG may name a file in it); unused for Table.
    std::function<QByteArray(const QString &folder)> content;
    // A FIFO in the lesson folder, bmp/putki, which the file names.
    bool fifo = false;
    // An honest sound that plays for minutes: while it plays a letter key is ignored.
    bool longSound = false;
};

// The hostile files, each a row of the test and a case of the benchmark.
QList<LessonFile> hostileFiles();
// An ordinary file of the kind in the hostile one's place: the floor that a hostile file is
// measured against. For a wave and a locked table it is one lesson, that of an SVG.
LessonFile ordinaryFile(Kind kind);
QString kindName(Kind kind);

// What a run of the keys on the lesson saw.
struct PressRun
{
    // What stopped the run: no window, a ping not answered in time, a word that never
    // showed; empty when every step was taken.
    QString failure;
    // The step whose key kept the window longest from answering pings, and the
    // milliseconds from the key until it answered again (-1: a ping went unanswered).
    int worstPingMs = 0;
    QString worstStep;
    // The texts of the error boxes that showed.
    QStringList boxes;
    // The word the window shows after the A key, and whether the V word's sound was still
    // playing then (which makes the window ignore that key).
    QString wordAfter;
    bool soundStillPlaying = false;
    // Resident memory at the end and at its peak, of the program's whole run.
    qint64 residentKb = 0, peakResidentKb = 0;
    // The program's standard error, for a failure's message.
    QString errors;
};

// Makes the lesson with the file, starts the program on it with a sound server of its own,
// waits for the start-up word, then presses V, V again and A, each followed by a ping.
// A ping not answered within answerLimitMs ends the run (the program is killed, a FIFO
// let go); every other wait has a deadline too. The program is the build's unless another
// is named.
PressRun pressFile(const LessonFile &file, int answerLimitMs, const QString &program = {});

} // namespace hostilelesson
