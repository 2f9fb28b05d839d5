// The general media player, on a thread of its own.
//
// Qt 6.4's GStreamer backend blocks the thread that drives it while its pipeline changes
// state (a new file, a file let go, the end of a file), and the pipeline in turn waits up
// to a second for the video surface's thread to take its first frame. With both on the
// window's thread, each such wait is a frozen window. Here the window's thread only posts
// commands, and hears back reports, each tagged with the number of the play it is about.
#pragma once

#include "platform/MediaProbe.h"

#include <QObject>
#include <QThread>
#include <QUrl>

class QVideoSink;

class MediaEngine : public QObject
{
    Q_OBJECT
public:
    MediaEngine();
    ~MediaEngine() override;

    // Shows video on sink from now on; returns once the player has taken it. The sink
    // must outlive the engine or be replaced first.
    void setVideoSink(QVideoSink *sink);
    // Lets go of any file, then plays url, which has the given streams, from its start as
    // play number `play`.
    void start(quint64 play, const QUrl &url, MediaStreams streams);
    // Lets go of the file being played, at once.
    void stop();

signals:
    // Sent from the engine's thread: receivers on the window's thread get them queued.
    // status is a QMediaPlayer::MediaStatus.
    void status(quint64 play, int status);
    void failed(quint64 play);

private:
    QThread thread_;
    QObject *worker_ = nullptr;
};
