// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What every fuzz target shares: one offscreen Qt application, a scratch folder of its own
// to hold the files a parser reads, and a check that stops the run with the broken property.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline QTemporaryDir &scratch()
{
    // Never freed: libFuzzer leaves through exit(), and a folder removed then would not be
    // there for a later input.
    static QTemporaryDir *dir = new QTemporaryDir(QDir::temp().filePath(QStringLiteral("tavukki-fuzz-XXXXXX")));
    return *dir;
}

// The Qt application that painting, fonts and image plugins need. Kept for the process.
inline void startQt()
{
    static QGuiApplication *app = nullptr;
    if (app)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tavukki-fuzz";
    static char *argv[] = {name, nullptr};
    app = new QGuiApplication(argc, argv);
    QDir::setCurrent(scratch().path());
}

inline QString writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(scratch().path()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write the scratch file %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

// A broken property is a finding: print it and crash, so that libFuzzer keeps the input.
#define FUZZ_CHECK(condition, ...)                                                                  \
    do {                                                                                            \
        if (!(condition)) {                                                                         \
            std::fprintf(stderr, "property broken at %s:%d: %s\n", __FILE__, __LINE__, #condition); \
            std::fprintf(stderr, "  " __VA_ARGS__);                                                 \
            std::fprintf(stderr, "\n");                                                             \
            std::abort();                                                                           \
        }                                                                                           \
    } while (false)

inline QByteArray shown(const QString &text)
{
    QByteArray out;
    for (QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F && c != u'\\')
            out += char(c.unicode());
        else
            out += "\\u" + QByteArray::number(c.unicode(), 16);
    }
    return out;
}

} // namespace fuzz
