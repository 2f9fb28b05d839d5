// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the export and the import share: their messages' context, the names of their
// temporary files (which removeLeftovers knows), and file system steps done with POSIX
// calls where Qt would follow a link or replace a file.
#pragma once

#include "LessonArchive.h"

#include <QCoreApplication>
#include <QString>

namespace lessonarchive {

struct LessonArchive
{
    Q_DECLARE_TR_FUNCTIONS(LessonArchive)
};

QString shown(const QString &path);
QString megabytes(qint64 bytes);

// The import's test for a bomb by its ratio, which the export keeps clear of.
inline bool overRatio(qint64 unpacked, qint64 packed, const Limits &limits)
{
    return unpacked > limits.ratioFloorBytes && unpacked / limits.maxRatio > packed;
}
// The last system error's text.
QString systemError();

// An open file descriptor, closed when it goes.
class Fd
{
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd();
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return fd_; }
    void reset(int fd)
    {
        close();
        fd_ = fd;
    }
    // Closes now, reporting whether the close succeeded (a write may fail only here).
    bool close();

private:
    int fd_;
};

enum class Kind { None, File, Directory, Link, Other };
// What the path names itself, a link not followed.
Kind kindOf(const QString &path);


// Beside the target: ".tavukki-import-<pid>-<random>" folders and
// ".tavukki-export-<pid>-<random>.part" files.
QString makeTempDir(const QString &parent);
// The temporary file, opened for writing; its path in path.
int makeTempFile(const QString &parent, QString &path);

// Removes a tree of our own making without following any link in it.
void removeTree(const QString &path);

} // namespace lessonarchive
