// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The media player control on Qt Multimedia's GStreamer backend; see MediaPlayer.h.
//
// Wave files are decoded here and played on a kept-open output (WaveSound.h); other files
// go to the general player, which runs on a thread of its own (MediaEngine.h), and show on
// one QVideoWidget kept for the control's life. While playing, the window's thread does not
// wait for the general player: Close hides the video at once and the player lets go of the
// file on its own thread; its reports come back tagged with the play they are about, so a
// report of a file the control has left is dropped. It waits, with a deadline, when a video
// surface is handed over, and at the end: Release takes the player down while the window's
// thread delivers events; a player not released by then is waited for by the destructor.
// Without a sound card the backend's autoaudiosink falls back to a fakesink with sync on,
// so a sound still takes its own duration; Qt logs "Failed to connect: Connection refused"
// for each failed try.
#include "platform/MediaPlayer.h"

#include "platform/Error.h"
#include "platform/Logging.h"
#include "platform/MediaEngine.h"
#include "platform/Paths.h"
#include "platform/VideoPoster.h"

#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QScopeGuard>
#include <QUrl>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <algorithm>
#include <array>
#include <new>
#include <stdexcept>
#include <utility>

namespace {

QtMessageHandler passOn = nullptr;

// The video surface warns on its first frame that it converts on the processor, which is
// the choice made below and no fault; every other message goes on as it came.
void withoutConversionNote(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.endsWith(QLatin1String("No RHI backend. Using CPU conversion.")))
        return;
    passOn(type, context, message);
}

} // namespace

void selectMediaBackend()
{
    // Debian's Qt ships the FFmpeg backend too; the program is built and tested on GStreamer.
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
    // The window draws nothing with OpenGL, and the video surface then converts frames on
    // the processor: for the primer's short, small videos that is as quick, and it keeps
    // the OpenGL driver (some 80 MB with Mesa's software renderer) out of the process.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) {
        qputenv("QT_XCB_GL_INTEGRATION", "none");
        if (!passOn)
            passOn = qInstallMessageHandler(withoutConversionNote);
    }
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

// When prepareVideo makes the player: after the window has shown its first word.
constexpr int prepareDelayMs = 500;

bool isWave(const QString &dataPath)
{
    return dataPath.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive);
}

} // namespace

MediaPlayer::MediaPlayer(QWidget *parent) : QWidget(parent) {}

bool MediaPlayer::opensAsVideo(const QString &dataPath)
{
    return deviceFor(dataPath) == Device::Video;
}

bool MediaPlayer::opensAsSound(const QString &dataPath)
{
    return deviceFor(dataPath) == Device::Sound;
}

MediaPlayer::~MediaPlayer()
{
    // The player goes before the surface it draws on; the surface lives in the display
    // panel, which may outlive us. A player that was not released (the window was not
    // closed first) is ended here, with a deadline; a stuck one keeps its surface.
    // Nothing is made after this: ending a sound output runs a nested event loop (Qt 6.4's
    // QAudioSink), in which a pending preparation would build on a parent being destroyed.
    released_ = true;
    endWaveOutput();
    const bool ended = !backend_ || backend_->finish();
    backend_.reset();
    if (videoPanel_)
        videoPanel_->removeEventFilter(this);
    delete poster_.data();
    if (!ended && video_) {
        video_->setParent(nullptr);
        return;
    }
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
    // Out of memory for a file's samples (a big sound on a small machine) is a file that
    // cannot be played, not an error of the program's: the word shows without its sound,
    // and no box shows an allocator's words.
    const auto tooBig = [this](const std::exception &error) {
        qCWarning(lcMedia).noquote() << objectName() << "cannot open" << fileName_ << "-" << error.what();
        closeRoute();
        return EMCIDeviceError(tr("The media file \"%1\" is too big to play").arg(fileName_));
    };
    try {
        openFile();
    } catch (const EMCIDeviceError &error) {
        // The caller drops it without a word (a missing sound, a picture tried as a video).
        qCWarning(lcMedia).noquote() << objectName() << "cannot open" << fileName_ << "-" << error.message();
        throw;
    } catch (const std::bad_alloc &error) {
        throw tooBig(error);
    } catch (const std::length_error &error) {
        throw tooBig(error);
    }
    emit opened();
}

void MediaPlayer::openFile()
{
    if (playing_)
        endPlay(notify_ ? MPNotifyValues::nvSuperseded : MPNotifyValues::nvAborted);
    closeRoute();

    const Device device = deviceFor(fileName_);
    if (device == Device::None)
        throw EMCIDeviceError(tr("No media device plays the file \"%1\"").arg(fileName_));
    const QFileInfo file(paths::resolve(fileName_));
    if (!file.isFile())
        throw EMCIDeviceError(tr("The media file \"%1\" was not found").arg(fileName_));
    const QString path = file.absoluteFilePath();

    // The still shows before the probe, which holds this thread for tens of milliseconds;
    // whatever ends this Open without the video shown in the panel takes it away again.
    if (device == Device::Video)
        showPoster(path);
    auto noPoster = qScopeGuard([this] { dropPoster(); });

    if (isWave(fileName_)) {
        // The header decides first, so a big file is read only once it is known good.
        // A big sound keeps its file open, and is decoded as it plays.
        auto in = std::make_unique<QFile>(path);
        if (!in->open(QIODevice::ReadOnly))
            throw EMCIDeviceError(tr("The media file \"%1\" cannot be read").arg(fileName_));
        const WaveCheck check = openWave(std::move(in), sound_);
        switch (check) {
        case WaveCheck::Decoded:
            route_ = Route::Wave;
            return;
        case WaveCheck::Damaged:
            sound_ = {};
            throw EMCIDeviceError(tr("The wave file \"%1\" is damaged").arg(fileName_));
        case WaveCheck::OtherEncoding:
            // A sound by its header, whatever its size: the probe would read into the data,
            // for seconds in a big file. A file GStreamer cannot decode after all ends its
            // play as a failure.
            sound_ = {};
            streams_ = {true, false};
            break;
        }
    } else {
        if (!file.isReadable())
            throw EMCIDeviceError(tr("The media file \"%1\" cannot be read").arg(fileName_));
        streams_ = probe_.streams(path);
        if (!streams_.any())
            throw EMCIDeviceError(tr("The media file \"%1\" cannot be decoded").arg(fileName_));
    }

    route_ = Route::General;
    source_ = QUrl::fromLocalFile(path);
    makeBackend();
    if (device == Device::Video && display_)
        makeVideo(display_);
    showsVideo_ = device == Device::Video && display_ && video_ && videoPanel_ == display_;
    if (showsVideo_) {
        // Black, or the still, until the new file's first frame, never the last one of
        // another file. The surface shows over the still once it has a frame to show.
        video_->videoSink()->setVideoFrame(QVideoFrame());
        video_->setGeometry(videoPanel_->rect());
        if (poster_ && poster_->isShown()) {
            video_->hide();
            noPoster.dismiss();
        } else {
            video_->raise();
            video_->show();
        }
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
    played_ = fileName_;
    qCInfo(lcMedia).noquote() << objectName() << "plays" << played_;
    if (route_ == Route::Wave) {
        if (!waveOutput_) {
            waveOutput_ = std::make_unique<WaveOutput>();
            connect(waveOutput_.get(), &WaveOutput::finished, this, [this] {
                if (playing_ && route_ == Route::Wave)
                    endPlay(MPNotifyValues::nvSuccessful);
            });
            // A streamed sound whose file was cut short while it played.
            connect(waveOutput_.get(), &WaveOutput::failed, this, [this] {
                if (playing_ && route_ == Route::Wave)
                    endPlay(MPNotifyValues::nvFailure);
            });
        }
        waveOutput_->play(sound_);
        return;
    }
    const quint64 play = ++play_;
    started_ = true;
    loaded_ = false;
    if (backend_)
        backend_->start(play, source_, streams_);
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
    // A streamed sound lets go of its file.
    sound_ = {};
    dropPoster();
    if (route_ == Route::General) {
        ++play_;
        if (started_)
            backend_->stop();
        started_ = false;
        loaded_ = false;
        if (video_ && showsVideo_) {
            video_->hide();
            video_->videoSink()->setVideoFrame(QVideoFrame());
        }
    }
    route_ = Route::None;
    showsVideo_ = false;
}

void MediaPlayer::Release()
{
    Close();
    released_ = true;
    endWaveOutput();
    if (backend_)
        backend_->shutDown();
}

void MediaPlayer::endWaveOutput()
{
    // Ended while the window is whole, since its end may run events; it reports nothing more.
    if (!waveOutput_)
        return;
    waveOutput_->disconnect(this);
    waveOutput_.reset();
}

bool MediaPlayer::Released() const
{
    return !backend_ || (backend_->isShutDown() && backend_->isEnded());
}

bool releaseMediaPlayers(std::initializer_list<MediaPlayer *> players, int limitMs)
{
    QEventLoop loop;
    const auto allReleased = [players] {
        return std::all_of(players.begin(), players.end(), [](MediaPlayer *p) { return !p || p->Released(); });
    };
    for (MediaPlayer *player : players) {
        if (!player)
            continue;
        player->Release();
        if (player->backend_)
            QObject::connect(player->backend_.get(), &MediaEngine::ended, &loop, [&] {
                if (allReleased())
                    loop.quit();
            });
    }
    if (allReleased())
        return true;
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    // A key or click would reach a window that is going.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (allReleased())
        return true;
    qCWarning(lcMedia) << "The media players were not released within" << limitMs << "ms";
    return false;
}

void MediaPlayer::makeBackend()
{
    if (backend_ || released_)
        return;
    backend_ = std::make_unique<MediaEngine>();
    connect(backend_.get(), &MediaEngine::status, this, [this](quint64 play, int status) {
        if (play == play_)
            backendStatus(status);
    });
    connect(backend_.get(), &MediaEngine::failed, this, [this](quint64 play) {
        if (play == play_)
            backendFailed();
    });
}

void MediaPlayer::makeVideo(QWidget *panel)
{
    if (!backend_ || released_ || (video_ && videoPanel_ == panel))
        return;
    if (videoPanel_)
        videoPanel_->removeEventFilter(this);
    // The player takes the new surface before the old one goes.
    QPointer<QVideoWidget> old = std::exchange(video_, new QVideoWidget(panel));
    videoPanel_ = panel;
    video_->hide();
    video_->setGeometry(panel->rect());
    panel->installEventFilter(this);
    // An old surface the player may still draw on is left alone, hidden, to go with its panel.
    if (backend_->setVideoSink(video_->videoSink()))
        delete old.data();
    else if (old)
        old->hide();
    // Frames the backend had on their way when the file was closed, or before the next
    // one started, are not shown. The first frame of a play takes over from the still.
    connect(video_->videoSink(), &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
        if (!frame.isValid() || !video_)
            return;
        if (!started_)
            video_->videoSink()->setVideoFrame(QVideoFrame());
        else
            posterGivesWay();
    });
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
    if (!started_ || !playing_)
        return;
    // The surface shows what it shows for a file that fails, as it would without a still.
    posterGivesWay();
    endPlay(MPNotifyValues::nvFailure);
}

void MediaPlayer::showPoster(const QString &path)
{
    if (!display_ || !display_->isVisible() || released_)
        return;
    const QImage frame = videoposter::readFirstFrame(path, display_->size());
    if (frame.isNull())
        return;
    if (poster_ && poster_->parentWidget() != display_)
        delete poster_.data();
    if (!poster_)
        poster_ = new VideoPoster(display_);
    poster_->showFrame(frame);
}

void MediaPlayer::posterGivesWay()
{
    if (!poster_ || !poster_->isShown())
        return;
    // The surface goes over the still before the still goes, so nothing shows between them.
    if (showsVideo_ && video_) {
        video_->raise();
        video_->show();
    }
    dropPoster();
}

void MediaPlayer::dropPoster()
{
    if (poster_)
        poster_->drop();
}

void MediaPlayer::endPlay(MPNotifyValues how)
{
    static constexpr const char *hows[] = {"successful", "superseded", "aborted", "failure"};
    qCInfo(lcMedia).noquote() << objectName() << "ends" << played_ << hows[int(how)];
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
