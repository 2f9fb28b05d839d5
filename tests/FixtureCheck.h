// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Checks for the constructor and the void helpers of a test fixture. QVERIFY there only
// returns from the helper, and the test goes on with a fixture that is not there. These
// report the failure where the check stands, as QVERIFY does, then throw: the test ends,
// and TAVUKKI_TEST_MAIN reports the exception's text and fails the run.
#pragma once

#include <QString>
#include <QtTest>
#include <stdexcept>

// Runs a check made of several checks (a helper with QVERIFY inside) and ends the test
// when one of them failed.
#define CHECKED(check)                    \
    do {                                  \
        check;                            \
        if (QTest::currentTestFailed())   \
            return;                       \
    } while (false)

namespace fixturecheck {

[[noreturn]] inline void stop(const char *check, const char *file, int line)
{
    throw std::runtime_error(
        QStringLiteral("fixture failed at %1:%2: %3").arg(QString::fromUtf8(file)).arg(line).arg(QString::fromUtf8(check))
            .toStdString());
}

} // namespace fixturecheck

#define FIXTURE_VERIFY2(statement, description)                                                                      \
    do {                                                                                                             \
        if (!QTest::qVerify(static_cast<bool>(statement), #statement, static_cast<const char *>(description),      \
                            __FILE__, __LINE__))                                                                     \
            fixturecheck::stop(#statement, __FILE__, __LINE__);                                                      \
    } while (false)

#define FIXTURE_VERIFY(statement) FIXTURE_VERIFY2(statement, "")

#define FIXTURE_COMPARE(actual, expected)                                                                            \
    do {                                                                                                             \
        if (!QTest::qCompare(actual, expected, #actual, #expected, __FILE__, __LINE__))                              \
            fixturecheck::stop(#actual " == " #expected, __FILE__, __LINE__);                                       \
    } while (false)

#define FIXTURE_FAIL(message)                                                                                        \
    do {                                                                                                             \
        QTest::qFail(message, __FILE__, __LINE__);                                                                   \
        fixturecheck::stop(message, __FILE__, __LINE__);                                                            \
    } while (false)

// Waits up to timeout milliseconds for the condition, polling it as QTRY_VERIFY_WITH_TIMEOUT
// does (QTest::qWaitFor would spin the event loop without looking while events keep coming).
#define FIXTURE_TRY_VERIFY_WITH_TIMEOUT(statement, timeout)                                                          \
    do {                                                                                                             \
        if (!(statement))                                                                                            \
            QTest::qWait(0);                                                                                         \
        for (int waited_ = 0; waited_ < (timeout) && !(statement); waited_ += 50)                                    \
            QTest::qWait(50);                                                                                        \
        FIXTURE_VERIFY(statement);                                                                                   \
    } while (false)
