// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Wave decoding and the kept-open sound output; see WaveSound.h.
//
// A wave file's header is walked here, chunk head by chunk head, to bound what it declares
// and to choose the path by its encoding; the samples are decoded by libsndfile, which reads
// the device through callbacks, so a file is never read whole before it is known to be good.
//
// The output is a QAudioSink in push mode, opened at the first sound and kept open while
// sounds of the same format follow, so a key's sound starts with the next write rather than
// with a new stream. Data is written as the device has room, which keeps what it holds
// (and so what a stop lets play out) to about one buffer. With no device (no PulseAudio
// server, as on the build machines) the same bytes are paced by a clock instead.
#include "platform/WaveSound.h"

#include "platform/Logging.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QMediaDevices>
#include <QtEndian>
#include <algorithm>
#include <cstring>

#include <sndfile.h>

namespace {

// What the device holds at most: long enough to ride out a busy moment of the window's
// thread, short enough that a stopped sound ends at once.
constexpr int bufferMs = 50;
constexpr int feedIntervalMs = 5;

quint16 u16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 u32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

// 64-bit counts: a kept-open stream adds up every sound of a long session.
qint64 usForBytes(const QAudioFormat &format, qint64 bytes)
{
    const int frame = format.bytesPerFrame();
    if (frame <= 0 || format.sampleRate() <= 0)
        return 0;
    return bytes / frame * 1000000 / format.sampleRate();
}

qint64 bytesForUs(const QAudioFormat &format, qint64 us)
{
    return us * format.sampleRate() / 1000000 * format.bytesPerFrame();
}

constexpr quint16 formatPcm = 1;
constexpr quint16 formatMsAdpcm = 2;
constexpr quint16 formatFloat = 3;
constexpr quint16 formatAlaw = 6;
constexpr quint16 formatMulaw = 7;
constexpr quint16 formatImaAdpcm = 0x11;
constexpr quint16 formatGsm = 0x31;
constexpr quint16 formatExtensible = 0xFFFE;

// A real file has a handful of chunks before its data; a header of thousands is not one.
constexpr int mostChunks = 256;

QString nameOf(const QIODevice &file)
{
    if (const auto *named = qobject_cast<const QFile *>(&file))
        return named->fileName();
    return file.objectName().isEmpty() ? QStringLiteral("(in memory)") : file.objectName();
}

WaveCheck damaged(const QIODevice &file, const char *why)
{
    qCWarning(lcMedia) << "wave file" << nameOf(file) << "not decoded:" << why;
    return WaveCheck::Damaged;
}

bool readAt(QIODevice &file, qint64 at, char *into, qint64 size)
{
    // Checked first, as a buffer in memory refuses, with a warning, to seek past its end.
    return at + size <= file.size() && file.seek(at) && file.read(into, size) == size;
}

// libsndfile reads the device through these, at a position of their own: as with a file,
// a seek past the end is allowed and a read there finds nothing, whatever the device.
struct Reader
{
    QIODevice *device;
    qint64 at = 0;
};

sf_count_t readerLength(void *data)
{
    return static_cast<Reader *>(data)->device->size();
}

sf_count_t readerSeek(sf_count_t offset, int whence, void *data)
{
    auto *reader = static_cast<Reader *>(data);
    qint64 at = offset;
    if (whence == SEEK_CUR)
        at += reader->at;
    else if (whence == SEEK_END)
        at += reader->device->size();
    if (at < 0)
        return -1;
    reader->at = at;
    return at;
}

sf_count_t readerRead(void *into, sf_count_t count, void *data)
{
    auto *reader = static_cast<Reader *>(data);
    if (reader->at >= reader->device->size())
        return 0;
    if (reader->device->pos() != reader->at && !reader->device->seek(reader->at))
        return 0;
    const qint64 done = reader->device->read(static_cast<char *>(into), count);
    if (done <= 0)
        return 0;
    reader->at += done;
    return done;
}

sf_count_t readerWrite(const void *, sf_count_t, void *)
{
    return 0;
}

sf_count_t readerTell(void *data)
{
    return static_cast<Reader *>(data)->at;
}

struct SndfileCloser
{
    void operator()(SNDFILE *file) const { sf_close(file); }
};

// The compressed encodings that GStreamer's wave reader hands to a decoder of its own and
// that old word sets hold: MPEG audio, AC-3 and DTS, the Windows Media codecs, AAC, FLAC,
// Vorbis, and the speech and ADPCM codecs of the old sound drivers. A file of any other
// tag has no decoder to go to, and is refused at once rather than tried by the player.
bool generalPlayerDecodes(quint16 tag)
{
    switch (tag) {
    case 0x0010: // OKI ADPCM
    case 0x0017: // Dialogic OKI ADPCM
    case 0x0020: // Yamaha ADPCM
    case 0x0022: // DSP Group TrueSpeech
    case 0x0042: // G.723.1
    case 0x0045: // G.726
    case 0x0050: // MPEG audio, layers 1 and 2
    case 0x0055: // MPEG audio layer 3
    case 0x0064: // G.726 ADPCM
    case 0x00FF: // AAC
    case 0x0160: // Windows Media Audio 1
    case 0x0161: // Windows Media Audio 2
    case 0x0162: // Windows Media Audio Professional
    case 0x0163: // Windows Media Audio Lossless
    case 0x0270: // ATRAC3
    case 0x0401: // Intel Music Coder
    case 0x1610: // AAC with ADTS headers
    case 0x2000: // AC-3
    case 0x2001: // DTS
    case 0x4143: // AAC
    case 0x674F: // Vorbis, its three modes
    case 0x6750:
    case 0x6751:
    case 0x676F:
    case 0x6770:
    case 0x6771:
    case 0x706D: // AAC
    case 0xA106: // AAC
    case 0xF1AC: // FLAC
        return true;
    default:
        return false;
    }
}

// The verdict on a header whose sizes are within the bounds, by its encoding. PCM and float
// samples of a width no decoder reads are damaged, not another encoding: the general
// player would size its buffers by them.
WaveCheck byEncoding(const QIODevice &file, quint16 tag, quint16 channels, quint16 bits, quint16 blockAlign)
{
    switch (tag) {
    case formatPcm:
        if (bits < 1 || bits > 32)
            return damaged(file, "sample width out of bounds");
        if (blockAlign != channels * ((bits + 7) / 8))
            return damaged(file, "block size not that of a frame");
        // 12 or 20 bits in a wider word: GStreamer reads them, libsndfile does not.
        return bits % 8 == 0 ? WaveCheck::Decoded : WaveCheck::OtherEncoding;
    case formatFloat:
        if (bits != 32 && bits != 64)
            return damaged(file, "float samples of no such width");
        if (blockAlign != channels * bits / 8)
            return damaged(file, "block size not that of a frame");
        return WaveCheck::Decoded;
    case formatMsAdpcm:
    case formatImaAdpcm:
    case formatGsm:
    case formatAlaw:
    case formatMulaw:
        return WaveCheck::Decoded;
    default:
        if (!generalPlayerDecodes(tag))
            return damaged(file, "an encoding no decoder reads");
        if (bits > 32)
            return damaged(file, "sample width out of bounds");
        return WaveCheck::OtherEncoding;
    }
}

} // namespace

WaveCheck checkWaveHeader(QIODevice &file)
{
    char riff[12];
    if (!readAt(file, 0, riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return damaged(file, "not a RIFF WAVE file");

    quint16 tag = 0, channels = 0, bits = 0, blockAlign = 0;
    quint32 rate = 0;
    bool haveFormat = false;
    qint64 at = 12;
    for (int chunks = 0; chunks < mostChunks; ++chunks) {
        char head[8];
        if (!readAt(file, at, head, 8))
            return damaged(file, "no data chunk");
        const quint32 length = u32(head + 4);
        const qint64 body = at + 8;
        if (std::memcmp(head, "fmt ", 4) == 0) {
            char fmt[40];
            if (length < 16 || !readAt(file, body, fmt, 16))
                return damaged(file, "format chunk cut short");
            tag = u16(fmt);
            channels = u16(fmt + 2);
            rate = u32(fmt + 4);
            blockAlign = u16(fmt + 12);
            bits = u16(fmt + 14);
            if (tag == formatExtensible) {
                // The real encoding is the first two bytes of the sub-format's GUID.
                if (length < 40 || !readAt(file, body, fmt, 40))
                    return damaged(file, "extensible format chunk cut short");
                tag = u16(fmt + 24);
            }
            haveFormat = true;
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (!haveFormat)
                return damaged(file, "data before the format");
            if (channels < 1 || channels > wavebounds::mostChannels)
                return damaged(file, "channel count out of bounds");
            if (rate < quint32(wavebounds::lowestRate) || rate > quint32(wavebounds::highestRate))
                return damaged(file, "sample rate out of bounds");
            if (length > wavebounds::mostBytes)
                return damaged(file, "data chunk too big");
            if (blockAlign == 0)
                return damaged(file, "no block size");
            return byEncoding(file, tag, channels, bits, blockAlign);
        }
        // Chunks are padded to an even length.
        at = body + qint64(length) + (length & 1);
    }
    return damaged(file, "too many chunks before the data");
}

namespace {

using Decoder = std::unique_ptr<SNDFILE, SndfileCloser>;

// The header checked, the decoder opened on the device through the reader (which must
// outlive it), and the format the samples are decoded to.
WaveCheck openDecoder(QIODevice &file, Reader &reader, Decoder &in, SF_INFO &info, QAudioFormat &format)
{
    const WaveCheck header = checkWaveHeader(file);
    if (header != WaveCheck::Decoded)
        return header;
    SF_VIRTUAL_IO io{readerLength, readerSeek, readerRead, readerWrite, readerTell};
    reader.device = &file;
    reader.at = 0;
    info = SF_INFO{};
    in.reset(sf_open_virtual(&io, SFM_READ, &info, &reader));
    if (!in) {
        qCWarning(lcMedia) << "wave file" << nameOf(file) << "not decoded:" << sf_strerror(nullptr);
        return WaveCheck::Damaged;
    }
    if (info.channels < 1 || info.channels > wavebounds::mostChannels || info.samplerate < wavebounds::lowestRate
        || info.samplerate > wavebounds::highestRate)
        return damaged(file, "channels or rate out of bounds");

    format = QAudioFormat();
    format.setSampleRate(info.samplerate);
    format.setChannelCount(info.channels);
    switch (info.format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
        format.setSampleFormat(QAudioFormat::Int32);
        break;
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
        format.setSampleFormat(QAudioFormat::Float);
        break;
    default:
        format.setSampleFormat(QAudioFormat::Int16);
        break;
    }
    if (info.frames > wavebounds::mostBytes / format.bytesPerFrame())
        return damaged(file, "too many frames");
    return WaveCheck::Decoded;
}

sf_count_t readFrames(SNDFILE *in, QAudioFormat::SampleFormat format, char *into, sf_count_t frames)
{
    switch (format) {
    case QAudioFormat::Int32:
        return sf_readf_int(in, reinterpret_cast<int *>(into), frames);
    case QAudioFormat::Float:
        return sf_readf_float(in, reinterpret_cast<float *>(into), frames);
    default:
        return sf_readf_short(in, reinterpret_cast<short *>(into), frames);
    }
}

// The declared count sizes the buffer only as far as the file's bytes can hold it (GSM
// packs the most, some ten samples' bytes to a byte).
qint64 plausibleFrames(qint64 fileBytes, const QAudioFormat &format)
{
    return (fileBytes * 16 + 65536) / format.bytesPerFrame();
}

WaveCheck decodeAll(SNDFILE *in, const SF_INFO &info, const QAudioFormat &format, qint64 fileBytes, WaveSound &sound)
{
    const qint64 frameBytes = format.bytesPerFrame();
    const qint64 mostFrames = wavebounds::mostBytes / frameBytes;
    // A count beyond what the bytes can hold grows the buffer as the samples come.
    const qint64 plausible = plausibleFrames(fileBytes, format);
    const bool counted = info.frames >= 0 && info.frames <= plausible;
    QByteArray samples;
    samples.resize(std::min<qint64>(std::max<qint64>(info.frames, 0), plausible) * frameBytes);
    qint64 frames = 0;
    for (;;) {
        if (frames * frameBytes == samples.size()) {
            if (counted || frames >= mostFrames)
                break;
            const qint64 more = std::min<qint64>(std::max<qint64>(frames, 4096), mostFrames - frames);
            samples.resize((frames + more) * frameBytes);
        }
        const qint64 room = samples.size() / frameBytes - frames;
        const sf_count_t done = readFrames(in, format.sampleFormat(), samples.data() + frames * frameBytes, room);
        if (done <= 0)
            break;
        frames += done;
    }
    // A data chunk cut short by a broken copy still plays as far as it goes.
    if (frames * frameBytes < samples.size()) {
        samples.truncate(frames * frameBytes);
        samples.squeeze();
    }
    sound.format = format;
    sound.samples = std::move(samples);
    sound.stream.reset();
    return WaveCheck::Decoded;
}

// A streamed sound needs no silence to start: it is longer than any padding.
static_assert(waveStreamBytes
              > qint64(wavebounds::highestRate) * 2 * bufferMs / 1000 * wavebounds::mostChannels * 4);

// What a streamed sound decodes at a time.
constexpr qint64 chunkBytes = 256 << 10;

} // namespace

// A big sound's file, kept open with its decoder while the player has it open.
class WaveStream
{
public:
    std::unique_ptr<QFile> file;
    Reader reader{nullptr};
    Decoder in;
    QAudioFormat format;
    qint64 frames = 0;

    bool rewind()
    {
        if (sf_seek(in.get(), 0, SEEK_SET) == 0)
            return true;
        qCWarning(lcMedia) << "wave file" << file->fileName() << "cannot be read again:" << sf_strerror(in.get());
        return false;
    }
    // Whole frames read, none at the end or on a read error.
    qint64 read(char *into, qint64 count) { return readFrames(in.get(), format.sampleFormat(), into, count); }
};

WaveCheck decodeWave(QIODevice &file, WaveSound &sound)
{
    Reader reader{&file};
    Decoder in;
    SF_INFO info{};
    QAudioFormat format;
    const WaveCheck check = openDecoder(file, reader, in, info, format);
    if (check != WaveCheck::Decoded)
        return check;
    return decodeAll(in.get(), info, format, file.size(), sound);
}

WaveCheck openWave(std::unique_ptr<QFile> file, WaveSound &sound, qint64 streamAbove)
{
    if (file->size() <= std::min(waveReadWhole, streamAbove))
        return decodeWave(file->readAll(), sound, file->fileName());
    auto stream = std::make_shared<WaveStream>();
    stream->file = std::move(file);
    SF_INFO info{};
    QAudioFormat format;
    const WaveCheck check = openDecoder(*stream->file, stream->reader, stream->in, info, format);
    if (check != WaveCheck::Decoded)
        return check;
    const qint64 fileBytes = stream->file->size();
    // Only a count the file can hold is streamed, as its duration is the sound's.
    if (info.frames * format.bytesPerFrame() <= streamAbove || info.frames > plausibleFrames(fileBytes, format))
        return decodeAll(stream->in.get(), info, format, fileBytes, sound);
    stream->format = format;
    stream->frames = info.frames;
    sound.format = format;
    sound.samples = QByteArray();
    sound.stream = std::move(stream);
    return WaveCheck::Decoded;
}

qint64 WaveSound::bytes() const
{
    return stream ? stream->frames * format.bytesPerFrame() : samples.size();
}

qint64 WaveSound::durationUs() const
{
    return usForBytes(format, bytes());
}

WaveCheck decodeWave(const QByteArray &file, WaveSound &sound, const QString &name)
{
    QBuffer buffer;
    buffer.setObjectName(name);
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    return decodeWave(buffer, sound);
}

qsizetype waveStartBytes(const QAudioFormat &format)
{
    // Bounded by the highest rate and the widest frame a decoded sound may have, whatever
    // the format says.
    const qint64 frame = format.bytesPerFrame();
    const qint64 frames = qint64(std::clamp(format.sampleRate(), 0, wavebounds::highestRate)) * 2 * bufferMs / 1000;
    return frame > 0 && frame <= wavebounds::mostChannels * 4 ? frames * frame : 0;
}

WaveOutput::WaveOutput(QObject *parent) : QObject(parent)
{
    feeder_.setInterval(feedIntervalMs);
    feeder_.setTimerType(Qt::PreciseTimer);
    connect(&feeder_, &QTimer::timeout, this, &WaveOutput::feed);
}

WaveOutput::~WaveOutput() = default;

void WaveOutput::open(const QAudioFormat &format)
{
    // A stream is kept while it lives on the default device. One that a sound server took
    // with it as it went (or, with no device before, the clock) is opened again on the
    // current default, as is one left on a device that is no longer the default.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    const bool alive = sink_ && !clocked_ && sink_->state() != QAudio::StoppedState;
    if (format == format_ && (alive || (!sink_ && device.isNull() && clocked_)) && device.id() == deviceId_)
        return;
    if (sink_ && !alive)
        qCInfo(lcMedia) << "the sound output was lost, error" << sink_->error() << "; opened again";
    if (sink_)
        sink_->stop();
    sink_.reset();
    device_ = nullptr;
    format_ = format;
    writtenBytes_ = 0;
    runStartUs_ = 0;
    run_.invalidate();
    clocked_ = true;
    deviceId_ = device.id();
    if (device.isNull())
        return;
    sink_ = std::make_unique<QAudioSink>(device, format);
    sink_->setBufferSize(format.bytesForDuration(bufferMs * 1000));
    device_ = sink_->start();
    if (!device_ || sink_->error() == QAudio::OpenError || sink_->error() == QAudio::FatalError) {
        sink_.reset();
        device_ = nullptr;
        return;
    }
    clocked_ = false;
    // A device that goes away mid-sound leaves the clock to finish it.
    connect(sink_.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::StoppedState && sink_ && sink_->error() != QAudio::NoError) {
            clocked_ = true;
            run_.restart();
            runStartUs_ = heardUs();
        }
    });
}

void WaveOutput::play(const WaveSound &sound)
{
    stop();
    open(sound.format);
    stream_ = sound.stream;
    streamedFrames_ = 0;
    streamEnded_ = false;
    if (stream_) {
        // Decoded chunk by chunk as the device takes it, from the start again at each play.
        data_.clear();
        streamEnded_ = !stream_->rewind();
    } else {
        data_ = sound.samples;
        // The device starts a stream only once it holds a buffer's worth, so a shorter sound
        // is padded with silence; the end is still that of the sound itself.
        const qsizetype least = waveStartBytes(format_);
        if (data_.size() < least)
            data_.append(QByteArray(least - data_.size(), format_.sampleFormat() == QAudioFormat::UInt8 ? '\x80' : '\0'));
    }
    position_ = 0;
    tailBytes_ = bytesForUs(format_, bufferMs * 1000 / 2);
    if (clocked_ && heardUs() >= writtenUs()) {
        runStartUs_ = writtenUs();
        run_.restart();
    }
    endUs_ = writtenUs() + sound.durationUs();
    durationMs_ = sound.durationUs() / 1000;
    started_.start();
    playing_ = true;
    feed();
    feeder_.start();
}

void WaveOutput::stop()
{
    if (!playing_)
        return;
    end();
    if (clocked_) {
        // The clock holds nothing that must play out.
        writtenBytes_ = bytesForUs(format_, heardUs());
    }
}

void WaveOutput::feed()
{
    if (!playing_)
        return;
    const qint64 frame = format_.bytesPerFrame();
    for (;;) {
        if (position_ >= data_.size() && !refill())
            break;
        qint64 room = data_.size() - position_;
        if (!clocked_)
            room = std::min<qint64>(room, sink_->bytesFree());
        else if (stream_)
            // As much ahead of the clock as a device would hold, so that only a chunk is decoded.
            room = std::min<qint64>(room, bytesForUs(format_, heardUs() + bufferMs * 1000) - writtenBytes_);
        room -= room % frame;
        if (room <= 0)
            break;
        const qint64 done = written(room);
        if (done <= 0)
            break;
        position_ += done;
    }
    if (position_ < data_.size() || (stream_ && !streamEnded_))
        return;
    if (stream_ && streamedFrames_ < stream_->frames) {
        // The file was cut short or changed under the sound: it ends here.
        qCWarning(lcMedia) << "wave file" << stream_->file->fileName() << "could not be read past frame"
                           << streamedFrames_ << "of" << stream_->frames;
        end();
        emit failed();
        return;
    }
    // A sound server may hold back a last piece smaller than what it takes at a time until
    // more comes (PipeWire's does): silence after the sound has its end played in time.
    if (!clocked_ && tailBytes_ > 0) {
        const qint64 room = std::min<qint64>(tailBytes_, sink_->bytesFree() / frame * frame);
        if (room > 0) {
            const QByteArray silence(room, format_.sampleFormat() == QAudioFormat::UInt8 ? '\x80' : '\0');
            const qint64 done = device_->write(silence);
            if (done > 0) {
                writtenBytes_ += done;
                tailBytes_ -= done;
            }
        }
    }
    // Heard to its end by the device's count, and never sooner than the sound lasts; a
    // device that stops counting is given two seconds more.
    const qint64 elapsed = started_.elapsed();
    if ((heardUs() >= endUs_ && elapsed >= durationMs_) || elapsed >= durationMs_ + 2000) {
        end();
        emit finished();
    }
}

void WaveOutput::end()
{
    playing_ = false;
    feeder_.stop();
    data_.clear();
    position_ = 0;
    stream_.reset();
}

bool WaveOutput::refill()
{
    if (!stream_ || streamEnded_)
        return false;
    const qint64 frame = format_.bytesPerFrame();
    const qint64 want = std::min<qint64>(chunkBytes / frame, stream_->frames - streamedFrames_);
    qint64 got = 0;
    if (want > 0) {
        // The chunk's buffer is kept from one to the next.
        data_.resize(want * frame);
        got = stream_->read(data_.data(), want);
    }
    position_ = 0;
    if (got <= 0) {
        streamEnded_ = true;
        data_.clear();
        return false;
    }
    data_.resize(got * frame);
    streamedFrames_ += got;
    return true;
}

qint64 WaveOutput::written(qint64 bytes)
{
    qint64 done = bytes;
    if (!clocked_)
        done = device_->write(data_.constData() + position_, bytes);
    else if (copy_)
        copy_->write(data_.constData() + position_, bytes);
    if (done > 0)
        writtenBytes_ += done;
    return done;
}

qint64 WaveOutput::writtenUs() const
{
    return usForBytes(format_, writtenBytes_);
}

qint64 WaveOutput::heardUs() const
{
    if (!clocked_)
        return sink_->processedUSecs();
    if (!run_.isValid())
        return writtenUs();
    return std::min(writtenUs(), runStartUs_ + run_.nsecsElapsed() / 1000);
}
