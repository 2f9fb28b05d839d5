// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The general media player, on a thread of its own.
//
// Qt 6.4's GStreamer backend blocks the thread that drives it while its pipeline changes
// state (a new file, a file let go, the end of a file), and the pipeline in turn waits up
// to a second for the video surface's thread to take its first frame. With both on the
// window's thread, each such wait is a frozen window. Here the window's thread only posts
// commands, and hears back reports, each tagged with the number of the play it is about.
//
// Taking the player down is the one exception: the video surface's renderer lives on the
// window's thread, and the pipeline's stop waits for that thread to answer, up to a time-out
// of its own (a close after a video took most of a second while the window's thread waited). So the player is ended with shutDown() while the window's thread still
// delivers events; every wait here has a deadline.
#pragma once

#include "platform/MediaProbe.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QThread>
#include <QUrl>
#include <memory>

class QVideoSink;

class MediaEngine : public QObject
{
    Q_OBJECT
public:
    MediaEngine();
    // Calls finish() unless it ran.
    ~MediaEngine() override;

    // Shows video on sink from now on; returns once the player has taken it, or false when
    // it had not within a deadline (the sink is then in use on the engine's thread, or soon
    // will be, and must not go). The sink must outlive the engine or be replaced first.
    bool setVideoSink(QVideoSink *sink);
    // Lets go of any file, then plays url, which has the given streams, from its start as
    // play number `play`.
    void start(quint64 play, const QUrl &url, MediaStreams streams);
    // Lets go of the file being played, at once.
    void stop();

    // Takes the player down and ends the thread, without waiting: the caller's thread goes
    // on delivering events until ended(). Commands after it do nothing.
    void shutDown();
    bool isShutDown() const { return shutDown_; }
    // Shuts down and waits for the thread to end, up to a deadline, without delivering the
    // caller's events; a thread still running then is left to end on its own, with the
    // engine's reports cut off. Whether the thread ended.
    bool finish();
    bool isEnded() const;

signals:
    // Sent from the engine's thread: receivers on the window's thread get them queued.
    // status is a QMediaPlayer::MediaStatus.
    void status(quint64 play, int status);
    void failed(quint64 play);
    // Sent on the window's thread once the thread has ended after shutDown().
    void ended();

public:
    // How the worker reaches the engine: cut off when the engine goes before the thread.
    struct Link;

private:
    std::unique_ptr<QThread> thread_;
    QObject *worker_ = nullptr;
    std::shared_ptr<Link> link_;
    bool shutDown_ = false;
    bool finished_ = false;
};
