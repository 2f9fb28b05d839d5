// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The CD audio device: a drive (or a CUE/BIN image in its place) read on a worker thread
// with libcdio and libcdio-paranoia, played through a kept audio output. The window's thread
// only posts commands and takes the reader's reports; it never waits on the drive.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <deque>
#include <memory>

class QThread;
class QTimer;
class CdReader;

// The tracks of a disc as its table of contents gives them, in sectors of 1/75 s.
struct CdTrack
{
    int number = 0;
    int firstSector = 0;
    int lastSector = 0;
    bool audio = false;
    bool operator==(const CdTrack &) const = default;
};
using CdToc = QList<CdTrack>;

// Where CD audio goes: 44.1 kHz 16-bit stereo frames, written as the output has room.
class CdOutput
{
public:
    static constexpr int bytesPerFrame = 4;
    static constexpr int framesPerSecond = 44100;

    virtual ~CdOutput() = default;
    // Takes frames from now on.
    virtual void start() = 0;
    // Drops what has not been played yet.
    virtual void stop() = 0;
    // How many bytes write() takes now.
    virtual qint64 room() = 0;
    virtual qint64 write(const char *data, qint64 size) = 0;
    // Bytes written and not played yet.
    virtual qint64 queued() = 0;
};

// An output that plays its frames by the clock and throws them away: what the device uses
// when the machine has no sound output, so that a disc still takes its own time to play.
// played() sees each frame when the clock reaches it.
class ClockedOutput : public CdOutput
{
public:
    // speed 2 plays two seconds of music in one second.
    explicit ClockedOutput(double speed = 1.0, int bufferFrames = framesPerSecond / 4);

    void start() override;
    void stop() override;
    qint64 room() override;
    qint64 write(const char *data, qint64 size) override;
    qint64 queued() override;

protected:
    virtual void played(const QByteArray &frames) { Q_UNUSED(frames); }

private:
    void advance();

    const double bytesPerNs_;
    const qint64 capacity_;
    QByteArray fifo_;
    bool running_ = false;
    qint64 lastNs_ = 0;
    double credit_ = 0;
};

// The machine's default sound output through a QAudioSink, or a ClockedOutput when there
// is none (no sound card, no sound server).
std::unique_ptr<CdOutput> speakerOutput();

class CdAudio : public QObject
{
    Q_OBJECT
public:
    enum class Mode {
        NoDevice, // no drive found (or not yet), or shut down
        Looking,  // the table of contents is being read, or the tray moves
        NoDisc,   // no disc, or one without audio tracks
        Stopped,
        Playing,
    };
    enum class Action { Play, Stop, Next, Previous, Eject };

    // Within this time from a track's start, previous goes to the track before.
    static constexpr qint64 previousWithinFrames = 3 * CdOutput::framesPerSecond;

    // How long shutDown() waits for the reader to end a drive call under way.
    static constexpr int shutDownLimitMs = 3000;

    explicit CdAudio(QObject *parent, std::unique_ptr<CdOutput> output = {});
    // Does what shutDown() does, if it has not been done.
    ~CdAudio() override;

    // Ends the music and the reader while the event loop still runs: what the reader still
    // sends is dropped, the output is stopped and closed, and the reader's thread is waited
    // for up to shutDownLimitMs. A reader stuck in a drive call is left to the process's
    // exit. The device does nothing after.
    void shutDown();

    // The machine's optical drives, found by their device nodes (/dev/sr*, /dev/cdrom), so
    // that an empty drive counts; failing those, what libcdio finds. It may take as long as
    // the drives take to answer: called on the reader's thread only. devices is where the
    // nodes are looked for.
    static QStringList drives(const QString &devices = QStringLiteral("/dev"));
    // Why a drive that is there did not open: this user may not read it (its group, usually
    // cdrom, may), or it holds no disc the drive can read.
    enum class DriveTrouble { NoDisc, NotAllowed };
    static DriveTrouble whyNotOpened(const QString &drive);
    // Looks for the machine's drive on the reader's thread and reads its table of contents;
    // the device shows what it found when the answer comes. With no drive it stays NoDevice.
    void openDrive();
    // Opens a disc image (CUE/BIN, cdrdao TOC or Nero) in place of a drive. Throws
    // EMCIDeviceError when it cannot be read.
    void openImage(const QString &path);
    // An image that stands for a drive: while the file cannot be read the drive is empty,
    // and a play looks for it again. For tests of the real program.
    void openImageAsDrive(const QString &path);

    // Plays from the current position on; a disc put in since is looked for first.
    void play();
    // Stops; a later play goes on from here.
    void stop();
    void next();
    // Back to the start of this track, or to the track before within its first seconds.
    void previous();
    // Opens the drive's tray. A disc image cannot be ejected: false, and nothing changes.
    bool eject();

    Mode mode() const { return mode_; }
    bool can(Action action) const;
    const CdToc &toc() const { return toc_; }
    // The track at the position, 0 when there is none.
    int track() const;
    // The frame of the disc the position is at (588 frames a sector).
    qint64 position() const;

signals:
    // Mode, track or what the device can do changed.
    void changed();

private:
    struct Chunk
    {
        qint64 frame;
        QByteArray pcm;
    };

    void startThread();
    void look();
    void tocRead(quint64 generation, const QString &drive, const CdToc &toc);
    void sectorsRead(quint64 generation, int sector, const QByteArray &pcm);
    void readFailed(quint64 generation);
    void ejected(quint64 generation, bool done);
    void newGeneration();
    void startStream(qint64 frame);
    void endStream();
    void requestMore();
    void pump();
    void finish();
    void setMode(Mode mode);
    void moveTo(qint64 frame);
    qint64 playedFrame() const;
    int trackIndexAt(qint64 frame) const;
    int audioAfter(int index) const;
    int audioBefore(int index) const;
    qint64 firstAudioFrame() const;
    void noteTrack();

    std::unique_ptr<CdOutput> output_;
    QThread *thread_ = nullptr;
    CdReader *reader_ = nullptr;
    std::shared_ptr<std::atomic<quint64>> wanted_ = std::make_shared<std::atomic<quint64>>(0);
    QTimer *pumpTimer_ = nullptr;

    QString source_;
    bool down_ = false;
    bool image_ = false;
    Mode mode_ = Mode::NoDevice;
    bool playWanted_ = false;
    quint64 generation_ = 0;
    CdToc toc_;
    qint64 position_ = 0;
    int shownTrack_ = 0;

    // The stream being played: chunks read and not yet written, where the next read starts,
    // and which disc frame each stretch of the output's bytes came from.
    std::deque<Chunk> pending_;
    qint64 pendingBytes_ = 0;
    int nextSector_ = 0;
    bool reading_ = false;
    bool readDone_ = false;
    qint64 skipFrames_ = 0;
    qint64 written_ = 0;
    qint64 writeFrame_ = -1;
    std::deque<std::pair<qint64, qint64>> segments_;
};
