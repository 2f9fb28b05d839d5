// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What is done to a recorded word before it is kept, as plain functions on mono samples
// (floats, full scale 1.0): the silence before and after it cut off, and its level evened
// by peak normalisation, so that every word of a lesson plays about as loud.
#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <cstddef>
#include <span>
#include <vector>

namespace soundproc {

struct Level
{
    float peak = 0;
    float rms = 0;
};

// The peak and the RMS of the samples (both 0 for none).
Level measure(std::span<const float> samples);

// The device's samples of any channel count and sample format, averaged to one channel.
std::vector<float> toMono(const QByteArray &bytes, const QAudioFormat &format);

// The analysis windows the trimming judges loudness by.
inline constexpr int windowMs = 10;
// What is kept of the quiet before and after the sound, so that a soft first or last
// sound (a breath, an "h") is not cut.
inline constexpr int marginMs = 40;
// A window counts as sound above the louder of these: the noise floor (the quietest tenth
// of the windows) raised by 12 dB, or the loudest window lowered by 30 dB.
inline constexpr double aboveFloorDb = 12;
inline constexpr double belowPeakDb = 30;
// A recording whose loudest window is below this heard nothing.
inline constexpr double silenceDbfs = -55;

struct Range
{
    std::size_t begin = 0;
    std::size_t end = 0;
    bool empty() const { return begin >= end; }
    std::size_t size() const { return end - begin; }
};

// Where the sound is, margins included; empty when nothing but silence was recorded.
Range findSound(std::span<const float> samples, int rate);

// The level the loudest sample is raised or lowered to, and the most a quiet recording
// is raised by (past that it is mostly noise made loud).
inline constexpr double targetPeakDbfs = -1;
inline constexpr double mostGainDb = 40;

// Scales the samples so that their peak is at targetDbfs (within mostGainDb); silence stays.
void normalisePeak(std::vector<float> &samples, double targetDbfs = targetPeakDbfs, double maxGainDb = mostGainDb);

// The kept sound: trimmed, then normalised; empty when nothing was heard.
std::vector<float> prepare(std::span<const float> samples, int rate);

double toDb(double linear);

} // namespace soundproc
