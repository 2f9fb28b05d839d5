// Whether the general media player can play a file: GStreamer's discoverer reads it as far
// as it must to find its streams and their decoders, within a bounded time and on this
// thread alone, so no event of the window runs meanwhile.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

typedef struct _GstDiscoverer GstDiscoverer;

class MediaProbe
{
public:
    MediaProbe() = default;
    ~MediaProbe();
    MediaProbe(const MediaProbe &) = delete;
    MediaProbe &operator=(const MediaProbe &) = delete;

    // True when the file decodes to at least one stream. Answers are kept for files that
    // have not changed since, so a word played again costs nothing.
    bool playable(const QString &absolutePath);

private:
    bool discover(const QString &absolutePath);

    struct Answer
    {
        qint64 size;
        QDateTime modified;
        bool playable;
    };
    GstDiscoverer *discoverer_ = nullptr;
    QHash<QString, Answer> answers_;
};
