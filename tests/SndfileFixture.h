// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Wave files of the encodings old word sets hold, written by libsndfile on the spot: a
// tone at a quarter of full scale, in memory, so a test can decode it, play it or break
// its header. A file that cannot be made ends the test (see FixtureCheck.h).
#pragma once

#include "FixtureCheck.h"

#include <QByteArray>
#include <QtTest>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include <sndfile.h>

namespace sndfilefixture {

// An encoding as libsndfile names it (SF_FORMAT_PCM_16, SF_FORMAT_IMA_ADPCM ...).
struct Encoding
{
    int subformat = SF_FORMAT_PCM_16;
    int channels = 1;
    int rate = 8000;
};

// The tone's value at a frame, the same on every channel.
inline double tone(qint64 frame, int rate)
{
    return 0.25 * std::sin(2 * M_PI * 440 * double(frame) / rate);
}

namespace detail {

struct Memory
{
    QByteArray bytes;
    sf_count_t at = 0;
};

inline sf_count_t length(void *data)
{
    return static_cast<Memory *>(data)->bytes.size();
}

inline sf_count_t seek(sf_count_t offset, int whence, void *data)
{
    auto *memory = static_cast<Memory *>(data);
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? memory->at : memory->bytes.size();
    memory->at = base + offset;
    return memory->at;
}

inline sf_count_t read(void *into, sf_count_t count, void *data)
{
    auto *memory = static_cast<Memory *>(data);
    const sf_count_t done = std::max<sf_count_t>(0, std::min<sf_count_t>(count, memory->bytes.size() - memory->at));
    std::memcpy(into, memory->bytes.constData() + memory->at, size_t(done));
    memory->at += done;
    return done;
}

inline sf_count_t write(const void *from, sf_count_t count, void *data)
{
    auto *memory = static_cast<Memory *>(data);
    if (memory->at + count > memory->bytes.size())
        memory->bytes.resize(memory->at + count);
    std::memcpy(memory->bytes.data() + memory->at, from, size_t(count));
    memory->at += count;
    return count;
}

inline sf_count_t tell(void *data)
{
    return static_cast<Memory *>(data)->at;
}

} // namespace detail

// A WAV file of the tone, so many seconds long.
inline QByteArray waveBytes(const Encoding &e, double seconds)
{
    detail::Memory memory;
    SF_VIRTUAL_IO io{detail::length, detail::seek, detail::read, detail::write, detail::tell};
    SF_INFO info{};
    info.samplerate = e.rate;
    info.channels = e.channels;
    info.format = SF_FORMAT_WAV | e.subformat;
    SNDFILE *file = sf_open_virtual(&io, SFM_WRITE, &info, &memory);
    FIXTURE_VERIFY2(file, sf_strerror(nullptr));
    const qint64 frames = qint64(e.rate * seconds);
    std::vector<double> samples(size_t(frames * e.channels));
    for (qint64 i = 0; i < frames; ++i)
        for (int c = 0; c < e.channels; ++c)
            samples[size_t(i * e.channels + c)] = tone(i, e.rate);
    const sf_count_t written = sf_writef_double(file, samples.data(), frames);
    sf_close(file);
    FIXTURE_COMPARE(written, frames);
    return memory.bytes;
}

// One file of each encoding the quick path decodes, each at a rate and channel count of its
// own, for tables of cases that play them all.
inline const std::vector<std::pair<const char *, Encoding>> &everyEncoding()
{
    static const std::vector<std::pair<const char *, Encoding>> encodings = {
        {"8-bit PCM", {SF_FORMAT_PCM_U8, 1, 8000}},
        {"16-bit PCM, stereo, 44.1 kHz", {SF_FORMAT_PCM_16, 2, 44100}},
        {"24-bit PCM", {SF_FORMAT_PCM_24, 1, 48000}},
        {"32-bit PCM, 3 channels", {SF_FORMAT_PCM_32, 3, 22050}},
        {"32-bit float", {SF_FORMAT_FLOAT, 2, 32000}},
        {"64-bit float", {SF_FORMAT_DOUBLE, 1, 11025}},
        {"IMA ADPCM", {SF_FORMAT_IMA_ADPCM, 1, 22050}},
        {"MS ADPCM, stereo", {SF_FORMAT_MS_ADPCM, 2, 11025}},
        {"GSM 6.10", {SF_FORMAT_GSM610, 1, 8000}},
        {"mu-law", {SF_FORMAT_ULAW, 1, 8000}},
        {"a-law", {SF_FORMAT_ALAW, 1, 8000}},
    };
    return encodings;
}

} // namespace sndfilefixture
