// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/WavFile.h"
#include "platform/Error.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QtEndian>
#include <cmath>

namespace wavfile {

namespace {

// The bytes go out low one first whatever the host's order, as RIFF requires.
void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

} // namespace

QByteArray encode(std::span<const float> samples, int rate)
{
    // Two bytes a sample: 22050 samples give 44100.
    const quint32 dataBytes = quint32(samples.size() * 2);
    QByteArray out;
    out.reserve(44 + qsizetype(dataBytes));
    out.append("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, so of the 44-byte header 36 count: 44100
    // data bytes give 44136.
    put32(out, 36 + dataBytes);
    out.append("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // one channel
    put32(out, quint32(rate));
    put32(out, quint32(rate) * 2);
    put16(out, 2);
    put16(out, 16);
    out.append("data", 4);
    put32(out, dataBytes);
    for (const float s : samples) {
        // 1.0 becomes 32767 and -1.0 becomes -32767; 1.5 would be 49151 and is held at 32767.
        const long v = std::lround(double(s) * 32767.0);
        put16(out, quint16(qint16(std::clamp<long>(v, -32768, 32767))));
    }
    return out;
}

void write(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // The steps run in order and stop at the first failure. Only commit() replaces the old file,
    // so a short write leaves that as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Exception(QCoreApplication::translate("wavfile", "Cannot write the sound %1: %2")
                            .arg(path, file.errorString()));
}

} // namespace wavfile
