// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// main() for a test: the primer's own application object (its error box can be watched),
// on the offscreen platform unless the environment says otherwise. A fixture that fails
// throws (see FixtureCheck.h); the run then ends with the exception's text and fails.
#pragma once

#include "platform/Application.h"
#include "platform/MediaPlayer.h"
#include <QTest>
#include <cstdio>
#include <exception>

#define TAVUKKI_TEST_MAIN(TestClass)                                  \
    int main(int argc, char **argv)                                   \
    {                                                                 \
        qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM")); \
        selectMediaBackend();                                         \
        Application app(argc, argv);                                  \
        /* A modal box would stop the run; a test that expects one sets its own. */ \
        app.setErrorReporter([](const QString &caption, const QString &text) { \
            qWarning("error box %s: %s", qPrintable(caption), qPrintable(text)); \
        });                                                           \
        TestClass test;                                               \
        /* Qt Test marks the function an exception left as failed and throws it on. */ \
        try {                                                         \
            return QTest::qExec(&test, argc, argv);                   \
        } catch (const std::exception &error) {                       \
            std::fprintf(stderr, "FAIL!  : %s\n", error.what());      \
            return 1;                                                 \
        }                                                             \
    }
