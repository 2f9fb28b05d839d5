// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/Speech.h"
#include "platform/Error.h"
#include "platform/Logging.h"
#include "sound/SoundProcessing.h"
#include "sound/WavFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <espeak-ng/speak_lib.h>
#include <mutex>

namespace speech {

namespace {

// Held for the whole of speak(), so no other thread can change the voice between its setting and
// the synthesis; it guards sampleRate too.
std::mutex lock;
int sampleRate = 0; // once the library has started

// Runs inside espeak_Synth, once per chunk, and appends to the vector that speak() passed as user
// data. The library's closing call has a null wav and adds nothing; returning 0 lets the synthesis
// go on.
int collect(short *wav, int count, espeak_EVENT *events)
{
    if (wav && count > 0 && events) {
        auto *out = static_cast<std::vector<float> *>(events[0].user_data);
        out->reserve(out->size() + std::size_t(count));
        // Dividing by 32768 maps -32768 to -1.0 and 16384 to 0.5.
        for (int i = 0; i < count; ++i)
            out->push_back(wav[i] / 32768.0f);
    }
    return 0;
}

// Starts the library on first use; called with the lock held.
void start()
{
    // Still 0 after a failed start, so the next call tries again.
    if (sampleRate > 0)
        return;
    // Synchronous output makes espeak_Synth return only when all samples have been delivered, so
    // speak() can collect into a local vector. Without the DONT_EXIT flag, missing data would end
    // the whole process.
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    const char *dataPath = nullptr;
    espeak_Info(&dataPath);
    const QString data = dataPath ? QString::fromLocal8Bit(dataPath) : QString();
    if (rate <= 0 || data.isEmpty() || !QFileInfo::exists(QDir(data).filePath(QStringLiteral("phontab")))) {
        qCWarning(lcEditor) << "espeak-ng did not start; its data path:" << data << "rate:" << rate;
        if (rate > 0)
            espeak_Terminate();
        throw Exception(QCoreApplication::translate("speech", "The speech synthesiser espeak-ng finds no data "
                                                              "(%1). Install the Debian package espeak-ng-data.")
                            .arg(data.isEmpty() ? QCoreApplication::translate("speech", "no folder") : data));
    }
    espeak_SetSynthCallback(collect);
    // Set last, since a positive rate marks the start as complete.
    sampleRate = rate;
}

} // namespace

Spoken speak(const QString &text, const QString &voice)
{
    const std::lock_guard<std::mutex> held(lock);
    start();
    // Set on every call, as the library still has the voice of the call before.
    if (espeak_SetVoiceByName(voice.toUtf8().constData()) != EE_OK)
        throw Exception(QCoreApplication::translate("speech", "espeak-ng has no voice \"%1\". Install the Debian "
                                                              "package espeak-ng-data, which has the Finnish voice.")
                            .arg(voice));
    Spoken spoken;
    spoken.rate = sampleRate;
    const QByteArray utf8 = text.toUtf8();
    // The size is in bytes and counts the closing zero: "ää" is four bytes in UTF-8, so 5 is
    // passed.
    const espeak_ERROR result = espeak_Synth(utf8.constData(), std::size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                                             espeakCHARS_UTF8, nullptr, &spoken.samples);
    if (result != EE_OK || spoken.samples.empty()) {
        qCWarning(lcEditor) << "espeak-ng said nothing for" << text << "result" << result;
        throw Exception(QCoreApplication::translate("speech", "espeak-ng could not say \"%1\".").arg(text));
    }
    return spoken;
}

void speakToWav(const QString &text, const QString &path)
{
    const Spoken spoken = speak(text);
    const std::vector<float> kept = soundproc::prepare(spoken.samples, spoken.rate);
    // Samples may exist yet all be too quiet to keep; throwing here leaves a file already at path
    // untouched.
    if (kept.empty())
        throw Exception(QCoreApplication::translate("speech", "espeak-ng said nothing for \"%1\".").arg(text));
    wavfile::write(path, wavfile::encode(kept, spoken.rate));
}

} // namespace speech
