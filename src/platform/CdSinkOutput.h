// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The CD device's sound output on the machine's default audio device (a QAudioSink in
// push mode), declared here so that tests can play through it. speakerOutput() (CdAudio.h)
// makes one.
#pragma once

#include "platform/CdAudio.h"

#include <QAudioDevice>
#include <QByteArray>
#include <QElapsedTimer>
#include <memory>

class QAudioSink;
class QIODevice;

// Counts what it wrote and what the device says it has played, so that a stop resumes
// where the music was heard. A sound server that goes away mid-play loses what it held:
// the output keeps that tail, waits, and opens a stream on the then default device, which
// plays the tail first, so the disc goes on from where it was heard. With no device at a
// start, the music goes on by the clock.
class SinkOutput : public CdOutput
{
public:
    SinkOutput();
    ~SinkOutput() override;

    void start() override;
    void stop() override;
    qint64 room() override;
    qint64 write(const char *data, qint64 size) override;
    qint64 queued() override;

    // Whether frames go to a device now (not to the clock, nor waiting for one to come back).
    bool toDevice() const;

private:
    bool open();
    void close();
    // Updates heard_ from a live stream, or notes that it died and tries another in time.
    void check();
    void replay();

    std::unique_ptr<QAudioSink> sink_;
    QIODevice *io_ = nullptr;
    std::unique_ptr<ClockedOutput> fallback_;
    bool running_ = false;
    // Of this run of the music: bytes taken, bytes heard (up to the current stream's start,
    // and in all), and what was taken and not heard yet.
    qint64 written_ = 0;
    qint64 heardBefore_ = 0;
    qint64 heard_ = 0;
    QByteArray unheard_;
    // Of the current stream: the unheard tail of a lost one, still to be written to it.
    QByteArray replay_;
    QElapsedTimer lost_;
};
