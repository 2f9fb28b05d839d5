// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A helper of the atomic-save tests: saves the lesson in FOLDER again and again, save FIRST
// up to save LAST, PAUSE milliseconds apart, and prints each save's number once it is done,
// after a line "ready" once it has started.
// Save n holds 20 + n % 7 rows "n:0", "n:1" ... of the letter K and a level from 1 to 9,
// so a reader can tell whole tables from damaged ones, and the primer shows them.
//   tavukki-test-save-loop FOLDER FIRST LAST [PAUSE]
#include "lesson/LessonSave.h"
#include "platform/Error.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 && args.size() != 5) {
        std::fprintf(stderr, "usage: tavukki-test-save-loop FOLDER FIRST LAST [PAUSE]\n");
        return 2;
    }
    const int first = args[2].toInt(), last = args[3].toInt();
    const int pauseMs = args.size() == 5 ? args[4].toInt() : 0;
    std::printf("ready\n");
    std::fflush(stdout);
    try {
        for (int n = first; n <= last; ++n) {
            QList<wordtable::WordRow> rows;
            for (int r = 0; r < 20 + n % 7; ++r)
                rows.append({QStringLiteral("K"), double(1 + n % 9), QStringLiteral("%1:%2").arg(n).arg(r), {}, {}});
            lessonsave::saveTable(args[1], rows);
            std::printf("%d\n", n);
            std::fflush(stdout);
            if (pauseMs > 0)
                QThread::msleep(pauseMs);
        }
    } catch (const Exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
