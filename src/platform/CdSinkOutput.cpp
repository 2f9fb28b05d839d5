// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The CD device's output on a QAudioSink; see CdSinkOutput.h.
#include "platform/CdSinkOutput.h"

#include "platform/Logging.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <algorithm>

namespace {

// How long the device may hold: enough to ride out a busy moment of the window's thread.
constexpr int bufferBytes = CdOutput::framesPerSecond / 2 * CdOutput::bytesPerFrame;
// How often a lost stream is tried again while the server is away.
constexpr int retryMs = 500;

QAudioFormat cdFormat()
{
    QAudioFormat format;
    format.setSampleRate(CdOutput::framesPerSecond);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

} // namespace

SinkOutput::SinkOutput() = default;

SinkOutput::~SinkOutput() = default;

bool SinkOutput::open()
{
    close();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return false;
    sink_ = std::make_unique<QAudioSink>(device, cdFormat());
    sink_->setBufferSize(bufferBytes);
    io_ = sink_->start();
    if (!io_ || sink_->state() == QAudio::StoppedState) {
        qCWarning(lcCd) << "the sound output" << device.description() << "cannot be opened, error" << sink_->error();
        close();
        return false;
    }
    return true;
}

void SinkOutput::close()
{
    if (sink_)
        sink_->stop();
    sink_.reset();
    io_ = nullptr;
}

void SinkOutput::start()
{
    stop();
    running_ = true;
    if (open())
        return;
    fallback_ = std::make_unique<ClockedOutput>();
    fallback_->start();
}

void SinkOutput::stop()
{
    running_ = false;
    fallback_.reset();
    close();
    written_ = heardBefore_ = heard_ = 0;
    unheard_.clear();
    replay_.clear();
    lost_.invalidate();
}

bool SinkOutput::toDevice() const
{
    return io_ && sink_->state() != QAudio::StoppedState;
}

void SinkOutput::check()
{
    if (!running_ || fallback_)
        return;
    if (toDevice()) {
        // What the device has played of this stream, the tail of a lost one first.
        const qint64 played = sink_->processedUSecs() * framesPerSecond / 1000000 * bytesPerFrame;
        heard_ = std::clamp(heardBefore_ + played, heard_, written_);
        const qint64 keep = written_ - heard_;
        if (unheard_.size() > keep)
            unheard_.remove(0, unheard_.size() - keep);
        return;
    }
    if (sink_) {
        qCWarning(lcCd) << "the sound output was lost, error" << sink_->error() << "; the music waits for it";
        close();
        lost_.start();
    }
    if (lost_.isValid() && lost_.elapsed() < retryMs)
        return;
    lost_.start();
    if (!open())
        return;
    lost_.invalidate();
    heardBefore_ = heard_;
    replay_ = unheard_;
}

void SinkOutput::replay()
{
    while (!replay_.isEmpty() && toDevice()) {
        const qint64 n = io_->write(replay_.constData(), std::min<qint64>(replay_.size(), sink_->bytesFree()));
        if (n <= 0)
            return;
        replay_.remove(0, n);
    }
}

qint64 SinkOutput::room()
{
    if (fallback_)
        return fallback_->room();
    check();
    replay();
    return toDevice() && replay_.isEmpty() ? sink_->bytesFree() : 0;
}

qint64 SinkOutput::write(const char *data, qint64 size)
{
    if (fallback_)
        return fallback_->write(data, size);
    if (!toDevice() || !replay_.isEmpty())
        return 0;
    const qint64 n = io_->write(data, size);
    if (n > 0) {
        written_ += n;
        unheard_.append(data, n);
    }
    return std::max<qint64>(n, 0);
}

qint64 SinkOutput::queued()
{
    if (fallback_)
        return fallback_->queued();
    check();
    return written_ - heard_;
}

std::unique_ptr<CdOutput> speakerOutput()
{
    // Whether there is a device is asked at each start: a sound server may come later.
    return std::make_unique<SinkOutput>();
}
