// Wave decoding and the kept-open sound output; see WaveSound.h.
//
// The output is a QAudioSink in push mode, opened at the first sound and kept open while
// sounds of the same format follow, so a key's sound starts with the next write rather than
// with a new stream. Data is written as the device has room, which keeps what it holds
// (and so what a stop lets play out) to about one buffer. With no device (no PulseAudio
// server, as on the build machines) the same bytes are paced by a clock instead.
#include "platform/WaveSound.h"
#include "platform/SoundServer.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>
#include <QtEndian>
#include <algorithm>
#include <cstring>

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
constexpr quint16 formatFloat = 3;
constexpr quint16 formatExtensible = 0xFFFE;

} // namespace

qint64 WaveSound::durationUs() const
{
    return usForBytes(format, samples.size());
}

WaveCheck decodeWave(const QByteArray &file, WaveSound &sound)
{
    const char *data = file.constData();
    const qsizetype size = file.size();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return WaveCheck::Damaged;

    quint16 tag = 0, channels = 0, bits = 0, blockAlign = 0;
    quint32 rate = 0;
    bool haveFormat = false;
    qsizetype at = 12;
    while (at + 8 <= size) {
        const char *chunk = data + at;
        const quint32 length = u32(chunk + 4);
        const qsizetype body = at + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || body + 16 > size)
                return WaveCheck::Damaged;
            tag = u16(data + body);
            channels = u16(data + body + 2);
            rate = u32(data + body + 4);
            blockAlign = u16(data + body + 12);
            bits = u16(data + body + 14);
            if (tag == formatExtensible) {
                // The real encoding is the first two bytes of the sub-format's GUID.
                if (length < 40 || body + 40 > size)
                    return WaveCheck::Damaged;
                tag = u16(data + body + 24);
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat || channels == 0 || rate == 0 || blockAlign == 0)
                return WaveCheck::Damaged;
            if (tag != formatPcm && tag != formatFloat)
                return WaveCheck::OtherEncoding;
            const bool pcm = tag == formatPcm;
            if (!(pcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !(!pcm && (bits == 32 || bits == 64)))
                return WaveCheck::OtherEncoding;
            if (blockAlign != channels * bits / 8)
                return WaveCheck::Damaged;
            // A data chunk cut short by a broken copy still plays as far as it goes.
            const qsizetype available = std::min<qsizetype>(length, size - body);
            const qsizetype frames = available / blockAlign;
            const qsizetype count = frames * channels;
            const char *in = data + body;

            sound.format = QAudioFormat();
            sound.format.setSampleRate(int(rate));
            sound.format.setChannelCount(channels);
            if (pcm && bits == 8) {
                sound.format.setSampleFormat(QAudioFormat::UInt8);
                sound.samples = QByteArray(in, count);
            } else if (pcm && bits == 16) {
                sound.format.setSampleFormat(QAudioFormat::Int16);
                sound.samples.resize(count * 2);
                auto *out = reinterpret_cast<qint16 *>(sound.samples.data());
                for (qsizetype i = 0; i < count; ++i)
                    out[i] = qFromLittleEndian<qint16>(in + i * 2);
            } else if (pcm) {
                sound.format.setSampleFormat(QAudioFormat::Int32);
                sound.samples.resize(count * 4);
                auto *out = reinterpret_cast<qint32 *>(sound.samples.data());
                for (qsizetype i = 0; i < count; ++i) {
                    if (bits == 24) {
                        const auto *b = reinterpret_cast<const quint8 *>(in + i * 3);
                        out[i] = qint32(quint32(b[0]) << 8 | quint32(b[1]) << 16 | quint32(b[2]) << 24);
                    } else {
                        out[i] = qFromLittleEndian<qint32>(in + i * 4);
                    }
                }
            } else {
                sound.format.setSampleFormat(QAudioFormat::Float);
                sound.samples.resize(count * 4);
                auto *out = reinterpret_cast<float *>(sound.samples.data());
                for (qsizetype i = 0; i < count; ++i) {
                    if (bits == 32) {
                        const quint32 word = qFromLittleEndian<quint32>(in + i * 4);
                        std::memcpy(&out[i], &word, 4);
                    } else {
                        const quint64 word = qFromLittleEndian<quint64>(in + i * 8);
                        double value;
                        std::memcpy(&value, &word, 8);
                        out[i] = float(value);
                    }
                }
            }
            return WaveCheck::Decoded;
        }
        // Chunks are padded to an even length.
        at = body + qsizetype(length) + (length & 1);
    }
    return WaveCheck::Damaged;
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
    if (format == format_ && (sink_ || clocked_))
        return;
    if (sink_)
        sink_->stop();
    sink_.reset();
    device_ = nullptr;
    format_ = format;
    writtenBytes_ = 0;
    runStartUs_ = 0;
    run_.invalidate();
    clocked_ = true;

    soundserver::await();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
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
    data_ = sound.samples;
    // The device starts a stream only once it holds a buffer's worth, so a shorter sound
    // is padded with silence; the end is still that of the sound itself.
    const qsizetype least = bytesForUs(format_, 2 * bufferMs * 1000);
    if (data_.size() < least)
        data_.append(QByteArray(least - data_.size(), format_.sampleFormat() == QAudioFormat::UInt8 ? '\x80' : '\0'));
    position_ = 0;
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
    playing_ = false;
    feeder_.stop();
    data_.clear();
    position_ = 0;
    if (clocked_) {
        // The clock holds nothing that must play out.
        writtenBytes_ = bytesForUs(format_, heardUs());
    }
}

void WaveOutput::feed()
{
    if (!playing_)
        return;
    while (position_ < data_.size()) {
        qint64 room = data_.size() - position_;
        if (!clocked_)
            room = std::min<qint64>(room, sink_->bytesFree());
        const qint64 frame = format_.bytesPerFrame();
        room -= room % frame;
        if (room <= 0)
            break;
        const qint64 done = written(room);
        if (done <= 0)
            break;
        position_ += done;
    }
    if (position_ < data_.size())
        return;
    // Heard to its end by the device's count, and never sooner than the sound lasts; a
    // device that stops counting is given two seconds more.
    const qint64 elapsed = started_.elapsed();
    if ((heardUs() >= endUs_ && elapsed >= durationMs_) || elapsed >= durationMs_ + 2000) {
        playing_ = false;
        feeder_.stop();
        data_.clear();
        emit finished();
    }
}

qint64 WaveOutput::written(qint64 bytes)
{
    qint64 done = bytes;
    if (!clocked_)
        done = device_->write(data_.constData() + position_, bytes);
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
