// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The CD audio device on libcdio and libcdio-paranoia; see CdAudio.h.
//
// The reader lives on a thread of its own: opening a drive, spinning a disc up and the
// retries of paranoia over a scratch can take seconds, and none of that may hold up a key.
// The window's thread asks for a few sectors at a time and keeps about a second of music
// ahead of the output; every command and report carries a generation number, so that
// anything the reader finishes after a stop, a skip or an eject is dropped on arrival.
#include "platform/CdAudio.h"

#include "platform/Error.h"
#include "platform/Logging.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cerrno>
#include <mutex>
#include <unistd.h>

#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/memory.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

namespace {

// Positions in this class count sample frames. The "frame" in libcdio's constant is a whole sector
// of 2352 bytes.
constexpr int framesPerSector = CDIO_CD_FRAMESIZE_RAW / CdOutput::bytesPerFrame;
constexpr int sectorsPerRead = 16;
// The limit is tested before a read is asked for, so the pending music can pass it by up to one
// read: 16 sectors, or 37632 bytes.
constexpr qint64 aheadBytes = qint64(CdOutput::framesPerSecond) * CdOutput::bytesPerFrame;
// Paranoia's retries for one sector before it skips over the damage.
constexpr int retriesPerSector = 8;

// libcdio writes its warnings to stderr; a drive without a disc is no fault of ours.
void quietLog(cdio_log_level_t level, const char *message)
{
    // Levels below assert are dropped, which includes libcdio's errors as well as its warnings.
    if (level >= CDIO_LOG_ASSERT)
        qWarning("libcdio: %s", message);
}

// The log handler is global to libcdio and this is reached from both threads, hence the once_flag.
void quietenLibcdio()
{
    static std::once_flag once;
    std::call_once(once, [] { cdio_log_set_handler(quietLog); });
}

// Chooses by suffix without regard to case; anything but toc and nrg is tried as a BIN/CUE image.
driver_id_t imageDriver(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"toc")
        return DRIVER_CDRDAO;
    if (suffix == u"nrg")
        return DRIVER_NRG;
    return DRIVER_BINCUE;
}

// Returns null when the source cannot be opened; otherwise the caller owns the handle and must
// cdio_destroy() it.
CdIo_t *openSource(const QString &source, bool image)
{
    const QByteArray name = QFile::encodeName(source);
    return cdio_open(name.constData(), image ? imageDriver(source) : DRIVER_DEVICE);
}

// Paranoia's callback takes no user pointer, so it reports through this counter. read() clears it
// before each sector, and thread_local keeps threads apart.
thread_local int readErrors = 0;

void paranoiaReport(long, paranoia_cb_mode_t mode)
{
    if (mode == PARANOIA_CB_READERR)
        ++readErrors;
}

// The steady clock does not jump when the system time is set, so elapsed times cannot be negative.
qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// speed scales how fast the queue drains: at 10, ten seconds of music pass in one.
ClockedOutput::ClockedOutput(double speed, int bufferFrames)
    : bytesPerNs_(speed * framesPerSecond * bytesPerFrame / 1e9), capacity_(qint64(bufferFrames) * bytesPerFrame)
{
}

void ClockedOutput::start()
{
    fifo_.clear();
    running_ = true;
    lastNs_ = nowNs();
    credit_ = 0;
}

void ClockedOutput::stop()
{
    running_ = false;
    fifo_.clear();
}

// Turns the time since the last call into played bytes. There is no timer: room() and queued()
// call this, so music moves on when somebody asks.
void ClockedOutput::advance()
{
    if (!running_)
        return;
    const qint64 now = nowNs();
    credit_ += double(now - lastNs_) * bytesPerNs_;
    lastNs_ = now;
    // An empty output waits for music; it gains no time meanwhile.
    if (fifo_.isEmpty()) {
        credit_ = 0;
        return;
    }
    // Whole frames alone are played, and the rest stays as credit: with 4-byte frames and a credit
    // of 10.7, 8 bytes go and 2.7 remain.
    const qint64 take = std::min(qint64(credit_), qint64(fifo_.size())) / bytesPerFrame * bytesPerFrame;
    if (take <= 0)
        return;
    played(fifo_.left(take));
    fifo_.remove(0, take);
    credit_ -= double(take);
}

qint64 ClockedOutput::room()
{
    advance();
    return running_ ? std::max<qint64>(0, capacity_ - fifo_.size()) : 0;
}

// May take less than offered, or nothing when full or stopped; the return value tells the caller
// what to keep for later.
qint64 ClockedOutput::write(const char *data, qint64 size)
{
    const qint64 n = std::min(size, room()) / bytesPerFrame * bytesPerFrame;
    if (n > 0)
        fifo_.append(data, n);
    return n;
}

qint64 ClockedOutput::queued()
{
    advance();
    return fifo_.size();
}

// The worker: owns the libcdio handles and does all that touches the disc.
class CdReader : public QObject
{
    Q_OBJECT
public:
    // The counter is shared by ownership because a reader left running by shutDown() can outlive
    // the CdAudio.
    explicit CdReader(std::shared_ptr<std::atomic<quint64>> wanted) : wanted_(std::move(wanted)) {}
    ~CdReader() override { close(); }

    // Opens the source afresh, so that a disc put in since is seen, and reads its tracks. An
    // empty source is the machine's drive, looked for first.
    void look(quint64 generation, QString source, bool image)
    {
        close();
        image_ = image;
        CdToc toc;
        // An empty source in the report means no drive was found. A drive that cannot be opened is
        // reported by name with an empty table, which the window takes as no disc.
        if (source.isEmpty() && !image) {
            const QStringList found = CdAudio::drives();
            if (found.isEmpty()) {
                qCInfo(lcCd) << "no CD drive on this machine";
                emit tocRead(generation, source, toc);
                return;
            }
            source = found.first();
        }
        cdio_ = openSource(source, image);
        if (!cdio_)
            whyNotOpened(source, image);
        if (cdio_) {
            const track_t first = cdio_get_first_track_num(cdio_);
            const track_t count = cdio_get_num_tracks(cdio_);
            if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK)
                qCWarning(lcCd) << "no table of contents on" << source;
            if (first != CDIO_INVALID_TRACK && count != CDIO_INVALID_TRACK) {
                for (int t = first; t < first + count; ++t) {
                    const lsn_t start = cdio_get_track_lsn(cdio_, track_t(t));
                    const lsn_t last = cdio_get_track_last_lsn(cdio_, track_t(t));
                    // A track without a valid extent is left out, so an index into the table need
                    // not match the track's number. Data tracks stay in, marked as not audio.
                    if (start == CDIO_INVALID_LSN || last == CDIO_INVALID_LSN || last < start) {
                        qCWarning(lcCd) << "track" << t << "has no valid extent on" << source;
                        continue;
                    }
                    toc.append({t, int(start), int(last), cdio_get_track_format(cdio_, track_t(t)) == TRACK_FORMAT_AUDIO});
                }
            }
        }
        emit tocRead(generation, source, toc);
    }

    void read(quint64 generation, int sector, int count)
    {
        // Outdated requests still in the queue end here without touching the disc. No report is
        // needed, as endStream() has already cleared reading_.
        if (*wanted_ != generation)
            return;
        // Audio access is opened at the first read after a look, so looking at a disc does not
        // need it.
        if (!paranoia_ && !openParanoia()) {
            emit readFailed(generation);
            return;
        }
        // Reads that follow on need no seek. After openParanoia() nextSector_ is -1, so the first
        // read does seek.
        if (sector != nextSector_)
            cdio_paranoia_seek(paranoia_, sector, SEEK_SET);
        nextSector_ = sector;
        QByteArray pcm;
        pcm.reserve(count * CDIO_CD_FRAMESIZE_RAW);
        for (int i = 0; i < count; ++i) {
            // Checked per sector because one damaged sector can take long. nextSector_ then still
            // names the sector reached, so a later read knows whether to seek.
            if (*wanted_ != generation)
                return;
            readErrors = 0;
            // The samples lie in paranoia's own buffer, which the next read reuses, so they are
            // copied into pcm at once.
            const int16_t *samples = cdio_paranoia_read_limited(paranoia_, paranoiaReport, retriesPerSector);
            // Null is a failure outright. A read error that still gave samples is accepted as a
            // scratch as long as the disc is there.
            if (!samples || (readErrors > 0 && discGone())) {
                qCWarning(lcCd) << "reading sector" << nextSector_ << (samples ? "failed: the disc has gone" : "failed");
                close();
                emit readFailed(generation);
                return;
            }
            ++nextSector_;
            pcm.append(reinterpret_cast<const char *>(samples), CDIO_CD_FRAMESIZE_RAW);
        }
        emit sectorsRead(generation, sector, pcm);
    }

    void eject(quint64 generation, const QString &drive)
    {
        // The reader's own handles are released first, since the eject call opens the drive by
        // name for itself.
        close();
        const driver_return_code_t result = cdio_eject_media_drive(QFile::encodeName(drive).constData());
        if (result != DRIVER_OP_SUCCESS)
            qCWarning(lcCd) << "cannot eject" << drive << "(libcdio code" << int(result)
                            << "): the tray is locked, or the drive has none to open";
        emit ejected(generation, result == DRIVER_OP_SUCCESS);
    }

signals:
    void tocRead(quint64 generation, const QString &drive, const CdToc &toc);
    void sectorsRead(quint64 generation, int sector, const QByteArray &pcm);
    void readFailed(quint64 generation);
    void ejected(quint64 generation, bool done);

private:
    static void whyNotOpened(const QString &source, bool image)
    {
        if (image) {
            qCInfo(lcCd) << "no disc image at" << source;
        } else if (CdAudio::whyNotOpened(source) == CdAudio::DriveTrouble::NotAllowed) {
            qCWarning(lcCd) << "the drive" << source
                            << "may not be read by this user (usually the group cdrom may; see the README)";
        } else {
            qCInfo(lcCd) << "no disc in" << source;
        }
    }

    // On failure drive_ and paranoia_ are left null while cdio_ stays open, so a later read can
    // try again.
    bool openParanoia()
    {
        if (!cdio_)
            return false;
        drive_ = cdio_cddap_identify_cdio(cdio_, CDDA_MESSAGE_FORGETIT, nullptr);
        if (!drive_) {
            qCWarning(lcCd) << "the drive cannot read audio";
            return false;
        }
        if (cdio_cddap_open(drive_) != 0) {
            qCWarning(lcCd) << "the drive's audio cannot be opened";
            // The variant that leaves the CdIo_t open, because cdio_ belongs to this object and is
            // destroyed in close().
            cdio_cddap_close_no_free_cdio(drive_);
            drive_ = nullptr;
            return false;
        }
        paranoia_ = cdio_paranoia_init(drive_);
        // The full mode includes the never-skip bit, so the XOR clears it; paranoia may then give
        // up on a sector after retriesPerSector tries.
        cdio_paranoia_modeset(paranoia_, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
        nextSector_ = -1;
        return true;
    }

    // A read error on a drive is a scratch unless the disc has gone; an image that fails to
    // read has gone.
    bool discGone() { return image_ || cdio_get_media_changed(cdio_) != 0; }

    // Frees from the top down, since paranoia uses the drive and the drive uses the CdIo_t.
    // Clearing the pointers makes a second call harmless.
    void close()
    {
        if (paranoia_)
            cdio_paranoia_free(paranoia_);
        if (drive_)
            cdio_cddap_close_no_free_cdio(drive_);
        if (cdio_)
            cdio_destroy(cdio_);
        paranoia_ = nullptr;
        drive_ = nullptr;
        cdio_ = nullptr;
        nextSector_ = -1;
    }

    // The generation the window still wants. The window's thread writes it and this thread reads
    // it, hence the atomic; shutDown() sets it to 0.
    std::shared_ptr<std::atomic<quint64>> wanted_;
    CdIo_t *cdio_ = nullptr;
    cdrom_drive_t *drive_ = nullptr;
    cdrom_paranoia_t *paranoia_ = nullptr;
    bool image_ = false;
    // The sector at which paranoia's cursor stands, or -1 when unknown.
    int nextSector_ = -1;
};

// Without an output the speaker output is made. No drive is touched and no thread started until
// something is opened.
CdAudio::CdAudio(QObject *parent, std::unique_ptr<CdOutput> output)
    : QObject(parent), output_(output ? std::move(output) : speakerOutput())
{
    quietenLibcdio();
    pumpTimer_ = new QTimer(this);
    pumpTimer_->setTimerType(Qt::PreciseTimer);
    pumpTimer_->setInterval(10);
    connect(pumpTimer_, &QTimer::timeout, this, &CdAudio::pump);
}

CdAudio::~CdAudio()
{
    // The bar that hears changed() may be half destroyed by now.
    blockSignals(true);
    shutDown();
}

// Ends playback and the reader for good; a second call does nothing. The slots and the opening
// methods test down_, so a report already queued has no effect.
void CdAudio::shutDown()
{
    if (down_)
        return;
    down_ = true;
    // In this order: closing a QAudioSink runs a nested event loop, in which neither the
    // pump nor a report from the reader may reach the output or start a stream.
    pumpTimer_->stop();
    playWanted_ = false;
    newGeneration();
    // A read under way gives up at its next sector.
    *wanted_ = 0;
    if (thread_)
        disconnect(reader_, nullptr, this, nullptr);
    mode_ = Mode::NoDevice;
    // Moving the output out first leaves output_ null while stop() and the destructor run their
    // nested event loop.
    if (std::unique_ptr<CdOutput> output = std::move(output_)) {
        output->stop();
        output.reset();
    }
    if (!thread_)
        return;
    thread_->quit();
    // quit() takes effect once the reader returns to its event loop, so a slow drive call can
    // outlast the wait.
    if (!thread_->wait(QDeadlineTimer(shutDownLimitMs))) {
        // A QThread destroyed while it runs ends the process; this one, and its reader, are
        // left to the process's exit.
        qCWarning(lcCd) << "The CD reader did not end within" << shutDownLimitMs << "ms; left running";
        thread_->setParent(nullptr);
    }
    thread_ = nullptr;
    reader_ = nullptr;
    emit changed();
}

// Looks for device nodes in the given directory, sorted by name; look() uses the first.
// QDir::System is needed because device nodes are not regular files.
QStringList CdAudio::drives(const QString &devices)
{
    QStringList found;
    const QDir dev(devices);
    for (const QString &node : dev.entryList({QStringLiteral("sr[0-9]*")}, QDir::System, QDir::Name))
        found << dev.filePath(node);
    // Older systems name the drive only by its link.
    const QString link = dev.filePath(QStringLiteral("cdrom"));
    if (found.isEmpty() && QFileInfo::exists(link))
        found << link;
    if (found.isEmpty()) {
        // Elsewhere libcdio knows best; it counts a drive only with a disc in it.
        quietenLibcdio();
        char *drive = cdio_get_default_device(nullptr);
        if (drive)
            found << QFile::decodeName(drive);
        cdio_free(drive);
    }
    return found;
}

// errno is read just after access() has failed, as the order of the && ensures. A missing node
// gives another error and counts as NoDisc.
CdAudio::DriveTrouble CdAudio::whyNotOpened(const QString &drive)
{
    return ::access(QFile::encodeName(drive).constData(), R_OK) != 0 && errno == EACCES ? DriveTrouble::NotAllowed
                                                                                       : DriveTrouble::NoDisc;
}

// Returns at once. The empty source asks the reader to find a drive, and can() refuses everything
// until tocRead() has named it.
void CdAudio::openDrive()
{
    if (down_)
        return;
    quietenLibcdio();
    source_.clear();
    image_ = false;
    startThread();
    look();
}

void CdAudio::openImage(const QString &path)
{
    if (down_)
        return;
    quietenLibcdio();
    // Opened once on the calling thread so that a bad path throws here, before any state changes.
    // The handle is then dropped and the reader opens its own.
    CdIo_t *image = openSource(path, true);
    if (!image)
        throw EMCIDeviceError(tr("The CD image \"%1\" cannot be opened").arg(path));
    cdio_destroy(image);
    openImageAsDrive(path);
}

// Makes no check of the file: one that is missing shows up later as a drive with no disc.
void CdAudio::openImageAsDrive(const QString &path)
{
    if (down_)
        return;
    quietenLibcdio();
    source_ = path;
    image_ = true;
    startThread();
    look();
}

void CdAudio::startThread()
{
    if (thread_)
        return;
    thread_ = new QThread(this);
    thread_->setObjectName(QStringLiteral("CD reader"));
    reader_ = new CdReader(wanted_);
    // An object with a parent cannot change threads, so the reader has none; deleteLater on
    // finished() disposes of it and closes its handles.
    reader_->moveToThread(thread_);
    connect(thread_, &QThread::finished, reader_, &QObject::deleteLater);
    connect(reader_, &CdReader::tocRead, this, &CdAudio::tocRead, Qt::QueuedConnection);
    connect(reader_, &CdReader::sectorsRead, this, &CdAudio::sectorsRead, Qt::QueuedConnection);
    connect(reader_, &CdReader::readFailed, this, &CdAudio::readFailed, Qt::QueuedConnection);
    connect(reader_, &CdReader::ejected, this, &CdAudio::ejected, Qt::QueuedConnection);
    thread_->start();
}

// Makes everything asked for so far out of date: the reader stops at its next check, and reports
// with an older number are dropped by the slots.
void CdAudio::newGeneration()
{
    *wanted_ = ++generation_;
}

void CdAudio::look()
{
    // Must come before the call is queued, since it sets the generation that the request carries.
    // The lambda copies its values so that the reader's thread does not touch this object.
    endStream();
    setMode(Mode::Looking);
    QMetaObject::invokeMethod(
        reader_, [reader = reader_, generation = generation_, source = source_, image = image_] {
            reader->look(generation, source, image);
        },
        Qt::QueuedConnection);
}

void CdAudio::tocRead(quint64 generation, const QString &drive, const CdToc &toc)
{
    if (down_ || generation != generation_)
        return;
    if (drive.isEmpty()) {
        playWanted_ = false;
        toc_.clear();
        setMode(Mode::NoDevice);
        return;
    }
    source_ = drive;
    // play() looks at the disc again, so an unchanged table keeps position_ and the music resumes
    // where it stopped. An eject or a failed read empties toc_, so even the same disc then starts
    // afresh.
    const bool sameDisc = toc == toc_;
    toc_ = toc;
    if (firstAudioFrame() < 0) {
        playWanted_ = false;
        setMode(Mode::NoDisc);
        return;
    }
    if (!sameDisc)
        position_ = firstAudioFrame();
    if (playWanted_) {
        playWanted_ = false;
        startStream(position_);
    } else {
        setMode(Mode::Stopped);
    }
}

// The buttons' state comes from here, and play(), next(), previous() and eject() test it too. Play
// is allowed without a disc because it looks again; an image cannot be ejected.
bool CdAudio::can(Action action) const
{
    // Nothing until the drive has been found.
    if (source_.isEmpty())
        return false;
    switch (action) {
    case Action::Play:
        return !playWanted_ && (mode_ == Mode::NoDisc || mode_ == Mode::Stopped || mode_ == Mode::Looking);
    case Action::Stop:
        return mode_ == Mode::Playing || (mode_ == Mode::Looking && playWanted_);
    case Action::Next:
        return (mode_ == Mode::Stopped || mode_ == Mode::Playing) && audioAfter(trackIndexAt(position())) >= 0;
    case Action::Previous:
        return mode_ == Mode::Playing || (mode_ == Mode::Stopped && position_ > firstAudioFrame());
    case Action::Eject:
        return !image_ && mode_ != Mode::NoDevice;
    }
    return false;
}

void CdAudio::play()
{
    if (!can(Action::Play))
        return;
    // Play notes the wish and tocRead() starts the stream once the table is in. If a look or an
    // eject is under way, its report picks the wish up.
    playWanted_ = true;
    if (mode_ == Mode::Looking)
        emit changed();
    else
        look();
}

void CdAudio::stop()
{
    // Withdraws the wish alone; the look goes on and ends in Stopped or NoDisc.
    if (mode_ == Mode::Looking && playWanted_) {
        playWanted_ = false;
        emit changed();
        return;
    }
    if (mode_ != Mode::Playing)
        return;
    endStream();
    setMode(Mode::Stopped);
}

void CdAudio::next()
{
    if (!can(Action::Next))
        return;
    // can() has just shown that the current track has an audio track after it, so the index is
    // valid.
    moveTo(qint64(toc_[audioAfter(trackIndexAt(position()))].firstSector) * framesPerSector);
}

void CdAudio::previous()
{
    if (!can(Action::Previous))
        return;
    const qint64 at = position();
    const int index = trackIndexAt(at);
    if (index < 0) {
        moveTo(firstAudioFrame());
        return;
    }
    // Early in a track this goes to the audio track before it; later on, or with none before, it
    // returns to the start of the current one.
    const qint64 start = qint64(toc_[index].firstSector) * framesPerSector;
    const int before = audioBefore(index);
    moveTo(at - start < previousWithinFrames && before >= 0 ? qint64(toc_[before].firstSector) * framesPerSector
                                                           : start);
}

// Returns whether the request was made, not whether the tray opened; ejected() brings that result.
bool CdAudio::eject()
{
    if (!can(Action::Eject))
        return false;
    endStream();
    playWanted_ = false;
    toc_.clear();
    setMode(Mode::Looking);
    QMetaObject::invokeMethod(
        reader_, [reader = reader_, generation = generation_, drive = source_] { reader->eject(generation, drive); },
        Qt::QueuedConnection);
    return true;
}

void CdAudio::ejected(quint64 generation, bool done)
{
    if (down_ || generation != generation_)
        return;
    // A tray that did not open still holds its disc.
    if (playWanted_ || !done)
        look();
    else
        setMode(Mode::NoDisc);
}

void CdAudio::readFailed(quint64 generation)
{
    if (down_ || generation != generation_)
        return;
    // The disc has gone: nothing to report, the buttons say it.
    endStream();
    toc_.clear();
    position_ = 0;
    setMode(Mode::NoDisc);
}

// While playing, the stream restarts at the new place; otherwise just the position moves, to be
// used by the next play.
void CdAudio::moveTo(qint64 frame)
{
    if (mode_ == Mode::Playing) {
        startStream(frame);
        return;
    }
    position_ = frame;
    noteTrack();
    emit changed();
}

void CdAudio::startStream(qint64 frame)
{
    endStream();
    position_ = frame;
    // The reader works in whole sectors, so the frames before the wanted one are cut from the
    // first chunk: at 588 frames per sector, frame 1000 means sector 1 and 412 frames skipped.
    nextSector_ = int(frame / framesPerSector);
    skipFrames_ = frame % framesPerSector;
    qCInfo(lcCd) << "playing from frame" << frame;
    output_->start();
    pumpTimer_->start();
    // The mode must be Playing before requestMore(), which does nothing in any other.
    setMode(Mode::Playing);
    requestMore();
}

void CdAudio::endStream()
{
    // Read before the reset, since the counters and the output's queue that give the position are
    // cleared below. The mode is left for the caller to set.
    if (mode_ == Mode::Playing)
        position_ = playedFrame();
    newGeneration();
    pumpTimer_->stop();
    if (output_)
        output_->stop();
    pending_.clear();
    pendingBytes_ = 0;
    reading_ = false;
    readDone_ = false;
    skipFrames_ = 0;
    written_ = 0;
    writeFrame_ = -1;
    segments_.clear();
}

void CdAudio::requestMore()
{
    // One read is under way at a time, and none is asked for once the disc is done or enough music
    // waits.
    if (mode_ != Mode::Playing || reading_ || readDone_ || pendingBytes_ >= aheadBytes)
        return;
    // Go on in this track, or start the next audio track after it.
    int index = trackIndexAt(qint64(nextSector_) * framesPerSector);
    // Past the end of a track or in a data track, reading jumps to the next audio track in the
    // table; with none left, readDone_ lets pump() finish.
    if (index < 0 || !toc_[index].audio) {
        index = -1;
        for (int i = 0; i < toc_.size() && index < 0; ++i) {
            if (toc_[i].audio && toc_[i].firstSector >= nextSector_)
                index = i;
        }
        if (index < 0) {
            readDone_ = true;
            return;
        }
        nextSector_ = toc_[index].firstSector;
    }
    const int sector = nextSector_;
    // A read stops at the end of its track: with lastSector 100 and sector 95, 6 sectors are asked
    // for instead of 16.
    const int count = std::min(sectorsPerRead, toc_[index].lastSector - sector + 1);
    nextSector_ += count;
    reading_ = true;
    QMetaObject::invokeMethod(
        reader_, [reader = reader_, generation = generation_, sector, count] { reader->read(generation, sector, count); },
        Qt::QueuedConnection);
}

void CdAudio::sectorsRead(quint64 generation, int sector, const QByteArray &pcm)
{
    if (down_ || generation != generation_)
        return;
    reading_ = false;
    Chunk chunk{qint64(sector) * framesPerSector, pcm};
    // Applies to the first chunk of a stream. The skip is shorter than one sector, so some of the
    // chunk remains.
    if (skipFrames_ > 0) {
        chunk.pcm.remove(0, skipFrames_ * CdOutput::bytesPerFrame);
        chunk.frame += skipFrames_;
        skipFrames_ = 0;
    }
    pendingBytes_ += chunk.pcm.size();
    pending_.push_back(std::move(chunk));
    pump();
    requestMore();
}

// Moves pending music into the output as room allows, then settles what has been played. Both the
// timer and each arriving chunk call it.
void CdAudio::pump()
{
    if (down_ || mode_ != Mode::Playing)
        return;
    qint64 room = output_->room();
    while (room >= CdOutput::bytesPerFrame && !pending_.empty()) {
        Chunk &chunk = pending_.front();
        const qint64 want = std::min<qint64>(room, chunk.pcm.size()) / CdOutput::bytesPerFrame * CdOutput::bytesPerFrame;
        const qint64 put = output_->write(chunk.pcm.constData(), want);
        if (put <= 0)
            break;
        // A segment pairs a count of written bytes with the disc frame found there. A new one
        // starts where the music does not follow on, as after a skipped data track; the first
        // chunk differs from -1 and so starts one too.
        if (chunk.frame != writeFrame_)
            segments_.emplace_back(written_, chunk.frame);
        written_ += put;
        writeFrame_ = chunk.frame + put / CdOutput::bytesPerFrame;
        pendingBytes_ -= put;
        room -= put;
        chunk.frame = writeFrame_;
        chunk.pcm.remove(0, put);
        if (chunk.pcm.isEmpty())
            pending_.pop_front();
    }
    // Drops segments that playback has passed, but keeps the one it is in, which playedFrame()
    // counts from.
    const qint64 playedBytes = written_ - output_->queued();
    while (segments_.size() > 1 && segments_[1].first <= playedBytes)
        segments_.pop_front();
    // The end is reached when nothing is left to read, hand over or hear. readDone_ is set while
    // no read is under way, so no chunk can still arrive.
    if (readDone_ && pending_.empty() && output_->queued() == 0) {
        finish();
        return;
    }
    requestMore();
    noteTrack();
}

void CdAudio::finish()
{
    endStream();
    // As a player does at the end of the disc: back to its start, stopped.
    position_ = firstAudioFrame();
    setMode(Mode::Stopped);
}

qint64 CdAudio::playedFrame() const
{
    if (segments_.empty())
        return position_;
    // With 4-byte frames, segments (0, 1000) and (4000, 5000), 6000 bytes written and 1000 queued,
    // 5000 bytes have played: frame 5000 + 1000 / 4 = 5250.
    const qint64 playedBytes = std::max<qint64>(0, written_ - output_->queued());
    auto segment = segments_.front();
    for (const auto &s : segments_) {
        if (s.first <= playedBytes)
            segment = s;
    }
    return segment.second + (playedBytes - segment.first) / CdOutput::bytesPerFrame;
}

qint64 CdAudio::position() const
{
    return mode_ == Mode::Playing ? playedFrame() : position_;
}

int CdAudio::track() const
{
    const int index = trackIndexAt(position());
    return index < 0 ? 0 : toc_[index].number;
}

// Gives an index into toc_, not a track number, or -1 for a place between or outside the tracks.
int CdAudio::trackIndexAt(qint64 frame) const
{
    const qint64 sector = frame / framesPerSector;
    for (int i = 0; i < toc_.size(); ++i) {
        if (toc_[i].firstSector <= sector && sector <= toc_[i].lastSector)
            return i;
    }
    return -1;
}

int CdAudio::audioAfter(int index) const
{
    // An unknown place has no next track; without this test, -1 would start the search at the
    // first one.
    if (index < 0)
        return -1;
    for (int i = index + 1; i < toc_.size(); ++i) {
        if (toc_[i].audio)
            return i;
    }
    return -1;
}

int CdAudio::audioBefore(int index) const
{
    for (int i = index - 1; i >= 0; --i) {
        if (toc_[i].audio)
            return i;
    }
    return -1;
}

// The value -1 also serves tocRead() as the sign of no usable disc, so a disc with data alone
// counts as none.
qint64 CdAudio::firstAudioFrame() const
{
    for (const CdTrack &t : toc_) {
        if (t.audio)
            return qint64(t.firstSector) * framesPerSector;
    }
    return -1;
}

void CdAudio::setMode(Mode mode)
{
    // Set first, because track() takes the position from the output or from position_ according to
    // the mode.
    mode_ = mode;
    shownTrack_ = track();
    emit changed();
}

void CdAudio::noteTrack()
{
    const int now = track();
    // pump() comes here at each timer tick, so changed() is held back until the track number
    // differs.
    if (now == shownTrack_)
        return;
    shownTrack_ = now;
    emit changed();
}

#include "CdAudio.moc"
