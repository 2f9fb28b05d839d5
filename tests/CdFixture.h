// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// CD images for tests, made on the spot: a CUE sheet and its BIN file of raw 16-bit stereo
// 44.1 kHz sectors, each frame telling its own place on the disc, so that what reaches
// the output shows where on the disc it came from. The output that hears it is a clocked
// one that keeps what it plays: the machines the tests run on have no sound card.
#pragma once

#include "FixtureCheck.h"
#include "platform/CdAudio.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <QtEndian>
#include <QtTest>

namespace cdfixture {

constexpr int framesPerSector = 588;
constexpr int sectorsPerSecond = 75;

struct Track
{
    int sectors;
    bool audio = true;
};

// A frame's samples: the low and high halves of its frame number on the disc.
inline QByteArray frameBytes(qint64 frame)
{
    char bytes[4];
    qToLittleEndian(quint16(frame & 0xFFFF), bytes);
    qToLittleEndian(quint16(frame >> 16), bytes + 2);
    return QByteArray(bytes, 4);
}

inline qint64 frameAt(const QByteArray &pcm, qint64 index)
{
    const char *p = pcm.constData() + index * 4;
    return qint64(qFromLittleEndian<quint16>(p)) | qint64(qFromLittleEndian<quint16>(p + 2)) << 16;
}

inline QString msf(int sector)
{
    return QStringLiteral("%1:%2:%3")
        .arg(sector / sectorsPerSecond / 60, 2, 10, QLatin1Char('0'))
        .arg(sector / sectorsPerSecond % 60, 2, 10, QLatin1Char('0'))
        .arg(sector % sectorsPerSecond, 2, 10, QLatin1Char('0'));
}

inline QString cuePath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("disc.cue"));
}

// Writes disc.cue and disc.bin into the folder. A data track holds zero bytes.
inline void writeImage(const QString &folder, const QList<Track> &tracks)
{
    QByteArray bin;
    QByteArray cue = "FILE \"disc.bin\" BINARY\n";
    int sector = 0;
    for (int t = 0; t < tracks.size(); ++t) {
        cue += QStringLiteral("  TRACK %1 %2\n    INDEX 01 %3\n")
                   .arg(t + 1, 2, 10, QLatin1Char('0'))
                   .arg(tracks[t].audio ? QStringLiteral("AUDIO") : QStringLiteral("MODE1/2352"))
                   .arg(msf(sector))
                   .toLatin1();
        for (int s = 0; s < tracks[t].sectors; ++s, ++sector) {
            for (int f = 0; f < framesPerSector; ++f)
                bin += tracks[t].audio ? frameBytes(qint64(sector) * framesPerSector + f) : QByteArray(4, '\0');
        }
    }
    const auto put = [&](const QString &name, const QByteArray &bytes) {
        QFile file(QDir(folder).filePath(name));
        FIXTURE_VERIFY(file.open(QIODevice::WriteOnly));
        FIXTURE_COMPARE(file.write(bytes), bytes.size());
    };
    put(QStringLiteral("disc.bin"), bin);
    put(QStringLiteral("disc.cue"), cue);
}

// A stretch of frames heard one after the other: from a frame of the disc, so many.
struct Run
{
    qint64 first;
    qint64 frames;
};

// What was heard, cut where it jumps to another place on the disc.
inline QList<Run> runsOf(const QByteArray &heard)
{
    QList<Run> runs;
    for (qint64 i = 0; i < heard.size() / 4; ++i) {
        const qint64 frame = frameAt(heard, i);
        if (runs.isEmpty() || runs.last().first + runs.last().frames != frame)
            runs.append({frame, 0});
        ++runs.last().frames;
    }
    return runs;
}

// A clocked output that keeps every frame it plays.
class HeardOutput : public ClockedOutput
{
public:
    explicit HeardOutput(QByteArray &heard, double speed) : ClockedOutput(speed), heard_(heard) {}

protected:
    void played(const QByteArray &frames) override { heard_ += frames; }

private:
    QByteArray &heard_;
};

} // namespace cdfixture
