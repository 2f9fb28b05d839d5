// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window benchmark of hostile lesson files: for each file of the end-to-end test's
// table (tests/e2e/HostileLesson.h), the real program on a lesson whose V word has it, on
// a display and sound server of its own; V is pressed twice and A after, each key followed
// by pings. Printed: the longest the window went without answering a ping, against the
// 250 ms target, and as a ratio to the same figure for an ordinary file of the same kind
// pressed in the same run (the floor). Timing is never checked; the benchmark fails only
// when a program could not be started or did not answer at all. Run by hand:
// build/bench/bench_hostile [TRIALS] (default 3; with TAVUKKI_BENCH_TINY set, one trial
// of the first file of each kind). TAVUKKI_PRIMER names another primer binary to measure
// (an older build, say).
#include "BenchSize.h"
#include "HostileLesson.h"

#include <QGuiApplication>
#include <QHash>
#include <cstdio>

using namespace hostilelesson;

namespace {

constexpr int targetMs = 250;
// Past this a program is taken as not answering at all.
constexpr int answerLimitMs = 30000;

struct Figure
{
    int worstMs = 0;
    QString step, failure;
    bool answered = true;
};

// The worst of a few runs; a run that never answers ends the trials.
Figure measure(const LessonFile &file, int trials)
{
    Figure figure;
    for (int trial = 0; trial < trials; ++trial) {
        const PressRun run = pressFile(file, answerLimitMs, qEnvironmentVariable("TAVUKKI_PRIMER"));
        // A run that failed before its first key could not be measured at all.
        if (run.worstPingMs < 0 || (run.worstStep.isEmpty() && !run.failure.isEmpty())) {
            figure = {-1, run.worstStep, run.failure, false};
            return figure;
        }
        if (run.worstPingMs >= figure.worstMs)
            figure = {run.worstPingMs, run.worstStep, run.failure, true};
        if (!run.failure.isEmpty() && figure.failure.isEmpty())
            figure.failure = run.failure;
    }
    return figure;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int trials = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : benchSize(3, 1);

    QList<LessonFile> files = hostileFiles();
    if (benchTiny()) {
        QList<Kind> seen;
        files.removeIf([&](const LessonFile &file) {
            const bool again = seen.contains(file.kind);
            seen.append(file.kind);
            return again;
        });
    }

    // Each floor is run before the first file it is the floor of, so both meet the machine
    // in much the same state.
    QHash<QString, Figure> floors;
    bool failed = false;
    std::printf("the longest wait for the window's answer to a ping after a key, worst of %d run(s); target %d ms\n",
                trials, targetMs);
    std::printf("  %-62s %9s %9s %9s   %s\n", "file", "worst", "/target", "/floor", "floor");
    for (const LessonFile &file : std::as_const(files)) {
        const LessonFile ordinary = ordinaryFile(file.kind);
        if (!floors.contains(ordinary.name)) {
            const Figure floor = measure(ordinary, trials);
            floors.insert(ordinary.name, floor);
            std::printf("  %-62s %6d ms %8.2fx %9s   (step: %s)\n", qPrintable(ordinary.name), floor.worstMs,
                        double(floor.worstMs) / targetMs, "", qPrintable(floor.step));
            if (!floor.answered) {
                std::printf("    the floor did not answer: %s\n", qPrintable(floor.failure));
                failed = true;
            }
        }
        const Figure floor = floors.value(ordinary.name);
        const Figure figure = measure(file, trials);
        if (!figure.answered) {
            std::printf("  %-62s %9s %9s %9s   %s\n    no answer within %d ms: %s\n", qPrintable(file.name), "none",
                        "-", "-", qPrintable(ordinary.name), answerLimitMs, qPrintable(figure.failure));
            failed = true;
            continue;
        }
        std::printf("  %-62s %6d ms %8.2fx %8.1fx   %s (step: %s)\n", qPrintable(file.name), figure.worstMs,
                    double(figure.worstMs) / targetMs, double(figure.worstMs) / qMax(1, floor.worstMs),
                    qPrintable(ordinary.name), qPrintable(figure.step));
        if (!figure.failure.isEmpty())
            std::printf("    the run stopped early: %s\n", qPrintable(figure.failure));
    }
    std::fflush(stdout);
    return failed ? 1 : 0;
}
