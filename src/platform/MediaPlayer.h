// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The media player control: an invisible widget that opens a sound or video file on the
// device its extension selects, plays it on Qt Multimedia, shows a video inside its
// display panel, and reports the end of a play to its OnNotify handler when asked to.
// Wave sounds take a quick path of their own; everything else goes to one general player
// and one video surface, made once and kept. A video whose first frame is cheap to read
// (MJPEG in AVI) shows that frame as a still from Open until the surface has a frame.
#pragma once

#include "platform/MediaProbe.h"
#include "platform/WaveSound.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <memory>

class MediaEngine;
class QVideoWidget;
class VideoPoster;

// Chooses the GStreamer multimedia backend; call before the QApplication is created.
void selectMediaBackend();

class MediaPlayer : public QWidget
{
    Q_OBJECT
public:
    enum class MPModes { mpNotReady, mpStopped, mpPlaying, mpRecording, mpSeeking, mpPaused, mpOpen };
    enum class MPNotifyValues { nvSuccessful, nvSuperseded, nvAborted, nvFailure };

    explicit MediaPlayer(QWidget *parent = nullptr);
    ~MediaPlayer() override;

    // The file the next Open opens, as the data name it (backslashes, any letter case).
    QString FileName() const { return fileName_; }
    void setFileName(const QString &fileName) { fileName_ = fileName; }

    // Read when a play starts: a play started while it is true reports its end once.
    bool Notify() const { return notify_; }
    void setNotify(bool notify) { notify_ = notify; }

    // mpNotReady with no file open, mpPlaying from Play until the end, else mpStopped.
    MPModes Mode() const;

    // How the reported play ended; set before the handler is called.
    MPNotifyValues NotifyValue() const { return notifyValue_; }

    void setOnNotify(std::function<void()> handler) { onNotify_ = std::move(handler); }
    bool hasOnNotify() const { return bool(onNotify_); }

    // The panel a video shows in; takes effect at the next Open.
    void setDisplay(QWidget *panel) { display_ = panel; }
    QWidget *Display() const { return display_; }

    // Makes the general player and the video surface soon, once the window has had time to
    // show, so that the first video does not wait for them.
    void prepareVideo();

    // Which device a data path's extension selects, as Open chooses it; for the lesson
    // editor, which judges a lesson's files without playing them.
    static bool opensAsVideo(const QString &dataPath);
    static bool opensAsSound(const QString &dataPath);

    // Closes any open file, then opens FileName on the device its extension selects, and
    // makes sure it can be decoded. Throws EMCIDeviceError when there is no such device or
    // the file cannot be read, decoded or held in memory. A wave file is judged by its
    // header alone: one of an encoding that only the general player decodes opens as a
    // sound, and if it cannot be decoded after all its play ends as nvFailure. Every other
    // file of the general player is probed first, which may take up to two seconds.
    void Open();
    // Plays the open file from its start and returns at once; does nothing with no file.
    void Play();
    // Stops playback and closes the file; a reported play still running ends as aborted.
    // Returns at once: a video is hidden, and let go of on the player's own thread.
    void Close();

    // For the window's close: closes the file and takes the general player down, without
    // waiting. The video surface needs this thread's events to stop, so the caller goes on
    // delivering them (see releaseMediaPlayers). The general player plays nothing after it.
    void Release();
    // Whether the general player is gone, or was never made.
    bool Released() const;

signals:
    // A file has opened and can be played.
    void opened();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Route { None, Wave, General };
    void openFile();

    void endPlay(MPNotifyValues how);
    void postReport(MPNotifyValues how);
    void closeRoute();
    void makeBackend();
    void endWaveOutput();
    void makeVideo(QWidget *panel);
    void backendStatus(int status);
    void backendFailed();
    void showPoster(const QString &path);
    void posterGivesWay();
    void dropPoster();

    QString fileName_;
    bool notify_ = false;
    MPNotifyValues notifyValue_ = MPNotifyValues::nvSuccessful;
    std::function<void()> onNotify_;
    QPointer<QWidget> display_;

    Route route_ = Route::None;
    bool playing_ = false;
    bool reported_ = false;
    QString played_; // the file of the play that runs, as the data names it

    WaveSound sound_;
    std::unique_ptr<WaveOutput> waveOutput_;

    // The general player, kept for the control's life. Each play has a number; the
    // backend's reports count only for the play started last, and only once it has loaded
    // that play's file, so a report left over from a closed file is dropped.
    QUrl source_;
    MediaStreams streams_;
    bool showsVideo_ = false;
    std::unique_ptr<MediaEngine> backend_;
    QPointer<QVideoWidget> video_;
    QPointer<QWidget> videoPanel_;
    // A video's first frame, read by us, shown in the display panel from Open until the
    // surface has the file's first frame (see VideoPoster.h).
    QPointer<VideoPoster> poster_;
    MediaProbe probe_;
    quint64 play_ = 0;
    bool started_ = false;
    bool loaded_ = false;
    bool released_ = false;

    friend bool releaseMediaPlayers(std::initializer_list<MediaPlayer *> players, int limitMs);
};

// Releases the players, then delivers this thread's events, user input aside, until each
// player's thread has ended or limitMs have passed; false when one had not by then.
bool releaseMediaPlayers(std::initializer_list<MediaPlayer *> players, int limitMs);
