// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The letter rules; see Letters.h.
#include "lesson/Letters.h"
#include "platform/Cp1252.h"

namespace {
// Windows-1252 codes: each small letter lies 32 above its capital, as in ASCII, but only these
// three pairs are converted.
constexpr unsigned char upperA = 0xC4, upperAring = 0xC5, upperO = 0xD6;
constexpr unsigned char lowerA = 0xE4, lowerAring = 0xE5, lowerO = 0xF6;
} // namespace

char FinnishUpCase(char c)
{
    // Where plain char is signed, 0xE4 would be negative and match no case label below.
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z')
        return char(u - 32);
    switch (u) {
    case lowerA: return char(upperA);
    case lowerAring: return char(upperAring);
    case lowerO: return char(upperO);
    default: return c;
    }
}

char FinnishLowerCase(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z')
        return char(u + 32);
    switch (u) {
    case upperA: return char(lowerA);
    case upperAring: return char(lowerAring);
    case upperO: return char(lowerO);
    default: return c;
    }
}

QStringList LetterSetClause(const QString &set)
{
    QStringList values;
    for (QChar c : set)
        values.append(QString(c));
    // The fixed value keeps the list from ever being empty: "AB" gives A, B, XX and an empty set
    // gives XX alone.
    values.append(QStringLiteral("XX"));
    return values;
}

bool letterSetInForce(const QString &set)
{
    // An empty set and a lone space do not restrict; "A" and " A" do.
    return !set.isEmpty() && (set.at(0) > u' ' || (set.at(0) == u' ' && set.size() > 1));
}

QString charText(char c)
{
    return QString(cp1252::toUnicode(static_cast<unsigned char>(c)));
}

int charCode(QChar c)
{
    return cp1252::fromUnicode(c);
}
