// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The single-byte Windows-1252 code page that the program's data and settings file use:
// Latin-1 with the printable 0x80-0x9F table.
#pragma once

#include <QByteArray>
#include <QString>

namespace cp1252 {
// The byte for a character, or -1 when the code page has none.
int fromUnicode(QChar c);
QChar toUnicode(unsigned char byte);
// Characters without a byte become '?'. The five bytes the code page leaves undefined,
// which decode() passes through as U+0081, U+008D, U+008F, U+0090 and U+009D, go back to
// the same bytes, so that decoded text is encoded back unchanged.
QByteArray encode(const QString &text);
QString decode(const QByteArray &bytes);
// Whether every character of the text has a byte.
bool canEncode(const QString &text);
} // namespace cp1252
