// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The letter rules of the Finnish alphabet on Windows-1252 characters, and the values a
// letter set lets the lesson query's letter column take.
#pragma once

#include <QString>
#include <QStringList>

char FinnishUpCase(char c);
char FinnishLowerCase(char c);

// One value per character of the set, in order, then the fixed value "XX".
QStringList LetterSetClause(const QString &set);
// Whether a letter set restricts the letters: it ranks after a lone space.
bool letterSetInForce(const QString &set);

// A Windows-1252 character as text, and back (-1 for a character with no code).
QString charText(char c);
int charCode(QChar c);
