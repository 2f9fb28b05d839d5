// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The reading rule for flags and colours against a model of it written out step by step
// here, on any text; and every 32-bit value written as the program writes it reads back.
#include "FuzzSupport.h"

#include "platform/IniFile.h"

#include <cstring>
#include <optional>

namespace {

// Only ASCII digits count; QChar::isDigit would also take the digits of other scripts.
bool isDecimal(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int hexValue(QChar c)
{
    if (isDecimal(c))
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// Returns nullopt when the text is no number. Whatever follows the digits, even a space, fails the
// digit loop, so "90 " is refused while " 90" gives 90.
std::optional<qint32> model(QString s)
{
    // Matched only at the very start, before spaces and sign are skipped: "0x1F" becomes "$1F",
    // but "-0x1F" is refused at its x.
    if (s.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        s = u'$' + s.mid(2);
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    qint64 sign = 1;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        sign = s[i++] == u'-' ? -1 : 1;
    const bool hex = i < s.size() && s[i] == u'$';
    if (hex)
        ++i;
    const QString digits = s.mid(i);
    if (digits.isEmpty())
        return std::nullopt;
    for (QChar c : digits)
        if (hex ? hexValue(c) < 0 : !isDecimal(c))
            return std::nullopt;
    // Leading zeros don't count towards the length limits. Stopping one short of the end keeps a
    // digit for "000".
    qsizetype lead = 0;
    while (lead < digits.size() - 1 && digits[lead] == u'0')
        ++lead;
    const QString significant = digits.mid(lead);
    if (hex) {
        if (significant.size() > 8)
            return std::nullopt;
        quint32 bits = 0;
        for (QChar c : significant)
            bits = bits * 16 + quint32(hexValue(c));
        // Negating unsigned wraps instead of overflowing: "-$1" gives $FFFFFFFF, which is -1.
        return qint32(quint32(sign < 0 ? 0u - bits : bits));
    }
    // Ten digits always fit in 64 bits, so the conversion below cannot overflow before the range
    // check.
    if (significant.size() > 10)
        return std::nullopt;
    // The sign goes in before the range check, so -2147483648 passes and 2147483648 does not.
    const qint64 value = sign * significant.toLongLong();
    if (value < -2147483648LL || value > 2147483647LL)
        return std::nullopt;
    return qint32(value);
}

QByteArray describe(const std::optional<qint32> &v)
{
    return v ? QByteArray::number(*v) : QByteArray("no number");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // -1 keeps the input out of libFuzzer's corpus.
    if (size > 4096)
        return -1;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto got = readProfileInteger(text);
    const auto want = model(text);
    FUZZ_CHECK(got == want, "\"%s\" reads as %s, the rule gives %s", fuzz::shown(text).constData(),
               describe(got).constData(), describe(want).constData());

    if (size >= 4) {
        qint32 v;
        std::memcpy(&v, data, 4);
        // The unsigned cast writes negative values as their 32-bit pattern: -16 becomes $FFFFFFF0.
        const QString colour = u'$' + QString::number(quint32(v), 16).toUpper();
        FUZZ_CHECK(readProfileInteger(colour) == v, "the colour %d written as %s does not read back", v,
                   qPrintable(colour));
        FUZZ_CHECK(readProfileInteger(QString::number(v)) == v, "%d written in decimal does not read back", v);
    }
    return 0;
}
