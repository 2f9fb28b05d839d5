// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The lesson as one zip file: a lesson exported and imported again comes back byte for byte
// with its settings file and Finnish names; hostile zips, made here with libarchive's own
// writer, are refused with their message, and neither the new folder nor anything outside
// it is left behind; a cancel leaves nothing either.
#include "TestMain.h"
#include "WordFile.h"

#include "archive/ArchiveJob.h"
#include "archive/EntryRules.h"
#include "archive/LessonArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace lessonarchive;

namespace {

// The generator is seeded with a fixed number, so a given size and seed give the same bytes on
// every run. Random bytes hardly compress, which keeps the zips made from them about as big as
// their content.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// Makes the parent folders first, so a test can name a path several folders deep. Opening for
// writing empties a file that is there already, and a short write counts as a failure as much as a
// file that won't open.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        wordfile::fail(QStringLiteral("cannot write %1").arg(path));
}

// A file that can't be read fails here instead of coming back as empty bytes, which a comparison
// could take for an empty file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        wordfile::fail(QStringLiteral("cannot read %1").arg(path));
    return file.readAll();
}

// Every path under the folder, hidden ones and links too (never followed), with what it
// holds: a file's bytes, "<folder>", or "-> target" for a link.
QMap<QString, QByteArray> tree(const QString &root)
{
    // The map keeps its paths sorted, so two trees compare equal whatever order the disk lists
    // them in, and keys() can be checked against a sorted list of names.
    QMap<QString, QByteArray> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString relative = QDir(root).relativeFilePath(path);
        // The link is asked about first, because isDir() looks through a link: a link to a folder
        // would otherwise be noted as a folder, and one to a file as that file's bytes.
        if (info.isSymLink())
            entries[relative] = "-> " + QFile::encodeName(info.symLinkTarget());
        else if (info.isDir())
            entries[relative] = "<folder>";
        else
            entries[relative] = readFile(path);
    }
    return entries;
}

// A real table, written by wordfile::create to a temporary folder and read back as bytes. The
// folder goes when the function returns, and the caller keeps the copy.
QByteArray wordTable(const QList<StoredRow> &rows = {{"A", 1.0, "äiti", "äiti", "äiti"}})
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tavuk.sqlite"));
    wordfile::create(path, rows);
    return readFile(path);
}

// One entry of a zip made for a test: a name as raw bytes, so that any byte can be in it.
struct Entry
{
    // Not explicit, so that the tests can write entries as brace lists: {"bmp/a.bmp", "x"} is a
    // plain file, and the type and link target are given just for folders and links.
    Entry(QByteArray name, QByteArray data = {}, int type = AE_IFREG, QByteArray symlink = {})
        : name(std::move(name)), data(std::move(data)), type(type), symlink(std::move(symlink))
    {
    }
    QByteArray name;
    QByteArray data;
    int type;
    QByteArray symlink;
};

// Builds the zip in memory, with the entries in the order of the list, since some tests depend on
// what comes first. The options go to libarchive as one string and set the names' character set
// and the encryption; a null pointer leaves the writer at its defaults.
QByteArray makeZip(const QList<Entry> &entries, const char *options = "hdrcharset=UTF-8",
                   const char *passphrase = nullptr)
{
    QByteArray zip;
    struct archive *a = archive_write_new();
    archive_write_set_format_zip(a);
    if (options)
        archive_write_set_options(a, options);
    if (passphrase)
        archive_write_set_passphrase(a, passphrase);
    // libarchive takes a plain function pointer, so the lambda captures nothing and gets the byte
    // array through the client data pointer. It returns the full length because libarchive reads
    // the result as the count of bytes taken.
    const auto append = [](struct archive *, void *out, const void *buffer, size_t length) -> la_ssize_t {
        static_cast<QByteArray *>(out)->append(static_cast<const char *>(buffer), qsizetype(length));
        return la_ssize_t(length);
    };
    archive_write_open2(a, &zip, nullptr, append, nullptr, nullptr);
    for (const Entry &e : entries) {
        archive_entry *entry = archive_entry_new();
        archive_entry_copy_pathname(entry, e.name.constData());
        archive_entry_set_filetype(entry, e.type);
        archive_entry_set_perm(entry, e.type == AE_IFDIR ? 0755 : 0644);
        if (e.type == AE_IFLNK)
            archive_entry_copy_symlink(entry, e.symlink.constData());
        // A plain file's size is set before its header is written, and its data follows below.
        // Folders and links get neither; a link's target is part of the entry.
        if (e.type == AE_IFREG)
            archive_entry_set_size(entry, e.data.size());
        // libarchive's codes fall as they get worse: a warning, -20, is let through, while -25
        // (failed) and -30 (fatal) stop the test. Names that are odd on purpose may thus draw a
        // warning.
        if (archive_write_header(a, entry) < ARCHIVE_WARN)
            wordfile::fail(QStringLiteral("cannot write the test zip: %1").arg(QString::fromLocal8Bit(archive_error_string(a))));
        if (e.type == AE_IFREG)
            archive_write_data(a, e.data.constData(), size_t(e.data.size()));
        archive_entry_free(entry);
    }
    // Closing writes the zip's central directory through the callback, so the array is complete
    // after this and not before.
    archive_write_close(a);
    archive_write_free(a);
    return zip;
}

// Reads the two bytes low one first, as zip stores its numbers: 00 08 gives 0x0800. The casts to
// uchar keep a byte of 0x80 or more from turning negative and setting the higher bits. Both at and
// at + 1 must lie within the array.
quint32 le16(const QByteArray &bytes, qsizetype at)
{
    return uchar(bytes[at]) | uchar(bytes[at + 1]) << 8;
}

// Sets an entry's Unix mode in the zip's central directory, where unzip tools (and
// libarchive) read it: libarchive's writer itself writes no pipes or devices.
QByteArray withMode(QByteArray zip, const QByteArray &name, quint32 mode)
{
    // Walks the central directory's records by their signature. In such a record the name's length
    // is at offset 28, the external attributes at 38 and the name itself at 46. The search goes on
    // 4 bytes further, past the signature just seen.
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4)) {
        const qsizetype nameLength = le16(zip, at + 28);
        if (zip.mid(at + 46, nameLength) != name)
            continue;
        // The Unix mode is the upper half of the 32-bit attributes, stored low byte first. S_IFCHR
        // | 0644 is 0x21A4, so the attributes are 0x21A40000 and the bytes written are 00 00 A4
        // 21.
        const quint32 attributes = mode << 16;
        for (int i = 0; i < 4; ++i)
            zip[at + 38 + i] = char(attributes >> (8 * i));
        return zip;
    }
    // A misspelt name must stop the test: an unchanged zip would hold a plain file, and its row
    // would no longer be about a device or link.
    wordfile::fail(QStringLiteral("no entry %1 in the test zip").arg(QString::fromUtf8(name)));
}

// A zip from a tool that sets no UTF-8 flag: libarchive then takes the names' bytes as they
// are, without making them valid or composed.
QByteArray withoutUtf8Flag(QByteArray zip)
{
    // The flags stand in two places for an entry, at offset 6 of its local header and at offset 8
    // of its central record, and both are changed so that they agree. The UTF-8 flag is 0x0800,
    // low byte first, so it is bit 0x08 of the second byte, hence the + 1. Flags of 0x0808 become
    // 0x0008.
    for (const auto &[signature, flags] : {std::pair{"PK\x03\x04", 6}, std::pair{"PK\x01\x02", 8}})
        for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 4))
            zip[at + flags + 1] = char(zip[at + flags + 1] & ~0x08);
    return zip;
}

// What a test leaves out keeps its default, so that the limit under test is the one that bites.
// The arguments go by position: testLimits(1 << 20) lowers the total to 1 MB, and a test of the
// ratio has to give the total and the entry count as well.
Limits testLimits(qint64 maxTotal = Limits().maxTotalBytes, int maxEntries = Limits().maxEntries,
                  qint64 maxRatio = Limits().maxRatio, qint64 ratioFloor = Limits().ratioFloorBytes)
{
    Limits limits;
    limits.maxTotalBytes = maxTotal;
    limits.maxEntries = maxEntries;
    limits.maxRatio = maxRatio;
    limits.ratioFloorBytes = ratioFloor;
    return limits;
}

} // namespace

// Lets a Limits value be a column of a test's data table, which keeps its values as Qt's meta
// types. The macro has to stand outside the namespaces, hence the full name.
Q_DECLARE_METATYPE(lessonarchive::Limits)

class TestEditorArchive : public QObject
{
    Q_OBJECT

    QTemporaryDir root_;

    // Paths are taken relative to the one temporary folder that the tests share. What they write
    // goes below it, so tree(root()) before and after a call shows what the call left behind.
    QString root(const QString &relative = QString()) const { return QDir(root_.path()).filePath(relative); }

    // A lesson as the editor leaves it, with what the export must leave out beside it.
    QString makeLesson()
    {
        const QString lesson = root(QStringLiteral("Eläimet"));
        QDir().mkpath(lesson);
        // The second row's picture is outside bmp and written with a backslash, so the export has
        // to find kuvat/kala.jpg through the table. The third row points above the lesson, to a
        // file that is really there and must still not be exported.
        wordfile::create(QDir(lesson).filePath(QStringLiteral("tavuk.sqlite")),
                         {{"A", 1.0, "äiti", "äiti", "äiti"},
                          {"K", 1.0, "kala", "kuvat\\kala.jpg", "Kala"},
                          {"U", 1.0, "ulkona", "..\\ulkona.bmp", ""}});
        const auto put = [&](const QString &relative, const QByteArray &bytes) {
            writeFile(QDir(lesson).filePath(relative), bytes);
        };
        // Windows line ends and the bytes C4 E4, which are not valid UTF-8: if the settings went
        // through a text conversion on the way, the bytes would come back different.
        put(QStringLiteral("TAVUK.INI"), "[Options 1]\r\nKuva=1\r\n\xC4\xE4ni=1\r\n");
        put(QStringLiteral("tyhjabmp.bmp"), randomBytes(2000, 1));
        put(QStringLiteral("Kysymys.wav"), randomBytes(3000, 2));
        put(QStringLiteral("HYVA.WAV"), randomBytes(3000, 3));
        // The three big files, 300, 400 and 280 KB, make up most of the lesson, so that an export
        // has several steps to report and can be cancelled between them.
        put(QStringLiteral("bmp/äiti.bmp"), randomBytes(300 * 1024, 4));
        put(QStringLiteral("bmp/alakansio/syvä.bmp"), QByteArray(5000, 'x'));
        put(QStringLiteral("wav/äiti.wav"), randomBytes(400 * 1024, 5));
        put(QStringLiteral("wav/kala.wav"), randomBytes(1000, 6));
        put(QStringLiteral("kuvat/kala.jpg"), randomBytes(280 * 1024, 7));
        // An empty folder has no file whose path would bring it back, so it survives the round
        // trip just if the zip holds an entry for the folder itself.
        QDir().mkpath(QDir(lesson).filePath(QStringLiteral("wav/tyhjä")));
        // Not the lesson's: a stray file, a picture the table does not name, the editor's
        // temporary files, links to files outside.
        put(QStringLiteral("muistiinpanot.txt"), "kauppalista");
        put(QStringLiteral("kuvat/muu.jpg"), randomBytes(100, 8));
        put(QStringLiteral(".tavuk.sqlite.uusi"), "half");
        put(QStringLiteral("bmp/.kuva.bmp.osa"), "half");
        writeFile(root(QStringLiteral("ulkona.bmp")), "outside");
        // QFile::link takes the target first and the new link second. Both links have names that a
        // lesson's picture could have, one in bmp and one beside the table.
        QFile::link(root(QStringLiteral("ulkona.bmp")), QDir(lesson).filePath(QStringLiteral("bmp/linkki.bmp")));
        QFile::link(root(QStringLiteral("ulkona.bmp")), QDir(lesson).filePath(QStringLiteral("ulkona.bmp")));
        return lesson;
    }

    // What an import should give back: the lesson's tree without the things makeLesson adds as not
    // the lesson's. The two lists must be kept in step: a name missing here makes the comparisons
    // fail, and one that no longer exists is passed over in silence.
    QMap<QString, QByteArray> lessonPart(const QString &lesson)
    {
        QMap<QString, QByteArray> expected = tree(lesson);
        for (const char *left : {"muistiinpanot.txt", "kuvat/muu.jpg", ".tavuk.sqlite.uusi", "bmp/.kuva.bmp.osa",
                                 "bmp/linkki.bmp", "ulkona.bmp"})
            expected.remove(QString::fromUtf8(left));
        return expected;
    }

private slots:
    // Qt Test runs this after every test function and every data row, so each starts in an empty
    // folder. Removing takes the folder itself too, so it is made again under the same path, which
    // the paths built in importRefuses_data rely on.
    void cleanup()
    {
        QDir(root_.path()).removeRecursively();
        QDir().mkpath(root_.path());
    }

    void roundTrip()
    {
        const QString lesson = makeLesson();
        const QString zip = root(QStringLiteral("Eläimet.zip"));
        QList<std::pair<qint64, qint64>> reports;
        // Returning true tells the job to go on. The same callback serves the export and then the
        // import, with the list emptied between them: import counts from its own start, and
        // left-over export reports would break the check that progress does not go back.
        const Progress record = [&](qint64 done, qint64 total) {
            reports.append({done, total});
            return true;
        };

        // The table has to come first, which is checked before the sort loses the order. A
        // folder's path ends in a slash. The sort goes by character code, so capitals come before
        // small letters and ä after z: bmp/alakansio/ stands before bmp/äiti.bmp.
        QStringList files = lessonFiles(lesson);
        QCOMPARE(files.front(), QStringLiteral("tavuk.sqlite"));
        files.sort();
        QCOMPARE(files, QStringList({QStringLiteral("HYVA.WAV"), QStringLiteral("Kysymys.wav"), QStringLiteral("TAVUK.INI"),
                                     QStringLiteral("bmp/"), QStringLiteral("bmp/alakansio/"),
                                     QStringLiteral("bmp/alakansio/syvä.bmp"), QStringLiteral("bmp/äiti.bmp"),
                                     QStringLiteral("kuvat/kala.jpg"), QStringLiteral("tavuk.sqlite"),
                                     QStringLiteral("tyhjabmp.bmp"), QStringLiteral("wav/"), QStringLiteral("wav/kala.wav"),
                                     QStringLiteral("wav/tyhjä/"), QStringLiteral("wav/äiti.wav")}));

        exportLesson(lesson, zip, Existing::Refuse, record);
        // Three reports at least: the midway export in cancel() lets two pass and stops at the
        // third, so with fewer it would have nothing to stop.
        QVERIFY(reports.size() > 2);
        for (qsizetype i = 1; i < reports.size(); ++i)
            QVERIFY2(reports[i].first >= reports[i - 1].first && reports[i].second == reports[0].second, "export progress");
        QCOMPARE(reports.back().first, reports.back().second);
        // The big files alone are 300 + 400 + 280 = 980 KB, so a total above 900 KB shows that
        // their content is counted in bytes.
        QVERIFY(reports.back().second > 900 * 1024);

        // Names are stored as UTF-8 and say so in the entry's flags.
        const QByteArray bytes = readFile(zip);
        // The first place the name occurs is the entry's local header, where it follows 30 fixed
        // bytes. So the header starts at name - 30, and its flags are at offset 6 from there. The
        // check for 30 also catches a name not found, which is -1.
        const qsizetype name = bytes.indexOf(QStringLiteral("wav/äiti.wav").toUtf8());
        QVERIFY(name >= 30);
        QCOMPARE(bytes.mid(name - 30, 4), QByteArray("PK\x03\x04"));
        QVERIFY(le16(bytes, name - 30 + 6) & 0x0800);

        reports.clear();
        const QString imported = root(QStringLiteral("Tuotu"));
        importLesson(zip, imported, record);
        QCOMPARE(tree(imported), lessonPart(lesson));
        // The expected tree is read from the lesson on disk, so the comparison would still hold if
        // makeLesson stopped writing one of these. Naming them keeps the settings file, a Finnish
        // name, a picture outside bmp and an empty folder in the test.
        QVERIFY(tree(imported).contains(QStringLiteral("TAVUK.INI")));
        QVERIFY(tree(imported).contains(QStringLiteral("wav/äiti.wav")));
        QVERIFY(tree(imported).contains(QStringLiteral("kuvat/kala.jpg")));
        QVERIFY(tree(imported).contains(QStringLiteral("wav/tyhjä")));
        // Import measures its progress in bytes of the zip read, not in bytes unpacked, so the
        // last report is the size of the zip.
        QCOMPARE(reports.back().first, QFileInfo(zip).size());
        for (qsizetype i = 1; i < reports.size(); ++i)
            QVERIFY2(reports[i].first >= reports[i - 1].first, "import progress");

        // Nothing else beside them: no temporary file or folder of either.
        QCOMPARE(QDir(root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({QStringLiteral("Eläimet"), QStringLiteral("Eläimet.zip"), QStringLiteral("Tuotu"),
                              QStringLiteral("ulkona.bmp")}));
    }

    void throughLinks()
    {
        // The user's own links to the lesson and to the folder of lessons are followed.
        const QString lesson = makeLesson();
        QVERIFY(QFile::link(lesson, root(QStringLiteral("linkki-oppituntiin"))));
        QDir().mkpath(root(QStringLiteral("oppitunnit")));
        QVERIFY(QFile::link(root(QStringLiteral("oppitunnit")), root(QStringLiteral("linkki-kansioon"))));
        const QString zip = root(QStringLiteral("linkki-kansioon/Eläimet.zip"));
        exportLesson(root(QStringLiteral("linkki-oppituntiin")), zip);
        importLesson(zip, root(QStringLiteral("linkki-kansioon/Tuotu")));
        // Read through the real folder and not the link, so it shows that the import wrote to
        // where the link leads and did not put a folder in the link's place.
        QCOMPARE(tree(root(QStringLiteral("oppitunnit/Tuotu"))), lessonPart(lesson));
    }

    void exportTarget()
    {
        const QString lesson = makeLesson();
        const QString zip = root(QStringLiteral("oppitunti.zip"));
        writeFile(zip, "earlier");
        // Refuse must leave the earlier file as it was, which the next line checks by its bytes,
        // as well as throw.
        QVERIFY_THROWS_EXCEPTION(EArchiveError, exportLesson(lesson, zip, Existing::Refuse));
        QCOMPARE(readFile(zip), QByteArray("earlier"));

        exportLesson(lesson, zip, Existing::Replace);
        QVERIFY(readFile(zip).startsWith("PK\x03\x04"));
        // The temporary files start with a dot, so without QDir::Hidden this list would be empty
        // even if one had been left.
        QCOMPARE(QDir(root()).entryList(QStringList{QStringLiteral(".tavukki*")}, QDir::AllEntries | QDir::Hidden),
                 QStringList());

        // A folder without a word table is no lesson.
        QDir().mkpath(root(QStringLiteral("tyhjä")));
        // Written out with try and catch because the message is checked too, not just the
        // exception's type. QFAIL leaves the test if the call returns without throwing.
        try {
            exportLesson(root(QStringLiteral("tyhjä")), root(QStringLiteral("tyhjä.zip")));
            QFAIL("a folder without a table was exported");
        } catch (const EArchiveError &error) {
            QVERIFY2(error.message().contains(QStringLiteral("no word table")), qPrintable(error.message()));
        }
        QVERIFY(!QFileInfo::exists(root(QStringLiteral("tyhjä.zip"))));
    }

    void exportWithinLimits()
    {
        // Silence deflates a thousandfold: stored as it is, the import takes it.
        const QString lesson = root(QStringLiteral("Hiljaisuus"));
        writeFile(QDir(lesson).filePath(QStringLiteral("tavuk.sqlite")), wordTable());
        writeFile(QDir(lesson).filePath(QStringLiteral("wav/äiti.wav")), QByteArray(3 << 20, '\0'));
        // A ratio of 100 that counts from 1 MB on: the 3 MB of zeros, if deflated, would break it.
        // Export and import get the same limits, so what the one writes the other must take.
        const Limits limits = testLimits(Limits().maxTotalBytes, 100, 100, 1 << 20);
        const QString zip = root(QStringLiteral("Eläimet.zip"));
        exportLesson(lesson, zip, Existing::Refuse, {}, limits);
        importLesson(zip, root(QStringLiteral("Tuotu")), {}, limits);
        QCOMPARE(tree(root(QStringLiteral("Tuotu"))), tree(lesson));

        // A lesson over the import's limits is refused at once, and leaves nothing.
        const QMap<QString, QByteArray> before = tree(root());
        try {
            // The sound alone is 3 MB against a total of 2 MB. The tree noted just above includes
            // the first zip, so the comparison that follows sees a leftover of this export alone.
            exportLesson(lesson, root(QStringLiteral("iso.zip")), Existing::Refuse, {}, testLimits(2 << 20));
            QFAIL("a lesson over the limits was exported");
        } catch (const EArchiveError &error) {
            QVERIFY2(error.message().contains(QStringLiteral("too big")), qPrintable(error.message()));
        }
        QCOMPARE(tree(root()), before);
    }

    void importRefuses_data()
    {
        QTest::addColumn<QByteArray>("zip");
        QTest::addColumn<QString>("message");
        QTest::addColumn<Limits>("limits");

        const QByteArray table = wordTable();
        const Entry lessonTable{"tavuk.sqlite", table};
        // Puts a good table in front of the row's entries, so the refusal can't be for a missing
        // table. Rows that need a bad table, other writer options or bytes changed afterwards call
        // QTest::newRow themselves.
        const auto row = [&](const char *name, const QList<Entry> &entries, const char *message,
                             const Limits &limits = Limits()) {
            QList<Entry> all{lessonTable};
            all += entries;
            QTest::newRow(name) << makeZip(all) << QString::fromUtf8(message) << limits;
        };
        // An absolute path into the tests' own folder: were the file written there, the comparison
        // of trees in importRefuses would show it.
        const QByteArray outside = QFile::encodeName(root(QStringLiteral("pois.txt")));

        row("parent folder", {{"../pois.txt", "x"}}, "leads outside");
        row("parent folder within a path", {{"bmp/../../pois.txt", "x"}}, "leads outside");
        row("parent folder with backslashes", {{"bmp\\..\\..\\pois.txt", "x"}}, "leads outside");
        row("absolute path", {{outside, "x"}}, "leads outside");
        row("drive letter", {{"C:\\pois.txt", "x"}}, "leads outside");
        row("symlink out", {{"bmp/kuva.bmp", {}, AE_IFLNK, "../../../pois.txt"}}, "a link");
        // The order counts: first a link named bmp that leads to the tests' folder, then a file
        // whose path goes through it. Unpacked without a check, the file would land where the link
        // points.
        row("symlink folder, then a file through it",
            {{"bmp", {}, AE_IFLNK, QFile::encodeName(root())}, {"bmp/pois.txt", "x"}}, "a link");
        // The writer makes a plain empty file, and withMode then turns it into a character device.
        QTest::newRow("device") << withMode(makeZip({lessonTable, {"wav/laite", ""}}), "wav/laite", S_IFCHR | 0644)
                                << QStringLiteral("a device or pipe") << Limits();
        QTest::newRow("symlink by its mode")
            << withMode(makeZip({lessonTable, {"bmp/kuva.bmp", "/etc/passwd"}}), "bmp/kuva.bmp", S_IFLNK | 0777)
            << QStringLiteral("a link") << Limits();
        // Without the option the writer takes the bytes as they are, flagged as UTF-8.
        QTest::newRow("name not UTF-8") << makeZip({lessonTable, {"bmp/\xff\xfe.bmp", "x"}}, nullptr)
                                        << QStringLiteral("not UTF-8") << Limits();
        // In code page 437 the ä is the single byte 0x84, which can't stand alone in UTF-8. The
        // same byte is written directly in the row for a name not flagged as UTF-8.
        QTest::newRow("name in code page 437")
            << makeZip({lessonTable, {QStringLiteral("bmp/äiti.bmp").toUtf8(), "x"}}, "hdrcharset=CP437")
            << QStringLiteral("not UTF-8") << Limits();
        row("control character", {{"bmp/a\x01.bmp", "x"}}, "control character");
        // 3 << 20 is 3 MB of zeros against a total of 1 MB, and the message gives the limit in MB.
        // The next row leaves the total at its default, so there it is the ratio of 100, counted
        // from 1 MB on, that must refuse the same file.
        row("bomb over the total", {{"wav/iso.wav", QByteArray(3 << 20, '\0')}}, "more than 1 MB", testLimits(1 << 20));
        row("bomb by its ratio", {{"wav/iso.wav", QByteArray(3 << 20, '\0')}}, "zip bomb",
            testLimits(Limits().maxTotalBytes, 100, 100, 1 << 20));
        QList<Entry> many;
        // 30 files and the table are 31 entries, over the 20 that the row allows.
        for (int i = 0; i < 30; ++i)
            many.append({"bmp/" + QByteArray::number(i) + ".bmp", "x"});
        row("too many entries", many, "more than 20 files", testLimits(Limits().maxTotalBytes, 20));
        row("same name twice", {{"bmp/a.bmp", "1"}, {"bmp/a.bmp", "2"}}, "twice");
        row("names in another letter case", {{"bmp/Talo.bmp", "1"}, {"bmp/talo.bmp", "2"}}, "letter case");
        // The zip has no entry for either folder: BMP and bmp exist just as parts of the files'
        // paths, and the clash must be found there.
        row("folders in another letter case", {{"BMP/a.bmp", "1"}, {"bmp/b.bmp", "2"}}, "letter case");
        row("a file and a folder of one name", {{"bmp", "1"}, {"bmp/b.bmp", "2"}}, "twice");
        // The same ä, once as U+00E4 and once as a followed by U+0308. The bytes differ, so
        // comparing raw names would find two files; once composed, they are one name.
        const QList<Entry> composedTwice{lessonTable, {QStringLiteral("bmp/\u00e4iti.bmp").toUtf8(), "1"},
                                         {QStringLiteral("bmp/a\u0308iti.bmp").toUtf8(), "2"}};
        QTest::newRow("one name composed and decomposed")
            << makeZip(composedTwice) << QStringLiteral("twice") << Limits();
        QTest::newRow("one name composed and decomposed, not flagged as UTF-8")
            << withoutUtf8Flag(makeZip(composedTwice)) << QStringLiteral("twice") << Limits();
        QTest::newRow("name not UTF-8, not flagged as such")
            << withoutUtf8Flag(makeZip({lessonTable, {"bmp/\x84iti.bmp", "x"}}, nullptr)) << QStringLiteral("not UTF-8")
            << Limits();
        QTest::newRow("table with a password")
            << makeZip({lessonTable}, "hdrcharset=UTF-8,encryption=zipcrypt", "salasana")
            << QStringLiteral("password") << Limits();
        QTest::newRow("no table") << makeZip({{"bmp/a.bmp", "x"}}) << QStringLiteral("no word table") << Limits();
        // One folder above the table is accepted, as importAccepts_data shows, but two are not.
        // The row after it has the table one folder down, with a second folder beside it at the
        // top.
        QTest::newRow("table two folders deep")
            << makeZip({{"a/b/tavuk.sqlite", table}}) << QStringLiteral("no word table") << Limits();
        QTest::newRow("table in one of two top folders")
            << makeZip({{"a/tavuk.sqlite", table}, {"b/kuva.bmp", "x"}}) << QStringLiteral("no word table") << Limits();
        QTest::newRow("table not a database")
            << makeZip({{"tavuk.sqlite", "SQLite format 3\0 but not really"}}) << QStringLiteral("word table is damaged")
            << Limits();
        {
            // A sound SQLite database that holds another table, so it opens and must be refused
            // for what it lacks. The file is read into the zip before the temporary folder goes.
            QTemporaryDir dir;
            const QString other = dir.filePath(QStringLiteral("tavuk.sqlite"));
            wordfile::exec(other, QStringLiteral("create table muu (x int)"));
            QTest::newRow("table without the word table")
                << makeZip({{"tavuk.sqlite", readFile(other)}}) << QStringLiteral("word table is damaged") << Limits();
        }
        {
            // A page of the table overwritten: the table's file opens, its pages do not add up.
            QByteArray broken = wordTable({{"A", 1.0, "äiti", "äiti", "äiti"}, {"K", 2.0, "kala", "kala", "kala"}});
            // With SQLite's default page size of 4096 this is the start of the second page; the
            // first, with the file's header, stays whole. The check against the size keeps the
            // loop within a shorter file.
            for (qsizetype i = 4096; i < 4096 + 200 && i < broken.size(); ++i)
                broken[i] = char(0xA5);
            QTest::newRow("table with a damaged page")
                << makeZip({{"tavuk.sqlite", broken}}) << QStringLiteral("word table is damaged") << Limits();
        }
        const QByteArray whole = makeZip({lessonTable, {"wav/a.wav", randomBytes(20000, 9)}});
        // The central directory stands at the end of a zip, so cutting off the second half takes
        // it away.
        QTest::newRow("truncated") << whole.left(whole.size() / 2) << QStringLiteral("damaged") << Limits();
        QByteArray corrupt = whole;
        // 200 bytes past the start of the name in the local header is within the sound's 20000
        // random bytes. An XOR with a value other than zero is sure to change the byte, so the
        // content no longer matches the stored checksum.
        corrupt[whole.indexOf("wav/a.wav") + 200] = char(corrupt[whole.indexOf("wav/a.wav") + 200] ^ 0x55);
        QTest::newRow("data not matching its checksum") << corrupt << QStringLiteral("damaged") << Limits();
        QTest::newRow("not a zip") << QByteArray("Kirjain,Nro,Sana\nA,1,äiti\n") << QStringLiteral("not a zip archive")
                                   << Limits();
    }

    void importRefuses()
    {
        QFETCH(QByteArray, zip);
        QFETCH(QString, message);
        QFETCH(Limits, limits);
        const QString zipPath = root(QStringLiteral("tuotava.zip"));
        writeFile(zipPath, zip);
        // Gives the target's parent folder a lesson that must come through untouched. The target
        // lies two folders down, so ../pois.txt from it would land in oppitunnit, still inside the
        // tree compared at the end.
        writeFile(root(QStringLiteral("oppitunnit/toinen/tavuk.sqlite")), "another lesson");
        const QMap<QString, QByteArray> before = tree(root());

        const QString target = root(QStringLiteral("oppitunnit/uusi"));
        // The cancelled exception is caught first, so that it is told apart even where it is an
        // EArchiveError too.
        try {
            importLesson(zipPath, target, {}, limits);
            QFAIL("the archive was imported");
        } catch (const EArchiveCancelled &) {
            QFAIL("refused as cancelled");
        } catch (const EArchiveError &error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
        // Compares the whole of the tests' folder, not just the target: a temporary folder, a file
        // that got out or a change to the other lesson would all show.
        QCOMPARE(tree(root()), before);
    }

    void importIntoExisting_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("an empty folder") << true;
        QTest::newRow("a file") << false;
    }

    void importIntoExisting()
    {
        QFETCH(bool, folder);
        const QString zipPath = root(QStringLiteral("tuotava.zip"));
        // The zip itself is good, so the target being there is the one reason to refuse. An empty
        // folder is refused like a file with content, and both must stay as they were.
        writeFile(zipPath, makeZip({{"tavuk.sqlite", wordTable()}}));
        const QString target = root(QStringLiteral("uusi"));
        if (folder)
            QDir().mkpath(target);
        else
            writeFile(target, "mine");
        const QMap<QString, QByteArray> before = tree(root());
        try {
            importLesson(zipPath, target);
            QFAIL("imported over what was there");
        } catch (const EArchiveError &error) {
            QVERIFY2(error.message().contains(QStringLiteral("exists already")), qPrintable(error.message()));
        }
        QCOMPARE(tree(root()), before);
    }

    // The expected names are sorted as the keys of tree() are, with a folder before what is in it,
    // and they include folders that the zip has no entry for.
    void importAccepts_data()
    {
        QTest::addColumn<QByteArray>("zip");
        QTest::addColumn<QStringList>("files");
        const QByteArray table = wordTable();
        // A single folder around the lesson is dropped, so the table lands directly in the new
        // folder and not in one within it.
        QTest::newRow("the lesson in one folder at the top")
            << makeZip({{"Eläimet/", {}, AE_IFDIR}, {"Eläimet/tavuk.sqlite", table}, {"Eläimet/bmp/äiti.bmp", "x"}})
            << QStringList{QStringLiteral("bmp"), QStringLiteral("bmp/äiti.bmp"), QStringLiteral("tavuk.sqlite")};
        // The __MACOSX folder, .DS_Store and names that start with ._ are left out without an
        // error, and they don't count against the table being at the top.
        QTest::newRow("another system's extra files")
            << makeZip({{"tavuk.sqlite", table}, {"__MACOSX/._tavuk.sqlite", "x"}, {".DS_Store", "x"},
                        {"bmp/._a.bmp", "x"}, {"bmp/a.bmp", "x"}})
            << QStringList{QStringLiteral("bmp"), QStringLiteral("bmp/a.bmp"), QStringLiteral("tavuk.sqlite")};
        QTest::newRow("backslashes for folders")
            << makeZip({{"tavuk.sqlite", table}, {"wav\\kala.wav", "x"}})
            << QStringList{QStringLiteral("tavuk.sqlite"), QStringLiteral("wav"), QStringLiteral("wav/kala.wav")};
        QTest::newRow("the table's name in capitals")
            << makeZip({{"TAVUK.SQLITE", table}}) << QStringList{QStringLiteral("TAVUK.SQLITE")};
        const QByteArray decomposed = makeZip({{"tavuk.sqlite", table}, {QStringLiteral("wav/a\u0308iti.wav").toUtf8(), "x"}});
        const QStringList composed{QStringLiteral("tavuk.sqlite"), QStringLiteral("wav"), QStringLiteral("wav/\u00e4iti.wav")};
        QTest::newRow("a decomposed name, composed") << decomposed << composed;
        QTest::newRow("a decomposed name not flagged as UTF-8, composed") << withoutUtf8Flag(decomposed) << composed;
    }

    void importAccepts()
    {
        QFETCH(QByteArray, zip);
        QFETCH(QStringList, files);
        const QString zipPath = root(QStringLiteral("tuotava.zip"));
        writeFile(zipPath, zip);
        importLesson(zipPath, root(QStringLiteral("uusi")));
        // Compares names and not content, which roundTrip covers.
        QCOMPARE(tree(root(QStringLiteral("uusi"))).keys(), files);
        QCOMPARE(QDir(root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({QStringLiteral("tuotava.zip"), QStringLiteral("uusi")}));
    }

    void defaultLimits()
    {
        // Big enough for a lesson of hundreds of photos and a few videos, small enough that
        // a bomb cannot fill the disk.
        const Limits limits;
        // Checks ranges and not exact values, so a default can be tuned without touching the test:
        // the total from 1 to 4 GB, and below it 1000 to 100000 entries and a ratio of 20 to 1000.
        QVERIFY(limits.maxTotalBytes >= qint64(1) << 30 && limits.maxTotalBytes <= qint64(4) << 30);
        QVERIFY(limits.maxEntries >= 1000 && limits.maxEntries <= 100000);
        QVERIFY(limits.maxRatio >= 20 && limits.maxRatio <= 1000);
        QVERIFY(limits.ratioFloorBytes <= qint64(256) << 20);
    }

    void cancel_data()
    {
        QTest::addColumn<bool>("import");
        // How many reports are let pass before the callback says stop.
        QTest::addColumn<int>("atReport");
        QTest::newRow("export, at once") << false << 0;
        QTest::newRow("export, midway") << false << 2;
        QTest::newRow("import, at once") << true << 0;
        QTest::newRow("import, midway") << true << 2;
    }

    void cancel()
    {
        QFETCH(bool, import);
        QFETCH(int, atReport);
        const QString lesson = makeLesson();
        const QString zip = root(QStringLiteral("Eläimet.zip"));
        // An import needs a zip to read, so it is made before the tree is noted and counts as part
        // of what was there.
        if (import)
            exportLesson(lesson, zip);
        const QMap<QString, QByteArray> before = tree(root());
        int reports = 0;
        // The count goes up after it is compared: with atReport 2 the calls compare 0, 1 and 2
        // with 2 and return true, true, false. With 0 the first call already stops the job.
        const Progress stop = [&](qint64, qint64) { return reports++ < atReport; };
        QVERIFY_THROWS_EXCEPTION(EArchiveCancelled, import ? importLesson(zip, root(QStringLiteral("uusi")), stop)
                                                           : exportLesson(lesson, zip, Existing::Refuse, stop));
        // The refused report is counted too, so 2 gives 3. A higher count would mean that the job
        // went on reporting after it was told to stop.
        QCOMPARE(reports, atReport + 1);
        QCOMPARE(tree(root()), before);
    }

    void removeLeftovers()
    {
        // A process that has ended: a child, waited for.
        const pid_t child = ::fork();
        // The child leaves by _exit, so it runs none of the test program's exit handlers and
        // doesn't print buffered output a second time. The parent then waits for it, since a child
        // not waited for keeps its process number.
        if (child == 0)
            ::_exit(0);
        ::waitpid(child, nullptr, 0);
        const QString dead = QString::number(child);
        // Process 1 runs as long as the system does, so its number stands for another program
        // still at work.
        const QString alive = QStringLiteral("1");
        writeFile(root(QStringLiteral(".tavukki-import-%1-abc123/bmp/a.bmp").arg(dead)), "half");
        writeFile(root(QStringLiteral(".tavukki-export-%1-abc123.part").arg(dead)), "half");
        writeFile(root(QStringLiteral(".tavukki-import-%1-abc123/tavuk.sqlite").arg(alive)), "running");
        writeFile(root(QStringLiteral(".tavukki-export-%1-xyz789.part").arg(QCoreApplication::applicationPid())), "mine");
        // Starts like a leftover but has no process number, so the prefix alone must not be enough
        // to remove it.
        writeFile(root(QStringLiteral(".tavukki-importer/tavuk.sqlite")), "someone else's");
        writeFile(root(QStringLiteral("Eläimet/tavuk.sqlite")), "a lesson");
        writeFile(root(QStringLiteral("ulkona.txt")), "outside");
        // Removing the dead import's folder has to remove this link and not follow it: the last
        // check of the test reads the file it points to.
        QFile::link(root(QStringLiteral("ulkona.txt")), root(QStringLiteral(".tavukki-import-%1-abc123/linkki").arg(dead)));

        // The two are the dead process's import folder and its export file. Those of process 1 and
        // of this program stay, as their owners are still running.
        QCOMPARE(lessonarchive::removeLeftovers(root()), 2);
        QCOMPARE(QDir(root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({QStringLiteral(".tavukki-export-%1-xyz789.part").arg(QCoreApplication::applicationPid()),
                              QStringLiteral(".tavukki-import-1-abc123"), QStringLiteral(".tavukki-importer"),
                              QStringLiteral("Eläimet"), QStringLiteral("ulkona.txt")}));
        QCOMPARE(readFile(root(QStringLiteral("ulkona.txt"))), QByteArray("outside"));
    }

    void entryRules_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("hardlink");
        QTest::addColumn<QString>("message");
        // libarchive reads none of these out of a zip (a pipe's mode comes out as a plain
        // file's), but the rules must not rest on that.
        QTest::newRow("hard link") << int(AE_IFREG) << QByteArray("bmp/a.bmp") << QStringLiteral("a link");
        QTest::newRow("pipe") << int(AE_IFIFO) << QByteArray() << QStringLiteral("a device or pipe");
        QTest::newRow("socket") << int(AE_IFSOCK) << QByteArray() << QStringLiteral("a device or pipe");
        QTest::newRow("block device") << int(AE_IFBLK) << QByteArray() << QStringLiteral("a device or pipe");
    }

    void entryRules()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, hardlink);
        QFETCH(QString, message);
        archive_entry *entry = archive_entry_new();
        archive_entry_copy_pathname(entry, "bmp/b.bmp");
        archive_entry_set_filetype(entry, unsigned(type));
        // A hard link has no file type of its own: the entry stays a plain file with a link target
        // set, so rules that looked at the type alone would miss it.
        if (!hardlink.isEmpty())
            archive_entry_copy_hardlink(entry, hardlink.constData());
        EntryRules rules;
        // The message is kept so that the entry is freed before the check, which leaves the
        // function when it fails. If nothing is thrown the text stays empty, and the check fails.
        QString thrown;
        try {
            rules.check(entry);
        } catch (const EArchiveError &error) {
            thrown = error.message();
        }
        archive_entry_free(entry);
        QVERIFY2(thrown.contains(message), qPrintable(thrown));
    }

    void job()
    {
        const QString lesson = makeLesson();
        const QString zip = root(QStringLiteral("Eläimet.zip"));
        ArchiveJob *exporting = ArchiveJob::exportLesson(lesson, zip, Existing::Refuse, this);
        // The spies are set up before the job starts, so that no early signal is missed.
        QSignalSpy progress(exporting, &ArchiveJob::progress);
        QSignalSpy finished(exporting, &ArchiveJob::finished);
        exporting->start();
        QVERIFY(finished.wait(20000));
        // The arguments are whether it succeeded, whether it was cancelled, and the error message,
        // which is empty after a success.
        QCOMPARE(finished.front(), QVariantList({true, false, QString()}));
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.back()[0], progress.back()[1]);
        delete exporting;

        // Cancelled before it runs: it stops at its first step and leaves nothing.
        const QMap<QString, QByteArray> before = tree(root());
        ArchiveJob *importing = ArchiveJob::importLesson(zip, root(QStringLiteral("uusi")), this);
        QSignalSpy cancelled(importing, &ArchiveJob::finished);
        // The cancel comes before the start and must still hold once the job runs. It ends with
        // finished like any other job, with success false and cancelled true.
        importing->cancel();
        importing->start();
        QVERIFY(cancelled.wait(20000));
        QCOMPARE(cancelled.front()[0].toBool(), false);
        QCOMPARE(cancelled.front()[1].toBool(), true);
        QCOMPARE(tree(root()), before);
        delete importing;
    }
};

TAVUKKI_TEST_MAIN(TestEditorArchive)
#include "test_editor_archive.moc"
