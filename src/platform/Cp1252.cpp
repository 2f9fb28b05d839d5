// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1252 conversion; see Cp1252.h.
#include "platform/Cp1252.h"

namespace {
// 0x80-0x9F; 0 marks the five bytes that the code page leaves undefined.
constexpr char16_t high[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
} // namespace

namespace cp1252 {

int fromUnicode(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    // The position in the table gives the byte: U+201A stands at index 2 and becomes 0x82. U+0081
    // matches no entry and yields -1.
    for (int i = 0; i < 32; ++i)
        if (high[i] != 0 && high[i] == u)
            return 0x80 + i;
    return -1;
}

QChar toUnicode(unsigned char byte)
{
    // 0x80 becomes U+20AC; 0x81 has a zero entry and becomes U+0081, so that encode can restore
    // it.
    if (byte >= 0x80 && byte < 0xA0)
        return high[byte - 0x80] ? QChar(high[byte - 0x80]) : QChar(byte);
    return QChar(byte);
}

QByteArray encode(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        int b = fromUnicode(c);
        // The slot must be empty: U+0081 goes back to 0x81, but U+0080, whose slot holds U+20AC,
        // becomes '?'.
        if (b < 0 && c.unicode() >= 0x80 && c.unicode() < 0xA0 && high[c.unicode() - 0x80] == 0)
            b = c.unicode();
        bytes.append(b < 0 ? '?' : char(b));
    }
    return bytes;
}

QString decode(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char b : bytes)
        text.append(toUnicode(static_cast<unsigned char>(b)));
    return text;
}

// Stricter than encode: U+0081 gives false here although encode keeps it as a byte. Empty text
// gives true.
bool canEncode(const QString &text)
{
    for (QChar c : text)
        if (fromUnicode(c) < 0)
            return false;
    return true;
}

} // namespace cp1252
