// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The import of a zip into a new lesson folder; see LessonArchive.h. The archive is
// hostile input: every entry passes EntryRules before anything of it is written, the files
// are written by this code alone (never by libarchive's disk writer, which would follow the
// archive's own idea of links and permissions), and the bytes are counted as they come.
#include "ArchiveFiles.h"
#include "EntryRules.h"
#include "LessonArchive.h"

#include "platform/Files.h"
#include "platform/Dataset.h"
#include "platform/Logging.h"
#include "platform/Paths.h"
#include "platform/SqlFile.h"
#include "words/WordTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace lessonarchive {

namespace {

constexpr size_t blockBytes = 256 * 1024;

struct ArchiveReader
{
    struct archive *a = archive_read_new();
    ~ArchiveReader() { archive_read_free(a); }
};

void makeFolders(const QString &root, const QString &relative)
{
    QString path = root;
    for (const QString &part : relative.split(u'/', Qt::SkipEmptyParts)) {
        path += u'/' + part;
        if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0 || (errno == EEXIST && kindOf(path) == Kind::Directory))
            continue;
        throw EArchiveError(LessonArchive::tr("Cannot make the folder %1: %2").arg(shown(path), systemError()));
    }
}

// The word table at the folder's top, as the primer finds it; empty when there is none.
QString tableIn(const QString &folder)
{
    const QString table = paths::resolve(QDir(folder).filePath(QString::fromLatin1(wordtable::fileName)));
    return kindOf(table) == Kind::File ? table : QString();
}

// The table opens as the primer opens it, and SQLite finds every page of it sound.
void checkTable(const QString &table)
{
    try {
        {
            SqlFile db(table, SqlFile::Mode::ReadOnly);
            SqlStatement check(db, QStringLiteral("pragma quick_check"));
            if (!check.step() || check.text(0) != u"ok")
                db.fail(check.text(0));
        }
        Query query;
        const wordtable::Fields fields = wordtable::declareFields(query);
        Q_UNUSED(fields);
        query.setDatabaseName(table);
        wordtable::setWholeTableQuery(query);
        query.Open();
        for (int r = 0; r < query.RecordCount(); r += Query::windowRows)
            query.fetchWindow(r, std::min(r + Query::windowRows, query.RecordCount()) - 1);
    } catch (const Exception &error) {
        throw EArchiveError(LessonArchive::tr("The archive's word table is damaged: %1").arg(error.message()));
    }
}

class Unpacker
{
public:
    Unpacker(const QString &zipPath, const QString &root, const Progress &progress, const Limits &limits)
        : zipPath_(zipPath), root_(root), progress_(progress), limits_(limits)
    {
    }

    void run()
    {
        in_.reset(::open(QFile::encodeName(zipPath_).constData(), O_RDONLY | O_CLOEXEC));
        struct stat st;
        if (in_.get() < 0 || ::fstat(in_.get(), &st) != 0)
            throw EArchiveError(LessonArchive::tr("Cannot read %1: %2").arg(shown(zipPath_), systemError()));
        if (!S_ISREG(st.st_mode))
            throw EArchiveError(LessonArchive::tr("%1 is not a file").arg(shown(zipPath_)));
        size_ = st.st_size;
        report();

        // The central directory is what the archive holds, as every unzip tool reads it.
        if (archive_read_support_format_zip_seekable(reader_.a) != ARCHIVE_OK
            || archive_read_open_fd(reader_.a, in_.get(), 64 * 1024) != ARCHIVE_OK)
            throw notAZip();
        std::vector<char> block(blockBytes);
        int entries = 0;
        for (;;) {
            archive_entry *entry = nullptr;
            const int status = archive_read_next_header(reader_.a, &entry);
            if (status == ARCHIVE_EOF)
                break;
            if (status == ARCHIVE_WARN && entry && !archive_entry_pathname(entry))
                EntryRules::checkedPath(nullptr);
            if (status != ARCHIVE_OK)
                throw damaged();
            // Between entries too, so that thousands of empty ones can be cancelled.
            report();
            if (++entries > limits_.maxEntries)
                throw EArchiveError(LessonArchive::tr("The archive holds more than %1 files; a lesson holds fewer").arg(limits_.maxEntries));
            const EntryRules::Decision decision = rules_.check(entry);
            if (decision.kind == EntryRules::Kind::Skip) {
                qCInfo(lcEditor) << "not imported:" << archive_entry_pathname(entry);
                continue;
            }
            if (decision.kind == EntryRules::Kind::Directory) {
                makeFolders(root_, decision.path);
                continue;
            }
            writeFile(decision.path, block);
        }
        if (archive_read_close(reader_.a) != ARCHIVE_OK)
            throw damaged();
    }

private:
    EArchiveError notAZip() const
    {
        return EArchiveError(LessonArchive::tr("The file %1 is not a zip archive, or it is damaged: %2")
                                 .arg(shown(zipPath_), QString::fromLocal8Bit(archive_error_string(reader_.a))));
    }

    EArchiveError damaged() const
    {
        return EArchiveError(LessonArchive::tr("The archive %1 is damaged: %2")
                                 .arg(shown(zipPath_), QString::fromLocal8Bit(archive_error_string(reader_.a))));
    }

    void report()
    {
        // Where the reader is in the zip file: the files' data come in their order there.
        const off_t at = ::lseek(in_.get(), 0, SEEK_CUR);
        done_ = std::max<qint64>(done_, std::min<qint64>(at < 0 ? 0 : at, size_));
        if (progress_ && !progress_(done_, size_))
            throw EArchiveCancelled(LessonArchive::tr("The import was cancelled"));
    }

    void writeFile(const QString &relative, std::vector<char> &block)
    {
        const qsizetype slash = relative.lastIndexOf(u'/');
        if (slash > 0)
            makeFolders(root_, relative.left(slash));
        const QString path = root_ + u'/' + relative;
        Fd out(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (out.get() < 0)
            throw EArchiveError(LessonArchive::tr("Cannot write %1: %2").arg(shown(path), systemError()));
        for (;;) {
            const la_ssize_t got = archive_read_data(reader_.a, block.data(), block.size());
            if (got == 0)
                break;
            if (got < 0)
                throw damaged();
            // Checked before the bytes are written, so no more than the limit ever is.
            written_ += got;
            if (written_ > limits_.maxTotalBytes)
                throw EArchiveError(LessonArchive::tr("The archive unpacks to more than %1 MB; a lesson is smaller")
                                        .arg(megabytes(limits_.maxTotalBytes)));
            if (overRatio(written_, size_, limits_))
                throw EArchiveError(LessonArchive::tr("The archive unpacks to more than %1 times its own size; it is "
                                                      "not a lesson but a zip bomb")
                                        .arg(limits_.maxRatio));
            for (la_ssize_t put = 0; put < got;) {
                const ssize_t n = ::write(out.get(), block.data() + put, size_t(got - put));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    throw EArchiveError(LessonArchive::tr("Cannot write %1: %2").arg(shown(path), systemError()));
                put += n;
            }
            report();
        }
        if (!out.close())
            throw EArchiveError(LessonArchive::tr("Cannot write %1: %2").arg(shown(path), systemError()));
    }

    QString zipPath_;
    QString root_;
    const Progress &progress_;
    Limits limits_;
    Fd in_;
    ArchiveReader reader_;
    EntryRules rules_;
    qint64 size_ = 0;
    qint64 done_ = 0;
    qint64 written_ = 0;
};

} // namespace

void importLesson(const QString &zipPath, const QString &targetDir, const Progress &progress, const Limits &limits)
{
    const QString target = QDir::cleanPath(QDir(targetDir).absolutePath());
    const QString parent = QFileInfo(target).path();
    if (QFileInfo(target).fileName().isEmpty() || target == parent)
        throw EArchiveError(LessonArchive::tr("%1 cannot be a lesson's folder").arg(shown(target)));
    if (kindOf(target) != Kind::None)
        throw EArchiveError(
            LessonArchive::tr("%1 exists already; a lesson is imported into a new folder only").arg(shown(target)));
    if (!QFileInfo(parent).isDir())
        throw EArchiveError(LessonArchive::tr("The folder %1 does not exist").arg(shown(parent)));

    // Beside the target, on the same file system, so that the rename is atomic.
    const QString temp = makeTempDir(parent);
    try {
        Unpacker(zipPath, temp, progress, limits).run();
        QString lesson = temp;
        if (tableIn(lesson).isEmpty()) {
            // A zip made of the lesson's folder itself holds it in one folder at its top.
            const QStringList top = QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            if (top.size() == 1 && kindOf(QDir(temp).filePath(top.front())) == Kind::Directory)
                lesson = QDir(temp).filePath(top.front());
        }
        const QString table = tableIn(lesson);
        if (table.isEmpty())
            throw EArchiveError(LessonArchive::tr("The archive holds no word table (tavuk.sqlite), neither at its top nor "
                                                  "in one folder at its top: it is not a lesson"));
        checkTable(table);
        // On disk before the rename, files and folders alike, so that not even a power cut
        // leaves a lesson with empty files: one sync of the file system costs less than one
        // per file.
        {
            Fd folder(::open(QFile::encodeName(temp).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (folder.get() < 0 || ::syncfs(folder.get()) != 0)
                throw EArchiveError(LessonArchive::tr("Cannot write %1: %2").arg(shown(temp), systemError()));
        }
        if (!files::renameNoReplace(lesson, target)) {
            if (errno == EEXIST)
                throw EArchiveError(
                    LessonArchive::tr("%1 exists already; a lesson is imported into a new folder only").arg(shown(target)));
            throw EArchiveError(LessonArchive::tr("Cannot make the folder %1: %2").arg(shown(target), systemError()));
        }
        if (lesson != temp)
            removeTree(temp);
        if (progress)
            progress(QFileInfo(zipPath).size(), QFileInfo(zipPath).size());
    } catch (...) {
        removeTree(temp);
        throw;
    }
}

} // namespace lessonarchive
