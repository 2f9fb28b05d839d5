// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A word or a cue said by espeak-ng's Finnish voice, through its library. The library
// keeps one voice and one output for the whole process and is not safe across threads:
// every call goes through one lock.
#pragma once

#include <QString>
#include <vector>

namespace speech {

struct Spoken
{
    std::vector<float> samples; // mono, full scale 1.0
    int rate = 0;
};

// The text said by the voice (espeak-ng's name, "fi" for Finnish). Throws Exception when
// espeak-ng's data or the voice is missing, or the synthesis fails.
Spoken speak(const QString &text, const QString &voice = QStringLiteral("fi"));

// The text said by the Finnish voice, trimmed and levelled as a recording is, written as
// a wave file at path (through a temp file beside it, then renamed). For the quiz cues of
// a new lesson. Throws Exception.
void speakToWav(const QString &text, const QString &path);

} // namespace speech
