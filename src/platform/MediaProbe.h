// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the general media player can play a file: GStreamer's discoverer reads it as far
// as it must to find its streams and their decoders, within a bounded time and on this
// thread alone, so no event of the window runs meanwhile.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

typedef struct _GstDiscoverer GstDiscoverer;

// The decodable streams of a file, as far as the player is concerned.
struct MediaStreams
{
    bool audio = false;
    bool video = false;
    bool any() const { return audio || video; }
};

class MediaProbe
{
public:
    MediaProbe() = default;
    ~MediaProbe();
    MediaProbe(const MediaProbe &) = delete;
    MediaProbe &operator=(const MediaProbe &) = delete;

    // The file's sound and picture streams; none when it cannot be decoded. Answers are
    // kept for files that have not changed since, so a word played again costs nothing.
    MediaStreams streams(const QString &absolutePath);

private:
    MediaStreams discover(const QString &absolutePath);

    struct Answer
    {
        qint64 size;
        QDateTime modified;
        MediaStreams streams;
    };
    GstDiscoverer *discoverer_ = nullptr;
    QHash<QString, Answer> answers_;
};
