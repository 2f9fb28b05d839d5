// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The lesson editor's import of a zip, the most hostile file it reads: whatever the bytes,
// the import either makes the new folder whole, holding only plain files and folders
// within it, or refuses with its error and leaves nothing at all, in the folder beside
// the target or in the working folder.
#include "FuzzSupport.h"

#include "archive/LessonArchive.h"

#include <QDirIterator>
#include <QFileInfo>

namespace {

QStringList entries(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::startQt();
    const QString zip = fuzz::writeFile(QStringLiteral("in.zip"), QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QString box = QDir(fuzz::scratch().path()).filePath(QStringLiteral("box"));
    QDir().mkpath(box);
    const QString target = QDir(box).filePath(QStringLiteral("lesson"));

    // Small limits, so that a bomb is found in milliseconds.
    lessonarchive::Limits limits;
    limits.maxTotalBytes = 16 << 20;
    limits.maxEntries = 2000;
    limits.ratioFloorBytes = 1 << 20;
    bool imported = false;
    QString error;
    try {
        lessonarchive::importLesson(zip, target, {}, limits);
        imported = true;
    } catch (const EArchiveError &e) {
        error = e.message();
        FUZZ_CHECK(!error.isEmpty(), "a refusal without a message");
    }

    FUZZ_CHECK(entries(fuzz::scratch().path()) == QStringList({QStringLiteral("box"), QStringLiteral("in.zip")}),
               "the working folder holds %s after: %s", fuzz::shown(entries(fuzz::scratch().path()).join(u' ')).constData(),
               fuzz::shown(error).constData());
    FUZZ_CHECK(entries(box) == (imported ? QStringList{QStringLiteral("lesson")} : QStringList()),
               "beside the target: %s after: %s", fuzz::shown(entries(box).join(u' ')).constData(),
               fuzz::shown(error).constData());
    if (!imported)
        return 0;

    qint64 total = 0;
    QDirIterator it(target, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        FUZZ_CHECK(!info.isSymLink() && (info.isFile() || info.isDir()), "imported %s, not a plain file",
                   fuzz::shown(info.filePath()).constData());
        FUZZ_CHECK(!info.fileName().startsWith(u'.'), "imported the hidden %s", fuzz::shown(info.filePath()).constData());
        total += info.isFile() ? info.size() : 0;
    }
    FUZZ_CHECK(total <= limits.maxTotalBytes, "imported %lld bytes", static_cast<long long>(total));
    QDir(target).removeRecursively();
    return 0;
}
