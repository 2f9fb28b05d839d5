// The general media player on a thread of its own; see MediaEngine.h.
#include "platform/MediaEngine.h"
#include "platform/SoundServer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QTimer>
#include <QVideoSink>
#include <utility>

namespace {

// How long a file may take to load before the player is let go of anyway: a pipeline that
// has not loaded by then is stuck, not still adding its streams.
constexpr int loadLimitMs = 2000;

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
    explicit Worker(MediaEngine *engine) : engine_(engine)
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
            emit engine_->status(play_, int(status));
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
            emit engine_->failed(play_);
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

    MediaEngine *engine_;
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

MediaEngine::MediaEngine()
{
    // The player's audio output asks for the sound devices on the engine's thread.
    soundserver::await();
    thread_.setObjectName(QStringLiteral("media"));
    thread_.start();
    worker_ = new Worker(this);
    worker_->moveToThread(&thread_);
    QMetaObject::invokeMethod(worker_, [w = workerOf(worker_)] { w->make(); }, Qt::QueuedConnection);
}

MediaEngine::~MediaEngine()
{
    // The player is taken down on its own thread, once any load has ended; the window's
    // thread waits for it.
    QMetaObject::invokeMethod(worker_, [w = workerOf(worker_)] { w->command(Worker::Command::Quit); },
                              Qt::QueuedConnection);
    thread_.wait();
}

void MediaEngine::setVideoSink(QVideoSink *sink)
{
    // Blocking, so that the surface is never in use on both threads at once; the engine's
    // thread does not wait on the window's while it is idle, and it is idle here whenever
    // a video is not being started.
    QMetaObject::invokeMethod(
        worker_, [w = workerOf(worker_), sink] { w->player_->setVideoSink(sink); }, Qt::BlockingQueuedConnection);
}

void MediaEngine::start(quint64 play, const QUrl &url, MediaStreams streams)
{
    QMetaObject::invokeMethod(
        worker_,
        [w = workerOf(worker_), play, url, streams] { w->command(Worker::Command::Start, play, url, streams); },
        Qt::QueuedConnection);
}

void MediaEngine::stop()
{
    QMetaObject::invokeMethod(worker_, [w = workerOf(worker_)] { w->command(Worker::Command::Stop); },
                              Qt::QueuedConnection);
}
