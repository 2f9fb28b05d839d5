// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file in the real program: a stored window colour and font size show at
// start, a mode switch made on the options page is kept, a close through the window
// manager writes what was shown, and so does SIGTERM while a heavy picture is being shown.
// A lesson's settings file that is a FIFO or links to /dev/zero or out of the lesson
// holds neither the window nor the memory, and nothing outside the lesson is written.
#include "XSession.h"

#include <QtEndian>
#include <QtTest>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Rows from the bottom of the window that are the word panel's pale yellow, at one column.
int yellowRows(const QImage &shot, int x, int bottom)
{
    int rows = 0;
    for (int y = bottom; y >= 0; --y) {
        const QRgb c = shot.pixel(x, y);
        if (qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 128)
            ++rows;
        else if (rows > 0)
            break;
    }
    return rows;
}

void putWord(QByteArray &bytes, int value)
{
    char field[2];
    qToLittleEndian<quint16>(quint16(value), field);
    bytes.append(field, 2);
}

void putRecord(QByteArray &bytes, int function, const QList<int> &words)
{
    putWord(bytes, 3 + int(words.size()));
    putWord(bytes, 0);
    putWord(bytes, function);
    for (const int word : words)
        putWord(bytes, word);
}

// A metafile of 20000 full-canvas ellipses, hatched, outlined by a dashed pen 8000 units wide.
QByteArray heavyMetafile()
{
    QByteArray records;
    putRecord(records, 0x020C, {4096, 4096});
    putRecord(records, 0x02FA, {1, 8000, 0, 0, 0});
    putRecord(records, 0x012D, {0});
    putRecord(records, 0x02FC, {2, 0x00FF, 0, 5});
    putRecord(records, 0x012D, {1});
    for (int i = 0; i < 20000; ++i)
        putRecord(records, 0x0418, {4096, 4096, 0, 0});
    putRecord(records, 0x0000, {});
    QByteArray file;
    for (const int word : {1, 9, 0x0300})
        putWord(file, word);
    const quint32 words = quint32(9 + records.size() / 2);
    putWord(file, int(words & 0xFFFF));
    putWord(file, int(words >> 16));
    for (const int word : {2, 64, 0, 0})
        putWord(file, word);
    return file + records;
}

// The resident memory of a process in MB, from the kernel's own count; 0 once it is gone.
qint64 residentMb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
    return 0;
}

// What the primer may hold while it starts; the sanitizers' shadow memory counts too.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 startMemoryLimitMb = 400;
#elif defined(__has_feature)
constexpr qint64 startMemoryLimitMb = __has_feature(address_sanitizer) ? 400 : 200;
#else
constexpr qint64 startMemoryLimitMb = 200;
#endif

} // namespace

class TestE2ESettings : public QObject
{
    Q_OBJECT

private slots:
    void storedColourAndFontThenModeSwitch()
    {
        PrimerRun primer("[Colors]\r\nform=$FF8000\r\n[Options 1]\r\nFont=90\r\n");
        QVERIFY2(!primer.window.isEmpty(), qPrintable(primer.failure));
        XSession &x = primer.x;
        const QString window = primer.window;
        const QString ini = primer.settingsFile();
        const QRect area = primer.area;

        // Below the letter buttons, where only the window's colour shows.
        const QPoint free = designPoint(area, 100, 370);
        const double scale = designScale();
        const auto wordPanelOf = [&](const QImage &shot) {
            return yellowRows(shot, area.right() - 20, area.bottom() - 2);
        };
        const QImage shot = x.waitForScreen([&](const QImage &s) {
            const int rows = wordPanelOf(s);
            return s.pixel(free) == qRgb(0, 128, 255) && rows > 100 * scale && rows < 200 * scale;
        });
        shot.save(QDir(QStringLiteral(TAVUKKI_SHOTS)).filePath(QStringLiteral("settings-colour-font.png")));
        // $FF8000 is blue 255, green 128, red 0: the window and the panels that follow it.
        const QRgb below = shot.pixel(free);
        QCOMPARE(qRed(below), 0);
        QCOMPARE(qGreen(below), 128);
        QCOMPARE(qBlue(below), 255);
        // A 90-point word makes a word panel lower than the design's 225 pixels.
        const int wordPanel = wordPanelOf(shot);
        QVERIFY2(wordPanel > 100 * scale && wordPanel < 200 * scale, qPrintable(QString::number(wordPanel)));

        // To quiz mode on the options page, and back to the database page. Each step waits
        // until the square of the mode box shows it: the page's inset, the box's place.
        const QRect modeBox = designRegion(area, 5 + 135, 26 + 108, 17, 17);
        const QPoint optionsTab = designPoint(area, 115, 12);
        QVERIFY(x.click(optionsTab.x(), optionsTab.y()));
        const QImage optionsPage = x.waitForScreen([&](const QImage &s) { return regionChanged(shot, s, modeBox); });
        QVERIFY2(regionChanged(shot, optionsPage, modeBox), "the options page is not shown");
        QVERIFY(x.click(modeBox.left() + 8, modeBox.top() + 8));
        const QImage checked = x.waitForScreen([&](const QImage &s) { return regionChanged(optionsPage, s, modeBox); });
        checked.save(QDir(QStringLiteral(TAVUKKI_SHOTS)).filePath(QStringLiteral("settings-options-page.png")));
        QVERIFY2(regionChanged(optionsPage, checked, modeBox), "the mode box is not checked");
        QVERIFY(x.key(QStringLiteral("Return")));
        const QImage databasePage = x.waitForScreen([&](const QImage &s) { return regionChanged(checked, s, modeBox); });
        QVERIFY2(regionChanged(checked, databasePage, modeBox), "the database page is not back");

        QVERIFY(x.close(window));
        QCOMPARE(x.waitForExit(), 0);

        const QByteArray written = readFile(ini);
        QVERIFY2(written.contains("[Options]\r\nV\xE4lily\xF6nti arpoo=1\r\n"), written.constData());
        QVERIFY2(written.contains("form=$FF8000\r\n"), written.constData());
        // The browse set was saved by the switch with the size shown; the quiz set at close.
        const qsizetype browse = written.indexOf("[Options 1]");
        const qsizetype quiz = written.indexOf("[Options 2]");
        QVERIFY2(browse >= 0 && quiz >= 0, written.constData());
        const QByteArray browseSet = written.mid(browse, quiz > browse ? quiz - browse : -1);
        QVERIFY2(browseSet.contains("Font=\"90 \"\r\n") || browseSet.contains("Font=90\r\n"), browseSet.constData());
        QVERIFY2(browseSet.contains("Kuva=1\r\n"), browseSet.constData());
    }

    // The sample lesson's own settings with quiz mode on: a question shows the picture and
    // speaks the word, and neither the letter nor the word (which begins with it) nor the
    // word list is on show until the child has answered.
    void sampleQuizKeepsTheAnswerHidden()
    {
        const QString sample = sampleLessonFolder();
        QVERIFY2(!sample.isEmpty(), "no sample lesson: run the set-up first (scripts/setup.sh)");
        QByteArray settings = readFile(QDir(sample).filePath(QStringLiteral("TAVUK.INI")));
        const QByteArray browseMode = "V\xE4lily\xF6nti arpoo=0\r\n";
        QVERIFY2(settings.contains(browseMode), settings.constData());
        settings.replace(browseMode, "V\xE4lily\xF6nti arpoo=1\r\n");
        PrimerRun primer(settings);
        QVERIFY2(!primer.window.isEmpty(), qPrintable(primer.failure));
        XSession &x = primer.x;
        const QRect area = primer.area;
        const QRect picture = primer.pictureRegion();
        const QRect letter = primer.upperButtonRegion();
        const QRect wordList = designRegion(area, 5, 60, 330, 110);
        const QRect word(area.left() + 4, area.bottom() - 150, area.width() - 8, 140);

        // A key is not taken while the first word's sound plays.
        QVERIFY(primer.waitForSound(primer.rowShown().aani));
        QVERIFY(x.activate(primer.window));
        QVERIFY(x.key(QStringLiteral("space")));
        QVERIFY(primer.waitForCue(QStringLiteral("Kysymys.wav")));
        const WordRow asked = primer.rowShown();
        QVERIFY2(!asked.sana.isEmpty(), qPrintable(primer.word()));
        QVERIFY(primer.waitForSound(asked.aani));
        const QImage question = x.waitForScreen([&](const QImage &s) { return busyShare(s, picture) > 0.05; });
        question.save(QDir(QStringLiteral(TAVUKKI_SHOTS)).filePath(QStringLiteral("sample-quiz-question.png")));
        QVERIFY2(busyShare(question, picture) > 0.05, "no picture with the question");
        for (const auto &[what, region] : {std::pair{"the letter", letter}, std::pair{"the word", word},
                                           std::pair{"the word list", wordList}})
            QVERIFY2(busyShare(question, region) < 0.01, what);

        // The right key: the praise, then everything.
        const QString key = asked.kirjain == u"Ä" ? QStringLiteral("adiaeresis")
                            : asked.kirjain == u"Ö" ? QStringLiteral("odiaeresis")
                                                    : asked.kirjain.toLower();
        QVERIFY(x.key(key));
        QVERIFY(primer.waitForCue(QStringLiteral("Hyva.wav")));
        const QImage answered = x.waitForScreen(
            [&](const QImage &s) { return busyShare(s, letter) > 0.05 && busyShare(s, word) > 0.05; });
        answered.save(QDir(QStringLiteral(TAVUKKI_SHOTS)).filePath(QStringLiteral("sample-quiz-answered.png")));
        QVERIFY2(busyShare(answered, letter) > 0.05 && busyShare(answered, word) > 0.05,
                 "the letter and the word are not shown after the answer");
    }

    // The handler that shows a word's picture must not keep the window's thread: a SIGTERM
    // right after the key still closes the window through its close path, which writes the
    // settings.
    void terminationWhileAHeavyPictureIsShown()
    {
        PrimerRun primer;
        QVERIFY2(!primer.window.isEmpty(), qPrintable(primer.failure));
        const QString database = primer.file(QStringLiteral("tavuk.sqlite"));
        QString letter;
        for (const WordRow &row : wordRows(database)) {
            if (row.kirjain.size() == 1 && row.kirjain[0] >= u'A' && row.kirjain[0] <= u'Z' && row.kirjain != u"K") {
                letter = row.kirjain.toLower();
                break;
            }
        }
        QVERIFY2(!letter.isEmpty(), "no word of another letter than K in the sample lesson");
        {
            QFile heavy(primer.file(QStringLiteral("bmp/raskas.wmf")));
            QVERIFY(heavy.open(QIODevice::WriteOnly));
            const QByteArray bytes = heavyMetafile();
            QCOMPARE(heavy.write(bytes), bytes.size());
        }
        // The program has the file open; the change waits for its read to end.
        wordfile::exec(database, QStringLiteral("update tavuk set Kuva = 'raskas.wmf' where Kirjain = '%1'").arg(letter.toUpper()),
                       10000);
        // A letter key is not taken while the first word's sound plays.
        QVERIFY(primer.waitForSound(primer.rowShown().aani));
        QVERIFY(primer.x.activate(primer.window));

        QVERIFY(primer.x.key(letter));
        primer.x.program().terminate();
        QElapsedTimer closing;
        closing.start();
        QCOMPARE(primer.x.waitForExit(20000), 0);
        qInfo("closed %lld ms after SIGTERM", closing.elapsed());
        const QByteArray written = readFile(primer.settingsFile());
        QVERIFY2(written.contains("[Options 1]\r\n") && written.contains("[Options]\r\n"), written.constData());
    }

    void hostileSettingsFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("refusedAtClose"); // the close's write fails, with its error box
        // A FIFO is not written into either: the close reports that it cannot write.
        QTest::newRow("a FIFO") << "fifo" << true;
        // Neither is read; the close puts a file of the primer's own in the link's place.
        QTest::newRow("a link to /dev/zero") << "/dev/zero" << false;
        QTest::newRow("a link out of the lesson folder") << "outside" << false;
    }
    void hostileSettingsFile()
    {
        QFETCH(QString, kind);
        QFETCH(bool, refusedAtClose);
        const QString sample = sampleLessonFolder();
        QVERIFY2(!sample.isEmpty(), "no sample lesson: run the set-up first (scripts/setup.sh)");
        QTemporaryDir lesson, elsewhere;
        QVERIFY(copyFolder(sample, lesson.path()));
        const QString ini = QDir(lesson.path()).filePath(QStringLiteral("TAVUK.INI"));
        // Another program's file, which a read would take the colour and font size from.
        const QString outside = QDir(elsewhere.path()).filePath(QStringLiteral("settings.ini"));
        const QByteArray outsideBytes = "[Oppilas 1]\r\nNimi=Aino\r\n[Colors]\r\nform=$FF8000\r\n"
                                        "[Options 1]\r\nFont=90\r\n";
        {
            QFile file(outside);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(outsideBytes), outsideBytes.size());
        }
        if (kind == u"fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(ini).constData(), 0644), 0);
        else
            QVERIFY(QFile::link(kind == u"outside" ? outside : kind, ini));

        XSession x;
        QVERIFY2(x.ok(), qPrintable(x.error()));
        QVERIFY(x.start(QStringLiteral(TAVUKKI_BINARY), lesson.path()));
        const qint64 pid = x.program().processId();
        // The window within the bound the other tests give it, the memory sampled meanwhile:
        // a primer that reads without end is stopped at the limit, not left to fill the machine.
        QString window;
        qint64 peakMb = 0;
        QElapsedTimer starting;
        starting.start();
        while (window.isEmpty() && starting.elapsed() < 30000 && peakMb < startMemoryLimitMb
               && x.program().state() == QProcess::Running) {
            window = x.waitForWindow(QStringLiteral("Win Tavukki"), 200);
            peakMb = std::max(peakMb, residentMb(pid));
        }
        const qint64 windowMs = starting.elapsed();
        // A second longer, once it shows, while the window is being maximised.
        if (!window.isEmpty()) {
            QElapsedTimer shown;
            shown.start();
            while (shown.elapsed() < 1000) {
                QTest::qWait(100);
                peakMb = std::max(peakMb, residentMb(pid));
            }
        }
        qInfo("window after %lld ms; at most %lld MB resident", windowMs, peakMb);
        if (peakMb >= startMemoryLimitMb)
            x.program().kill();
        QVERIFY2(peakMb < startMemoryLimitMb, qPrintable(QStringLiteral("%1 MB resident").arg(peakMb)));
        QVERIFY2(!window.isEmpty(), qPrintable(QStringLiteral("no window: ") + x.errors()));

        if (refusedAtClose) {
            QVERIFY(x.close(window, QStringLiteral("Tavukki")));
            const QString box = x.waitForWindow(QStringLiteral("Tavukki"), 5000);
            QVERIFY2(!box.isEmpty(), "no error box for the refused write");
            QVERIFY(x.activate(box));
            QVERIFY(x.key(QStringLiteral("Return")));
        } else {
            QVERIFY(x.close(window));
        }
        QCOMPARE(x.waitForExit(), 0);

        QCOMPARE(readFile(outside), outsideBytes);
        struct stat st;
        QCOMPARE(::lstat(QFile::encodeName(ini).constData(), &st), 0);
        if (kind == u"fifo") {
            QVERIFY(S_ISFIFO(st.st_mode));
            return;
        }
        // The link's place holds the primer's own sections, with the defaults it started with.
        QVERIFY(S_ISREG(st.st_mode));
        const QByteArray written = readFile(ini);
        QStringList sections;
        for (const QByteArray &line : written.split('\n'))
            if (line.startsWith('['))
                sections << QString::fromLatin1(line.trimmed());
        QCOMPARE(sections, (QStringList{"[Options]", "[Colors]", "[Options 1]"}));
        QVERIFY2(written.contains("form=$FFFFFFF0\r\n") && written.contains("Font=140\r\n"), written.constData());
    }
};

TAVUKKI_E2E_MAIN(TestE2ESettings)
#include "tst_e2e_settings.moc"
