// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The atomic save of the word table; see LessonSave.h.
#include "lesson/LessonSave.h"

#include "platform/Error.h"
#include "platform/Logging.h"
#include "platform/Paths.h"
#include "platform/SqlFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace lessonsave {

namespace {

// Gives the free functions below a tr() with a translation context of its own.
struct LessonSave
{
    Q_DECLARE_TR_FUNCTIONS(LessonSave)
};

// Must accept exactly what tempName makes. The anchors and the fixed 16 digits keep other files in
// the folder from being taken for a save's leftovers.
const QRegularExpression &tempPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\.tavuk\\.sqlite\\.[0-9a-f]{16}\\.tmp$"));
    return pattern;
}

QString tempName()
{
    // A 64-bit number as hexadecimal, padded with zeros to 16 digits: 255 gives 00000000000000ff.
    // Without the padding a small number would not match tempPattern.
    return QStringLiteral(".tavuk.sqlite.%1.tmp").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}

// Takes the cause from errno, so it suits only failures of calls that set it, such as open, fsync
// and rename.
[[noreturn]] void fail(const QString &what, const QString &path)
{
    throw Exception(LessonSave::tr("Cannot save the word list: %1 %2 (%3)")
                        .arg(what, QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno))));
}

// Serves files and folders alike; for a folder, saveTable adds O_DIRECTORY to the flags.
void syncPath(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        fail(LessonSave::tr("could not open"), path);
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced)
        fail(LessonSave::tr("could not write to the disk"), path);
}

void writeRows(const QString &path, const QList<wordtable::WordRow> &rows)
{
    // The database object is local, so it is gone before saveTable syncs and renames the file.
    SqlFile db(path);
    // The file is new and private until the rename, so it needs no journal to be safe;
    // the sync below is the one that matters.
    db.exec(QStringLiteral("pragma journal_mode = off; pragma synchronous = off"));
    SqlTransaction transaction(db);
    db.exec(wordtable::createTableSql());
    SqlStatement insert(db, wordtable::insertSql());
    for (const wordtable::WordRow &row : rows) {
        wordtable::insertRow(insert, row);
    }
    // Created after the rows are in, so the index is built once instead of being updated by each
    // insert.
    db.exec(wordtable::createIndexSql());
    transaction.commit();
}

} // namespace

QString tablePath(const QString &folder)
{
    return paths::resolve(QDir(folder).absolutePath() + u'/' + QString::fromLatin1(wordtable::fileName));
}

void saveTable(const QString &folder, const QList<wordtable::WordRow> &rows)
{
    const QString dir = QDir(folder).absolutePath();
    const QString target = tablePath(folder);
    // In the same folder as the table, because rename is atomic only within one file system.
    const QString temp = dir + u'/' + tempName();
    try {
        writeRows(temp, rows);
        // Must come before the rename: otherwise a power cut could leave the table's name on a
        // file whose contents never reached the disk.
        syncPath(temp, O_RDONLY);
        if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0)
            fail(LessonSave::tr("could not replace"), target);
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    // The rename is done; a failed sync of the folder only risks it at a power cut.
    try {
        // In a try of its own, because the new table is already in place and an exception would
        // report a finished save as failed.
        syncPath(dir, O_RDONLY | O_DIRECTORY);
    } catch (const Exception &error) {
        qCWarning(lcEditor) << "folder sync failed:" << error.what();
    }
}

bool isSaveTemp(const QString &fileName)
{
    return tempPattern().match(fileName).hasMatch();
}

QStringList removeLeftovers(const QString &folder)
{
    QStringList removed;
    const QDir dir(folder);
    // The wildcard is only a first sieve: .tavuk.sqlite.old.tmp passes it but not isSaveTemp.
    // QDir::Hidden is needed because names with a leading dot are otherwise left out.
    for (const QString &name : dir.entryList({QStringLiteral(".tavuk.sqlite.*.tmp")}, QDir::Files | QDir::Hidden)) {
        if (isSaveTemp(name) && QFile::remove(dir.filePath(name)))
            removed << name;
    }
    return removed;
}

} // namespace lessonsave
