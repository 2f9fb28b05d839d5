// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the media player reads of a wave file before it chooses the quick path, the general
// player's probe or a refusal: the RIFF chunks' heads up to the data chunk. On any bytes,
// read from a file as Open reads it, the verdict needs nothing past the data chunk's head:
// the same file cut off there, or with other data behind it, gets the same verdict.
#include "FuzzSupport.h"

#include "WatchedBuffer.h"
#include "platform/WaveSound.h"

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
    QFile file(fuzz::writeFile(QStringLiteral("sound.wav"), bytes));
    FUZZ_CHECK(file.open(QIODevice::ReadOnly), "the scratch file cannot be read");
    const WaveCheck verdict = checkWaveHeader(file);

    WatchedBuffer watched(bytes);
    FUZZ_CHECK(checkWaveHeader(watched) == verdict, "a file and memory disagree");
    if (verdict == WaveCheck::Damaged && watched.furthest >= qint64(size))
        return 0; // it read to the end and found no data chunk
    const QByteArray head = bytes.left(watched.furthest);
    WatchedBuffer cut(head);
    FUZZ_CHECK(checkWaveHeader(cut) == verdict, "verdict %d on the whole file, %d on its first %lld bytes",
               int(verdict), int(checkWaveHeader(cut)), qlonglong(head.size()));
    WatchedBuffer longer(head + QByteArray(4096, '\x5a'));
    FUZZ_CHECK(checkWaveHeader(longer) == verdict, "other data behind the header changed the verdict");
    return 0;
}
