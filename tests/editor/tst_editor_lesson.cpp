// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The lesson document: its edits and their undo, the table's rules and the editor's
// warnings, and the save, read back as the primer reads it.
#include "LessonFixture.h"
#include "MediaFixture.h"
#include "PrimerRead.h"
#include "TestMain.h"
#include "lesson/LessonChecks.h"
#include "lesson/LessonEditor.h"
#include "lesson/LessonSave.h"
#include "platform/Error.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

// Builds small lesson folders on disk, opens them with Lesson or LessonEditor, and compares what
// the objects show with what a separate read of the SQLite table gives. An accepted edit goes onto
// the undo stack and to disk, so the edit tests look at up to three places: the rows in memory,
// the stack's count or index, and the stored table. Warnings are asked for separately, through
// lessonchecks. The tests share only the constant rows and the helpers below, so they do not
// depend on each other's order. The metatype declarations let data tables carry these enums to
// QFETCH.
Q_DECLARE_METATYPE(wordtable::ColumnIndex)
Q_DECLARE_METATYPE(wordrules::Rule)
Q_DECLARE_METATYPE(lessonchecks::Warning)

namespace {

using lessonchecks::Warning;

// The fields are letter, level, word, picture and sound. Only kala names media, which makes it the
// row to remove and bring back when a test must show that undo restores more than the word.
const QList<StoredRow> threeWords = {
    {"K", 1, "kala", "kala", "kala"}, {"A", 1, "auto", "", ""}, {"K", 2, "kissa", "", ""}};

// What the lesson folder holds besides the table and the media folders.
QStringList strayFiles(const QString &folder)
{
    // Hidden is needed because the editor's temp files begin with a dot. Folders are left out, so
    // a folder named tavuk.sqlite is not listed either.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    // The match is on exact case: a table named TAVUK.SQLITE would stay in the list as a stray.
    names.removeAll(QStringLiteral("tavuk.sqlite"));
    return names;
}

// Reads the words from memory in row order. Compared beside primerread::words, which reads the
// disk, it tells a wrong edit from a wrong save.
QStringList shownWords(const Lesson &lesson)
{
    QStringList words;
    for (const wordtable::WordRow &row : lesson.rows())
        words << row.sana;
    return words;
}

// Keeps order and repeats, so comparing the result with a list also checks how many warnings came
// and in what order.
QList<Warning> warningsOf(const QList<lessonchecks::Found> &found)
{
    QList<Warning> kinds;
    for (const lessonchecks::Found &f : found)
        kinds << f.warning;
    return kinds;
}

} // namespace

// Qt Test runs the private slots as tests, and calls a slot whose name ends in _data first to get
// the rows for its namesake. The class holds no members, so nothing is carried from one test to
// the next.
class TestEditorLesson : public QObject
{
    Q_OBJECT

private slots:
    // Each change is on disk at once, and every undo and redo as well: the primer's
    // query reads the order the editor shows after every step.
    void everyStepIsSavedAndUndone()
    {
        LessonFixture fixture(threeWords);
        LessonEditor editor;
        editor.open(fixture.path());
        const QStringList start = {"kala", "auto", "kissa"};
        QCOMPARE(shownWords(editor.lesson()), start);

        // states[i] is the word order after i edits, so its index is also the undo stack's index
        // at that point. Each edit below must add exactly one entry, or the loops compare the
        // wrong states.
        QList<QStringList> states{start};
        editor.addWord({"O", 1, "omena", "", ""}, 1);
        states << QStringList{"kala", "omena", "auto", "kissa"};
        // Takes kissa from the last place, 3, to the first; the others move down by one.
        editor.moveWord(3, 0);
        states << QStringList{"kissa", "kala", "omena", "auto"};
        // Row 2 is omena at this point. An empty result means that no rule was broken and the edit
        // was made.
        QVERIFY(editor.setField(2, wordtable::Sana, QStringLiteral("orava")).isEmpty());
        states << QStringList{"kissa", "kala", "orava", "auto"};
        // Row 1 is kala, the one row with media, so its return can be checked field by field at
        // the end.
        editor.removeWord(1);
        states << QStringList{"kissa", "orava", "auto"};
        // With no position given, the word goes last.
        editor.addWord({"Ö", 3, "öljy", "", ""});
        states << QStringList{"kissa", "orava", "auto", "öljy"};

        // Five edits give six states and five undo commands; two edits merged into one command
        // would fail here.
        QCOMPARE(editor.undoStack().count(), int(states.size()) - 1);
        QCOMPARE(primerread::words(fixture.path()), states.last());
        // Starts at 4, because state 5 is the one already shown, and ends at 0, the table as it
        // was opened.
        for (int i = int(states.size()) - 2; i >= 0; --i) {
            editor.undoStack().undo();
            QCOMPARE(shownWords(editor.lesson()), states[i]);
            QCOMPARE(primerread::words(fixture.path()), states[i]);
        }
        // The undo loop ended at index 0, so the first redo leads to states[1].
        for (int i = 1; i < states.size(); ++i) {
            editor.undoStack().redo();
            QCOMPARE(primerread::words(fixture.path()), states[i]);
        }
        // The removed word came back whole, with its media and level.
        editor.undoStack().setIndex(3);
        // Going from index 5 to 3 undoes the adding of öljy and the removal of kala. The order is
        // then kissa, kala, orava, auto, which puts kala in row 1.
        QCOMPARE(primerread::rows(fixture.path())[1],
                 (QStringList{"K", "1", "kala", "kala", "kala"}));
        // After all these saves, undos and redos no temp file may be left in the folder.
        QCOMPARE(strayFiles(fixture.path()), QStringList{});
    }

    // Every field is kept to the table's rules; a broken one changes nothing, and says
    // what is wrong beside the field.
    void fieldsKeepTheRules_data()
    {
        // The column names and types must match the QFETCH lines of the test. The message is only
        // a part of the text expected, and is not looked at for a row that breaks no rule.
        QTest::addColumn<wordtable::ColumnIndex>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<wordrules::Rule>>("broken");
        QTest::addColumn<QString>("message");
        using R = wordrules::Rule;
        QTest::newRow("capital letter") << wordtable::Kirjain << "Ä" << QList<R>{} << "";
        // Accepted, since the limit for the letter is three characters; the row with ABCD goes one
        // over it.
        QTest::newRow("two-letter letter") << wordtable::Kirjain << "XX" << QList<R>{} << "";
        // The message must offer the capital form of what was typed, here Ä for ä.
        QTest::newRow("small letter") << wordtable::Kirjain << "ä" << QList<R>{R::LowerCase} << "capitals: Ä";
        QTest::newRow("empty letter") << wordtable::Kirjain << "" << QList<R>{R::EmptyLetter} << "needs its letter";
        QTest::newRow("four-letter letter") << wordtable::Kirjain << "ABCD" << QList<R>{R::TooLong} << "At most 3";
        QTest::newRow("letter outside code page") << wordtable::Kirjain << "Ş" << QList<R>{R::NotWindows1252} << "\"Ş\"";
        // Accepted values must differ from row 0 of the fixture, which is K, 1, kala, because the
        // test expects the stored table to change. A level of 1 would fail it.
        QTest::newRow("level") << wordtable::Nro << "2" << QList<R>{} << "";
        // A decimal comma is taken as well as a plain whole number.
        QTest::newRow("level with comma") << wordtable::Nro << "2,5" << QList<R>{} << "";
        QTest::newRow("level not a number") << wordtable::Nro << "kaksi" << QList<R>{R::NotANumber} << "number";
        QTest::newRow("level infinite") << wordtable::Nro << "inf" << QList<R>{R::NotANumber} << "number";
        // Exactly at the limit; the next row is one character over, and its message must give the
        // length as 21.
        QTest::newRow("word of 20") << wordtable::Sana << QString(20, u'a') << QList<R>{} << "";
        QTest::newRow("word of 21") << wordtable::Sana << QString(21, u'a') << QList<R>{R::TooLong} << "At most 20 characters (now 21)";
        // The euro sign is in Windows-1252 but not in Latin-1, so a check against Latin-1 would
        // wrongly refuse it.
        QTest::newRow("word with euro sign") << wordtable::Sana << "€uro" << QList<R>{} << "";
        // The fish takes two UTF-16 units. The message must hold it whole, not half of the pair.
        QTest::newRow("word with emoji") << wordtable::Sana << "kala🐟" << QList<R>{R::NotWindows1252} << "🐟";
        // One text can break two rules. Both are reported, length first, and only the first
        // message is compared.
        QTest::newRow("long and foreign") << wordtable::Sana << QString(21, u'ł') << QList<R>{R::TooLong, R::NotWindows1252} << "At most 20";
        QTest::newRow("picture name of 21") << wordtable::Kuva << QString(21, u'p') << QList<R>{R::TooLong} << "At most 20";
        // The mark has no visible shape, so the message is searched for a word and not for the
        // mark itself.
        QTest::newRow("sound name with byte-order mark") << wordtable::Aani << QString(QChar(0xFEFF)) << QList<R>{R::NotWindows1252} << "character";
    }
    void fieldsKeepTheRules()
    {
        QFETCH(wordtable::ColumnIndex, column);
        QFETCH(QString, text);
        QFETCH(QList<wordrules::Rule>, broken);
        QFETCH(QString, message);
        LessonFixture fixture(threeWords);
        LessonEditor editor;
        editor.open(fixture.path());
        const QList<QStringList> before = primerread::rows(fixture.path());

        const QList<wordrules::Broken> found = editor.setField(0, column, text);
        QList<wordrules::Rule> rules;
        QStringList messages;
        for (const wordrules::Broken &b : found) {
            // A broken rule must name the column that was edited, so that its message can be shown
            // beside the right field.
            QCOMPARE(b.column, column);
            rules << b.rule;
            messages << lessonchecks::describe(b);
        }
        // The order of the rules counts too, as in the row that breaks two of them.
        QCOMPARE(rules, broken);
        // An accepted value makes one undo command and changes the disk. A refused one does
        // neither, so undo has no empty step.
        if (broken.isEmpty()) {
            QCOMPARE(editor.undoStack().count(), 1);
            QVERIFY(primerread::rows(fixture.path()) != before);
        } else {
            QCOMPARE(editor.undoStack().count(), 0);
            QCOMPARE(primerread::rows(fixture.path()), before);
            QVERIFY2(messages.first().contains(message), qPrintable(messages.join(u'|')));
        }
    }

    // A media change points the row to another name and nothing else: the old file stays,
    // and undoing points back to it.
    void mediaChangeOnlyRepointsTheRow()
    {
        LessonFixture fixture(threeWords);
        // The two sounds differ in length and so in bytes: copying kala1 over kala would show when
        // the old file is compared below.
        mediafixture::writeWav(fixture.path("wav/kala.wav"), 0.1);
        mediafixture::writeWav(fixture.path("wav/kala1.wav"), 0.2);
        const QByteArray old = [&] { QFile f(fixture.path("wav/kala.wav")); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        LessonEditor editor;
        editor.open(fixture.path());

        // Both edits take a bare name or a path with a folder, and the table stores the text as
        // given. The test writes no kala1.png, and the name is still accepted: these edits keep to
        // the table's rules, not to what is on disk.
        QVERIFY(editor.setSound(0, QStringLiteral("kala1")).isEmpty());
        QVERIFY(editor.setPicture(0, QStringLiteral("bmp\\kala1.png")).isEmpty());
        QCOMPARE(primerread::rows(fixture.path())[0], (QStringList{"K", "1", "kala", "bmp\\kala1.png", "kala1"}));
        QCOMPARE(editor.lesson().soundPath(0), fixture.path("wav/kala1.wav"));
        // The first undo takes back the picture, the second the sound.
        editor.undoStack().undo();
        editor.undoStack().undo();
        QCOMPARE(primerread::rows(fixture.path())[0], (QStringList{"K", "1", "kala", "kala", "kala"}));
        QFile kept(fixture.path("wav/kala.wav"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), old);
        QVERIFY(QFileInfo::exists(fixture.path("wav/kala1.wav")));
        // The index is checked and not the count, because the two undone commands still wait on
        // the stack for a redo. A refused name must leave the stack where it was.
        QVERIFY(!editor.setSound(0, QString(21, u's')).isEmpty());
        QCOMPARE(editor.undoStack().index(), 0);
    }

    // A table saved by the editor is what the word tool makes: the primer's columns and
    // types, the lesson query's index, every digit of a level, and no journal beside it.
    void savedTableIsThePrimers()
    {
        // This is the next double after 1, so a level written with fewer than 17 significant
        // digits would come back as 1.
        LessonFixture fixture({{"K", 1.0000000000000002, "kala", "", ""}});
        LessonEditor editor;
        editor.open(fixture.path());
        editor.addWord({"Å", 0.1, "åra", "", ""});
        // Without the ! flag SQLite's printf stops at 16 significant digits. Text is compared
        // because QCOMPARE of doubles is fuzzy and would not tell 1.0000000000000002 from 1.
        QCOMPARE(wordfile::select(fixture.table(), QStringLiteral("select printf('%!.17g', Nro) from tavuk order by rowid")),
                 (QList<QStringList>{{"1.0000000000000002"}, {"0.10000000000000001"}}));
        // SQLite stores the statement without "if not exists" and with its own capitals in CREATE
        // INDEX, so the expected text is brought to the same form. A second index would add a row
        // and fail as well.
        QCOMPARE(wordfile::select(fixture.table(), QStringLiteral("select lower(sql) from sqlite_master where type = 'index'")),
                 (QList<QStringList>{{wordtable::createIndexSql().replace(QStringLiteral(" if not exists"), QString()).toLower()}}));
        // The WAL mode is kept in the database file and would show here on a new connection; it
        // would also put more files beside the table.
        QCOMPARE(wordfile::select(fixture.table(), QStringLiteral("pragma journal_mode")), (QList<QStringList>{{"delete"}}));

        // Opened again, as on the next start.
        Lesson again;
        again.open(fixture.path());
        QCOMPARE(again.count(), 2);
        QCOMPARE(again.row(0).nro, 1.0000000000000002);
        QCOMPARE(again.row(1).kirjain, QStringLiteral("Å"));
        QCOMPARE(strayFiles(fixture.path()), QStringList{});
    }

    // A lesson made on another system: its table and media named in other letter case,
    // with backslashes. It opens, its files are found, and a save keeps the table's name.
    void foreignLessonOpensAsThePrimerReadsIt()
    {
        // The fixture must not make a tavuk.sqlite of its own, or the listing at the end would
        // show two tables.
        LessonFixture fixture({}, QString());
        wordfile::create(fixture.path("TAVUK.SQLITE"), {{"T", 1, "talo", "BMP\\Talo.BMP", "WAV\\TALO.WAV"}});
        // The folder is now Bmp, while the table says BMP and the file is talo.bmp, so both parts
        // of the path must be matched without regard to case.
        QVERIFY(QDir(fixture.path()).rename("bmp", "Bmp"));
        QImage(8, 8, QImage::Format_RGB32).save(fixture.path("Bmp/talo.bmp"));
        mediafixture::writeWav(fixture.path("wav/talo.wav"), 0.1);
        LessonEditor editor;
        editor.open(fixture.path());
        // The path has the spelling found on disk, not the one in the table, since a file system
        // that heeds case opens only that.
        QCOMPARE(editor.lesson().picturePath(0), fixture.path("Bmp/talo.bmp"));
        QCOMPARE(editor.lesson().soundPath(0), fixture.path("wav/talo.wav"));
        QCOMPARE(warningsOf(lessonchecks::checkRow(editor.lesson(), 0, lessonchecks::wordCounts(editor.lesson()))),
                 QList<Warning>{});
        editor.addWord({"A", 1, "auto", "", ""});
        // A save under a fixed lower-case name would leave a second table beside the old one, and
        // this list would have two names.
        QCOMPARE(QDir(fixture.path()).entryList(QDir::Files), QStringList{"TAVUK.SQLITE"});
        QCOMPARE(primerread::words(fixture.path()), (QStringList{"talo", "auto"}));
    }

    // The next start removes what a killed save left, and nothing that only looks alike.
    void openRemovesOnlyTheEditorsLeftovers()
    {
        LessonFixture fixture(threeWords);
        // A leftover has a leading dot, the table's name, 16 hexadecimal digits and .tmp at the
        // end.
        const QStringList own = {".tavuk.sqlite.0123456789abcdef.tmp", ".tavuk.sqlite.fedcba9876543210.tmp"};
        // The first three names each break one part of that pattern: the digits, the leading dot
        // and the end. The last is an ordinary temp file of some other program.
        const QStringList others = {".tavuk.sqlite.notours.tmp", "tavuk.sqlite.0123456789abcdef.tmp",
                                    ".tavuk.sqlite.0123456789abcdef.tmp.keep", "kala.tmp"};
        for (const QString &name : own + others)
            fixture.writeFile(name, "half");
        Lesson lesson;
        lesson.open(fixture.path());
        QStringList left = strayFiles(fixture.path());
        // Both lists are sorted, so the order of the directory listing does not matter.
        left.sort();
        QStringList expected = others;
        expected.sort();
        QCOMPARE(left, expected);
        QCOMPARE(lesson.count(), 3);
    }

    // Tries a folder without a table, a folder that does not exist, and a table that lacks
    // columns. Each must throw, and the same Lesson must still count as not open after all three.
    void openRefusesWhatIsNoLesson()
    {
        QTemporaryDir empty;
        Lesson lesson;
        QVERIFY_THROWS_EXCEPTION(Exception, lesson.open(empty.path()));
        QVERIFY_THROWS_EXCEPTION(Exception, lesson.open(empty.filePath("none")));
        LessonFixture wrong({}, QStringLiteral("create table tavuk (Kirjain CHAR(3), Nro REAL)"));
        QVERIFY_THROWS_EXCEPTION(Exception, lesson.open(wrong.path()));
        QVERIFY(!lesson.isOpen());
    }

    // A new lesson holds what the primer needs and nothing else: an empty word list, the
    // empty picture and both cues, spoken by the voice given.
    void newLessonHasWhatThePrimerNeeds()
    {
        QTemporaryDir parent;
        const QString folder = parent.filePath(QStringLiteral("Oma"));
        QStringList spoken;
        // The callback takes the place of the voice: it notes the file name and the text, and
        // writes a short WAV at the path it is given, so that the cues exist for the check below.
        Lesson::create(folder, [&](const QString &path, const QString &text) {
            spoken << QFileInfo(path).fileName() + u'=' + text;
            mediafixture::writeWav(path, 0.2);
        });
        QCOMPARE(spoken, (QStringList{"Kysymys.wav=Millä kirjaimella sana alkaa?", "Hyva.wav=Hyvä!"}));
        Lesson lesson;
        lesson.open(folder);
        QCOMPARE(lesson.count(), 0);
        QCOMPARE(primerread::rows(folder), QList<QStringList>{});
        // Only missing cues are counted, because a lesson with no words can rightly give other
        // warnings, such as letters without a word.
        QCOMPARE(warningsOf(lessonchecks::checkLesson(lesson)).count(Warning::CueMissing), 0);
        QVERIFY(QFileInfo(QDir(folder).filePath("bmp")).isDir() && QFileInfo(QDir(folder).filePath("wav")).isDir());
        // The picture must decode; a file that is merely there would not do.
        QVERIFY(!QImage(QDir(folder).filePath("tyhjabmp.bmp")).isNull());
        // Never over a folder that holds something.
        QVERIFY_THROWS_EXCEPTION(Exception, Lesson::create(folder, [](const QString &, const QString &) {}));
    }

    // The warnings of one row, each with the smallest fixture that shows it.
    void rowWarnings_data()
    {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("sound");
        QTest::addColumn<QList<Warning>>("expected");
        QTest::newRow("all well") << "K" << "kala" << "good" << "good" << QList<Warning>{};
        // The first letter is compared without regard to case, and empty media names give no
        // warning.
        QTest::newRow("small first letter") << "Ä" << "äiti" << "" << "" << QList<Warning>{};
        QTest::newRow("other first letter") << "K" << "omena" << "" << "" << QList<Warning>{Warning::WrongLetter};
        // Row 0 of the fixture is auto, so AUTO is its double.
        QTest::newRow("same word, other case") << "A" << "AUTO" << "" << "" << QList<Warning>{Warning::SameWord};
        QTest::newRow("picture missing") << "K" << "kala" << "none" << "" << QList<Warning>{Warning::PictureMissing};
        // The file is there but does not decode, which is another warning than a missing one.
        QTest::newRow("picture damaged") << "K" << "kala" << "broken" << "" << QList<Warning>{Warning::PictureUnreadable};
        QTest::newRow("picture of unknown kind") << "K" << "kala" << "bmp\\kala.xyz" << "" << QList<Warning>{Warning::PictureUnreadable};
        // The file holds only text, yet gives no warning: a video's contents are not examined
        // here.
        QTest::newRow("video for a picture") << "K" << "kala" << "bmp\\kala.avi" << "" << QList<Warning>{};
        QTest::newRow("sound missing") << "K" << "kala" << "" << "none" << QList<Warning>{Warning::SoundMissing};
        QTest::newRow("sound damaged") << "K" << "kala" << "" << "broken" << QList<Warning>{Warning::SoundUnplayable};
        QTest::newRow("sound of unknown kind") << "K" << "kala" << "" << "wav\\kala.txt" << QList<Warning>{Warning::SoundUnplayable};
    }
    void rowWarnings()
    {
        QFETCH(QString, letter);
        QFETCH(QString, word);
        QFETCH(QString, picture);
        QFETCH(QString, sound);
        QFETCH(QList<Warning>, expected);
        // Row 0 is there to be doubled; row 1 is the one under test.
        LessonFixture fixture({{"A", 1, "auto", "", ""}, {letter, 1, word, picture, sound}});
        QImage(4, 4, QImage::Format_RGB32).save(fixture.path("bmp/good.bmp"));
        mediafixture::writeWav(fixture.path("wav/good.wav"), 0.1);
        // Both damaged files begin as their formats do, with BM and RIFF, so a look at the first
        // bytes alone would let them pass.
        fixture.writeFile("bmp/broken.bmp", "BM not a picture");
        fixture.writeFile("wav/broken.wav", "RIFF not a wave");
        fixture.writeFile("bmp/kala.xyz", "?");
        fixture.writeFile("bmp/kala.avi", "a video the player probes when it plays");
        fixture.writeFile("wav/kala.txt", "?");
        Lesson lesson;
        lesson.open(fixture.path());
        // The counts come from the whole lesson, since one row alone cannot show that its word is
        // used twice.
        const QList<lessonchecks::Found> found = lessonchecks::checkRow(lesson, 1, lessonchecks::wordCounts(lesson));
        QCOMPARE(warningsOf(found), expected);
        for (const lessonchecks::Found &f : found) {
            QCOMPARE(f.row, 1);
            QVERIFY(!lessonchecks::describe(f).isEmpty());
        }
    }

    // A letter the primer draws from with no word blanks its screen: the set is the
    // lesson's own where its settings give one, else the options page's alphabet.
    void lettersWithoutWords_data()
    {
        // The settings are bytes and not a QString, because the file is written in the code page.
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QStringList>("expected");
        // The alphabet less A, K and Ä, the three letters that have words in this test's fixture.
        const QStringList alphabet = [] {
            QStringList letters;
            for (const QChar c : QStringLiteral("BCDEFGHIJLMNOPQRSTUVWXYZÅÖ"))
                letters << QString(c);
            return letters;
        }();
        // Empty settings mean that no file is written at all.
        QTest::newRow("no settings file") << QByteArray() << alphabet;
        // A set of nothing but a space counts as none, so the alphabet is used.
        QTest::newRow("no set in force") << QByteArray("[Options 1]\r\nArvottavat= \r\n") << alphabet;
        QTest::newRow("browse set") << QByteArray("[Options 1]\r\nArvottavat=AKS\r\n") << QStringList{"S"};
        // The bytes c4 d6 are ÄÖ in Windows-1252. The two sets together are K, A, Ä and Ö, and
        // only Ö has no word.
        QTest::newRow("both sets, in the code page") << QByteArray("[Options 1]\r\nArvottavat=KA\r\n[Options 2]\r\nArvottavat=\xc4\xd6\r\n")
                                                    << QStringList{"Ö"};
    }
    void lettersWithoutWords()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, expected);
        LessonFixture fixture({{"K", 1, "kala", "", ""}, {"A", 1, "auto", "", ""}, {"Ä", 1, "äiti", "", ""}});
        if (!settings.isEmpty())
            fixture.writeFile("TAVUK.INI", settings);
        // With these three files in place checkLesson has only letters to report, as the loop
        // below demands. One byte is enough, since it asks whether they exist and not whether they
        // play.
        for (const char *file : {"Kysymys.wav", "Hyva.wav", "tyhjabmp.bmp"})
            fixture.writeFile(QString::fromLatin1(file), "x");
        Lesson lesson;
        lesson.open(fixture.path());
        QStringList letters;
        for (const lessonchecks::Found &f : lessonchecks::checkLesson(lesson)) {
            QCOMPARE(f.warning, Warning::LetterWithoutWord);
            letters << f.detail;
        }
        QCOMPARE(letters, expected);
    }

    // The set of K alone, which has a word, keeps letter warnings out of the list. hyva.WAV counts
    // as Hyva.wav, so just the question cue and the empty picture are missing.
    void missingLessonFiles()
    {
        LessonFixture fixture({{"K", 1, "kala", "", ""}});
        fixture.writeFile("hyva.WAV", "x");
        fixture.writeFile("TAVUK.INI", "[Options 1]\r\nArvottavat=K\r\n");
        Lesson lesson;
        lesson.open(fixture.path());
        QStringList missing;
        for (const lessonchecks::Found &f : lessonchecks::checkLesson(lesson))
            missing << f.detail;
        QCOMPARE(missing, (QStringList{"Kysymys.wav", "tyhjabmp.bmp"}));
    }

    // Files no word names are listed, whatever case the table names the used ones in.
    void unusedMediaListed()
    {
        LessonFixture fixture({{"K", 1, "kala", "KALA", "Wav\\Kala.WAV"}});
        // Kala is used in both folders, once by bare name and once by path. muu.bmp lies outside
        // the media folders and must not be listed.
        for (const char *file : {"bmp/kala.bmp", "bmp/vanha.bmp", "wav/kala.wav", "wav/vanha.wav", "muu.bmp"})
            fixture.writeFile(QString::fromLatin1(file), "x");
        Lesson lesson;
        lesson.open(fixture.path());
        QCOMPARE(lesson.unusedMedia(), (QStringList{"bmp/vanha.bmp", "wav/vanha.wav"}));
    }

    // A save that cannot be made leaves the table as it was and says so; the change stays
    // shown and goes to disk with the next save that works.
    void failedSaveKeepsTheOldTable()
    {
        LessonFixture fixture(threeWords);
        LessonEditor editor;
        editor.open(fixture.path());
        // The spy must be connected before the edit, because the signal comes while addWord runs.
        QSignalSpy failed(&editor.lesson(), &Lesson::saveFailed);
        // A folder where the table was: the rename onto it fails, even for root.
        QVERIFY(QFile::rename(fixture.table(), fixture.path("old.sqlite")));
        QVERIFY(QDir(fixture.path()).mkpath("tavuk.sqlite/in"));
        editor.addWord({"O", 1, "omena", "", ""});
        QCOMPARE(failed.count(), 1);
        QVERIFY(!editor.lesson().saved());
        QCOMPARE(shownWords(editor.lesson()), (QStringList{"kala", "auto", "kissa", "omena"}));
        // old.sqlite is the test's own. A temp file from the failed save would show here.
        QCOMPARE(strayFiles(fixture.path()), QStringList{"old.sqlite"});

        // The old table is not put back, so the next save finds no table and must write all four
        // words from memory.
        QVERIFY(QDir(fixture.path("tavuk.sqlite")).removeRecursively());
        // Calls save directly, without a new edit, to show that the change still waits to be
        // written.
        QVERIFY(editor.lesson().save());
        QVERIFY(editor.lesson().saved());
        QCOMPARE(primerread::words(fixture.path()), (QStringList{"kala", "auto", "kissa", "omena"}));
    }
};

// The .moc file below holds the meta-object code of the class above, so its include must come
// after the class.
TAVUKKI_TEST_MAIN(TestEditorLesson)
#include "tst_editor_lesson.moc"
