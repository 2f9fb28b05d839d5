// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The lesson editor and the primer, both real, as a parent uses them: a new lesson of
// three words made by the keyboard alone (a photo from a file, a recording from the
// microphone, a word said by the voice), then the primer on that lesson showing each
// word's picture and playing each word's sound into the sound server's sink.
#include "SoundServer.h"
#include "XSession.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cmath>

namespace {

const QString shots = QStringLiteral(TAVUKKI_SHOTS);

// A mono 16-bit wave of silence, a tone, and silence.
QByteArray toneWave(double silenceBefore, double tone, double silenceAfter, int rate = 44100)
{
    // The samples are built before the header, because the header's two size fields need their
    // length.
    QByteArray data;
    // The fraction of a sample is dropped. The take below, 3.0 + 1.0 + 0.5 seconds at 44100, comes
    // to 198450 samples, or 396900 bytes.
    const int total = int((silenceBefore + tone + silenceAfter) * rate);
    for (int i = 0; i < total; ++i) {
        const double t = double(i) / rate;
        const bool on = t >= silenceBefore && t < silenceBefore + tone;
        // The tone peaks at 12000 of the 32767 a 16-bit sample can hold, so it cannot clip, and
        // the peak check at the end has room below it.
        const qint16 v = on ? qint16(std::lround(12000 * std::sin(2 * M_PI * 440 * t))) : 0;
        // Low byte first, whatever the byte order of the machine.
        data.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
    }
    QByteArray file("RIFF");
    const auto u32 = [&file](quint32 v) { char b[4]; qToLittleEndian(v, b); file.append(b, 4); };
    const auto u16 = [&file](quint16 v) { char b[2]; qToLittleEndian(v, b); file.append(b, 2); };
    // This size leaves out the 8 bytes up to and including itself. What follows is 36 bytes of
    // header (4 for WAVE, 8 + 16 for the format, 8 for the data heading) and then the samples:
    // 396936 for the take below.
    u32(36 + data.size());
    file.append("WAVEfmt ");
    // Plain PCM with one channel. A sample is 2 bytes, so a second takes rate * 2 bytes, 88200 at
    // the default rate.
    u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    file.append("data");
    u32(data.size());
    return file + data;
}

// The share of the region's pixels that are clearly red: the photo's colour.
double redShare(const QImage &shot, const QRect &region)
{
    int red = 0, all = 0;
    // Every second pixel both ways is enough for a share and costs a quarter of the reads.
    for (int y = region.top(); y <= region.bottom(); y += 2)
        for (int x = region.left(); x <= region.right(); x += 2) {
            const QColor c = shot.pixelColor(x, y);
            ++all;
            // The photo's 220, 30, 30 passes with room for JPEG and scaling losses. White fails on
            // its green and blue, black on its red.
            red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    // An empty region counts no pixels and gives 0 rather than a division by zero.
    return all ? double(red) / all : 0;
}

// The loudest sample of 16-bit stereo.
int peakOf(const QByteArray &pcm)
{
    int peak = 0;
    // Both channels are walked as one row of samples, and an odd last byte is left out. Widening
    // to int before abs lets -32768 become 32768, which 16 bits cannot hold.
    for (qsizetype i = 0; i + 1 < pcm.size(); i += 2)
        peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(pcm.constData() + i))));
    return peak;
}

bool copyTree(const QString &from, const QString &to)
{
    // Directories are listed along with the files, because QFile::copy makes no directory for its
    // target.
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        // QFile::copy also refuses a target that exists. The first failure ends the copy and
        // leaves what was copied so far.
        if (it.fileInfo().isDir() ? !QDir().mkpath(target) : !QFile::copy(path, target))
            return false;
    }
    return true;
}

} // namespace

// One slot runs both programs, since the primer needs the lesson the editor leaves behind. The
// helpers share lessonDir, which must be set before rows() or addWord() is called.
class TestE2EEditor : public QObject
{
    Q_OBJECT

    QTemporaryDir work;
    QString lessonDir;
    int step = 0;

    void shoot(XSession &x, const QString &what)
    {
        // The counter is padded to two digits so that the shots sort in the order taken: the first
        // is editor-01-started.png.
        x.screenshot(QDir(shots).filePath(QStringLiteral("editor-%1-%2.png").arg(++step, 2, 10, QLatin1Char('0')).arg(what)));
    }
    void type(XSession &x, const QString &text)
    {
        x.run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
    }
    QList<WordRow> rows() { return wordRows(QDir(lessonDir).filePath(QStringLiteral("tavuk.sqlite"))); }

    // Adds a word after the current one and gives it its letter in the Letter field.
    void addWord(XSession &x, const QString &word, const QString &letter)
    {
        // Counted before any key is sent, so that the wait at the end can tell a new row from one
        // already there.
        const int before = int(rows().size());
        x.key(QStringLiteral("ctrl+Return"));
        QTest::qWait(300);
        type(x, word);
        x.key(QStringLiteral("Return"));
        QTest::qWait(300);
        x.key(QStringLiteral("alt+l"));
        // Selects whatever the field already holds, so that the typed letter replaces it instead
        // of being added to it.
        x.key(QStringLiteral("ctrl+a"));
        type(x, letter);
        x.key(QStringLiteral("Return"));
        // Waits on the table on disk, not on the window, so the word is stored when this returns.
        // On a timeout the macro returns from addWord alone, which is why callers ask
        // currentTestFailed() before they go on.
        QTRY_VERIFY_WITH_TIMEOUT(rows().size() == before + 1 && rows().last().sana == word && rows().last().kirjain == letter, 10000);
    }

private slots:
    void editorMakesWhatThePrimerShows()
    {
        if (const QString why = SoundServer::missing(); !why.isEmpty())
            QSKIP(qPrintable(why));
        // The editor's own sound server, with a microphone that hears what its sink plays.
        SoundServer sound;
        QVERIFY2(sound.start().isEmpty(), "the editor's sound server did not start");
        QVERIFY(sound.control({QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                               QStringLiteral("source_name=mic"),
                               QStringLiteral("master=%1.monitor").arg(QLatin1String(SoundServer::sinkName)),
                               QStringLiteral("source_properties=device.description=mic")}));
        // The test never picks a device in the record dialog, so the microphone has to be the
        // default source before the editor starts.
        QVERIFY(sound.control({QStringLiteral("set-default-source"), QStringLiteral("mic")}));

        QImage photo(320, 240, QImage::Format_RGB32);
        photo.fill(QColor(220, 30, 30));
        // The temporary painter ends with this statement, which frees the image for saving. The
        // white strip takes 40 of 240 rows and leaves five sixths of the photo red.
        QPainter(&photo).fillRect(0, 0, 320, 40, Qt::white);
        const QString jpeg = work.filePath(QStringLiteral("auto-photo.jpg"));
        QVERIFY(photo.save(jpeg, "JPEG", 90));
        const QString take = work.filePath(QStringLiteral("take.wav"));
        {
            QFile f(take);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(toneWave(3.0, 1.0, 0.5));
        }
        lessonDir = work.filePath(QStringLiteral("oma"));

        XSession x;
        QVERIFY2(x.ok(), qPrintable(x.error()));
        QVERIFY(QDir().mkpath(work.filePath(QStringLiteral("home"))));
        // The C locale keeps the window titles and Alt keys in the English that this test looks
        // for, and the home inside the work folder keeps the user's own settings out of the run.
        QVERIFY(x.start(QStringLiteral(TAVUKKI_EDITOR), work.path(), {},
                        {QStringLiteral("LANG=C"), QStringLiteral("LC_ALL=C"), QStringLiteral("LANGUAGE="),
                         QStringLiteral("HOME=") + work.filePath(QStringLiteral("home")),
                         QStringLiteral("XDG_CONFIG_HOME=") + work.filePath(QStringLiteral("home/config")),
                         QStringLiteral("XDG_DATA_HOME=") + work.filePath(QStringLiteral("home/data"))}));
        const QString window = x.waitForWindow(QStringLiteral("Tavukki lesson editor"));
        QVERIFY2(!window.isEmpty(), qPrintable(x.errors()));
        x.activate(window);
        shoot(x, "started");

        // New lesson: Qt's own file dialog takes the typed path.
        x.key(QStringLiteral("ctrl+n"));
        QVERIFY2(!x.waitForWindow(QStringLiteral("New lesson: the folder to make")).isEmpty(), qPrintable(x.errors()));
        QTest::qWait(500);
        shoot(x, "new-lesson-dialog");
        type(x, lessonDir);
        x.key(QStringLiteral("Return"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QDir(lessonDir).filePath(QStringLiteral("tavuk.sqlite"))), 20000);
        // The inner wait is short because the outer one repeats it until its 20 seconds are up.
        QTRY_VERIFY_WITH_TIMEOUT(!x.waitForWindow(QDir::toNativeSeparators(lessonDir) + QStringLiteral(" - Tavukki lesson editor"), 1000).isEmpty(), 20000);
        // A bare wave header is 44 bytes, so this size shows that the cue has samples in it.
        QVERIFY(QFileInfo(QDir(lessonDir).filePath(QStringLiteral("Kysymys.wav"))).size() > 1000);
        QVERIFY(QFileInfo(QDir(lessonDir).filePath(QStringLiteral("Hyva.wav"))).size() > 1000);
        shoot(x, "new-lesson");

        // A word with a photo from a file.
        addWord(x, QStringLiteral("auto"), QStringLiteral("A"));
        if (QTest::currentTestFailed())
            return;
        x.key(QStringLiteral("ctrl+i"));
        QVERIFY(!x.waitForWindow(QStringLiteral("Picture for \"auto\"")).isEmpty());
        x.key(QStringLiteral("alt+c"));
        QVERIFY(!x.waitForWindow(QStringLiteral("Choose a picture")).isEmpty());
        QTest::qWait(500);
        type(x, jpeg);
        x.key(QStringLiteral("Return"));
        // The chooser must be gone before the next Alt key, which is meant for the picture dialog
        // beneath it.
        QVERIFY(x.waitForNoWindow(QStringLiteral("Choose a picture")));
        QTest::qWait(1000);
        shoot(x, "picture-dialog");
        x.key(QStringLiteral("alt+k"));
        // value(0) gives an empty row when the list is empty, so a failed read means another try
        // instead of a crash.
        QTRY_VERIFY_WITH_TIMEOUT(!rows().value(0).kuva.isEmpty(), 10000);
        QVERIFY(x.waitForNoWindow(QStringLiteral("Picture for \"auto\"")));
        shoot(x, "picture-kept");

        // A word recorded from the microphone: the known take played into the sink.
        addWord(x, QStringLiteral("kala"), QStringLiteral("K"));
        if (QTest::currentTestFailed())
            return;
        x.key(QStringLiteral("ctrl+r"));
        QVERIFY(!x.waitForWindow(QStringLiteral("Sound for \"kala\"")).isEmpty());
        QTest::qWait(1500);
        shoot(x, "record-dialog");
        x.key(QStringLiteral("alt+r"));
        QProcess play;
        play.start(QStringLiteral("paplay"), {QStringLiteral("--device=") + QLatin1String(SoundServer::sinkName), take});
        // Recording started before the player and stops after it has exited, so the whole take
        // falls inside. Its three silent seconds give the recorder time to start before the tone.
        QVERIFY(play.waitForFinished(20000));
        QCOMPARE(play.exitCode(), 0);
        QTest::qWait(300);
        x.key(QStringLiteral("space"));
        QTest::qWait(1000);
        shoot(x, "recorded");
        x.key(QStringLiteral("alt+k"));
        QTRY_VERIFY_WITH_TIMEOUT(!rows().value(1).aani.isEmpty(), 10000);
        QVERIFY(x.waitForNoWindow(QStringLiteral("Sound for \"kala\"")));

        // A word said by the voice.
        addWord(x, QStringLiteral("sika"), QStringLiteral("S"));
        if (QTest::currentTestFailed())
            return;
        x.key(QStringLiteral("ctrl+shift+r"));
        QTRY_VERIFY_WITH_TIMEOUT(!rows().value(2).aani.isEmpty(), 10000);
        QTest::qWait(500);
        shoot(x, "three-words");

        // Kept in memory for the primer's half, which compares its words and sound names with
        // these rows.
        const QList<WordRow> made = rows();
        QCOMPARE(made.size(), 3);
        for (const WordRow &row : made)
            qInfo().noquote() << row.kirjain << row.sana << row.kuva << row.aani;
        // The editor has to exit cleanly before its folder is copied, so that the copy is of a
        // finished lesson.
        x.key(QStringLiteral("ctrl+q"));
        QCOMPARE(x.waitForExit(), 0);

        // The primer on that lesson.
        PrimerRun primer([&](const QString &folder) {
            // An empty string means success; any other text is the reason for the failure.
            return copyTree(lessonDir, folder) ? QString() : QStringLiteral("cannot copy the lesson");
        });
        QVERIFY2(!primer.window.isEmpty(), qPrintable(primer.failure));
        // Keys are not taken while the start-up word's sound plays.
        if (!primer.rowShown().aani.isEmpty()) {
            QVERIFY(!primer.nextSound().isEmpty());
            QVERIFY(primer.soundEnded());
        }
        // This server belongs to the primer's session and is not the one the editor played and
        // recorded through.
        SoundServer *sink = primer.x.soundServer();
        QVERIFY(sink);

        QVERIFY(primer.x.key(QStringLiteral("a")));
        const QImage atA = primer.x.waitForScreen([&](const QImage &shot) {
            return redShare(shot, primer.pictureRegion()) > 0.3;
        });
        // Saved before the checks, so that a failed run leaves its picture too.
        atA.save(QDir(shots).filePath(QStringLiteral("editor-primer-auto.png")));
        QCOMPARE(primer.rowShown().sana, QStringLiteral("auto"));
        QVERIFY2(redShare(atA, primer.pictureRegion()) > 0.3, "the photo is not in the picture panel");

        // The first word is left out because it was given a picture but no sound.
        for (const WordRow &row : {made[1], made[2]}) {
            // Recording starts before the key, so that the beginning of the sound is caught.
            QVERIFY(sink->record());
            QVERIFY(primer.x.key(row.kirjain.toLower()));
            const QString played = primer.nextSound();
            // The player's name for the file may carry a folder and an ending, so only the base
            // name is looked for.
            QVERIFY2(played.contains(QFileInfo(row.aani).completeBaseName()), qPrintable(played));
            QCOMPARE(primer.rowShown().sana, row.sana);
            QVERIFY(primer.soundEnded());
            QTest::qWait(300);
            // Read after the sound has ended and a short wait for its tail. The limit of 3000 is a
            // quarter of the tone's 12000, which allows for some loss on the way but not for
            // silence.
            const int peak = peakOf(sink->recorded());
            QVERIFY2(peak > 3000, qPrintable(QStringLiteral("%1: peak %2 at the sink").arg(row.sana).arg(peak)));
            primer.x.screenshot(QDir(shots).filePath(QStringLiteral("editor-primer-%1.png").arg(row.sana)));
        }
    }
};

TAVUKKI_E2E_MAIN(TestE2EEditor)
#include "tst_e2e_editor.moc"
