// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Faults that strike while the primer runs, in the real program on the sample lesson: the
// word table taken away or replaced by garbage, media files removed or cut short between
// two presentations, no audio device at all, and a settings file that cannot be written
// at close; and the error boxes of such faults in the user's language.
#include "XSession.h"

#include <QtTest>

namespace {

const QString shots = QStringLiteral(TAVUKKI_SHOTS);

// The error box, the only window the program names "Tavukki".
QString errorBox(XSession &x, int msecs)
{
    return x.waitForWindow(QStringLiteral("Tavukki"), msecs);
}

// Whether an error box shows after a key was handled. The box comes up within moments of
// the fault, while a box that should not come can only be looked for a while: a second.
bool errorBoxShown(XSession &x)
{
    return !x.waitForWindow(QStringLiteral("Tavukki"), 1000).isEmpty();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Sets an environment variable for the programs started while it lives.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char *name_;
    QByteArray old_;
    bool had_;
};

// Makes a file immutable, which stops even root from replacing it (a mode without write
// bits does not), and undoes it after.
class Immutable
{
public:
    explicit Immutable(QString path) : path_(std::move(path))
    {
        set_ = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path_}) == 0;
    }
    ~Immutable()
    {
        if (set_)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path_});
    }
    bool ok() const { return set_; }

private:
    QString path_;
    bool set_ = false;
};

// The caption and text of an error box, as its Ctrl+C copies them; empty when nothing came.
// The clipboard is emptied first, so that an earlier copy is not taken for the box's.
QString copiedText(XSession &x, const QString &box)
{
    x.run(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i"),
                                    QStringLiteral("/dev/null")});
    if (!x.activate(box) || !x.key(QStringLiteral("ctrl+c")))
        return {};
    QString text;
    for (QDeadlineTimer deadline(5000); text.isEmpty() && !deadline.hasExpired();)
        if ((text = x.clipboard()).isEmpty())
            QTest::qWait(50);
    return text;
}

const QByteArray notADatabase = QByteArray("SQLite format 3\0 this is not a word table\n", 42).repeated(200);

} // namespace

class TestE2EFaults : public QObject
{
    Q_OBJECT

private slots:
    void wordTableGoneThenBack_data()
    {
        QTest::addColumn<QByteArray>("replacement");
        QTest::newRow("removed") << QByteArray();
        QTest::newRow("garbage") << notADatabase;
    }
    void wordTableGoneThenBack()
    {
        QFETCH(QByteArray, replacement);
        PrimerRun primer;
        QVERIFY2(!primer.window.isEmpty(), qPrintable(primer.failure));
        QVERIFY(primer.waitForSound(primer.rowShown().aani));

        const QString table = primer.file(QStringLiteral("tavuk.sqlite"));
        const QString kept = table + QStringLiteral(".kept");
        QVERIFY(QFile::rename(table, kept));
        if (!replacement.isEmpty())
            QVERIFY(writeFile(table, replacement));

        QVERIFY(primer.x.key(QStringLiteral("a")));
        const QString box = errorBox(primer.x, 5000);
        QVERIFY2(!box.isEmpty(), "no error box for the lost word table");
        primer.x.screenshot(QDir(shots).filePath(QStringLiteral("faults-table-%1.png").arg(QTest::currentDataTag())));
        QVERIFY(primer.x.activate(box));
        QVERIFY(primer.x.key(QStringLiteral("Return")));
        QVERIFY2(primer.x.waitForNoWindow(QStringLiteral("Tavukki")), "the error box stays");
        QCOMPARE(primer.x.program().state(), QProcess::Running);

        QFile::remove(table);
        QVERIFY(QFile::rename(kept, table));
        QVERIFY(primer.x.activate(primer.window));
        QVERIFY(primer.x.key(QStringLiteral("l")));
        // The key has been handled once its word's sound starts.
        QVERIFY2(!primer.nextSound().isEmpty(), "no sound for the L key");
        QVERIFY2(!errorBoxShown(primer.x), "an error box with the word table back");
        const WordRow row = primer.rowShown();
        QCOMPARE(row.kirjain, QStringLiteral("L"));
        QVERIFY(primer.soundEnded());
        QVERIFY(primer.x.key(QStringLiteral("m")));
        QVERIFY2(!primer.nextSound().isEmpty(), "no sound for the M key");
        QCOMPARE(primer.rowShown().kirjain, QStringLiteral("M"));
    }

    void mediaFilesGoneBetweenPresentations_data()
    {
        QTest::addColumn<bool>("truncate");
        QTest::newRow("removed") << false;
        QTest::newRow("truncated") << true;
    }
    void mediaFilesGoneBetweenPresentations()
    {
        QFETCH(bool, truncate);
        PrimerRun primer;
        QVERIFY2(!primer.window.isEmpty(), qPrintable(primer.failure));
        // The start-up word shows once the window has drawn it, later on a busy machine.
        WordRow first;
        QTRY_VERIFY_WITH_TIMEOUT(!(first = primer.rowShown()).kirjain.isEmpty(), 15000);
        QCOMPARE(first.kirjain, QStringLiteral("K"));
        QVERIFY(primer.waitForSound(first.aani));

        // Every sound, picture and video of the K words, the start-up word's among them.
        int broken = 0;
        for (const WordRow &row : wordRows(primer.file(QStringLiteral("tavuk.sqlite")))) {
            if (row.kirjain != u"K")
                continue;
            const QString picture = row.kuva.contains(u'.') ? row.kuva : row.kuva + QStringLiteral(".bmp");
            for (const QString &file : {QStringLiteral("wav/") + row.aani + QStringLiteral(".wav"),
                                        QStringLiteral("bmp/") + picture}) {
                const QString path = primer.file(file);
                if (!QFileInfo::exists(path))
                    continue;
                if (truncate) {
                    QFile f(path);
                    QVERIFY(f.open(QIODevice::ReadWrite) && f.resize(qMin<qint64>(f.size() / 3, 60)));
                } else {
                    QVERIFY(QFile::remove(path));
                }
                ++broken;
            }
        }
        QVERIFY(broken > 4);

        // The after set of the same word, then another K word, then a word of another letter.
        // Each key has been handled once the player has tried its word's sound.
        QVERIFY(primer.x.key(QStringLiteral("space")));
        QCOMPARE(primer.nextSound(), QStringLiteral("wav/") + first.aani + QStringLiteral(".wav"));
        QVERIFY2(!errorBoxShown(primer.x), "a message for a broken media file");
        QCOMPARE(primer.word(), first.sana.toUpper());
        QVERIFY(primer.x.key(QStringLiteral("k")));
        QVERIFY2(!primer.nextSound().isEmpty(), "no sound tried for the K key");
        const QImage atK = primer.x.waitForScreen(
            [&](const QImage &shot) { return busyShare(shot, primer.upperButtonRegion()) > 0.02; }, 5000);
        atK.save(QDir(shots).filePath(QStringLiteral("faults-media-%1.png").arg(QTest::currentDataTag())));
        QVERIFY2(!errorBoxShown(primer.x), "a message for a broken media file");
        QCOMPARE(primer.rowShown().kirjain, QStringLiteral("K"));
        QVERIFY2(busyShare(atK, primer.upperButtonRegion()) > 0.02, "no letter on the button");

        QVERIFY(primer.soundEnded());
        QVERIFY(primer.x.key(QStringLiteral("a")));
        QVERIFY2(!primer.nextSound().isEmpty(), "no sound tried for the A key");
        const WordRow a = primer.rowShown();
        QCOMPARE(a.kirjain, QStringLiteral("A"));
        QCOMPARE(primer.x.program().state(), QProcess::Running);
    }

    void noAudioDevice()
    {
        // No sound server, no ALSA device, no OSS device: nothing to play on.
        ScopedEnv pulse("PULSE_SERVER", "unix:/nonexistent/pulse");
        ScopedEnv alsa("ALSA_CONFIG_PATH", "/dev/null");
        ScopedEnv jack("JACK_NO_START_SERVER", "1");
        PrimerRun primer("[Options]\r\nV\xE4lily\xF6nti arpoo=1\r\n[Options 2]\r\nArvottavat=KLMN\r\n");
        QVERIFY2(!primer.window.isEmpty(), qPrintable(primer.failure));
        QVERIFY(primer.waitForSound(primer.rowShown().aani));

        // The question cue, silent, still ends and leads on to the letter's word.
        QVERIFY(primer.x.key(QStringLiteral("space")));
        QVERIFY(primer.waitForCue(QStringLiteral("Kysymys.wav")));
        const WordRow asked = primer.rowShown();
        QVERIFY2(QStringLiteral("KLMN").contains(asked.kirjain) && !asked.kirjain.isEmpty(), qPrintable(asked.kirjain));
        QVERIFY(primer.waitForSound(asked.aani));

        // The right answer: the praise cue ends, and the after set shows the picture.
        QVERIFY(primer.x.key(asked.kirjain.toLower()));
        QVERIFY(primer.waitForCue(QStringLiteral("Hyva.wav")));
        const QImage praised = primer.x.waitForScreen(
            [&](const QImage &shot) { return busyShare(shot, primer.pictureRegion()) > 0.05; }, 10000);
        praised.save(QDir(shots).filePath(QStringLiteral("faults-no-audio.png")));
        QVERIFY2(!errorBoxShown(primer.x), "an error box without an audio device");
        QVERIFY2(busyShare(praised, primer.pictureRegion()) > 0.05, "no picture after the right answer");
        QCOMPARE(primer.word(), asked.sana.toUpper());
    }

    void settingsUnwritableAtClose()
    {
        const QByteArray before = "[Options 1]\r\nFont=90\r\n; kept as it is\r\n";
        PrimerRun primer(before);
        QVERIFY2(!primer.window.isEmpty(), qPrintable(primer.failure));
        Immutable locked(primer.settingsFile());
        if (!locked.ok())
            QSKIP("the file system here cannot make a file immutable (chattr +i)");

        QVERIFY(primer.x.close(primer.window, QStringLiteral("Tavukki")));
        const QString box = errorBox(primer.x, 5000);
        QVERIFY2(!box.isEmpty(), "no error box for the failed write");
        primer.x.screenshot(QDir(shots).filePath(QStringLiteral("faults-settings-unwritable.png")));
        QVERIFY(primer.x.activate(box));
        QVERIFY(primer.x.key(QStringLiteral("Return")));
        // The window closes all the same, and the old file is whole.
        QCOMPARE(primer.x.waitForExit(), 0);
        QCOMPARE(readFile(primer.settingsFile()), before);
        const QStringList left = QDir(primer.lesson.path()).entryList({QStringLiteral("*ini*")}, QDir::Files | QDir::Hidden);
        QVERIFY2(left == QStringList{QStringLiteral("TAVUK.INI")}, qPrintable(left.join(u' ')));
    }

    // Finnish where the user's language of messages is Finnish, whether or not the machine
    // has that locale made; the program's English texts as they stand under any other.
    void errorBoxesInTheUsersLanguage_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("expected"); // the caption, then the text on the next line

        const QStringList finnish{QStringLiteral("LANG=fi_FI.UTF-8")};
        const QStringList plain{QStringLiteral("LANG=C")};
        const QString finnishStart = QStringLiteral("Sovellusvirhe\nPoikkeus EDBEngineError moduulissa tavukki: "
                                                    "tavuk.sqlite: tiedosto ei ole tietokanta.");
        const QString englishStart = QStringLiteral("Application Error\nException EDBEngineError in module tavukki: "
                                                    "tavuk.sqlite: file is not a database.");
        const QString finnishClose = QStringLiteral("Tavukki\nTiedostoon .\\TAVUK.INI ei voi kirjoittaa.");
        const QString englishClose = QStringLiteral("Tavukki\nUnable to write to .\\TAVUK.INI.");
        QTest::newRow("Finnish, table at start-up") << finnish << "start-up" << finnishStart;
        QTest::newRow("C, table at start-up") << plain << "start-up" << englishStart;
        QTest::newRow("Finnish, table at a key") << finnish << "key" << QStringLiteral("Tavukki\ntavuk.sqlite: tiedosto ei ole tietokanta.");
        QTest::newRow("C, table at a key") << plain << "key" << QStringLiteral("Tavukki\ntavuk.sqlite: file is not a database.");
        QTest::newRow("Finnish, settings at close") << finnish << "close" << finnishClose;
        QTest::newRow("C, settings at close") << plain << "close" << englishClose;
        QTest::newRow("Finnish messages, C otherwise")
            << QStringList{QStringLiteral("LANG=C"), QStringLiteral("LC_MESSAGES=fi_FI.UTF-8")} << "close" << finnishClose;
        QTest::newRow("Finnish desktop language over English")
            << QStringList{QStringLiteral("LANG=en_GB.UTF-8"), QStringLiteral("LANGUAGE=fi:en")} << "start-up" << finnishStart;
        QTest::newRow("LC_ALL=C over a Finnish LANG")
            << QStringList{QStringLiteral("LANG=fi_FI.UTF-8"), QStringLiteral("LC_ALL=C")} << "close" << englishClose;
        QTest::newRow("Swedish") << QStringList{QStringLiteral("LANG=sv_SE.UTF-8")} << "start-up" << englishStart;
    }
    void errorBoxesInTheUsersLanguage()
    {
        QFETCH(QStringList, environment);
        QFETCH(QString, fault);
        QFETCH(QString, expected);
        const QString caption = expected.section(u'\n', 0, 0);

        if (fault == u"start-up") {
            QTemporaryDir lesson;
            QVERIFY(writeFile(QDir(lesson.path()).filePath(QStringLiteral("tavuk.sqlite")), notADatabase));
            XSession x;
            QVERIFY2(x.ok(), qPrintable(x.error()));
            QVERIFY(x.start(QStringLiteral(TAVUKKI_BINARY), lesson.path(), {}, environment));
            const QString box = x.waitForWindow(caption, 15000);
            QVERIFY2(!box.isEmpty(), qPrintable(x.errors()));
            QCOMPARE(copiedText(x, box), expected);
            QVERIFY(x.key(QStringLiteral("Return")));
            QCOMPARE(x.waitForExit(), 1);
            // The line on the standard error is the box's text.
            QVERIFY2(x.errors().contains(expected.section(u'\n', 1) + u'\n'), qPrintable(x.errors()));
            return;
        }

        // A settings file of its own, for the close to fail on.
        PrimerRun primer("[Options 1]\r\nFont=90\r\n", environment);
        QVERIFY2(!primer.window.isEmpty(), qPrintable(primer.failure));
        std::unique_ptr<Immutable> locked;
        if (fault == u"key") {
            QVERIFY(primer.waitForSound(primer.rowShown().aani));
            QVERIFY(writeFile(primer.file(QStringLiteral("tavuk.sqlite")), notADatabase));
            QVERIFY(primer.x.key(QStringLiteral("a")));
        } else {
            locked = std::make_unique<Immutable>(primer.settingsFile());
            if (!locked->ok())
                QSKIP("the file system here cannot make a file immutable (chattr +i)");
            QVERIFY(primer.x.close(primer.window, caption));
        }
        const QString box = errorBox(primer.x, 5000);
        QVERIFY2(!box.isEmpty(), "no error box");
        QCOMPARE(copiedText(primer.x, box), expected);
        QVERIFY(primer.x.key(QStringLiteral("Return")));
        QVERIFY(primer.x.waitForNoWindow(caption));
    }
};

TAVUKKI_E2E_MAIN(TestE2EFaults)
#include "tst_e2e_faults.moc"
