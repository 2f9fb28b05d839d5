// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/SoundProcessing.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace soundproc {

// Measures, converts and cleans up sound held as floats, where 1 is full scale. toMono() makes
// such samples from an input's raw bytes. prepare() finishes a take: findSound() compares the
// loudness of short windows to find where the sound starts and ends, and normalisePeak() then
// scales the part that is kept. An empty result from prepare() means that no sound was found.
double toDb(double linear)
{
    // The logarithm of 0 is minus infinity, so silence gets a fixed low value.
    return linear > 0 ? 20 * std::log10(linear) : -200;
}

static double fromDb(double db)
{
    return std::pow(10.0, db / 20);
}

Level measure(std::span<const float> samples)
{
    Level level;
    if (samples.empty())
        return level;
    double sum = 0;
    for (const float s : samples) {
        level.peak = std::max(level.peak, std::abs(s));
        sum += double(s) * s;
    }
    level.rms = float(std::sqrt(sum / double(samples.size())));
    return level;
}

std::vector<float> toMono(const QByteArray &bytes, const QAudioFormat &format)
{
    const int channels = format.channelCount();
    const int bytesPerSample = format.bytesPerSample();
    if (channels < 1 || bytesPerSample < 1)
        return {};
    // The division drops an incomplete frame at the end: 10 bytes of 16-bit stereo give 2 frames.
    const qsizetype frames = bytes.size() / (qsizetype(channels) * bytesPerSample);
    std::vector<float> mono(std::size_t(frames), 0.0f);
    const char *data = bytes.constData();
    for (qsizetype f = 0; f < frames; ++f) {
        double sum = 0;
        for (int c = 0; c < channels; ++c) {
            const char *p = data + (f * channels + c) * bytesPerSample;
            switch (format.sampleFormat()) {
            case QAudioFormat::UInt8:
                // Unsigned 8-bit samples have their zero at 128.
                sum += (int(quint8(*p)) - 128) / 128.0;
                break;
            case QAudioFormat::Int16:
                sum += qFromUnaligned<qint16>(p) / 32768.0;
                break;
            case QAudioFormat::Int32:
                sum += qFromUnaligned<qint32>(p) / 2147483648.0;
                break;
            case QAudioFormat::Float:
                sum += qFromUnaligned<float>(p);
                break;
            default:
                break;
            }
        }
        // Averaged, not summed, so that full-scale channels cannot exceed 1.
        mono[std::size_t(f)] = float(sum / channels);
    }
    return mono;
}

Range findSound(std::span<const float> samples, int rate)
{
    if (samples.empty() || rate <= 0)
        return {};
    const std::size_t window = std::max<std::size_t>(1, std::size_t(rate) * windowMs / 1000);
    // Rounded up, so that a shorter last window counts too: 1000 samples in windows of 441 make 3,
    // the last of 118.
    const std::size_t count = (samples.size() + window - 1) / window;
    std::vector<float> loudness(count);
    for (std::size_t w = 0; w < count; ++w) {
        const std::size_t from = w * window;
        loudness[w] = measure(samples.subspan(from, std::min(window, samples.size() - from))).rms;
    }
    std::vector<float> sorted = loudness;
    std::sort(sorted.begin(), sorted.end());
    // The background is taken from the quiet end of the sorted windows: of 50 it is the sixth
    // quietest, and with fewer than 10 the quietest.
    const double floor = sorted[count / 10];
    const double loudest = sorted.back();
    if (toDb(loudest) < silenceDbfs)
        return {};
    // A recording that is sound throughout (a clipped or very short one) has its floor
    // near its peak: the peak's limit then decides, capped so that the loudest window counts.
    const double threshold = std::min(std::max(floor * fromDb(aboveFloorDb), loudest * fromDb(-belowPeakDb)),
                                      loudest * fromDb(-3));
    // These start crossed over. The threshold is below the loudest window, so at least that one
    // sets both.
    std::size_t first = count;
    std::size_t last = 0;
    for (std::size_t w = 0; w < count; ++w) {
        if (loudness[w] >= threshold) {
            first = std::min(first, w);
            last = w;
        }
    }
    const std::size_t margin = std::size_t(rate) * marginMs / 1000;
    Range range;
    // Compared before subtracting, because an unsigned difference below 0 would wrap to a huge
    // position.
    range.begin = first * window > margin ? first * window - margin : 0;
    range.end = std::min(samples.size(), (last + 1) * window + margin);
    return range;
}

void normalisePeak(std::vector<float> &samples, double targetDbfs, double maxGainDb)
{
    const float peak = measure(samples).peak;
    if (peak <= 0)
        return;
    // The limit keeps a faint take from being raised without bound: a peak of 0.05 with a target
    // of 0 dBFS asks for 20 times, but a maxGainDb of 20 allows 10. A peak above the target is
    // lowered.
    const double gain = std::min(fromDb(targetDbfs) / peak, fromDb(maxGainDb));
    for (float &s : samples)
        s = float(s * gain);
}

std::vector<float> prepare(std::span<const float> samples, int rate)
{
    const Range range = findSound(samples, rate);
    if (range.empty())
        return {};
    // Copied because the input is a read-only view and the scaling works in place.
    std::vector<float> kept(samples.begin() + std::ptrdiff_t(range.begin), samples.begin() + std::ptrdiff_t(range.end));
    normalisePeak(kept);
    return kept;
}

} // namespace soundproc
