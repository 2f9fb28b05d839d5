// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A helper of the atomic-save test: saves the lesson in FOLDER again and again, save FIRST
// up to save LAST, and prints each save's number once it is done. Save n holds 20 + n % 7
// rows "n:0", "n:1" ... of level n, so a reader can tell whole tables from damaged ones.
//   tavukki-test-save-loop FOLDER FIRST LAST
#include "lesson/LessonSave.h"
#include "platform/Error.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: tavukki-test-save-loop FOLDER FIRST LAST\n");
        return 2;
    }
    const int first = args[2].toInt(), last = args[3].toInt();
    try {
        for (int n = first; n <= last; ++n) {
            QList<wordtable::WordRow> rows;
            for (int r = 0; r < 20 + n % 7; ++r)
                rows.append({QStringLiteral("K"), double(n), QStringLiteral("%1:%2").arg(n).arg(r), {}, {}});
            lessonsave::saveTable(args[1], rows);
            std::printf("%d\n", n);
            std::fflush(stdout);
        }
    } catch (const Exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
