// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The export of a lesson folder into one zip file; see LessonArchive.h.
#include "ArchiveFiles.h"
#include "LessonArchive.h"

#include "platform/Files.h"
#include "platform/Dataset.h"
#include "platform/Logging.h"
#include "platform/Paths.h"
#include "words/MediaNames.h"
#include "words/WordTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace lessonarchive {

namespace {

// Gathers a lesson's files as paths relative to its folder and packs them into a temporary file
// beside the target, which takes the target's name once the zip is complete and on disk.
// lessonFiles builds the list from fixed names, the media folders and the paths the word table
// holds. exportLesson measures the list against the limits and hands it to writeZip, a second time
// without compression if the first result is too small for its contents. In the list a trailing
// slash marks a folder, and the later steps tell folders from files by it. Failures and cancelling
// travel as exceptions through exportLesson, which removes the temporary file.
constexpr qsizetype blockBytes = 256 * 1024;

// The files at the folder's top that the primer reads, by the names it asks for (any
// letter case on disk will do, as it looks them up so).
const char *const topFiles[] = {"tavuk.sqlite", "TAVUK.INI", "tyhjabmp.bmp", "Kysymys.wav", "Hyva.wav"};
// Taken whole, with what lies beneath them, whether or not the word table names it.
const char *const mediaFolders[] = {"bmp", "wav"};

// Whether Qt's name for a file gives back the bytes on disk: a name in another character
// set does not, and could be neither opened nor imported again.
bool plainName(const QString &name)
{
    // Both tests are needed: bytes that are not UTF-8 decode to the replacement character, which
    // encodes and decodes again unchanged, so the round trip alone would pass such a name.
    return !name.contains(QChar::ReplacementCharacter) && QFile::decodeName(QFile::encodeName(name)) == name;
}

// Judges one part of a path, not a whole path. Names with a leading dot go without a word, which
// also keeps out the temporary files that ArchiveFiles.cpp names.
bool wanted(const QString &name)
{
    if (name.startsWith(u'.'))
        return false;
    if (!plainName(name)) {
        qCWarning(lcEditor) << "not exported, its name is not UTF-8:" << name;
        return false;
    }
    return true;
}

void addTree(const QString &root, const QString &relative, QStringList &files)
{
    // Listed before its contents and even when it has none, so that an empty folder gets an entry
    // too.
    files << relative + u'/';
    const QDir dir(QDir(root).filePath(relative));
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        if (!wanted(name))
            continue;
        const QString path = relative + u'/' + name;
        // kindOf does not follow links, so a link to a folder ends in the default case; the
        // recursion can neither leave the lesson nor run in a circle.
        switch (kindOf(QDir(root).filePath(path))) {
        case Kind::File:
            files << path;
            break;
        case Kind::Directory:
            addTree(root, path, files);
            break;
        default:
            qCWarning(lcEditor) << "not exported, a link or special file:" << path;
        }
    }
}

// The file a media name of the table stands for, relative to the lesson folder, when it
// is one of the lesson's own: inside the folder, reached through no link.
QString ownFile(const QString &root, const QString &dataPath)
{
    // The table may write its paths with backslashes: "wav\koira.wav" is looked up as
    // "wav/koira.wav".
    QString relative = paths::resolve(QDir(root).filePath(QString(dataPath).replace(u'\\', u'/')));
    relative = QDir(root).relativeFilePath(QDir::cleanPath(relative));
    // The path is cleaned by now, so one that leaves the folder shows it at its start:
    // "bmp/../../x.bmp" has become "../x.bmp" and is refused, while "bmp/../x.bmp" is plain
    // "x.bmp" and may stay.
    if (relative.isEmpty() || relative.startsWith(QStringLiteral("../")) || relative == u".." || QDir::isAbsolutePath(relative))
        return QString();
    // Grows by one part a round: for "bmp/pets/cat.bmp" first "bmp" and then "bmp/pets" must be
    // real folders, and the whole a regular file. Testing the whole path alone would miss a link
    // among its folders.
    QString prefix;
    for (const QString &part : relative.split(u'/')) {
        prefix = prefix.isEmpty() ? part : prefix + u'/' + part;
        if (!wanted(part))
            return QString();
        const Kind kind = kindOf(QDir(root).filePath(prefix));
        if (prefix == relative ? kind != Kind::File : kind != Kind::Directory)
            return QString();
    }
    return relative;
}

// Reads all the names first and looks for their files afterwards. A name without a file of the
// lesson's own is logged and left out, and does not stop the export; a table that cannot be read
// does. The result may hold a file twice, when two rows share it; lessonFiles drops the repeats.
QStringList namedFiles(const QString &root, const QString &table)
{
    QStringList names;
    try {
        Query query;
        const wordtable::Fields fields = wordtable::declareFields(query);
        query.setDatabaseName(table);
        wordtable::setWholeTableQuery(query);
        query.Open();
        for (int r = 0; r < query.RecordCount(); ++r) {
            const QString picture = query.value(r, fields.kuva->Index());
            const QString sound = query.value(r, fields.aani->Index());
            if (!picture.isEmpty())
                names << PictureFileName(picture);
            if (!sound.isEmpty())
                names << SoundFileName(sound);
        }
    } catch (const Exception &error) {
        throw EArchiveError(LessonArchive::tr("The word table %1 cannot be read: %2").arg(shown(table), error.message()));
    }
    QStringList files;
    for (const QString &name : names) {
        const QString file = ownFile(root, name);
        if (!file.isEmpty())
            files << file;
        else
            qCInfo(lcEditor) << "not exported, missing or outside the lesson:" << name;
    }
    return files;
}

// Photos, videos and compressed sounds do not shrink; deflating them only costs time.
bool storedAsIs(const QString &path)
{
    static const QSet<QString> compressed = {
        QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("gif"),
        QStringLiteral("webp"), QStringLiteral("avi"), QStringLiteral("mp4"), QStringLiteral("m4v"),
        QStringLiteral("mkv"), QStringLiteral("webm"), QStringLiteral("mov"), QStringLiteral("mpg"),
        QStringLiteral("mpeg"), QStringLiteral("mp3"), QStringLiteral("ogg"), QStringLiteral("oga"),
        QStringLiteral("opus"), QStringLiteral("m4a"), QStringLiteral("flac"), QStringLiteral("zip")};
    // Lower case first, so that "KOIRA.JPG" matches; a name without a suffix is not in the set and
    // gets deflated, as do bmp and wav files.
    return compressed.contains(QFileInfo(path).suffix().toLower());
}

// Owns the libarchive handle, so that each throw in writeZip frees it. Freeing it leaves the file
// descriptor open, and exportLesson goes on using that.
struct ArchiveWriter
{
    struct archive *a = archive_write_new();
    ~ArchiveWriter() { archive_write_free(a); }
};

// Lets unique_ptr free the entry at the end of each round of the loop, also when a folder's round
// ends early or an error is thrown.
struct EntryFree
{
    void operator()(archive_entry *entry) const { archive_entry_free(entry); }
};

// The files into the zip on fd; deflated, or all stored as they are.
void writeZip(int fd, const QString &root, const QStringList &files, qint64 total, bool deflate,
              const Progress &progress, const QString &target)
{
    ArchiveWriter writer;
    // The error text belongs to the handle, so it is copied into the exception while writer still
    // lives.
    const auto failed = [&] {
        return EArchiveError(
            LessonArchive::tr("Cannot write %1: %2").arg(shown(target), QString::fromLocal8Bit(archive_error_string(writer.a))));
    };
    // The format comes before the options, which are addressed to it, and both before the opening.
    // Names are marked as UTF-8, and level 1 trades some size for speed.
    if (archive_write_set_format_zip(writer.a) != ARCHIVE_OK
        || archive_write_set_options(writer.a, "hdrcharset=UTF-8,compression-level=1") != ARCHIVE_OK
        || archive_write_open_fd(writer.a, fd) != ARCHIVE_OK)
        throw failed();

    // Counts from zero in each call, so the progress starts over when the lesson is written a
    // second time.
    qint64 done = 0;
    if (progress && !progress(done, total))
        throw EArchiveCancelled(LessonArchive::tr("The export was cancelled"));
    std::vector<char> block(blockBytes);
    for (const QString &file : files) {
        const bool directory = file.endsWith(u'/');
        const QString path = QDir(root).filePath(file);
        std::unique_ptr<archive_entry, EntryFree> entry(archive_entry_new());
        archive_entry_update_pathname_utf8(entry.get(), file.toUtf8().constData());
        Fd in;
        struct stat st;
        if (directory) {
            // A folder has no data to read; only its time of change is wanted from here.
            if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
                throw EArchiveError(LessonArchive::tr("Cannot read %1: %2").arg(shown(path), systemError()));
            archive_entry_set_filetype(entry.get(), AE_IFDIR);
            archive_entry_set_perm(entry.get(), 0755);
        } else {
            // Without blocking, should the file have become a pipe since it was listed.
            in.reset(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            // Asks the open descriptor and not the path, so that type, size and time belong to the
            // very file that is read below, even if the name is given to another meanwhile.
            if (in.get() < 0 || ::fstat(in.get(), &st) != 0)
                throw EArchiveError(LessonArchive::tr("Cannot read %1: %2").arg(shown(path), systemError()));
            if (!S_ISREG(st.st_mode))
                throw EArchiveError(LessonArchive::tr("The file %1 changed while it was exported").arg(shown(path)));
            archive_entry_set_filetype(entry.get(), AE_IFREG);
            archive_entry_set_perm(entry.get(), 0644);
            // The header promises this size, and the loop below must deliver exactly that many
            // bytes.
            archive_entry_set_size(entry.get(), st.st_size);
        }
        archive_entry_set_mtime(entry.get(), st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
        // libarchive applies the choice to the headers that follow, so it is made anew for each
        // entry and before its header.
        if (deflate && !storedAsIs(file))
            archive_write_zip_set_compression_deflate(writer.a);
        else
            archive_write_zip_set_compression_store(writer.a);
        if (archive_write_header(writer.a, entry.get()) != ARCHIVE_OK)
            throw failed();
        if (directory)
            continue;
        // Counts down from the promised size, so a file that has grown since is cut there. One of
        // 614400 bytes goes in blocks of 262144, 262144 and 90112.
        qint64 left = st.st_size;
        while (left > 0) {
            const ssize_t got = ::read(in.get(), block.data(), size_t(std::min<qint64>(left, blockBytes)));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                throw EArchiveError(LessonArchive::tr("Cannot read %1: %2").arg(shown(path), systemError()));
            // The file ended before its promised size: it has shrunk since fstat, and the entry
            // cannot be completed.
            if (got == 0)
                throw EArchiveError(LessonArchive::tr("The file %1 changed while it was exported").arg(shown(path)));
            if (archive_write_data(writer.a, block.data(), size_t(got)) != got)
                throw failed();
            left -= got;
            done += got;
            // Asked after each block, so cancelling waits for one block at most, not for a whole
            // video.
            if (progress && !progress(done, total))
                throw EArchiveCancelled(LessonArchive::tr("The export was cancelled"));
        }
    }
    // Closing writes the zip's central directory, without which the import cannot open the file.
    // It is done here because the destructor could not report a failure.
    if (archive_write_close(writer.a) != ARCHIVE_OK)
        throw failed();
}

} // namespace

// Gives the paths with the letter case they have on disk, the word table first. Throws when the
// folder is missing or has no table.
QStringList lessonFiles(const QString &lessonDir)
{
    const QString root = QDir(lessonDir).absolutePath();
    // The folder itself may be reached through a link of the user's; nothing inside it is.
    if (!QFileInfo(root).isDir())
        throw EArchiveError(LessonArchive::tr("The folder %1 does not exist").arg(shown(root)));
    QStringList files;
    QString table;
    const QStringList names = QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        if (!wanted(name))
            continue;
        const Kind kind = kindOf(QDir(root).filePath(name));
        for (const char *top : topFiles)
            if (kind == Kind::File && name.compare(QLatin1String(top), Qt::CaseInsensitive) == 0) {
                files << name;
                // The full path is kept, both to open the table below and to find its entry again
                // for the move to the front.
                if (name.compare(QLatin1String(wordtable::fileName), Qt::CaseInsensitive) == 0)
                    table = QDir(root).filePath(name);
            }
        for (const char *folder : mediaFolders)
            if (kind == Kind::Directory && name.compare(QLatin1String(folder), Qt::CaseInsensitive) == 0)
                addTree(root, name, files);
    }
    // A link or a folder by the table's name does not count, since only a regular file sets it.
    if (table.isEmpty())
        throw EArchiveError(
            LessonArchive::tr("The folder %1 is not a lesson: it has no word table (tavuk.sqlite)").arg(shown(root)));
    // Media inside bmp and wav are listed already; this adds those the table names elsewhere in
    // the lesson. Their folders get no entries of their own, and the import makes them from the
    // files' paths.
    for (const QString &file : namedFiles(root, table))
        if (!files.contains(file))
            files << file;
    // The table first, so that a reader sees at once what the archive is.
    files.move(files.indexOf(QFileInfo(table).fileName()), 0);
    return files;
}

// The target stays as it was until the rename at the end, so a failed or cancelled export leaves
// an older archive whole.
void exportLesson(const QString &lessonDir, const QString &zipPath, Existing existing, const Progress &progress,
                  const Limits &limits)
{
    const QString root = QDir(lessonDir).absolutePath();
    const QString target = QDir::cleanPath(QDir(zipPath).absolutePath());
    const QString parent = QFileInfo(target).path();
    if (!QFileInfo(parent).isDir())
        throw EArchiveError(LessonArchive::tr("The folder %1 does not exist").arg(shown(parent)));
    // A link at the target counts as something there, even if it points nowhere; with
    // Existing::Replace the rename takes the place of the link itself, not of the file behind it.
    const Kind targetKind = kindOf(target);
    if (targetKind == Kind::Directory)
        throw EArchiveError(LessonArchive::tr("%1 is a folder").arg(shown(target)));
    if (targetKind != Kind::None && existing == Existing::Refuse)
        throw EArchiveError(LessonArchive::tr("The file %1 exists already").arg(shown(target)));

    QStringList files = lessonFiles(root);
    // An older archive of this name may lie in the lesson, say as "bmp/lesson.zip", and would
    // otherwise be packed into its own successor. For a target outside the folder nothing matches.
    files.removeAll(QDir(root).relativeFilePath(target));
    // Folders add no bytes here but do count as entries against maxEntries.
    qint64 total = 0;
    for (const QString &file : files)
        if (!file.endsWith(u'/'))
            total += QFileInfo(QDir(root).filePath(file)).size();
    // An archive that no import would take is of no use to anyone.
    if (total > limits.maxTotalBytes || files.size() > limits.maxEntries)
        throw EArchiveError(LessonArchive::tr("The lesson is too big for one archive: %1 MB in %2 files, where an "
                                              "import takes at most %3 MB in %4 files")
                                .arg(megabytes(total))
                                .arg(files.size())
                                .arg(megabytes(limits.maxTotalBytes))
                                .arg(limits.maxEntries));

    QString tempPath;
    // Made before the try block: if this throws, there is no file to remove.
    Fd out(makeTempFile(parent, tempPath));
    try {
        writeZip(out.get(), root, files, total, true, progress, target);
        // Files that deflate too well (silence, pictures of one colour) would make the
        // import take the archive for a bomb: such a lesson goes in stored as it is.
        struct stat st;
        if (::fstat(out.get(), &st) != 0)
            throw EArchiveError(LessonArchive::tr("Cannot write %1: %2").arg(shown(target), systemError()));
        // With a ratio limit of 100, for example, 500 MB packed into 4 MB is over it, as 500 / 100
        // = 5 is more than 4, provided 500 MB is above the floor. Stored files take at least their
        // own size, so the second zip needs no such test.
        if (overRatio(total, st.st_size, limits)) {
            // Truncating does not move the write position; without the seek the new zip would
            // start behind a gap of zeros as long as the old one.
            if (::ftruncate(out.get(), 0) != 0 || ::lseek(out.get(), 0, SEEK_SET) != 0)
                throw EArchiveError(LessonArchive::tr("Cannot write %1: %2").arg(shown(target), systemError()));
            writeZip(out.get(), root, files, total, false, progress, target);
        }
        // Synced before the rename, so that after a power cut the target's name does not stand for
        // data that never reached the disk.
        if (::fsync(out.get()) != 0 || !out.close())
            throw EArchiveError(LessonArchive::tr("Cannot write %1: %2").arg(shown(target), systemError()));
        // The check at the start may be out of date by now; renameNoReplace refuses a file that
        // has appeared since, and the message is then the same as there.
        const bool renamed = existing == Existing::Replace
                                 ? ::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(target).constData()) == 0
                                 : files::renameNoReplace(tempPath, target);
        if (!renamed) {
            if (errno == EEXIST)
                throw EArchiveError(LessonArchive::tr("The file %1 exists already").arg(shown(target)));
            throw EArchiveError(LessonArchive::tr("Cannot write %1: %2").arg(shown(target), systemError()));
        }
        // The answer is ignored, as the archive is in place and it is too late to cancel.
        if (progress)
            progress(total, total);
    } catch (...) {
        // Does nothing if the file was closed before the failure.
        out.close();
        ::unlink(QFile::encodeName(tempPath).constData());
        // Passed on unchanged, so that the caller can still tell EArchiveCancelled from an error.
        throw;
    }
}

} // namespace lessonarchive
