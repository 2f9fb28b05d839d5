// The media player control on Qt Multimedia's GStreamer backend; see MediaPlayer.h.
//
// Wave files are decoded here and played on a kept-open output (WaveSound.h); other files
// go to the general player, one QMediaPlayer and one QVideoWidget kept for the control's
// life. Two things of Qt 6.4's GStreamer backend shape the general path:
// - Taking a playing pipeline down (stop(), a new source, deleting the player) blocks the
//   calling thread some 300 ms while the video sink waits for this very thread; once the
//   pipeline is paused and the thread has been back in its event loop, it takes a few ms.
//   So Close pauses and hides at once, a new file is started from the event loop, and a
//   closed file is let go of a moment later.
// - A reused player still delivers the status of a file it has left; such reports are
//   told apart by the play they belong to.
// Without a sound card the backend's autoaudiosink falls back to a fakesink with sync on,
// so a sound still takes its own duration; Qt logs "Failed to connect: Connection refused"
// for each failed try. A QAudioOutput must be set even then: with none, a file with a sound
// stream fails at once with "Internal data stream error".
#include "platform/MediaPlayer.h"

#include "platform/Error.h"
#include "platform/Paths.h"

#include <QAudioOutput>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <algorithm>
#include <array>
#include <utility>

void selectMediaBackend()
{
    // Debian's Qt ships the FFmpeg backend too; the program is built and tested on GStreamer.
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
    // The window draws nothing with OpenGL, and the video surface then converts frames on
    // the processor: for the primer's short, small videos that is as quick, and it keeps
    // the OpenGL driver (some 80 MB with Mesa's software renderer) out of the process.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
}

namespace {

enum class Device { None, Sound, Video };

struct DeviceForExtension
{
    const char *extension;
    Device device;
};

// The only place that says which files the player opens, and how.
constexpr std::array deviceTable{
    DeviceForExtension{"wav", Device::Sound},
    DeviceForExtension{"ogg", Device::Sound},
    DeviceForExtension{"oga", Device::Sound},
    DeviceForExtension{"flac", Device::Sound},
    DeviceForExtension{"mp3", Device::Sound},
    DeviceForExtension{"avi", Device::Video},
    DeviceForExtension{"mp4", Device::Video},
    DeviceForExtension{"webm", Device::Video},
    DeviceForExtension{"ogv", Device::Video},
    DeviceForExtension{"mpg", Device::Video},
    DeviceForExtension{"mkv", Device::Video},
};

Device deviceFor(const QString &dataPath)
{
    const qsizetype separator = std::max(dataPath.lastIndexOf(u'\\'), dataPath.lastIndexOf(u'/'));
    const QString name = dataPath.mid(separator + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return Device::None;
    const QString extension = name.mid(dot + 1);
    for (const auto &entry : deviceTable) {
        if (extension.compare(QLatin1String(entry.extension), Qt::CaseInsensitive) == 0)
            return entry.device;
    }
    return Device::None;
}

// How long a closed video stays paused before its pipeline is taken down: long enough for
// the pause to have settled, so that the teardown no longer blocks.
constexpr int letGoMs = 150;
// After this, a wave file is left to the general player rather than read whole.
constexpr qint64 largestWave = 64 * 1024 * 1024;
// When prepareVideo makes the player: after the window has shown its first word.
constexpr int prepareDelayMs = 500;

bool isWave(const QString &dataPath)
{
    return dataPath.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive);
}

} // namespace

MediaPlayer::MediaPlayer(QWidget *parent) : QWidget(parent)
{
    letGo_.setSingleShot(true);
    letGo_.setInterval(letGoMs);
    connect(&letGo_, &QTimer::timeout, this, [this] {
        if (backend_ && route_ != Route::General) {
            sourceReady_ = false;
            backend_->setSource(QUrl());
        }
    });
}

MediaPlayer::~MediaPlayer()
{
    // The player goes before the surface it draws on; the surface lives in the display
    // panel, which may outlive us.
    delete std::exchange(backend_, nullptr);
    if (videoPanel_)
        videoPanel_->removeEventFilter(this);
    delete video_.data();
}

MediaPlayer::MPModes MediaPlayer::Mode() const
{
    if (route_ == Route::None)
        return MPModes::mpNotReady;
    return playing_ ? MPModes::mpPlaying : MPModes::mpStopped;
}

void MediaPlayer::prepareVideo()
{
    QTimer::singleShot(prepareDelayMs, this, [this] {
        makeBackend();
        if (display_)
            makeVideo(display_);
    });
}

void MediaPlayer::Open()
{
    openFile();
    emit opened();
}

void MediaPlayer::openFile()
{
    if (playing_)
        endPlay(notify_ ? MPNotifyValues::nvSuperseded : MPNotifyValues::nvAborted);
    closeRoute();

    const Device device = deviceFor(fileName_);
    if (device == Device::None)
        throw EMCIDeviceError(QStringLiteral("No media device plays the file \"%1\"").arg(fileName_));
    const QFileInfo file(paths::resolve(fileName_));
    if (!file.isFile())
        throw EMCIDeviceError(QStringLiteral("The media file \"%1\" was not found").arg(fileName_));
    const QString path = file.absoluteFilePath();

    if (isWave(fileName_) && file.size() <= largestWave) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            throw EMCIDeviceError(QStringLiteral("The media file \"%1\" cannot be read").arg(fileName_));
        switch (decodeWave(in.readAll(), sound_)) {
        case WaveCheck::Decoded:
            route_ = Route::Wave;
            return;
        case WaveCheck::Damaged:
            sound_ = {};
            throw EMCIDeviceError(QStringLiteral("The wave file \"%1\" is damaged").arg(fileName_));
        case WaveCheck::OtherEncoding:
            sound_ = {};
            break;
        }
    }
    if (!file.isReadable())
        throw EMCIDeviceError(QStringLiteral("The media file \"%1\" cannot be read").arg(fileName_));
    if (!probe_.playable(path))
        throw EMCIDeviceError(QStringLiteral("The media file \"%1\" cannot be decoded").arg(fileName_));

    route_ = Route::General;
    source_ = QUrl::fromLocalFile(path);
    makeBackend();
    showsVideo_ = device == Device::Video && display_;
    if (showsVideo_) {
        makeVideo(display_);
        // Black until the new file's first frame, never the last one of another file.
        video_->videoSink()->setVideoFrame(QVideoFrame());
        video_->setGeometry(videoPanel_->rect());
        video_->raise();
        video_->show();
    }
}

void MediaPlayer::Play()
{
    if (route_ == Route::None)
        return;
    if (playing_)
        endPlay(notify_ ? MPNotifyValues::nvSuperseded : MPNotifyValues::nvAborted);
    playing_ = true;
    reported_ = notify_;
    if (route_ == Route::Wave) {
        if (!waveOutput_) {
            waveOutput_ = std::make_unique<WaveOutput>();
            connect(waveOutput_.get(), &WaveOutput::finished, this, [this] {
                if (playing_ && route_ == Route::Wave)
                    endPlay(MPNotifyValues::nvSuccessful);
            });
        }
        waveOutput_->play(sound_);
        return;
    }
    const quint64 play = ++play_;
    started_ = false;
    // A player that has let go of its last file starts at once. One that still holds a
    // file starts from the event loop, where a pipeline paused a moment ago changes its
    // file without blocking.
    if (backend_->source().isEmpty())
        startBackend(play);
    else
        QMetaObject::invokeMethod(this, [this, play] { startBackend(play); }, Qt::QueuedConnection);
}

void MediaPlayer::Close()
{
    if (route_ == Route::None)
        return;
    // Close sends no report of its own; it only ends a reported play that still runs.
    if (playing_)
        endPlay(MPNotifyValues::nvAborted);
    closeRoute();
}

bool MediaPlayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == videoPanel_ && event->type() == QEvent::Resize && video_)
        video_->setGeometry(videoPanel_->rect());
    return QWidget::eventFilter(watched, event);
}

void MediaPlayer::closeRoute()
{
    playing_ = false;
    reported_ = false;
    if (route_ == Route::Wave && waveOutput_)
        waveOutput_->stop();
    if (route_ == Route::General) {
        ++play_;
        if (backend_ && started_)
            backend_->pause();
        started_ = false;
        loaded_ = false;
        if (video_ && showsVideo_) {
            video_->hide();
            video_->videoSink()->setVideoFrame(QVideoFrame());
        }
        letGo_.start();
    }
    route_ = Route::None;
    showsVideo_ = false;
}

void MediaPlayer::makeBackend()
{
    if (backend_)
        return;
    backend_ = new QMediaPlayer(this);
    backend_->setAudioOutput(new QAudioOutput(backend_));
    connect(backend_, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) { backendStatus(status); });
    connect(backend_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
        if (error != QMediaPlayer::NoError)
            backendFailed();
    });
}

void MediaPlayer::makeVideo(QWidget *panel)
{
    if (video_ && videoPanel_ == panel)
        return;
    if (videoPanel_)
        videoPanel_->removeEventFilter(this);
    delete video_.data();
    videoPanel_ = panel;
    video_ = new QVideoWidget(panel);
    video_->hide();
    video_->setGeometry(panel->rect());
    panel->installEventFilter(this);
    backend_->setVideoOutput(video_.data());
    // Frames the backend had on their way when the file was closed, or before the next
    // one started, are not shown.
    connect(video_->videoSink(), &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
        if (frame.isValid() && !started_ && video_)
            video_->videoSink()->setVideoFrame(QVideoFrame());
    });
}

void MediaPlayer::startBackend(quint64 play)
{
    if (play != play_ || route_ != Route::General || !playing_)
        return;
    letGo_.stop();
    started_ = true;
    // The same file again goes back to its start: taking its paused pipeline down to load
    // it anew blocks this thread up to a second.
    if (sourceReady_ && backend_->source() == source_) {
        loaded_ = true;
        backend_->setPosition(0);
        backend_->play();
        return;
    }
    loaded_ = false;
    sourceReady_ = false;
    // A fresh source each time, so that every report that follows is of this play.
    if (backend_->source() == source_)
        backend_->setSource(QUrl());
    backend_->setSource(source_);
    backend_->play();
}

void MediaPlayer::backendStatus(int status)
{
    if (!started_ || !playing_)
        return;
    switch (QMediaPlayer::MediaStatus(status)) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
        loaded_ = true;
        sourceReady_ = true;
        break;
    case QMediaPlayer::EndOfMedia:
        if (loaded_)
            endPlay(MPNotifyValues::nvSuccessful);
        break;
    case QMediaPlayer::InvalidMedia:
        backendFailed();
        break;
    default:
        break;
    }
}

void MediaPlayer::backendFailed()
{
    sourceReady_ = false;
    if (started_ && playing_)
        endPlay(MPNotifyValues::nvFailure);
}

void MediaPlayer::endPlay(MPNotifyValues how)
{
    playing_ = false;
    if (std::exchange(reported_, false))
        postReport(how);
}

void MediaPlayer::postReport(MPNotifyValues how)
{
    // Queued, so the handler never runs inside Play, Open or Close; it is looked up when the
    // report arrives, since handlers are assigned and cleared while a play runs.
    QMetaObject::invokeMethod(
        this,
        [this, how] {
            notifyValue_ = how;
            if (!onNotify_)
                return;
            // A copy: the handler may clear itself while it runs. Whoever sets it guards it.
            const auto handler = onNotify_;
            handler();
        },
        Qt::QueuedConnection);
}
