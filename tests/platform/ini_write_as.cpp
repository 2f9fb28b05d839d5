// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reads one settings value and then writes it anew as another user, for the tests of
// settings files and folders the user does not own or may not read (root, who runs the
// tests in CI, may read and write anything):
//   ini_write_as UID GIDS FOLDER SECTION KEY VALUE
// UID and GIDS ("primary,supplementary...") are taken on before anything else; "-" keeps
// the caller's. The value read, "(default)" when there is none, goes to stdout. Exit 0:
// written; 1: the write raised (its message on stderr); 2: set-up.
#include "platform/Error.h"
#include "platform/IniFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdio>
#include <grp.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 7)
        return 2;
    const QByteArray uid = argv[1], gids = argv[2];
    if (gids != "-") {
        QList<gid_t> groups;
        for (const QByteArray &g : gids.split(','))
            groups << gid_t(g.toUInt());
        if (setgroups(size_t(groups.size()), groups.constData()) != 0 || setgid(groups.first()) != 0)
            return 2;
    }
    if (uid != "-" && setuid(uid_t(uid.toUInt())) != 0)
        return 2;
    if (chdir(argv[3]) != 0)
        return 2;
    try {
        IniFile ini(QStringLiteral(".\\TAVUK.INI"));
        const QString section = QString::fromUtf8(argv[4]), key = QString::fromUtf8(argv[5]);
        printf("%s\n", ini.ReadString(section, key, QStringLiteral("(default)")).toUtf8().constData());
        fflush(stdout);
        ini.WriteString(section, key, QString::fromUtf8(argv[6]));
    } catch (const EIniFileException &e) {
        fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
