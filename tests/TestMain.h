// main() for a test: the primer's own application object (its error box can be watched),
// on the offscreen platform unless the environment says otherwise.
#pragma once

#include "platform/Application.h"
#include "platform/MediaPlayer.h"
#include <QTest>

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
        return QTest::qExec(&test, argc, argv);                       \
    }
