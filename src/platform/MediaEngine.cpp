// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The general media player on a thread of its own; see MediaEngine.h.
#include "platform/MediaEngine.h"
#include "platform/Logging.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QMutex>
#include <QSemaphore>
#include <QTimer>
#include <QVideoSink>
#include <utility>

struct MediaEngine::Link
{
    QMutex mutex;
    MediaEngine *engine = nullptr;
};

namespace {

// How long a file may take to load before the player is let go of anyway: a pipeline that
// has not loaded by then is stuck, not still adding its streams.
constexpr int loadLimitMs = 2000;
// How long the window's thread waits for the engine's to take a video surface: it is idle
// then, unless a video is being started.
constexpr int sinkLimitMs = 2000;
// How long finish() waits for the thread: a load to end (loadLimitMs at most), then the
// player to go, which without the window's events waits out the surface's time-outs.
constexpr int endLimitMs = 4000;

// Lives on the engine's thread, with the player it makes there: the backend watches the
// pipeline's messages from the main loop of the thread that made it.
//
// Qt 6.4's backend links each stream's output from the streaming thread as the file loads;
// taking the pipeline down at that moment deadlocks the two threads for good. So while a
// file loads, a new command only pauses it, and waits until the load has ended: the file
// has reached its first picture or sound, and every stream it has is linked (the first
// can come before the second).
class Worker : public QObject
{
public:
    explicit Worker(std::shared_ptr<MediaEngine::Link> link) : link_(std::move(link))
    {
        loadLimit_.setSingleShot(true);
        loadLimit_.setInterval(loadLimitMs);
        connect(&loadLimit_, &QTimer::timeout, this, [this] { loaded(); });
    }

    void make()
    {
        player_ = new QMediaPlayer(this);
        // With no audio output, a file with a sound stream fails at once with "Internal
        // data stream error", even where there is no sound card.
        player_->setAudioOutput(new QAudioOutput(player_));
        connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            report([this, status](MediaEngine *engine) { emit engine->status(play_, int(status)); });
            switch (status) {
            case QMediaPlayer::LoadedMedia:
            case QMediaPlayer::BufferingMedia:
            case QMediaPlayer::BufferedMedia:
            case QMediaPlayer::EndOfMedia:
                reached_ = true;
                checkLoaded();
                break;
            case QMediaPlayer::InvalidMedia:
                loaded();
                break;
            default:
                break;
            }
        });
        connect(player_, &QMediaPlayer::hasAudioChanged, this, [this] { checkLoaded(); });
        connect(player_, &QMediaPlayer::hasVideoChanged, this, [this] { checkLoaded(); });
        connect(player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
            if (error == QMediaPlayer::NoError)
                return;
            report([this](MediaEngine *engine) { emit engine->failed(play_); });
            loaded();
        });
    }

    enum class Command { None, Start, Stop, Quit };

    void command(Command what, quint64 play = 0, const QUrl &url = {}, MediaStreams streams = {})
    {
        if (loading_) {
            // Silent at once; the rest waits for the load to end. A later command replaces
            // an earlier one that has not run: each begins by letting go of the file.
            player_->pause();
            pending_ = what;
            pendingPlay_ = play;
            pendingUrl_ = url;
            pendingStreams_ = streams;
            return;
        }
        run(what, play, url, streams);
    }

    QMediaPlayer *player_ = nullptr;

private:
    void run(Command what, quint64 play, const QUrl &url, MediaStreams streams)
    {
        if (what == Command::Quit) {
            // Nothing the player says as it goes is news to anyone.
            player_->disconnect(this);
            delete std::exchange(player_, nullptr);
            // Deleted as the thread ends, on the thread that owns its timer.
            deleteLater();
            thread()->quit();
            return;
        }
        if (!player_->source().isEmpty())
            player_->setSource(QUrl());
        if (what != Command::Start)
            return;
        play_ = play;
        loading_ = true;
        reached_ = false;
        streams_ = streams;
        loadLimit_.start();
        player_->setSource(url);
        player_->play();
    }

    void checkLoaded()
    {
        if (reached_ && (!streams_.audio || player_->hasAudio()) && (!streams_.video || player_->hasVideo()))
            loaded();
    }

    void loaded()
    {
        if (!std::exchange(loading_, false))
            return;
        loadLimit_.stop();
        if (const Command next = std::exchange(pending_, Command::None); next != Command::None)
            run(next, pendingPlay_, pendingUrl_, pendingStreams_);
    }

    template <class F> void report(F &&emitter)
    {
        const QMutexLocker lock(&link_->mutex);
        if (link_->engine)
            emitter(link_->engine);
    }

    std::shared_ptr<MediaEngine::Link> link_;
    quint64 play_ = 0;
    bool loading_ = false;
    bool reached_ = false;
    MediaStreams streams_;
    QTimer loadLimit_{this}; // a child, so that it moves to the engine's thread with us
    Command pending_ = Command::None;
    quint64 pendingPlay_ = 0;
    QUrl pendingUrl_;
    MediaStreams pendingStreams_;
};

Worker *workerOf(QObject *worker)
{
    return static_cast<Worker *>(worker);
}

} // namespace

MediaEngine::MediaEngine() : thread_(std::make_unique<QThread>()), link_(std::make_shared<Link>())
{
    link_->engine = this;
    thread_->setObjectName(QStringLiteral("media"));
    connect(thread_.get(), &QThread::finished, this, [this] {
        if (shutDown_)
            emit ended();
    });
    thread_->start();
    worker_ = new Worker(link_);
    worker_->moveToThread(thread_.get());
    QMetaObject::invokeMethod(worker_, [w = workerOf(worker_)] { w->make(); }, Qt::QueuedConnection);
}

MediaEngine::~MediaEngine()
{
    finish();
}

bool MediaEngine::finish()
{
    shutDown();
    if (std::exchange(finished_, true))
        return isEnded();
    if (thread_->wait(QDeadlineTimer(endLimitMs)))
        return true;
    // Only a stuck pipeline keeps it: the thread is left to end on its own, as the
    // process does, and hears nothing more from us.
    qCWarning(lcMedia) << "The media thread did not end within" << endLimitMs << "ms; it is left running";
    {
        const QMutexLocker lock(&link_->mutex);
        link_->engine = nullptr;
    }
    disconnect(thread_.get(), nullptr, this, nullptr);
    [[maybe_unused]] QThread *left = thread_.release();
    return false;
}

bool MediaEngine::isEnded() const
{
    return thread_ && thread_->isFinished();
}

void MediaEngine::shutDown()
{
    if (std::exchange(shutDown_, true))
        return;
    // The worker deletes itself as the thread ends.
    QMetaObject::invokeMethod(worker_, [w = workerOf(worker_)] { w->command(Worker::Command::Quit); },
                              Qt::QueuedConnection);
    worker_ = nullptr;
}

bool MediaEngine::setVideoSink(QVideoSink *sink)
{
    if (shutDown_)
        return false;
    // Waited for, so that the surface is never in use on both threads at once.
    const auto taken = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(
        worker_,
        [w = workerOf(worker_), sink, taken] {
            w->player_->setVideoSink(sink);
            taken->release();
        },
        Qt::QueuedConnection);
    if (taken->tryAcquire(1, sinkLimitMs))
        return true;
    qCWarning(lcMedia) << "The media thread did not take the video surface within" << sinkLimitMs << "ms";
    return false;
}

void MediaEngine::start(quint64 play, const QUrl &url, MediaStreams streams)
{
    if (shutDown_)
        return;
    QMetaObject::invokeMethod(
        worker_,
        [w = workerOf(worker_), play, url, streams] { w->command(Worker::Command::Start, play, url, streams); },
        Qt::QueuedConnection);
}

void MediaEngine::stop()
{
    if (shutDown_)
        return;
    QMetaObject::invokeMethod(worker_, [w = workerOf(worker_)] { w->command(Worker::Command::Stop); },
                              Qt::QueuedConnection);
}
