// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The archive's file steps; see ArchiveFiles.h.
#include "ArchiveFiles.h"
#include "platform/Logging.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lessonarchive {

namespace {

// Creates, recognises and removes the temporary files and folders of export and import, and wraps
// the descriptors and file tests both use. The process id that tempName puts into a name is read
// back by removeLeftovers, which spares the work of a process still running; the name's form and
// the pattern there must change together. Failures are read from errno, so systemError has to be
// called before another system call overwrites it.
QString randomPart()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString part;
    for (int i = 0; i < 6; ++i)
        part += QChar::fromLatin1(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return part;
}

// Gives names such as ".tavukki-export-4711-aB3xY9.part"; the import passes an empty suffix for
// its folders.
QString tempName(const char *kind, const char *suffix)
{
    return QStringLiteral(".tavukki-%1-%2-%3%4")
        .arg(QLatin1String(kind))
        .arg(qint64(::getpid()))
        .arg(randomPart(), QLatin1String(suffix));
}

bool processRuns(qint64 pid)
{
    // Zero and negative numbers address process groups in kill, and a number too long for
    // toLongLong arrives as 0. Counting these as running leaves their files alone, like those of
    // this very process.
    if (pid <= 0 || pid == ::getpid())
        return true;
    // Signal 0 is not delivered, it only asks. Any error but ESRCH, such as a lack of permission,
    // means that the process exists.
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

} // namespace

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString megabytes(qint64 bytes)
{
    // Rounds up: 1 byte gives 1, 1048576 bytes give 1 and 1048577 give 2.
    return QString::number((bytes + (1 << 20) - 1) >> 20);
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

Fd::~Fd()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool Fd::close()
{
    // Forgotten before it is closed, so that neither the destructor nor a second call closes a
    // number the system may have given to another file.
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
}

Kind kindOf(const QString &path)
{
    struct stat st;
    // Any failure of lstat ends here, so None also stands for a path that could not be examined.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return Kind::None;
    if (S_ISREG(st.st_mode))
        return Kind::File;
    if (S_ISDIR(st.st_mode))
        return Kind::Directory;
    if (S_ISLNK(st.st_mode))
        return Kind::Link;
    return Kind::Other;
}

QString makeTempDir(const QString &parent)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = QDir(parent).filePath(tempName("import", ""));
        // Made with the user's own permissions, as the folder they become.
        if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
            return path;
        // Only a taken name is worth another try; other errors would come again, and errno still
        // holds the reason for the message.
        if (errno != EEXIST)
            break;
    }
    throw EArchiveError(LessonArchive::tr("Cannot make a folder in %1: %2").arg(shown(parent), systemError()));
}

int makeTempFile(const QString &parent, QString &path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = QDir(parent).filePath(tempName("export", ".part"));
        // O_EXCL makes the call fail on an existing file or link instead of opening it, so the
        // file is new and the caller's own.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            break;
    }
    throw EArchiveError(LessonArchive::tr("Cannot write a file in %1: %2").arg(shown(parent), systemError()));
}

void removeTree(const QString &path)
{
    // QDir::removeRecursively removes a link, never what it points to.
    if (kindOf(path) == Kind::Directory)
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
    // Looks again instead of trusting return values. It warns and does not throw, so the import
    // can call it while handling another error.
    if (kindOf(path) != Kind::None)
        qCWarning(lcEditor) << "could not remove" << path;
}

int removeLeftovers(const QString &parentDir)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\.tavukki-(import|export)-([0-9]+)-[A-Za-z0-9]{6}(\\.part)?$"));
    int removed = 0;
    const QStringList names = QDir(parentDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        const bool import = match.captured(1) == u"import";
        // A folder of the import has no ".part" and a file of the export must have it, so equal
        // answers mean a name that tempName does not make.
        if (import == match.hasCaptured(3))
            continue;
        if (processRuns(match.captured(2).toLongLong()))
            continue;
        const QString path = QDir(parentDir).filePath(name);
        const Kind kind = kindOf(path);
        if ((import && kind != Kind::Directory) || (!import && kind != Kind::File))
            continue;
        removeTree(path);
        // Counts what is really gone, not what was tried.
        if (kindOf(path) == Kind::None)
            ++removed;
    }
    return removed;
}

} // namespace lessonarchive
