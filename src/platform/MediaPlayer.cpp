// The media player control on Qt Multimedia's GStreamer backend; see MediaPlayer.h.
//
// Without a sound card (no PulseAudio server, no ALSA device, as on the build machines)
// Qt 6.4 finds no audio device and keeps the autoaudiosink it starts with. That element
// tries pulsesink, jackaudiosink, oss4sink and osssink, and when none opens it falls back
// to a fakesink with sync on, so a sound still takes its own duration to play and the end
// arrives on time. Qt logs "Failed to connect: Connection refused" for each failed try.
// A QAudioOutput must be set even then: with none, a file with a sound stream fails at
// once with "Internal data stream error". A video stream needs no output; Qt plays it
// into a fake sink of its own, again in real time.
#include "platform/MediaPlayer.h"

#include "platform/Application.h"
#include "platform/Error.h"
#include "platform/Paths.h"

#include <QAudioOutput>
#include <QEvent>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoWidget>
#include <algorithm>
#include <array>
#include <utility>

void selectMediaBackend()
{
    // Debian's Qt ships the FFmpeg backend too; the program is built and tested on GStreamer.
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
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

} // namespace

MediaPlayer::MediaPlayer(QWidget *parent) : QWidget(parent) {}

MediaPlayer::~MediaPlayer()
{
    // The video widget lives in the display panel, which may outlive us.
    release();
}

MediaPlayer::MPModes MediaPlayer::Mode() const
{
    if (!player_)
        return MPModes::mpNotReady;
    return playing_ ? MPModes::mpPlaying : MPModes::mpStopped;
}

void MediaPlayer::Open()
{
    if (playing_)
        endPlay(notify_ ? MPNotifyValues::nvSuperseded : MPNotifyValues::nvAborted);
    release();

    const Device device = deviceFor(fileName_);
    if (device == Device::None)
        throw EMCIDeviceError(QStringLiteral("No media device plays the file \"%1\"").arg(fileName_));
    const QFileInfo file(paths::resolve(fileName_));
    if (!file.isFile())
        throw EMCIDeviceError(QStringLiteral("The media file \"%1\" was not found").arg(fileName_));
    if (!file.isReadable())
        throw EMCIDeviceError(QStringLiteral("The media file \"%1\" cannot be read").arg(fileName_));

    player_ = new QMediaPlayer(this);
    player_->setAudioOutput(new QAudioOutput(player_));
    if (device == Device::Video && display_) {
        videoPanel_ = display_;
        video_ = new QVideoWidget(videoPanel_);
        video_->setGeometry(videoPanel_->rect());
        videoPanel_->installEventFilter(this);
        video_->raise();
        video_->show();
        player_->setVideoOutput(video_.data());
    }

    connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia && playing_)
            endPlay(MPNotifyValues::nvSuccessful);
        else if (status == QMediaPlayer::InvalidMedia)
            backendFailed();
    });
    connect(player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
        if (error != QMediaPlayer::NoError)
            backendFailed();
    });
    // Loading goes on in the backend; a file it cannot decode fails the play later.
    player_->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
}

void MediaPlayer::Play()
{
    if (!player_)
        return;
    if (playing_)
        endPlay(notify_ ? MPNotifyValues::nvSuperseded : MPNotifyValues::nvAborted);
    playing_ = true;
    reported_ = notify_;
    if (failed_) {
        endPlay(MPNotifyValues::nvFailure);
        return;
    }
    if (player_->playbackState() != QMediaPlayer::StoppedState)
        player_->stop();
    player_->setPosition(0);
    player_->play();
}

void MediaPlayer::Close()
{
    if (!player_)
        return;
    // Close sends no report of its own; it only ends a reported play that still runs.
    if (playing_)
        endPlay(MPNotifyValues::nvAborted);
    release();
}

bool MediaPlayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == videoPanel_ && event->type() == QEvent::Resize && video_)
        video_->setGeometry(videoPanel_->rect());
    return QWidget::eventFilter(watched, event);
}

void MediaPlayer::endPlay(MPNotifyValues how)
{
    playing_ = false;
    if (std::exchange(reported_, false))
        postReport(how);
}

void MediaPlayer::backendFailed()
{
    failed_ = true;
    if (playing_)
        endPlay(MPNotifyValues::nvFailure);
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
            // A copy: the handler may clear itself while it runs.
            const auto handler = onNotify_;
            Application::guard(handler);
        },
        Qt::QueuedConnection);
}

void MediaPlayer::release()
{
    playing_ = false;
    reported_ = false;
    failed_ = false;
    if (QMediaPlayer *player = std::exchange(player_, nullptr)) {
        player->disconnect(this);
        // A seek flushes the frame that the video sink holds; a stop or a delete without it
        // waits 300 ms for that frame, and the window does not answer meanwhile.
        player->setPosition(0);
        delete player;
    }
    if (videoPanel_)
        videoPanel_->removeEventFilter(this);
    videoPanel_ = nullptr;
    if (video_) {
        video_->hide();
        delete video_.data();
    }
}
