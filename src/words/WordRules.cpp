// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The word table's rules; see WordRules.h.
#include "words/WordRules.h"

#include "platform/Cp1252.h"

#include <QLocale>
#include <cmath>

namespace wordrules {

using wordtable::ColumnIndex;

// Gives at most two entries, TooLong first. Meant for text columns: a Float column has width 0, so
// there any text that isn't empty would count as too long.
QList<Broken> checkText(ColumnIndex column, const QString &value)
{
    QList<Broken> broken;
    const int width = wordtable::columns[column].size;
    if (value.size() > width)
        broken.append({column, Rule::TooLong, value, width, {}, {}});
    // Code unit by code unit: a character made of one U+FEFF alone would be dropped as a
    // byte-order mark and pass unseen.
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (cp1252::fromUnicode(value[i]) >= 0)
            continue;
        // A surrogate pair is reported whole, as two code units; a high surrogate at the very end
        // is reported alone.
        const qsizetype length = value[i].isHighSurrogate() && i + 1 < value.size() ? 2 : 1;
        broken.append({column, Rule::NotWindows1252, value, width, value.mid(i, length), {}});
        break;
    }
    return broken;
}

QList<Broken> checkLetter(const QString &letter)
{
    QList<Broken> broken;
    // An empty letter gets this one entry, since checkText finds nothing in it. "abcd" gets two:
    // LowerCase with "ABCD" expected, then TooLong, as the column holds 3.
    if (letter.isEmpty())
        broken.append({wordtable::Kirjain, Rule::EmptyLetter, letter, 0, {}, {}});
    else if (letter != letter.toUpper())
        broken.append({wordtable::Kirjain, Rule::LowerCase, letter, 0, {}, letter.toUpper()});
    broken << checkText(wordtable::Kirjain, letter);
    return broken;
}

std::optional<double> readLevel(QString text)
{
    text = text.trimmed();
    // "1,5" reads as 1.5, whatever the system's locale; "1,234.5" becomes "1.234.5" and is
    // refused.
    text.replace(u',', u'.');
    bool isNumber = false;
    const double level = QLocale::c().toDouble(text, &isNumber);
    // The parser also takes "inf" and "nan" as numbers, so finiteness is tested separately.
    if (!isNumber || !std::isfinite(level))
        return std::nullopt;
    return level;
}

QList<Broken> checkRow(const wordtable::WordRow &row)
{
    QList<Broken> broken = checkLetter(row.kirjain);
    if (!std::isfinite(row.nro))
        broken.append({wordtable::Nro, Rule::NotANumber, QString::number(row.nro), 0, {}, {}});
    broken << checkText(wordtable::Sana, row.sana) << checkText(wordtable::Kuva, row.kuva)
           << checkText(wordtable::Aani, row.aani);
    return broken;
}

} // namespace wordrules
