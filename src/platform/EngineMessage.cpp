// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's messages; see EngineMessage.h. The texts are SQLite's own, whole or as a
// fixed beginning followed by a name from the query or the file.
#include "platform/EngineMessage.h"

#include <QCoreApplication>

namespace {

// These match only when the entire message is equal, case included. Each literal is both the text
// compared and the key of its translation: the macro leaves it unchanged and marks it for the
// translation tools, so its context has to be the one engineMessage passes to translate().
const char *const wholeMessages[] = {
    QT_TRANSLATE_NOOP("SQLite", "SQL logic error"),
    QT_TRANSLATE_NOOP("SQLite", "unknown error"),
    QT_TRANSLATE_NOOP("SQLite", "access permission denied"),
    QT_TRANSLATE_NOOP("SQLite", "query aborted"),
    QT_TRANSLATE_NOOP("SQLite", "database is locked"),
    QT_TRANSLATE_NOOP("SQLite", "database table is locked"),
    QT_TRANSLATE_NOOP("SQLite", "out of memory"),
    QT_TRANSLATE_NOOP("SQLite", "attempt to write a readonly database"),
    QT_TRANSLATE_NOOP("SQLite", "interrupted"),
    QT_TRANSLATE_NOOP("SQLite", "disk I/O error"),
    QT_TRANSLATE_NOOP("SQLite", "database disk image is malformed"),
    QT_TRANSLATE_NOOP("SQLite", "unknown operation"),
    QT_TRANSLATE_NOOP("SQLite", "database or disk is full"),
    QT_TRANSLATE_NOOP("SQLite", "unable to open database file"),
    QT_TRANSLATE_NOOP("SQLite", "locking protocol"),
    QT_TRANSLATE_NOOP("SQLite", "database schema has changed"),
    QT_TRANSLATE_NOOP("SQLite", "string or blob too big"),
    QT_TRANSLATE_NOOP("SQLite", "constraint failed"),
    QT_TRANSLATE_NOOP("SQLite", "datatype mismatch"),
    QT_TRANSLATE_NOOP("SQLite", "bad parameter or other API misuse"),
    QT_TRANSLATE_NOOP("SQLite", "large file support is disabled"),
    QT_TRANSLATE_NOOP("SQLite", "authorization denied"),
    QT_TRANSLATE_NOOP("SQLite", "column index out of range"),
    QT_TRANSLATE_NOOP("SQLite", "file is not a database"),
    QT_TRANSLATE_NOOP("SQLite", "incomplete input"),
};

// A beginning the engine puts before a name; the translation holds the name as %1.
struct Prefixed
{
    // Has to equal the part of source before %1, trailing space included, so that an untranslated
    // message comes out just as the engine wrote it.
    const char *prefix;
    const char *source;
};
// No beginning here starts with another one, so the order of the entries does not affect the
// result.
const Prefixed prefixedMessages[] = {
    {"no such table: ", QT_TRANSLATE_NOOP("SQLite", "no such table: %1")},
    {"no such column: ", QT_TRANSLATE_NOOP("SQLite", "no such column: %1")},
    {"no such function: ", QT_TRANSLATE_NOOP("SQLite", "no such function: %1")},
    {"ambiguous column name: ", QT_TRANSLATE_NOOP("SQLite", "ambiguous column name: %1")},
    {"unrecognized token: ", QT_TRANSLATE_NOOP("SQLite", "unrecognized token: %1")},
    {"malformed database schema ", QT_TRANSLATE_NOOP("SQLite", "malformed database schema %1")},
};

} // namespace

// Tries the whole texts, then the beginnings, then the syntax error form, and returns at the first
// match.
QString engineMessage(const char *message)
{
    const QString text = QString::fromUtf8(message);
    for (const char *whole : wholeMessages)
        if (text == QLatin1String(whole))
            return QCoreApplication::translate("SQLite", whole);
    for (const Prefixed &known : prefixedMessages) {
        const QLatin1String prefix(known.prefix);
        // For "no such table: words" the prefix is 15 characters long, so "words" replaces %1.
        // Everything after the prefix is carried over, not just a single name.
        if (text.startsWith(prefix))
            return QCoreApplication::translate("SQLite", known.source).arg(text.mid(prefix.size()));
    }
    // "near "x": syntax error" names the token in the middle.
    static const QLatin1String near("near "), syntax(": syntax error");
    // The size test demands at least one character between the two parts. In near "x": syntax
    // error, 22 characters less 5 and 14 leave 3: the token with its quotes.
    if (text.startsWith(near) && text.endsWith(syntax) && text.size() > near.size() + syntax.size())
        return QCoreApplication::translate("SQLite", "near %1: syntax error")
            .arg(text.mid(near.size(), text.size() - near.size() - syntax.size()));
    // A known text with anything added to it, unless it fits a form above, also ends here and
    // stays in English.
    return text;
}
