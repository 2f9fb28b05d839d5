// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/Recorder.h"
#include "platform/Logging.h"
#include "sound/SoundProcessing.h"

#include <QAudioSource>
#include <QCoreApplication>

// Keeps one audio input open and turns what arrives into mono samples. read() does this for each
// delivery: the samples go to take_ during a take and otherwise to recent_, a short rolling
// buffer, and a copy goes through meter_ to become level signals. begin() makes recent_ the start
// of the take, and end() hands the take over while listening goes on.
Recorder::Recorder(QObject *parent) : QObject(parent) {}

Recorder::~Recorder()
{
    stop();
}

bool Recorder::listen(const QAudioDevice &device)
{
    // The old input is closed first, so a null device leaves the recorder stopped.
    stop();
    if (device.isNull())
        return false;
    device_ = device;
    // One channel of 16-bit samples at the device's own rate keeps the input unresampled
    // where it can; a device that takes no such format gives its own, averaged to one.
    QAudioFormat format;
    const int preferred = device.preferredFormat().sampleRate();
    format.setSampleRate(preferred > 0 ? preferred : 44100);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        format = device.preferredFormat();
    format_ = format;
    source_ = std::make_unique<QAudioSource>(device, format);
    connect(source_.get(), &QAudioSource::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::StoppedState && source_ && source_->error() != QAudio::NoError) {
            qCWarning(lcEditor) << "the input" << device_.description() << "stopped with error" << source_->error();
            emit failed(QCoreApplication::translate("Recorder", "The microphone \"%1\" stopped working.")
                            .arg(device_.description()));
        }
    });
    io_ = source_->start();
    if (!io_) {
        qCWarning(lcEditor) << "the input" << device.description() << "does not open" << source_->error();
        // Reset before the signal, so that whoever receives it already finds listening() false.
        source_.reset();
        emit failed(QCoreApplication::translate("Recorder", "The microphone \"%1\" cannot be opened.")
                        .arg(device.description()));
        return false;
    }
    connect(io_, &QIODevice::readyRead, this, &Recorder::read);
    return true;
}

void Recorder::stop()
{
    if (!source_)
        return;
    // Disconnected before stopping, so that a deliberate stop is not reported as a failure.
    source_->disconnect(this);
    if (io_)
        io_->disconnect(this);
    source_->stop();
    source_.reset();
    // The device belonged to the source and is gone with it.
    io_ = nullptr;
    meter_.clear();
    recent_.clear();
    take_.clear();
    taking_ = false;
}

void Recorder::begin()
{
    // Fetches what is waiting while it still counts as the moment before the take.
    read();
    take_ = std::move(recent_);
    recent_.clear();
    taking_ = true;
}

std::vector<float> Recorder::end()
{
    // Reads once more while taking_ is still set, or the last sounds would be missing from the
    // take.
    read();
    taking_ = false;
    std::vector<float> take = std::move(take_);
    take_.clear();
    return take;
}

void Recorder::cancel()
{
    taking_ = false;
    take_.clear();
}

void Recorder::read()
{
    if (!io_)
        return;
    const QByteArray bytes = io_->readAll();
    if (bytes.isEmpty())
        return;
    const std::vector<float> mono = soundproc::toMono(bytes, format_);
    if (taking_) {
        take_.insert(take_.end(), mono.begin(), mono.end());
    } else {
        recent_.insert(recent_.end(), mono.begin(), mono.end());
        // At 44100 Hz this is 11025 samples, and older ones are dropped from the front.
        const std::size_t keep = std::size_t(rate()) * preRollMs / 1000;
        if (recent_.size() > keep)
            recent_.erase(recent_.begin(), recent_.end() - std::ptrdiff_t(keep));
    }
    meter_.insert(meter_.end(), mono.begin(), mono.end());
    // At 44100 Hz a block is 1323 samples. It is at least 1, since a block of 0 would never end
    // the loop.
    const std::size_t block = std::max<std::size_t>(1, std::size_t(rate()) * levelMs / 1000);
    std::size_t used = 0;
    while (meter_.size() - used >= block) {
        const soundproc::Level l = soundproc::measure(std::span<const float>(meter_).subspan(used, block));
        used += block;
        emit level(l.peak, l.rms);
    }
    // An incomplete block waits here for the next delivery.
    meter_.erase(meter_.begin(), meter_.begin() + std::ptrdiff_t(used));
}
