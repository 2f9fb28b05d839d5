// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lesson/MediaStore.h"

#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/Logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace mediastore {
namespace {

struct MediaStore
{
    Q_DECLARE_TR_FUNCTIONS(MediaStore)
};

constexpr auto leftoverPrefix = ".tavukki-media-";
constexpr auto leftoverSuffix = ".tmp";
// Names tried before giving up: a folder with this many files of one word is no lesson.
constexpr int maxSuffix = 99;

} // namespace

QString plainName(const QString &word, const QString &extension, int maxLength)
{
    QString stem;
    bool gap = false;
    // Form D splits an accented letter into its base and a combining mark, so "Ä" becomes "a" plus
    // a mark that is then skipped.
    for (const QChar c : word.normalized(QString::NormalizationForm_D).toLower()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
            // The hyphen is written only when another letter or digit follows, so a run of other
            // characters gives one hyphen and none stands at either end: " Iso  talo!" becomes
            // "iso-talo".
            if (gap && !stem.isEmpty())
                stem += u'-';
            stem += c;
            gap = false;
        } else if (c.category() != QChar::Mark_NonSpacing) {
            // A letter's accent goes; anything else parts the name.
            gap = true;
        }
    }
    if (stem.isEmpty())
        stem = QStringLiteral("sana");
    // Leaves room for "-99" (3) and the dot (1): with 20 characters and "jpg", the stem gets 20 -
    // 3 - 1 - 3 = 13.
    const qsizetype room = maxLength - 3 - 1 - extension.size();
    stem.truncate(std::max<qsizetype>(1, room));
    // The cut can fall just after a hyphen, which would double up with a number suffix. The stem
    // begins with a letter or digit, so the loop cannot empty it.
    while (stem.endsWith(u'-'))
        stem.chop(1);
    return stem + u'.' + extension;
}

QString store(const QString &folder, const QString &word, const QString &extension,
              const std::function<bool(QIODevice &)> &write)
{
    if (!QDir().mkpath(folder))
        throw Exception(MediaStore::tr("Cannot make the folder %1").arg(QDir::toNativeSeparators(folder)));
    // Made in the target folder so that the later rename stays within one file system. Each throw
    // below leaves autoRemove on, so the temp file is deleted with the object.
    QTemporaryFile temp(QDir(folder).filePath(QLatin1String(leftoverPrefix) + QStringLiteral("XXXXXX") +
                                              QLatin1String(leftoverSuffix)));
    if (!temp.open())
        throw Exception(MediaStore::tr("Cannot write in the folder %1: %2")
                            .arg(QDir::toNativeSeparators(folder), temp.errorString()));
    // The order matters: flush hands Qt's buffer to the system, and only then can fsync put all
    // the bytes on the disk.
    if (!write(temp) || !temp.flush() || ::fsync(temp.handle()) != 0)
        throw Exception(MediaStore::tr("Cannot write the file in %1: %2")
                            .arg(QDir::toNativeSeparators(folder), temp.errorString()));
    const QString first = plainName(word, extension);
    // Takes off the extension and its dot, so a number can go between: "aiti.jpg" has 8
    // characters, and 8 - 3 - 1 leaves "aiti".
    const QString stem = first.left(first.size() - extension.size() - 1);
    // The first try is the plain name, then aiti-2.jpg, aiti-3.jpg and so on to aiti-99.jpg, the
    // longest suffix plainName leaves room for.
    for (int n = 1; n <= maxSuffix; ++n) {
        const QString name = n == 1 ? first : QStringLiteral("%1-%2.%3").arg(stem).arg(n).arg(extension);
        const QString path = QDir(folder).filePath(name);
        // The rename itself finds out whether the name is taken. A separate check beforehand would
        // let another program take the name in between.
        if (files::renameNoReplace(temp.fileName(), path)) {
            // The file now belongs to the lesson under its new name and is no longer the temp
            // object's to delete.
            temp.setAutoRemove(false);
            if (!files::syncFolder(folder))
                qCWarning(lcEditor) << "cannot sync the folder" << folder << std::strerror(errno);
            return name;
        }
        // Only a taken name is worth another number; any other error ends the search.
        if (errno != EEXIST)
            throw Exception(MediaStore::tr("Cannot store %1: %2")
                                .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno))));
    }
    throw Exception(MediaStore::tr("The folder %1 already holds %2 files named after \"%3\"")
                        .arg(QDir::toNativeSeparators(folder))
                        .arg(maxSuffix)
                        .arg(word));
}

QString store(const QString &folder, const QString &word, const QString &extension, const QByteArray &bytes)
{
    // A short write counts as a failure, as does the -1 that QIODevice returns on an error.
    return store(folder, word, extension, [&bytes](QIODevice &out) { return out.write(bytes) == bytes.size(); });
}

bool isLeftover(const QString &fileName)
{
    return fileName.startsWith(QLatin1String(leftoverPrefix)) && fileName.endsWith(QLatin1String(leftoverSuffix));
}

int removeLeftovers(const QString &folder)
{
    int removed = 0;
    const QDir dir(folder);
    const QStringList names = dir.entryList({QLatin1String(leftoverPrefix) + u'*' + QLatin1String(leftoverSuffix)},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        // A file that cannot be deleted is not counted, and it stays for a later call.
        if (isLeftover(name) && QFile::remove(dir.filePath(name)))
            ++removed;
    }
    return removed;
}

} // namespace mediastore
