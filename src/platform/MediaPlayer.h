// The media player control: an invisible widget that opens a sound or video file on the
// device its extension selects, plays it on Qt Multimedia, shows a video inside its
// display panel, and reports the end of a play to its OnNotify handler when asked to.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QMediaPlayer;
class QVideoWidget;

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

    // Closes any open file, then opens FileName on the device its extension selects.
    // Throws EMCIDeviceError when there is no such device or the file cannot be read.
    void Open();
    // Plays the open file from its start and returns at once; does nothing with no file.
    void Play();
    // Stops playback and closes the file; a reported play still running ends as aborted.
    void Close();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void endPlay(MPNotifyValues how);
    void backendFailed();
    void postReport(MPNotifyValues how);
    void release();

    QString fileName_;
    bool notify_ = false;
    MPNotifyValues notifyValue_ = MPNotifyValues::nvSuccessful;
    std::function<void()> onNotify_;
    QPointer<QWidget> display_;

    // One backend player per open file, so that nothing of a closed file can reach us.
    QMediaPlayer *player_ = nullptr;
    QPointer<QVideoWidget> video_;
    QPointer<QWidget> videoPanel_;
    bool playing_ = false;
    bool reported_ = false;
    bool failed_ = false;
};
