// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file on real files in a temporary working folder: the integer rule, the
// exact layout written from nothing, round trips, editor-made files, failed writes, files
// of other users, settings files that are no regular file or link out of their folder, and
// the temp files of killed writes.
#include "TestMain.h"

#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/SyncQueue.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>
#include <QTemporaryDir>
#include <array>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// The name is relative and written with a backslash, so it stands for TAVUK.INI in whichever
// folder is current when an object uses it. The tests depend on init(), or on their own
// setCurrent(), having chosen that folder first.
const QString iniName = QStringLiteral(".\\TAVUK.INI");
// Who writes as another user, when the tests run as root.
constexpr uid_t nobody = 65534;

// WriteOnly empties an existing file, so the file holds exactly these bytes afterwards. A failed
// check here returns only from put(): the test is marked as failed, but its caller still runs on.
void put(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that cannot be opened gives a null array, which compares equal to an empty one. Tests
// that care about the difference also check the folder's entries or the file's state.
QByteArray contents(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden names are left out, and the list comes sorted by name without regard to case, which lets
// the callers compare it with a fixed list.
QStringList folderEntries()
{
    return QDir::current().entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
}

// What each name under a folder is, found without opening it (a FIFO would keep the test
// waiting) and without following a link: its kind, a link's target, a file's digest.
QMap<QString, QString> treeState(const QString &root)
{
    QMap<QString, QString> state;
    // QDir::System is what makes FIFOs, devices and dangling links appear in the listing. Without
    // FollowSymlinks the iterator names a linked folder but does not enter it, so files outside
    // the root are not counted twice.
    QDirIterator it(root, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st;
        // This text stays when lstat() fails, and for a kind that none of the branches below
        // names.
        QString what = QStringLiteral("gone");
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0) {
            if (S_ISLNK(st.st_mode))
                what = QStringLiteral("link to ") + QFile::symLinkTarget(path);
            else if (S_ISFIFO(st.st_mode))
                what = QStringLiteral("FIFO");
            else if (S_ISCHR(st.st_mode))
                what = QStringLiteral("device");
            else if (S_ISDIR(st.st_mode))
                what = QStringLiteral("folder");
            else if (S_ISREG(st.st_mode))
                what = QStringLiteral("file ")
                       + QCryptographicHash::hash(contents(path), QCryptographicHash::Sha1).toHex();
        }
        // Keys are relative to the root, such as lesson/TAVUK.INI, so a test can take a snapshot,
        // change the one entry it expects to differ and compare the whole map with a second
        // snapshot.
        state.insert(QDir(root).relativeFilePath(path), what);
    }
    return state;
}

// Gives the text treeState() makes for a regular file with these bytes. The prefix and the digest
// must stay the same in both functions, or each expected map edited with this one stops matching.
QString fileState(const QByteArray &bytes)
{
    return QStringLiteral("file ") + QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

// What a fresh object reads of [A] key, and whether its write of key=new then goes
// through. In a child process with a deadline, and a memory limit where no sanitizer
// reserves its shadow, so that a read that blocks or fills the memory fails the test
// rather than hanging it, or the machine.
struct ChildOutcome
{
    QString failure; // empty when the child ended in time
    // The first line of what the child sent. It stays empty when the child ended before sending
    // anything, so check failure before trusting it.
    QString read;
    // Stays false both for a write that was refused and for a child that did not get that far;
    // failure tells the two apart.
    bool written = false;
};

#if defined(__SANITIZE_ADDRESS__)
// One compiler announces the address sanitizer with this macro, another through __has_feature
// below. The constant only decides whether the child gets an address space limit, which the
// sanitizer's own reservation would exceed at once.
constexpr bool sanitized = true;
#elif defined(__has_feature)
constexpr bool sanitized = __has_feature(address_sanitizer);
#else
constexpr bool sanitized = false;
#endif

// The child sends the value it read, a line end and then written or refused through a pipe. The
// parent collects this until the pipe closes or the deadline passes, reaps the child, and turns
// its exit status into a failure text. Exit code 3 stands for an unexpected exception and 4 for an
// answer that could not be sent whole.
ChildOutcome readThenWriteInAChild()
{
    // The child's alarm comes after 5 seconds and the parent gives up after 5 + 5 = 10, so a
    // blocked child normally ends by its own alarm and the parent's kill is the second resort.
    constexpr int childSeconds = 5;
    ChildOutcome outcome;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        outcome.failure = QStringLiteral("no pipe");
        return outcome;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        outcome.failure = QStringLiteral("no child");
        return outcome;
    }
    // The child leaves only through _exit(), never by returning. A return would unwind a copy of
    // the test run: the temporary folder would be deleted under the parent, and buffered test
    // output would be printed twice.
    if (pid == 0) {
        ::close(out[0]);
        // The child's own watchdog, should the parent's wait fail too.
        ::signal(SIGALRM, SIG_DFL);
        ::alarm(childSeconds);
        if (!sanitized) {
            // What it has mapped already, and half a gigabyte more.
            long pages = 0;
            // The first number in this file is the size of the process's address space in pages.
            // If it cannot be read, pages stays 0 and the limit below is half a gigabyte flat.
            if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(statm, "%ld", &pages) != 1)
                    pages = 0;
                std::fclose(statm);
            }
            // RLIMIT_AS counts all mapped address space, not only new memory, so what the forked
            // process already has must be added or its next allocation could fail. With 50000
            // pages of 4096 bytes the limit is 204800000 + 536870912 = 741670912 bytes.
            const rlim_t limit = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(512) << 20);
            const rlimit bound{limit, limit};
            ::setrlimit(RLIMIT_AS, &bound);
        }
        // The read value and its line end are appended before the write is tried, so a refused
        // write still reports what was read, for example default, a line end and refused.
        QByteArray said;
        try {
            // The object is made inside the try block and the child, so that opening, reading and
            // writing all fall under the alarm and the memory limit.
            IniFile ini(iniName);
            said = ini.ReadString(QStringLiteral("A"), QStringLiteral("key"), QStringLiteral("default")).toUtf8();
            said += '\n';
            ini.WriteString(QStringLiteral("A"), QStringLiteral("key"), QStringLiteral("new"));
            said += "written";
        } catch (const EIniFileException &) {
            said += "refused";
        } catch (...) {
            ::_exit(3);
        }
        // The answer goes out in a single write. It is short enough for the pipe to take at once,
        // so a count other than its size is treated as a failure and becomes exit code 4.
        const bool sent = ::write(out[1], said.constData(), size_t(said.size())) == ssize_t(said.size());
        ::_exit(sent ? 0 : 4);
    }
    ::close(out[1]);
    // The parent has closed its own copy of the write end by now. With that copy open the pipe
    // would never report its end, and each run would last until the deadline.
    QByteArray said;
    QDeadlineTimer deadline((childSeconds + 5) * 1000);
    for (;;) {
        pollfd ready{out[0], POLLIN, 0};
        // The timeout is computed anew on each round, so neither an interrupted wait nor an answer
        // in several pieces extends the total. It is kept from going below 0 because poll() takes
        // a negative timeout as waiting without end.
        const int n = ::poll(&ready, 1, int(std::max<qint64>(0, deadline.remainingTime())));
        // A signal that interrupts the wait is no answer and no timeout: go round again with the
        // time that is left.
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means that the deadline passed, a negative number that poll() failed. Both end the
        // reading, and the child's status decides what is reported.
        if (n <= 0)
            break;
        char chunk[256];
        // When the child has ended, poll() reports the hang-up as ready and this read returns 0,
        // which is the normal way out of the loop.
        const ssize_t got = ::read(out[0], chunk, sizeof chunk);
        if (got <= 0)
            break;
        said.append(chunk, got);
    }
    ::close(out[0]);
    // Killing must come before waitpid(), which has no timeout of its own. If the loop ended early
    // for another reason, the child's alarm still bounds the wait.
    if (deadline.hasExpired())
        ::kill(pid, SIGKILL);
    // Waiting for the child also removes its process entry; without it each case would leave a
    // zombie until the test program ends.
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) {
        // SIGALRM comes from the child's own alarm and SIGKILL from the parent's deadline, so both
        // are reported as blocking. Other signals, such as a segmentation fault, count as a crash.
        const int signal = WTERMSIG(status);
        outcome.failure = QStringLiteral("the child was ended by signal %1 (%2)")
                              .arg(signal)
                              .arg(signal == SIGALRM || signal == SIGKILL ? "a read or write that blocked" : "a crash");
    } else if (WEXITSTATUS(status) == 3) {
        outcome.failure = QStringLiteral("the child's read or write threw, as when the memory ran out");
    } else if (WEXITSTATUS(status) != 0) {
        // Here the code is 4, for an answer not sent whole, or one that something other than this
        // function chose.
        outcome.failure = QStringLiteral("the child ended with %1").arg(WEXITSTATUS(status));
    }
    // The text default, a line end and written splits into two items. value() gives an empty array
    // for an item that is not there, so a child that died early gives an empty read and written =
    // false instead of an index out of range. A value with a line end in it would break this
    // split.
    const QList<QByteArray> lines = said.split('\n');
    outcome.read = QString::fromUtf8(lines.value(0));
    outcome.written = lines.value(1) == "written";
    return outcome;
}

// ini_write_as: what it read, and its exit code and error output (see ini_write_as.cpp).
struct WriterRun
{
    // Stays -1 when the program did not start, did not end in time or crashed. The tests expect 0
    // or 1, so such a run fails their first comparison.
    int exitCode = -1;
    QByteArray read, error;
};

// Reads and writes [A] key in the folder as another user: as root, who runs the tests in
// CI and may read and write any file and folder, the writer is nobody, also in the
// pupils' group; otherwise the user running the test.
WriterRun readThenWriteAs(const QString &folder, const QString &value, gid_t pupils = 0)
{
    const bool root = geteuid() == 0;
    QProcess child;
    // The arguments are the user, the groups separated by a comma, the folder, section, key and
    // value. As root with pupils 4242 the first two are 65534 and 65534,4242; otherwise both are a
    // dash. The writer's own group stands first in the list.
    child.start(QStringLiteral(INI_WRITE_AS),
                {root ? QString::number(nobody) : QStringLiteral("-"),
                 root ? (pupils ? QStringLiteral("%1,%2").arg(nobody).arg(pupils) : QString::number(nobody))
                      : QStringLiteral("-"),
                 folder, QStringLiteral("A"), QStringLiteral("key"), value});
    WriterRun run;
    // A timeout or a crash returns the untouched WriterRun. The QProcess going out of scope ends a
    // program that is still running.
    if (!child.waitForFinished() || child.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = child.exitCode();
    // Only the read value is trimmed, which drops the line end after it. The error text is kept
    // whole, so the tests compare it with its line end.
    run.read = child.readAllStandardOutput().trimmed();
    run.error = child.readAllStandardError();
    return run;
}
} // namespace

// QtTest runs init(), the slot and cleanup() once for each row that the slot's _data function
// adds, so each row gets a fresh folder and no row may build on the files of another.
class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void integerRule_data();
    void integerRule();
    void layoutFromNothing();
    void roundTrip_data();
    void roundTrip();
    void limits();
    void readsTheFileEachTime();
    void oneObjectKeepsUpWithItsWrites_data();
    void oneObjectKeepsUpWithItsWrites();
    void readEditorFiles_data();
    void readEditorFiles();
    void writeKeepsOtherLines_data();
    void writeKeepsOtherLines();
    void writeKeepsOtherReadings_data();
    void writeKeepsOtherReadings();
    void integerAndFlagReads_data();
    void integerAndFlagReads();
    void writeFailure_data();
    void writeFailure();
    void writeAsAnotherUser_data();
    void writeAsAnotherUser();
    void linksAsAnotherUser_data();
    void linksAsAnotherUser();
    void hostileFile_data();
    void hostileFile();
    void leftoverTempFiles_data();
    void leftoverTempFiles();
    void newFileFollowsTheUserMask();
    void syncsOnTheQueuesThread();
    void queueEndsWithItsSyncs();
    void failedSyncIsLogged();

private:
    // The current folder belongs to the whole process, so it is saved here and put back after each
    // row.
    QString oldCurrent_;
    // A pointer, so that cleanup() can delete the folder at a moment of its choosing and init()
    // can make the next one.
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestIniFile::init()
{
    oldCurrent_ = QDir::currentPath();
    dir_ = std::make_unique<QTemporaryDir>();
    // A failed check in init() makes QtTest skip the test function, so no test writes its files
    // into the folder the program was started from.
    QVERIFY(dir_->isValid());
    QVERIFY(QDir::setCurrent(dir_->path()));
}

// Runs after a failed or skipped test too. It leaves the temporary folder before deleting it,
// which also undoes the step into the lesson folder that some tests take.
void TestIniFile::cleanup()
{
    QDir::setCurrent(oldCurrent_);
    dir_.reset();
}

// The rule shown by these rows: leading blanks and a sign may come before decimal digits or before
// $ and hex digits, nothing may follow the digits, and 0x is taken only at the very start. The
// value column is not compared where converts is false.
void TestIniFile::integerRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("converts");
    QTest::addColumn<int>("value");

    QTest::newRow("1") << "1" << true << 1;
    QTest::newRow("2") << "2" << true << 2;
    QTest::newRow("-1") << "-1" << true << -1;
    QTest::newRow("+7") << "+7" << true << 7;
    QTest::newRow("$1") << "$1" << true << 1;
    QTest::newRow("0x1") << "0x1" << true << 1;
    QTest::newRow("0") << "0" << true << 0;
    QTest::newRow("00") << "00" << true << 0;
    QTest::newRow("$0") << "$0" << true << 0;
    QTest::newRow("yes") << "yes" << false << 0;
    QTest::newRow("true") << "true" << false << 0;
    QTest::newRow("1x") << "1x" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blank") << " " << false << 0;
    QTest::newRow("lone $") << "$" << false << 0;
    QTest::newRow("lone sign") << "-" << false << 0;
    QTest::newRow("lone 0x") << "0x" << false << 0;
    // Blanks are accepted before a number but not after it. A value in a file may still have them,
    // because reading the line removes them first; see the row of integerAndFlagReads with blanks
    // in the file.
    QTest::newRow("trailing blank") << "1 " << false << 0;
    QTest::newRow("$FF") << "$FF" << true << 255;
    QTest::newRow("$ff") << "$ff" << true << 255;
    QTest::newRow("0xff") << "0xff" << true << 255;
    QTest::newRow("0XFF") << "0XFF" << true << 255;
    QTest::newRow("255") << "255" << true << 255;
    // Hex digits give the 32-bit pattern, not a magnitude: $FFFFFFF0 is 4294967280, and less
    // 4294967296 that is -16. Colours are stored in this form, so it has to convert although the
    // same amount in decimal would be out of range.
    QTest::newRow("$FFFFFFF0") << "$FFFFFFF0" << true << -16;
    QTest::newRow("-16") << "-16" << true << -16;
    QTest::newRow("$FFFFFFFE") << "$FFFFFFFE" << true << -2;
    QTest::newRow("-2") << "-2" << true << -2;
    // Nine significant hex digits need more than 32 bits. The text is refused rather than cut to
    // its last eight digits, which would have given -1.
    QTest::newRow("nine hex digits") << "$1FFFFFFFF" << false << 0;
    // The leading zero does not count towards the eight digits: FFFFFFFF is left, which is -1.
    QTest::newRow("leading zero not significant") << "$0FFFFFFFF" << true << -1;
    QTest::newRow("many leading zeros") << "$000000000010" << true << 16;
    QTest::newRow("signed hex") << "-$10" << true << -16;
    // The $ form takes a sign before it, as the row above shows with -$10 = -16, but the 0x form
    // takes neither a sign nor a blank.
    QTest::newRow("sign before 0x") << "-0x10" << false << 0;
    QTest::newRow("blank before 0x") << " 0x10" << false << 0;
    QTest::newRow("leading blanks") << " 12" << true << 12;
    QTest::newRow("hex letter in decimal") << "1F" << false << 0;
    QTest::newRow("int max") << "2147483647" << true << 2147483647;
    // Decimal text must lie within the signed range. It does not wrap round as hex does, so one
    // above the largest int does not convert.
    QTest::newRow("int max + 1") << "2147483648" << false << 0;
    // Written as a subtraction because 2147483648 by itself does not fit an int, and C++ reads the
    // minus sign as an operator applied to it.
    QTest::newRow("int min") << "-2147483648" << true << int(-2147483647 - 1);
    QTest::newRow("int min - 1") << "-2147483649" << false << 0;
    QTest::newRow("huge decimal") << "99999999999999999999" << false << 0;
}

// Calls the conversion directly, without a file. Whether there is a result is compared first,
// since the optional may only be dereferenced when it holds one.
void TestIniFile::integerRule()
{
    QFETCH(QString, text);
    QFETCH(bool, converts);
    QFETCH(int, value);

    const std::optional<qint32> result = readProfileInteger(text);
    QCOMPARE(result.has_value(), converts);
    if (converts)
        QCOMPARE(*result, value);
}

void TestIniFile::layoutFromNothing()
{
    // Two objects on the same file, with the first still alive while the second writes. The second
    // must build on the lines the first one saved, or [Options] and [Colors] would be missing from
    // the result.
    const auto saveAll = [] {
        IniFile options(iniName);
        options.WriteBool(QStringLiteral("Options"), QStringLiteral("Välilyönti arpoo"), false);
        options.WriteString(QStringLiteral("Colors"), QStringLiteral("form"), QStringLiteral("$FFFFFFF0"));

        IniFile set(iniName);
        const QString section = QStringLiteral("Options 1");
        set.WriteString(section, QStringLiteral("Taso"), QStringLiteral("1"));
        set.WriteString(section, QStringLiteral("Taso 2"), QStringLiteral("9"));
        set.WriteString(section, QStringLiteral("Font"), QStringLiteral("140"));
        // An empty value is still a value: the line Arvottavat= has to appear, so that a later
        // read gives an empty text and not the default.
        set.WriteString(section, QStringLiteral("Arvottavat"), QString());
        for (const char *key : {"Isot kirjaimet", "Tietokanta", "Kuva", "Ääni", "Sana", "Iso kirjain",
                                "Pieni kirjain", "Kuva 2", "Ääni 2", "Sana 2", "Iso kirjain 2",
                                "Pieni kirjain 2", "Kysymys", "Hyvä"})
            set.WriteBool(section, QString::fromUtf8(key), true);
    };

    // The bytes are Windows-1252, where ä is E4, ö is F6 and Ä is C4. Sections and keys stand in
    // the order in which they were first written, flags are 1 or 0, and an empty line separates
    // sections but does not end the file.
    const QByteArray expected = "[Options]\r\n"
                                "V\xE4lily\xF6nti arpoo=0\r\n"
                                "\r\n"
                                "[Colors]\r\n"
                                "form=$FFFFFFF0\r\n"
                                "\r\n"
                                "[Options 1]\r\n"
                                "Taso=1\r\n"
                                "Taso 2=9\r\n"
                                "Font=140\r\n"
                                "Arvottavat=\r\n"
                                "Isot kirjaimet=1\r\n"
                                "Tietokanta=1\r\n"
                                "Kuva=1\r\n"
                                "\xC4\xE4ni=1\r\n"
                                "Sana=1\r\n"
                                "Iso kirjain=1\r\n"
                                "Pieni kirjain=1\r\n"
                                "Kuva 2=1\r\n"
                                "\xC4\xE4ni 2=1\r\n"
                                "Sana 2=1\r\n"
                                "Iso kirjain 2=1\r\n"
                                "Pieni kirjain 2=1\r\n"
                                "Kysymys=1\r\n"
                                "Hyv\xE4=1\r\n";

    saveAll();
    QCOMPARE(folderEntries(), QStringList{QStringLiteral("TAVUK.INI")});
    QCOMPARE(contents(QStringLiteral("TAVUK.INI")), expected);

    // A second close with the same values replaces each value where it stands.
    saveAll();
    // Had a key not been found again, for instance one with letters outside ASCII, its line would
    // now be there twice.
    QCOMPARE(contents(QStringLiteral("TAVUK.INI")), expected);
}

// Reading removes blanks at the ends of a value and one pair of quotes around it. The line column
// shows what the write must add so that both survive.
void TestIniFile::roundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("letter set") << QStringLiteral("ÅÄÖ") << QByteArray("Arvottavat=\xC5\xC4\xD6");
    // A blank at either end brings on the quotes; the inner blank in a later row does not.
    QTest::newRow("leading blank") << QStringLiteral(" A") << QByteArray("Arvottavat=\" A\"");
    QTest::newRow("leading blank, digits") << QStringLiteral(" 90") << QByteArray("Arvottavat=\" 90\"");
    QTest::newRow("trailing blank") << QStringLiteral("A ") << QByteArray("Arvottavat=\"A \"");
    QTest::newRow("only a blank") << QStringLiteral(" ") << QByteArray("Arvottavat=\" \"");
    QTest::newRow("inner blank") << QStringLiteral("a b") << QByteArray("Arvottavat=a b");
    QTest::newRow("empty") << QString() << QByteArray("Arvottavat=");
    // The value has a pair of quotes of its own, which a read would remove, so another pair goes
    // round it. With a single quote, as in the next row, there is no pair to remove and the text
    // is written as it is.
    QTest::newRow("quoted text") << QStringLiteral("\"x\"") << QByteArray("Arvottavat=\"\"x\"\"");
    QTest::newRow("one quote") << QStringLiteral("\"x") << QByteArray("Arvottavat=\"x");
    // The first equals sign ends the key, so further ones belong to the value and need no quoting.
    QTest::newRow("equals sign") << QStringLiteral("a=b") << QByteArray("Arvottavat=a=b");
}

void TestIniFile::roundTrip()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, line);

    IniFile(iniName).WriteString(QStringLiteral("Options 1"), QStringLiteral("Arvottavat"), value);
    // The file is compared as well as the value read back, because a write and a read that share
    // the same mistake would agree with each other.
    QCOMPARE(contents(QStringLiteral("TAVUK.INI")), "[Options 1]\r\n" + line + "\r\n");
    QCOMPARE(IniFile(iniName).ReadString(QStringLiteral("Options 1"), QStringLiteral("Arvottavat"),
                                         QStringLiteral("default")),
             value);
}

void TestIniFile::limits()
{
    IniFile ini(iniName);
    // Of the 300 characters the first 255 are kept. The same object reads back the short form
    // straight after the write, so it does not go on with the long text it was given.
    const QString longValue(300, u'x');
    ini.WriteString(QStringLiteral("A"), QStringLiteral("value"), longValue);
    QCOMPARE(ini.ReadString(QStringLiteral("A"), QStringLiteral("value"), QString()), longValue.left(255));
    // What is written is what reads back: the file holds no more than the limit.
    QCOMPARE(contents(QStringLiteral("TAVUK.INI")), "[A]\r\nvalue=" + QByteArray(255, 'x') + "\r\n");

    // Names are used up to 127 characters: a different tail names the same key.
    const QString stem(127, u'k');
    // Both names have 130 characters and differ only in the last three. Cut to 127 they are the
    // same key, so the value written under one is read under the other.
    ini.WriteString(QStringLiteral("A"), stem + QStringLiteral("one"), QStringLiteral("1"));
    QCOMPARE(ini.ReadString(QStringLiteral("A"), stem + QStringLiteral("two"), QString()), QStringLiteral("1"));
    // The file holds the shortened name too, so the line matches again on the next write and no
    // second line is added.
    QVERIFY(contents(QStringLiteral("TAVUK.INI")).endsWith("\r\n" + stem.toLatin1() + "=1\r\n"));
}

// The reader is made before the file exists, and then the file is changed twice behind its back,
// once by plain bytes and once by another object. Each read has to show the file as it is at that
// moment.
void TestIniFile::readsTheFileEachTime()
{
    const IniFile reader(iniName);
    QCOMPARE(reader.ReadString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("none")),
             QStringLiteral("none"));
    put(QStringLiteral("TAVUK.INI"), "[A]\r\nk=1\r\n");
    QCOMPARE(reader.ReadString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("none")),
             QStringLiteral("1"));
    IniFile(iniName).WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2"));
    QCOMPARE(reader.ReadString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("none")),
             QStringLiteral("2"));
}

void TestIniFile::oneObjectKeepsUpWithItsWrites_data()
{
    QTest::addColumn<QByteArray>("before"); // null: no file
    QTest::newRow("no file") << QByteArray();
    QTest::newRow("header without a line end") << QByteArray("[A]");
    QTest::newRow("key without a line end") << QByteArray("[A]\r\nx=1");
    QTest::newRow("repeated sections, mixed line ends")
        << QByteArray("; c\n[A]\r\nx=1\n[B]\ny=2\r\n[a]\nz=3\n\n[C]\r\n");
    // The first value is UTF-8, where C3 A4 is ä. The second is the single byte E4, which is not
    // valid UTF-8 and is ä in the code page. One file holds both, so the encoding cannot be
    // settled once for the whole file.
    QTest::newRow("byte order mark, UTF-8 and code page")
        << QByteArray("\xEF\xBB\xBF[A]\r\nx=\xC3\xA4\r\n[B]\r\ny=\xE4\r\n");
}

// One object writes many values, as a close does: after each write its reads agree with a
// fresh object's, and the file is what those writes made of it, each through a fresh object.
void TestIniFile::oneObjectKeepsUpWithItsWrites()
{
    QFETCH(QByteArray, before);

    // The list mixes the hard cases: a key written anew and later replaced (k1), a section in
    // another letter case (a), a value that needs quotes (6 with blanks round it) and a character
    // Windows-1252 does not have (ő).
    const QList<std::array<QString, 3>> writes = {
        {"A", "k1", "1"}, {"B", "y", "Ö"},   {"A", "k2", "2"}, {"C", "n", "3"},  {"a", "z", "4"},
        {"A", "x", "5"},  {"D", "d", " 6 "}, {"A", "k1", "7"}, {"B", "new", "8"}, {"C", "n", "ő"}};
    QStringList names;
    for (const auto &w : writes)
        names << w[0] + u'/' + w[1];
    // A/z is the key that was written as a/z: it has to be found under the other spelling of the
    // section as well.
    names << QStringLiteral("A/z") << QStringLiteral("B/y");
    const auto readAll = [&](const IniFile &ini) {
        QStringList values;
        // Names are joined as section/key and taken apart again here, so no name in the list above
        // may contain a slash. The default (none) keeps a missing key apart from an empty value.
        for (const QString &name : names)
            values << ini.ReadString(name.section(u'/', 0, 0), name.section(u'/', 1), QStringLiteral("(none)"));
        return values;
    };

    if (!before.isNull())
        put(QStringLiteral("TAVUK.INI"), before);
    // A second copy of the starting file, since the first run overwrites TAVUK.INI and the second
    // run must start from the same bytes.
    if (!before.isNull())
        put(QStringLiteral("TAVUK.ORIG"), before);
    IniFile one(iniName);
    // Compared once before any write, so that a later difference is down to the writes and not to
    // the way the file was first read.
    QCOMPARE(readAll(one), readAll(IniFile(iniName)));
    for (const auto &w : writes) {
        one.WriteString(w[0], w[1], w[2]);
        QCOMPARE(readAll(one), readAll(IniFile(iniName)));
    }
    const QByteArray written = contents(QStringLiteral("TAVUK.INI"));

    // The second run makes the same writes from the same start, but with a new object each time,
    // which can carry nothing over. Equal bytes show that what the long-lived object remembers
    // between its writes does not change the file.
    QFile::remove(QStringLiteral("TAVUK.INI"));
    if (!before.isNull())
        QVERIFY(QFile::rename(QStringLiteral("TAVUK.ORIG"), QStringLiteral("TAVUK.INI")));
    for (const auto &w : writes)
        IniFile(iniName).WriteString(w[0], w[1], w[2]);
    QCOMPARE(written, contents(QStringLiteral("TAVUK.INI")));
}

void TestIniFile::readEditorFiles_data()
{
    QTest::addColumn<QString>("diskName");
    // A null array means that no file is made at all, while an empty array would make an empty
    // file.
    QTest::addColumn<QByteArray>("bytes"); // null: no file
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    const QString ini = QStringLiteral("TAVUK.INI");
    const QString a = QStringLiteral("A");
    const QString k = QStringLiteral("key");
    const QString def = QStringLiteral("default");

    QTest::newRow("no file") << ini << QByteArray() << a << k << def;
    QTest::newRow("file name in another case") << QStringLiteral("tavuk.ini") << QByteArray("[A]\r\nkey=v\r\n")
                                               << a << k << QStringLiteral("v");
    QTest::newRow("names in another case") << ini << QByteArray("[options 1]\r\nTASO=5\r\n")
                                           << QStringLiteral("Options 1") << QStringLiteral("Taso")
                                           << QStringLiteral("5");
    QTest::newRow("non-ASCII names in another case")
        << ini << QByteArray("[OPTIONS]\r\nV\xC4LILY\xD6NTI ARPOO=1\r\n") << QStringLiteral("Options")
        << QStringLiteral("Välilyönti arpoo") << QStringLiteral("1");
    // Names are compared by full case folding, in which ß becomes ss. Lower-casing letter by
    // letter would leave Straße and STRASSE different.
    QTest::newRow("sharp s folds to ss") << ini << QByteArray("[A]\r\nSTRASSE=1\r\n") << a
                                         << QStringLiteral("Straße") << QStringLiteral("1");
    QTest::newRow("blanks around = and value") << ini << QByteArray("  [ A ]  \r\n  key \t=   v w  \r\n") << a
                                               << k << QStringLiteral("v w");
    // A semicolon makes a comment also when blanks stand before it. The value 3 shows that neither
    // of the two lines above it was taken as the key.
    QTest::newRow("comments skipped") << ini << QByteArray("; top\r\n[A]\r\n;key=1\r\n  ; key=2\r\nkey=3\r\n")
                                      << a << k << QStringLiteral("3");
    QTest::newRow("commented key only") << ini << QByteArray("[A]\r\n;key=1\r\n") << a << k << def;
    QTest::newRow("LF line ends") << ini << QByteArray("[B]\nkey=b\n[A]\nkey=v\n") << a << k
                                  << QStringLiteral("v");
    QTest::newRow("no final newline") << ini << QByteArray("[A]\r\nkey=v") << a << k << QStringLiteral("v");
    // The key is there, so the empty text counts and the default does not.
    QTest::newRow("empty value is not the default") << ini << QByteArray("[A]\r\nkey=\r\n") << a << k
                                                    << QString();
    // The blanks outside the quotes go first, then the quotes; the blanks inside them are part of
    // the value.
    QTest::newRow("quoted value") << ini << QByteArray("[A]\r\nkey = \" v \" \r\n") << a << k
                                  << QStringLiteral(" v ");
    QTest::newRow("key of another section") << ini << QByteArray("[A]\r\n[B]\r\nkey=b\r\n") << a << k << def;
    // A line before the first header belongs to no section, so it must not be found under the
    // section that follows it.
    QTest::newRow("key before any section") << ini << QByteArray("key=x\r\n[A]\r\n") << a << k << def;
    QTest::newRow("first of repeated keys") << ini << QByteArray("[A]\r\nkey=1\r\nkey=2\r\n") << a << k
                                            << QStringLiteral("1");
    // The byte 80 is the euro sign in Windows-1252 but a control character in Latin-1, so this row
    // tells the two apart.
    QTest::newRow("Windows-1252") << ini << QByteArray("[A]\r\nkey=\xC4\xD6\x80\r\n") << a << k
                                  << QStringLiteral("ÄÖ€");
    // C3 85, C3 84 and E2 82 AC are Å, Ä and € in UTF-8. Read as Windows-1252 the same seven bytes
    // would give seven characters.
    QTest::newRow("UTF-8") << ini << QByteArray("[A]\nkey=\xC3\x85\xC3\x84\xE2\x82\xAC\n") << a << k
                           << QStringLiteral("ÅÄ€");
    // The three bytes of the mark must be taken off before the lines are read, or the first line
    // would not begin with a bracket and section A would not be found.
    QTest::newRow("UTF-8 with BOM") << ini << QByteArray("\xEF\xBB\xBF[A]\r\nkey=\xC3\x96\r\n") << a << k
                                    << QStringLiteral("Ö");
    QTest::newRow("UTF-8 names") << ini << QByteArray("[Options]\nV\xC3\xA4lily\xC3\xB6nti arpoo=1\n")
                                 << QStringLiteral("Options") << QStringLiteral("Välilyönti arpoo")
                                 << QStringLiteral("1");
}

void TestIniFile::readEditorFiles()
{
    QFETCH(QString, diskName);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    if (!bytes.isNull())
        put(diskName, bytes);
    // The object is always asked for .\TAVUK.INI, also when diskName is tavuk.ini, so that row
    // depends on the name being looked up in the folder without regard to case.
    QCOMPARE(IniFile(iniName).ReadString(section, key, QStringLiteral("default")), expected);
}

void TestIniFile::writeKeepsOtherLines_data()
{
    QTest::addColumn<QString>("diskName");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    const QString ini = QStringLiteral("TAVUK.INI");
    const QString a = QStringLiteral("A");
    const QString k = QStringLiteral("key");
    const QString v = QStringLiteral("new");

    QTest::newRow("value replaced in place")
        << ini << QByteArray("; c\r\n[A]\r\nx=1\r\nkey=old\r\ny=2\r\n\r\n[B]\r\nkey=b\r\n") << a << k << v
        << QByteArray("; c\r\n[A]\r\nx=1\r\nkey=new\r\ny=2\r\n\r\n[B]\r\nkey=b\r\n");
    // The header and the key keep the file's spelling, but the line itself is written anew: its
    // indentation and the blanks round the equals sign go.
    QTest::newRow("key spelling of the file kept")
        << ini << QByteArray("[options]\r\n  V\xC4LILY\xD6NTI ARPOO = 0\r\n") << QStringLiteral("Options")
        << QStringLiteral("Välilyönti arpoo") << QStringLiteral("1")
        << QByteArray("[options]\r\nV\xC4LILY\xD6NTI ARPOO=1\r\n");
    // The new key goes straight after x=1, the section's last key, and not after the comment or
    // the empty line, which stay between the sections.
    QTest::newRow("new key after the last key of its section")
        << ini << QByteArray("[A]\r\nx=1\r\n; tail\r\n\r\n[B]\r\ny=2\r\n") << a << k << v
        << QByteArray("[A]\r\nx=1\r\nkey=new\r\n; tail\r\n\r\n[B]\r\ny=2\r\n");
    QTest::newRow("new key in an empty section") << ini << QByteArray("[A]\r\n\r\n[B]\r\n") << a << k << v
                                                 << QByteArray("[A]\r\nkey=new\r\n\r\n[B]\r\n");
    // Both [A] and [a] are the same section. A new key goes into the first of them, where reads
    // look first.
    QTest::newRow("new key in the first of repeated sections")
        << ini << QByteArray("[A]\r\nx=1\r\n[B]\r\n[a]\r\ny=2\r\n") << a << k << v
        << QByteArray("[A]\r\nx=1\r\nkey=new\r\n[B]\r\n[a]\r\ny=2\r\n");
    QTest::newRow("new section at the end") << ini << QByteArray("[B]\r\ny=2\r\n") << a << k << v
                                            << QByteArray("[B]\r\ny=2\r\n\r\n[A]\r\nkey=new\r\n");
    // The empty line before a new section is added only where there is none, as this row and the
    // one above it show: both end with the same bytes.
    QTest::newRow("new section after an empty line") << ini << QByteArray("[B]\r\ny=2\r\n\r\n") << a << k << v
                                                     << QByteArray("[B]\r\ny=2\r\n\r\n[A]\r\nkey=new\r\n");
    QTest::newRow("LF file stays LF") << ini << QByteArray("[B]\ny=2\n[A]\nx=1\n") << a << k << v
                                      << QByteArray("[B]\ny=2\n[A]\nx=1\nkey=new\n");
    // The last line has to get its line end before anything follows it, or the new header would
    // become part of the value 2.
    QTest::newRow("no final newline") << ini << QByteArray("[B]\r\ny=2") << a << k << v
                                      << QByteArray("[B]\r\ny=2\r\n\r\n[A]\r\nkey=new\r\n");
    QTest::newRow("mixed line ends kept") << ini << QByteArray("[A]\r\nx=1\nkey=old\r\ny=2\n[B]\r\n") << a << k << v
                                          << QByteArray("[A]\r\nx=1\nkey=new\r\ny=2\n[B]\r\n");
    // The line end is copied from x=1, the line before the new one, and not from the header or
    // from what most of the file uses.
    QTest::newRow("new key ends as the line it follows")
        << ini << QByteArray("[A]\r\nx=1\n\r\n[B]\r\n") << a << k << v
        << QByteArray("[A]\r\nx=1\nkey=new\n\r\n[B]\r\n");
    // The replaced line had no line end and gets none, so the file still ends without one.
    QTest::newRow("last line without a line end replaced")
        << ini << QByteArray("[A]\nkey=old") << a << k << v << QByteArray("[A]\nkey=new");
    QTest::newRow("file name in another case") << QStringLiteral("Tavuk.ini") << QByteArray("[A]\r\nkey=1\r\n")
                                               << a << k << v << QByteArray("[A]\r\nkey=new\r\n");
    QTest::newRow("Windows-1252 lines kept byte for byte")
        << ini << QByteArray("[B]\r\nz=\xC4\x81\x8D\x9D\r\n") << a << k << QStringLiteral("Ä")
        << QByteArray("[B]\r\nz=\xC4\x81\x8D\x9D\r\n\r\n[A]\r\nkey=\xC4\r\n");
    // Windows-1252 gives no character to 81, 8D, 8F, 90 and 9D. They are read as the control
    // characters with the same numbers and written back as the same bytes, so a name or value that
    // holds them survives a rewrite.
    QTest::newRow("undefined code-page bytes go back as they came")
        << ini << QByteArray("[A]\r\nk\x81=old\r\n") << a << QStringLiteral("k\u0081")
        << QStringLiteral("\u0081\u008D\u008F\u0090\u009D") << QByteArray("[A]\r\nk\x81=\x81\x8D\x8F\x90\x9D\r\n");
    // The new value is written as the single byte C5 although the other lines are UTF-8. That byte
    // alone is not valid UTF-8, so it reads back as Å while its neighbours keep their own bytes
    // and reading.
    QTest::newRow("UTF-8 lines kept byte for byte")
        << ini << QByteArray("[A]\nk=\xC3\xA4\n; \xC3\xB6\xE2\x82\xAC\n") << a << k << QStringLiteral("Å")
        << QByteArray("[A]\nk=\xC3\xA4\nkey=\xC5\n; \xC3\xB6\xE2\x82\xAC\n");
    QTest::newRow("byte order mark kept")
        << ini << QByteArray("\xEF\xBB\xBF[A]\r\nk=\xC3\xA4\r\n") << a << k << v
        << QByteArray("\xEF\xBB\xBF[A]\r\nk=\xC3\xA4\r\nkey=new\r\n");
}

void TestIniFile::writeKeepsOtherLines()
{
    QFETCH(QString, diskName);
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    put(diskName, before);
    IniFile(iniName).WriteString(section, key, value);
    // The list must hold the one name the file had. This catches both a second file under the
    // asked-for spelling and a temp file left behind.
    QCOMPARE(folderEntries(), QStringList{diskName});
    QCOMPARE(contents(diskName), after);
    QCOMPARE(IniFile(iniName).ReadString(section, key, QStringLiteral("default")), value);
}

void TestIniFile::writeKeepsOtherReadings_data()
{
    QTest::addColumn<QByteArray>("before"); // section A, ASCII key names
    QTest::addColumn<QString>("value");     // written to "key"

    // Before the write the byte E4 makes the file as a whole invalid UTF-8, and afterwards it is
    // valid. If the encoding were judged by the whole file, k and m would now read differently
    // though their bytes did not change.
    QTest::newRow("replacing the only code-page line of a UTF-8 file")
        << QByteArray("[A]\nk=\xC3\xA4\nkey=\xE4\nm=\xE2\x82\xAC\n") << QStringLiteral("new");
    // The opposite case: the file is valid UTF-8 until a code-page byte for Ä joins it, and k must
    // still read as ä.
    QTest::newRow("the first code-page line in a UTF-8 file")
        << QByteArray("[A]\nk=\xC3\xA4\n") << QStringLiteral("Ä");
    // In Windows-1252 this value is C3 A4, which is also the UTF-8 form of ä. Written plainly it
    // would read back as one character instead of two.
    QTest::newRow("code-page bytes that would read as UTF-8")
        << QByteArray("[A]\nk=\xE4\n") << QStringLiteral("Ã¤");
    QTest::newRow("a character the code page lacks") << QByteArray("[A]\r\nk=\xE4\r\n") << QStringLiteral("ő");
}

void TestIniFile::writeKeepsOtherReadings()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, value);

    const QString a = QStringLiteral("A");
    QStringList others;
    // Picks the key names out of the bytes. The header has no equals sign and is passed over, as
    // is the key about to be written; the first row leaves k and m.
    for (const QByteArray &line : before.split('\n'))
        if (const qsizetype eq = line.indexOf('='); eq > 0 && line.left(eq) != "key")
            others << QString::fromLatin1(line.left(eq));
    const auto readings = [&] {
        QStringList values;
        for (const QString &key : others)
            values << IniFile(iniName).ReadString(a, key, QStringLiteral("default"));
        return values;
    };

    put(QStringLiteral("TAVUK.INI"), before);
    // The old readings are taken through IniFile itself, so the test asks only that they stay the
    // same, whatever they are.
    const QStringList old = readings();
    IniFile(iniName).WriteString(a, QStringLiteral("key"), value);
    QCOMPARE(readings(), old);
    QCOMPARE(IniFile(iniName).ReadString(a, QStringLiteral("key"), QStringLiteral("default")), value);
}

void TestIniFile::integerAndFlagReads_data()
{
    QTest::addColumn<QByteArray>("line");
    // No line in the rows holds -2, so this result means that the default was used.
    QTest::addColumn<int>("integer"); // read with the default -2
    QTest::addColumn<bool>("flagDefaultTrue");
    QTest::addColumn<bool>("flagDefaultFalse");

    QTest::newRow("missing key") << QByteArray("other=1") << -2 << true << false;
    QTest::newRow("zero") << QByteArray("key=0") << 0 << false << false;
    QTest::newRow("two") << QByteArray("key=2") << 2 << true << true;
    QTest::newRow("colour with blanks in the file") << QByteArray("key =  $FF  ") << 255 << true << true;
    // The quotes keep the blank, so the text to convert is a blank and 12, and the integer rule
    // accepts leading blanks.
    QTest::newRow("quoted leading blank") << QByteArray("key=\" 12\"") << 12 << true << true;
    // Text that is no number gives the default for flags as well as integers: a flag is read as an
    // integer, and yes does not mean true. Each number other than 0 counts as true.
    QTest::newRow("word") << QByteArray("key=yes") << -2 << true << false;
    QTest::newRow("empty value") << QByteArray("key=") << -2 << true << false;
    QTest::newRow("nine hex digits") << QByteArray("key=$1FFFFFFFF") << -2 << true << false;
}

void TestIniFile::integerAndFlagReads()
{
    QFETCH(QByteArray, line);
    QFETCH(int, integer);
    QFETCH(bool, flagDefaultTrue);
    QFETCH(bool, flagDefaultFalse);

    put(QStringLiteral("TAVUK.INI"), "[A]\r\n" + line + "\r\n");
    const IniFile ini(iniName);
    QCOMPARE(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("key"), -2), integer);
    QCOMPARE(ini.ReadBool(QStringLiteral("A"), QStringLiteral("key"), true), flagDefaultTrue);
    QCOMPARE(ini.ReadBool(QStringLiteral("A"), QStringLiteral("key"), false), flagDefaultFalse);
}

void TestIniFile::writeFailure_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("writer"); // empty: the default one
    QTest::addColumn<QString>("message");

    // The message repeats the name as the caller gave it, with its backslash, and not the path
    // that was tried on the disk.
    QTest::newRow("writer refuses") << iniName << "refuses"
                                    << QStringLiteral("Unable to write to .\\TAVUK.INI");
    QTest::newRow("no such folder") << QStringLiteral("missing\\TAVUK.INI") << QString()
                                    << QStringLiteral("Unable to write to missing\\TAVUK.INI");
    // A folder stands for a file that cannot be read: it must not be replaced by one that
    // lacks its lines.
    QTest::newRow("file unreadable") << QStringLiteral(".\\folder.ini") << "accepts"
                                     << QStringLiteral("Unable to write to .\\folder.ini");
}

void TestIniFile::writeFailure()
{
    QFETCH(QString, fileName);
    QFETCH(QString, writer);
    QFETCH(QString, message);

    const QByteArray old = "; keep\r\n[Options]\r\nV\xE4lily\xF6nti arpoo=1\r\n";
    // The lower-case name makes the first row show that the path handed to the writer has the
    // spelling found on the disk.
    put(QStringLiteral("tavuk.ini"), old);
    QVERIFY(QDir::current().mkdir(QStringLiteral("folder.ini")));

    QString writtenPath;
    QByteArray writtenBytes;
    // Left empty, the function stands for the default writer, which the row without a folder
    // needs: there the real write has to fail.
    IniFile::Writer fake;
    if (!writer.isEmpty())
        fake = [&](const QString &hostPath, const QByteArray &bytes) {
            writtenPath = hostPath;
            writtenBytes = bytes;
            // In the folder.ini row this writer would report success, so an exception there can
            // only come from the file that could not be read.
            return writer == u"accepts";
        };
    IniFile ini(fileName, fake);

    bool raised = false;
    try {
        ini.WriteBool(QStringLiteral("Options"), QStringLiteral("Välilyönti arpoo"), false);
    } catch (const EIniFileException &e) {
        raised = true;
        QCOMPARE(e.message(), message);
        QCOMPARE(e.className(), "EIniFileException");
    }
    // Without this check a write that failed silently would pass, because the comparisons in the
    // handler would not run.
    QVERIFY(raised);
    QCOMPARE(contents(QStringLiteral("tavuk.ini")), old);
    QCOMPARE(folderEntries(), (QStringList{QStringLiteral("folder.ini"), QStringLiteral("tavuk.ini")}));
    // The writer received the whole new file, not only the changed line, together with a host path
    // with a forward slash. The old file is intact, since only the writer touches the disk.
    if (writer == u"refuses") {
        QCOMPARE(writtenPath, QStringLiteral("./tavuk.ini"));
        QCOMPARE(writtenBytes, QByteArray("; keep\r\n[Options]\r\nV\xE4lily\xF6nti arpoo=0\r\n"));
    }
}

void TestIniFile::writeAsAnotherUser_data()
{
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<bool>("otherOwner");  // the file and folder belong to root, not the writer
    QTest::addColumn<bool>("sharedGroup"); // their group is one the writer is in besides its own
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("replaced"); // by a new file, rather than in place

    // In a folder where no file can be made there is nothing to rename into place, so the file's
    // own bytes are rewritten and its inode stays.
    QTest::newRow("a folder the writer cannot write") << false << false << false << 0644 << QByteArray("old") << true
                                                      << false;
    // A new file would belong to the writer and not to root. Writing in place keeps the owner,
    // which the shared file's group permission allows.
    QTest::newRow("a shared file of another owner") << true << true << true << 0664 << QByteArray("old") << true
                                                    << false;
    // The writer owns the file and is in its group, so a new file can be given the same group and
    // mode, and replacing is possible without changing who may read it.
    QTest::newRow("an own file in a shared group") << true << false << true << 0640 << QByteArray("old") << true
                                                   << true;
    QTest::newRow("an own file, private") << true << false << false << 0600 << QByteArray("old") << true << true;
    // The folder would allow a replacement, but a file its owner has made read-only is left alone
    // and the write is refused.
    QTest::newRow("a read-only file") << true << false << false << 0444 << QByteArray("old") << false << false;
    // Rewriting what could not be read would lose it.
    QTest::newRow("an unreadable file") << true << false << false << 0200 << QByteArray("(default)") << false
                                        << false;
}

// The writer runs as an ordinary user in a child process: root, who runs the tests in CI,
// may write any file and folder, so only another user shows what the permissions allow.
void TestIniFile::writeAsAnotherUser()
{
    QFETCH(bool, folderWritable);
    QFETCH(bool, otherOwner);
    QFETCH(bool, sharedGroup);
    QFETCH(int, mode);
    QFETCH(QByteArray, read);
    QFETCH(bool, written);
    QFETCH(bool, replaced);

    const bool root = geteuid() == 0;
    // The rows with the writer's own file and group still run without root; only those that need a
    // change of owner or group are skipped.
    if (!root && (otherOwner || sharedGroup))
        QSKIP("needs root: the files are given to another owner or group, and the writer switches to another user");
    const uid_t writer = root ? nobody : geteuid();
    const gid_t writerGroup = root ? nobody : getegid();
    // It must differ from the writer's own group, so that access through it comes only from the
    // extra group passed to readThenWriteAs().
    const gid_t pupils = 4242;
    const uid_t owner = otherOwner ? 0 : writer;
    const gid_t group = sharedGroup ? pupils : writerGroup;

    // QTemporaryDir makes its folder for its owner alone. Others get read and search permission
    // here, or the other user could not reach the lesson folder in it.
    QVERIFY(QFile::setPermissions(dir_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                    | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                    | QFile::ExeOther));
    const QString folder = dir_->filePath(QStringLiteral("lesson"));
    const QByteArray file = QFile::encodeName(folder + QStringLiteral("/TAVUK.INI"));
    QVERIFY(QDir().mkdir(folder));
    const QByteArray old = "[A]\r\nkey=old\r\n";
    put(QString::fromLocal8Bit(file), old);
    // Making the file, then giving it away, then setting the modes is the order that works: after
    // the mode change a folder with 0555 would take no new file from an ordinary user.
    if (root) {
        QCOMPARE(::chown(file.constData(), owner, group), 0);
        QCOMPARE(::chown(QFile::encodeName(folder).constData(), owner, group), 0);
    }
    QCOMPARE(::chmod(file.constData(), mode_t(mode)), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), folderWritable ? 0775 : 0555), 0);
    // Runs at each way out, also after a failed check, so that cleanup() can remove the file from
    // the folder again.
    const auto restore = qScopeGuard([&] { ::chmod(QFile::encodeName(folder).constData(), 0755); });
    struct stat before;
    QCOMPARE(::stat(file.constData(), &before), 0);

    const WriterRun run = readThenWriteAs(folder, QStringLiteral("new"), pupils);
    QCOMPARE(run.exitCode, written ? 0 : 1);
    QCOMPARE(run.read, read);
    if (!written)
        QCOMPARE(run.error, QByteArray("Unable to write to .\\TAVUK.INI\n"));

    struct stat after;
    QCOMPARE(::stat(file.constData(), &after), 0);
    QCOMPARE(after.st_uid, owner);
    QCOMPARE(after.st_gid, group);
    QCOMPARE(after.st_mode & 07777, mode_t(mode));
    // The inode tells the two ways of writing apart: a file renamed into place has another number,
    // while one rewritten in place keeps its own.
    QCOMPARE(after.st_ino != before.st_ino, replaced);
    // So that the test may read it, when it runs as the writer.
    QCOMPARE(::chmod(file.constData(), 0600), 0);
    // A refused write must leave the old bytes, not an empty or half-written file.
    QCOMPARE(contents(QString::fromLocal8Bit(file)), written ? QByteArray("[A]\r\nkey=new\r\n") : old);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("TAVUK.INI")});
}

void TestIniFile::linksAsAnotherUser_data()
{
    QTest::addColumn<QString>("target"); // of TAVUK.INI in the lesson folder
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<bool>("written");

    // The link could only be replaced, which the folder does not allow: nothing is written.
    QTest::newRow("out of a folder the writer cannot write") << "../outside.ini" << QByteArray("(default)") << false;
    // The link's folder is closed but sub belongs to the writer, so the target can be read and
    // written while the link stays as it is.
    QTest::newRow("in a folder the writer cannot write") << "sub/real.ini" << QByteArray("old") << true;
}

// Links in a lesson folder the user may not write, so as another user: root may write any.
void TestIniFile::linksAsAnotherUser()
{
    QFETCH(QString, target);
    QFETCH(QByteArray, read);
    QFETCH(bool, written);

    const bool root = geteuid() == 0;
    const uid_t writer = root ? nobody : geteuid();
    const gid_t writerGroup = root ? nobody : getegid();
    QVERIFY(QFile::setPermissions(dir_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                    | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                    | QFile::ExeOther));
    const QString folder = dir_->filePath(QStringLiteral("lesson"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub")));
    const QByteArray old = "[A]\r\nkey=old\r\n";
    // Both files the writer's own, which it may write: only the rules keep it from one.
    const QString outside = dir_->filePath(QStringLiteral("outside.ini"));
    for (const QString &name : {outside, folder + QStringLiteral("/sub/real.ini")}) {
        put(name, old);
        if (root)
            QCOMPARE(::chown(QFile::encodeName(name).constData(), writer, writerGroup), 0);
    }
    // With sub its own, the writer can also make a temp file there beside the target.
    if (root)
        QCOMPARE(::chown(QFile::encodeName(folder + QStringLiteral("/sub")).constData(), writer, writerGroup), 0);
    QVERIFY(QFile::link(target, folder + QStringLiteral("/TAVUK.INI")));
    // Done last, since neither the link nor the files could be made by an ordinary user once the
    // folder is closed.
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    const auto restore = qScopeGuard([&] { ::chmod(QFile::encodeName(folder).constData(), 0755); });
    const QMap<QString, QString> before = treeState(dir_->path());

    const WriterRun run = readThenWriteAs(folder, QStringLiteral("new"));
    QCOMPARE(run.exitCode, written ? 0 : 1);
    QCOMPARE(run.read, read);

    // The expected state starts as a copy of the old one, so a changed link, a touched outside.ini
    // or a stray file each fails the comparison.
    QMap<QString, QString> expected = before;
    if (written)
        expected[QStringLiteral("lesson/sub/real.ini")] = fileState("[A]\r\nkey=new\r\n");
    QCOMPARE(treeState(dir_->path()), expected);
}

void TestIniFile::hostileFile_data()
{
    QTest::addColumn<QString>("fixture"); // what TAVUK.INI is; see hostileFile()
    QTest::addColumn<QString>("read");
    QTest::addColumn<bool>("written");
    // Afterwards TAVUK.INI holds only what was written, as a regular file of its own
    // (null: it is what it was), and the file a link leads to holds this (null: as it was).
    QTest::addColumn<QByteArray>("ownFile");
    QTest::addColumn<QByteArray>("target");

    const QByteArray own = "[A]\r\nkey=new\r\n";
    const QString def = QStringLiteral("default");
    // Not read, and not rewritten: a FIFO or a device takes no settings, and a folder or a
    // large file would lose what it holds.
    QTest::newRow("a FIFO") << "fifo" << def << false << QByteArray() << QByteArray();
    QTest::newRow("a device") << "device" << def << false << QByteArray() << QByteArray();
    QTest::newRow("a folder") << "folder" << def << false << QByteArray() << QByteArray();
    // The key stands at the start of this file, so a read of only its first part would return
    // large and not the default that is expected.
    QTest::newRow("a file over 16 MB") << "large" << def << false << QByteArray() << QByteArray();
    QTest::newRow("a link in the folder to a FIFO")
        << "link to sub/pipe" << def << false << QByteArray() << QByteArray();
    // Not read, and replaced by a file of the primer's own.
    QTest::newRow("a link to /dev/zero") << "link to /dev/zero" << def << true << own << QByteArray();
    QTest::newRow("a link out of the folder") << "link to ../outside.ini" << def << true << own << QByteArray();
    QTest::newRow("a link through a linked folder out of it")
        << "link to out/outside.ini" << def << true << own << QByteArray();
    QTest::newRow("a link to nothing") << "link to sub/none.ini" << def << true << own << QByteArray();
    // Read and written through, as before.
    QTest::newRow("a link in the folder") << "link to sub/real.ini" << "inside" << true << QByteArray()
                                          << QByteArray("[A]\r\nkey=new\r\n; kept\r\n");
    // An absolute target is judged by where it leads and not by its form: it ends in the lesson
    // folder and is followed like the relative one.
    QTest::newRow("a link in the folder, by its full path")
        << "link to full path of sub/real.ini" << "inside" << true << QByteArray()
        << QByteArray("[A]\r\nkey=new\r\n; kept\r\n");
}

// Lesson folders come from anywhere. A settings file that is no regular file, or too large,
// or a link out of its folder, must neither hold the window nor fill the memory, and a
// write must never go through a link out of the folder. Each case reads and writes in a
// child with a deadline.
void TestIniFile::hostileFile()
{
    QFETCH(QString, fixture);
    QFETCH(QString, read);
    QFETCH(bool, written);
    QFETCH(QByteArray, ownFile);
    QFETCH(QByteArray, target);

    // The lesson is a folder of its own, with a file and a folder outside it.
    const QString lesson = dir_->filePath(QStringLiteral("lesson"));
    QVERIFY(QDir().mkpath(lesson + QStringLiteral("/sub")));
    QVERIFY(QDir().mkpath(dir_->filePath(QStringLiteral("elsewhere"))));
    put(dir_->filePath(QStringLiteral("outside.ini")), "[A]\r\nkey=outside\r\n");
    put(dir_->filePath(QStringLiteral("elsewhere/outside.ini")), "[A]\r\nkey=outside\r\n");
    put(lesson + QStringLiteral("/sub/real.ini"), "[A]\r\nkey=inside\r\n; kept\r\n");
    // The link out leads to elsewhere, so out/outside.ini looks like a path inside the lesson but
    // ends outside it. Only resolving the whole path shows that.
    QVERIFY(QFile::link(QStringLiteral("../elsewhere"), lesson + QStringLiteral("/out")));
    // iniName is relative, so this makes the fixture below the file that the child opens; the
    // forked child inherits the folder.
    QVERIFY(QDir::setCurrent(lesson));

    const QByteArray ini = "TAVUK.INI";
    if (fixture == u"fifo") {
        // Opening a FIFO for reading normally waits until someone opens it for writing, which
        // nobody does here. A plain open would hold the child until its alarm.
        QCOMPARE(::mkfifo(ini.constData(), 0644), 0);
    } else if (fixture == u"device") {
        // The zero device's own numbers.
        if (::mknod(ini.constData(), S_IFCHR | 0666, makedev(1, 5)) != 0)
            QSKIP("cannot make a device here (needs root)");
    } else if (fixture == u"folder") {
        // The contents make it visible in the snapshot if the folder is emptied or replaced.
        QVERIFY(QDir().mkpath(QStringLiteral("TAVUK.INI/sub")));
        put(QStringLiteral("TAVUK.INI/keep"), "[A]\r\nkey=folder\r\n");
    } else if (fixture == u"large") {
        // The two lines take 16 bytes, so the file has 16777216 + 16 = 16777232 bytes, just above
        // 16 MB. The filler is one long comment line.
        put(QStringLiteral("TAVUK.INI"), "[A]\r\nkey=large\r\n" + QByteArray(16 * 1024 * 1024, ';'));
    } else if (fixture == u"link to sub/pipe") {
        QCOMPARE(::mkfifo("sub/pipe", 0644), 0);
        QVERIFY(QFile::link(QStringLiteral("sub/pipe"), QStringLiteral("TAVUK.INI")));
    } else if (fixture == u"link to full path of sub/real.ini") {
        QVERIFY(QFile::link(lesson + QStringLiteral("/sub/real.ini"), QStringLiteral("TAVUK.INI")));
    } else {
        QVERIFY(fixture.startsWith(u"link to "));
        QVERIFY(QFile::link(fixture.mid(8), QStringLiteral("TAVUK.INI")));
    }
    const QMap<QString, QString> before = treeState(dir_->path());

    const ChildOutcome outcome = readThenWriteInAChild();
    // Checked first, so that a child which blocked or crashed is reported as such and not as a
    // wrong value.
    QVERIFY2(outcome.failure.isEmpty(), qPrintable(outcome.failure));
    QCOMPARE(outcome.read, read);
    QCOMPARE(outcome.written, written);

    // Nothing else changed, and no file was left beside the settings file.
    QMap<QString, QString> expected = before;
    // A null ownFile means that TAVUK.INI itself must not change; otherwise the link has become a
    // regular file with just these bytes, without anything from where the link led.
    if (!ownFile.isNull())
        expected[QStringLiteral("lesson/TAVUK.INI")] = fileState(ownFile);
    if (!target.isNull())
        expected[QStringLiteral("lesson/sub/real.ini")] = fileState(target);
    QCOMPARE(treeState(dir_->path()), expected);
}

void TestIniFile::leftoverTempFiles_data()
{
    QTest::addColumn<QString>("name"); // in the lesson folder
    QTest::addColumn<QString>("kind"); // file, link or folder
    QTest::addColumn<bool>("old");     // last changed an hour before the test began
    QTest::addColumn<bool>("otherOwner");
    QTest::addColumn<bool>("linked"); // TAVUK.INI links to sub/real.ini, whose temp files go beside it
    QTest::addColumn<bool>("removed");

    // This name has the full pattern: the settings file's exact name, .new- and six letters or
    // digits. Each later row that keeps its file breaks one condition of name, kind, age or owner.
    QTest::newRow("a killed write's file") << "TAVUK.INI.new-a1B2c3" << "file" << true << false << false << true;
    QTest::newRow("a killed write's file beside a link's target")
        << "sub/real.ini.new-Zz09Qq" << "file" << true << false << true << true;
    // A file changed just now may belong to a write still under way in another process; removing
    // it would make that write's rename fail.
    QTest::newRow("a running write's file") << "TAVUK.INI.new-d4E5f6" << "file" << false << false << false << false;
    QTest::newRow("another user's file") << "TAVUK.INI.new-g7H8i9" << "file" << true << true << false << false;
    QTest::newRow("a link of that name") << "TAVUK.INI.new-j0K1l2" << "link" << true << false << false << false;
    QTest::newRow("a folder of that name") << "TAVUK.INI.new-m3N4o5" << "folder" << true << false << false << false;
    QTest::newRow("five characters") << "TAVUK.INI.new-p6Q7r" << "file" << true << false << false << false;
    QTest::newRow("seven characters") << "TAVUK.INI.new-s8T9u0v" << "file" << true << false << false << false;
    QTest::newRow("not a letter or digit") << "TAVUK.INI.new-w1-x2y" << "file" << true << false << false << false;
    QTest::newRow("another file's") << "OTHER.INI.new-z3A4b5" << "file" << true << false << false << false;
    QTest::newRow("another letter case") << "tavuk.ini.new-c6D7e8" << "file" << true << false << false << false;
    // A user's own copies: six letters after the name, but no write of ours makes them.
    QTest::newRow("a user's backup") << "TAVUK.INI.backup" << "file" << true << false << false << false;
    QTest::newRow("a user's copy") << "TAVUK.INI.kopio1" << "file" << true << false << false << false;
}

// A write killed before its rename leaves its temp file; the next write removes such files,
// but only its own kind: never another user's, never a link or what it leads to, never one
// that may be a write of another primer running now.
void TestIniFile::leftoverTempFiles()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, old);
    QFETCH(bool, otherOwner);
    QFETCH(bool, linked);
    QFETCH(bool, removed);

    if (otherOwner && geteuid() != 0)
        QSKIP("needs root: the file is given to another user");
    const QString lesson = dir_->filePath(QStringLiteral("lesson"));
    QVERIFY(QDir().mkpath(lesson + QStringLiteral("/sub")));
    put(dir_->filePath(QStringLiteral("outside.ini")), "[A]\r\nkey=outside\r\n");
    QVERIFY(QDir::setCurrent(lesson));
    const QByteArray settings = "[A]\r\nkey=old\r\n";
    // Through a link the temp files belong beside the target and carry the target's name, so in
    // this case the next write has to look in sub and not beside TAVUK.INI.
    if (linked) {
        put(QStringLiteral("sub/real.ini"), settings);
        QVERIFY(QFile::link(QStringLiteral("sub/real.ini"), QStringLiteral("TAVUK.INI")));
    } else {
        put(QStringLiteral("TAVUK.INI"), settings);
    }

    const QByteArray path = QFile::encodeName(name);
    if (kind == u"file")
        put(name, "[A]\r\nkey=half");
    else if (kind == u"link")
        QVERIFY(QFile::link(QStringLiteral("../outside.ini"), name));
    else
        QVERIFY(QDir().mkdir(name));
    if (otherOwner)
        QCOMPARE(::chown(path.constData(), nobody, nobody), 0);
    // Backdating comes after the file is written, since writing would set the time to now again.
    // The inode's change time cannot be set this way and stays recent.
    if (old) {
        timespec times[2];
        QCOMPARE(::clock_gettime(CLOCK_REALTIME, &times[0]), 0);
        times[0].tv_sec -= 3600;
        times[1] = times[0];
        // AT_SYMLINK_NOFOLLOW dates the link itself. Otherwise the row with a link would give
        // outside.ini the old time and leave the link young, and it would be kept for its age and
        // not for its kind.
        QCOMPARE(::utimensat(AT_FDCWD, path.constData(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
    // Taken after the fixture is complete, so that just two entries may change: the settings file,
    // and the leftover where it is to be removed.
    QMap<QString, QString> expected = treeState(dir_->path());

    IniFile(iniName).WriteString(QStringLiteral("A"), QStringLiteral("key"), QStringLiteral("new"));
    expected[linked ? QStringLiteral("lesson/sub/real.ini") : QStringLiteral("lesson/TAVUK.INI")] =
        fileState("[A]\r\nkey=new\r\n");
    if (removed)
        expected.remove(QStringLiteral("lesson/") + name);
    QCOMPARE(treeState(dir_->path()), expected);
}

// A settings file the program makes is as readable as any other file the user makes; the
// file written beside it first must not decide that.
void TestIniFile::newFileFollowsTheUserMask()
{
    // With this mask the usual mode for a new file, 0666, becomes 0640. A private temp file has
    // 0600, so a rename that kept its mode would be noticed.
    const mode_t before = ::umask(027);
    // The mask belongs to the whole process and would otherwise reach the files of later tests.
    const auto restore = qScopeGuard([&] { ::umask(before); });
    IniFile(iniName).WriteString(QStringLiteral("A"), QStringLiteral("key"), QStringLiteral("new"));
    struct stat made;
    QCOMPARE(::stat("TAVUK.INI", &made), 0);
    QCOMPARE(made.st_mode & 07777, mode_t(0640));
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("TAVUK.INI")});
}

// An object's writes replace the file before they return; the one sync they need runs on
// the queue's thread, and the object goes without waiting for it.
void TestIniFile::syncsOnTheQueuesThread()
{
    // Starts with no permits, so the sync waits at the gate until the test releases it. What is
    // checked before that is checked while the sync cannot have finished.
    QSemaphore gate;
    std::atomic<int> started = 0, ended = 0;
    QString syncedPath;
    Qt::HANDLE syncThread = nullptr;
    // Declared after the variables its function uses, so it is destroyed before them. The path and
    // thread are stored without a lock, and the test reads them only after wait() has succeeded.
    SyncQueue queue([&](const QString &hostPath) {
        syncedPath = hostPath;
        syncThread = QThread::currentThreadId();
        ++started;
        // Bounded, so that a sync made on the writer's thread fails the test, not hangs it.
        gate.tryAcquire(1, 5000);
        ++ended;
        return true;
    });
    {
        // The empty braces choose the default writer, so the file really is replaced; only the
        // sync goes to the test's own function.
        IniFile file(iniName, {}, &queue);
        file.WriteString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"));
        file.WriteString(QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("2"));
        file.WriteBool(QStringLiteral("B"), QStringLiteral("z"), true);
    }
    // The object is gone by now. A destructor or write that waited for the sync would have waited
    // at the gate and left this at 1.
    QCOMPARE(ended.load(), 0);
    const IniFile reader(iniName);
    QCOMPARE(reader.ReadString(QStringLiteral("A"), QStringLiteral("y"), QString()), QStringLiteral("2"));
    QCOMPARE(reader.ReadString(QStringLiteral("B"), QStringLiteral("z"), QString()), QStringLiteral("1"));
    // With the gate closed the wait has to run into its 100 ms and return false, which also shows
    // that a sync was asked for.
    QVERIFY(!queue.wait(QDeadlineTimer(100)));

    gate.release();
    QVERIFY(queue.wait(QDeadlineTimer(5000)));
    // Three writes, one sync: the requests for the same file have been joined into one.
    QCOMPARE(started.load(), 1);
    QCOMPARE(ended.load(), 1);
    // The queue may have been given another spelling of the path, so both sides are resolved
    // before they are compared.
    QCOMPARE(QFileInfo(syncedPath).canonicalFilePath(), QFileInfo(QStringLiteral("TAVUK.INI")).canonicalFilePath());
    QVERIFY(syncThread != QThread::currentThreadId());
}

// Syncs asked for are done before the queue is gone, one per file, however often asked.
void TestIniFile::queueEndsWithItsSyncs()
{
    std::atomic<int> ended = 0;
    // Outlives the queue in the block below and is read only after the queue is gone, when its
    // thread can no longer append to it.
    QStringList synced;
    {
        SyncQueue queue([&](const QString &hostPath) {
            // Long enough for all three requests to arrive before the first sync ends, so the
            // second request for TWO.INI meets one that has not been completed.
            QThread::msleep(100);
            synced << QFileInfo(hostPath).fileName();
            ++ended;
            return true;
        });
        queue.request(QDir::current().filePath(QStringLiteral("ONE.INI")));
        queue.request(QDir::current().filePath(QStringLiteral("TWO.INI")));
        queue.request(QDir::current().filePath(QStringLiteral("TWO.INI")));
        // Shows that request() returns without doing the sync. The queue's destructor, at the end
        // of this block, has to wait for what is still due.
        QCOMPARE(ended.load(), 0);
    }
    QCOMPARE(ended.load(), 2);
    // The files come in the order of their requests, and TWO.INI is there once although it was
    // asked for twice.
    QCOMPARE(synced, QStringList({"ONE.INI", "TWO.INI"}));
}

void TestIniFile::failedSyncIsLogged()
{
    // Turns the category's warnings on whatever the logging settings around the test say; a
    // filtered message would leave the expectation below unmet.
    QLoggingCategory::setFilterRules(QStringLiteral("tavukki.settings.warning=true"));
    const auto restore = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
    put(QStringLiteral("TAVUK.INI"), "[A]\r\nx=1\r\n");
    QVERIFY(SyncQueue::syncFile(QDir::current().filePath(QStringLiteral("TAVUK.INI"))));
    // Must come before the call. QtTest fails the test when an announced message does not appear,
    // so this also checks that the warning is logged and names the file.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot sync .*GONE\\.INI")));
    QVERIFY(!SyncQueue::syncFile(QDir::current().filePath(QStringLiteral("GONE.INI"))));
}

// The class with Q_OBJECT is defined in this source file and not in a header, so the generated moc
// code is included after it; without it the program would not link.
TAVUKKI_TEST_MAIN(TestIniFile)

#include "tst_inifile.moc"
