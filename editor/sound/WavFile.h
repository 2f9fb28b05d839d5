// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A kept sound as the primer plays it on its quick path: a RIFF wave file of 16-bit PCM,
// one channel.
#pragma once

#include <QByteArray>
#include <QString>
#include <span>

namespace wavfile {

// The whole file's bytes; samples beyond full scale are clipped, not wrapped.
QByteArray encode(std::span<const float> samples, int rate);

// Writes the bytes at path through a temp file beside it, renamed into place when all is
// written (an old file there is replaced). Throws Exception.
void write(const QString &path, const QByteArray &bytes);

} // namespace wavfile
