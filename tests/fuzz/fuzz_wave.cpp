// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The wave decoder on any bytes: a file is Damaged, of another encoding, or decoded into
// whole frames of a format within the bounds, no bigger than its bytes can hold; the
// header's verdict and the decoder's agree, and a file on disk decodes as in memory. A
// decoded sound then goes to the output as Play gives it, which sets up its format and
// pads it with silence: no more than a tenth of a second of the widest decoded format.
#include "FuzzSupport.h"

#include "platform/WaveSound.h"

#include <QBuffer>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 256 * 1024)
        return -1;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const WaveCheck header = checkWaveHeader(buffer);

    WaveSound sound;
    const WaveCheck check = decodeWave(bytes, sound);
    FUZZ_CHECK(check == header || (header == WaveCheck::Decoded && check == WaveCheck::Damaged),
               "the header says %d, the decoder %d", int(header), int(check));
    if (check == WaveCheck::Decoded) {
        const QAudioFormat &format = sound.format;
        FUZZ_CHECK(format.channelCount() >= 1 && format.channelCount() <= wavebounds::mostChannels
                       && format.sampleRate() >= wavebounds::lowestRate
                       && format.sampleRate() <= wavebounds::highestRate,
                   "%d channels at %d Hz", format.channelCount(), format.sampleRate());
        FUZZ_CHECK(format.bytesPerFrame() > 0 && sound.samples.size() % format.bytesPerFrame() == 0,
                   "%lld bytes in frames of %d", qlonglong(sound.samples.size()), format.bytesPerFrame());
        FUZZ_CHECK(sound.samples.size() <= wavebounds::mostBytes && sound.samples.size() <= qint64(size) * 16 + 65536,
                   "%lld bytes of samples from a file of %zu", qlonglong(sound.samples.size()), size);
        FUZZ_CHECK(sound.durationUs() >= 0, "a duration of %lld us", qlonglong(sound.durationUs()));
        const qint64 padding = waveStartBytes(format);
        constexpr qint64 mostPadding = qint64(wavebounds::highestRate) / 10 * wavebounds::mostChannels * 4;
        FUZZ_CHECK(padding >= 0 && padding <= mostPadding && padding % format.bytesPerFrame() == 0,
                   "padded to %lld bytes at %d Hz in frames of %d", qlonglong(padding), format.sampleRate(),
                   format.bytesPerFrame());
        // No sound device here: the output paces the sound by its clock, as on the build machines.
        static WaveOutput *output = new WaveOutput;
        output->play(sound);
        // A sound of no more than a moment may be over before play() returns.
        FUZZ_CHECK(output->playing() || sound.durationUs() < 100000, "the output did not start a sound of %lld us",
                   qlonglong(sound.durationUs()));
        output->stop();
    }

    QFile file(fuzz::writeFile(QStringLiteral("sound.wav"), bytes));
    FUZZ_CHECK(file.open(QIODevice::ReadOnly), "the scratch file cannot be read");
    WaveSound fromFile;
    const WaveCheck again = decodeWave(file, fromFile);
    FUZZ_CHECK(again == check && fromFile.samples == sound.samples && fromFile.format == sound.format,
               "decoded from the file as %d, from memory as %d", int(again), int(check));
    return 0;
}
