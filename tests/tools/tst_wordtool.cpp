// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The word-table tool on real files in a temporary folder: the CSV reader and writer,
// import of what spreadsheets save (commas or semicolons, UTF-8 or Windows-1252, CRLF,
// empty rows) with its refusals and their line numbers, export back to the same CSV, and the check
// of a lesson folder with its files present, missing, or present in another letter case;
// then the command line's exit codes and its language.
#include "TestMain.h"
#include "WordFile.h"

#include "Csv.h"
#include "WordTool.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Makes the parent folders first, because QFile creates a file but not the folder around it;
// makeLesson relies on this for bmp/ and wav/. Opening with WriteOnly empties an existing file, so
// putting to the same path again replaces what was there.
void put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that cannot be opened gives the same empty array as an empty file, so a test that cares
// about the difference must ask QFile::exists, as exportNeedsTheFile does.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The table's columns as "name type" pairs, read from the engine; empty when there is no table.
QStringList declaredColumns(const QString &dbPath)
{
    QStringList result;
    if (!QFileInfo::exists(dbPath))
        return result;
    const QString pragma = QStringLiteral("pragma table_info(%1)").arg(QString::fromLatin1(wordtable::tableName));
    // A row of table_info holds the column's position, name, declared type and more, so fields 1
    // and 2 make up a pair such as "Nro REAL".
    for (const QStringList &column : wordfile::select(dbPath, pragma))
        result << column[1] + u' ' + column[2];
    return result;
}

const QByteArray header = "Kirjain,Nro,Sana,Kuva,Ääni\n";

// The small lesson of the check tests: a picture with sound, a video with sound, and a
// row with neither (the empty picture and no sound).
const QByteArray lessonCsv = header + "T,1,talo,talo,talo\n"
                                      "K,1,kala,kala.avi,kala\n"
                                      "Ä,2,äiti,,\n";
// What lessonCsv needs on disk. A bare name such as talo stands for bmp/talo.bmp or wav/talo.wav,
// while kala.avi carries its own ending. The last three files lie in the lesson folder itself and
// belong to no single row. Adding a row to lessonCsv means adding its files here, or
// checkFindsEverything fails.
const QStringList lessonFiles = {"bmp/talo.bmp", "bmp/kala.avi", "wav/talo.wav", "wav/kala.wav",
                                 "Kysymys.wav",  "Hyva.wav",     "tyhjabmp.bmp"};

} // namespace

// QtTest finds the private slots by name and runs a test once for each row that its _data partner
// adds, with init before and cleanup after every such run. No run therefore sees another's files,
// and the tests may come in any order. As the class with Q_OBJECT is declared in a .cpp file, the
// moc output has to be included after it, at the end of the file.
class TestWordTool : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void csvParse_data();
    void csvParse();
    void csvRefusesOpenQuote_data();
    void csvRefusesOpenQuote();
    void csvWriteReadsBack();
    void csvDetectsSeparator_data();
    void csvDetectsSeparator();

    void importReadsWhatSpreadsheetsSave_data();
    void importReadsWhatSpreadsheetsSave();
    void importRefusesUndecodableLine_data();
    void importRefusesUndecodableLine();

    void importThenExportGivesSameCsv();
    void importTakesColumnsByName();
    void importSkipsEmptyRows_data();
    void importSkipsEmptyRows();
    void importRefusesBadRows_data();
    void importRefusesBadRows();
    void importListsEveryBadRow();
    void importReplacesOnlyWhenAsked();
    void exportNeedsTheFile();
    void importIndexServesTheLessonQuery();

    void checkFindsEverything();
    void checkNamesMissingFile_data();
    void checkNamesMissingFile();
    void checkIgnoresLetterCase();
    void checkWithoutTable();

    void commandLine_data();
    void commandLine();

private:
    // Kept out of the slots, since QtTest would otherwise run it as a test of its own. The check
    // tests and commandLine call it first.
    void makeLesson();

    // Owns the folder on disk: destroying the object deletes the folder with everything in it.
    std::unique_ptr<QTemporaryDir> temp;
    // A path inside temp, set by init without creating anything there. checkWithoutTable depends
    // on the folder not existing yet.
    QString lesson;
};

void TestWordTool::init()
{
    // Made anew for each run, so names such as in.csv and tavuk.sqlite can be reused by all the
    // tests without meeting an earlier table, which Existing::Refuse would reject.
    temp = std::make_unique<QTemporaryDir>();
    QVERIFY(temp->isValid());
    lesson = temp->filePath(QStringLiteral("lesson"));
}

void TestWordTool::cleanup()
{
    temp.reset();
}

// Builds a complete lesson: the table is imported from lessonCsv, then the files it names are put
// beside it. Tests of a fault start from this and remove or rename something, so whatever the
// check then reports comes from that one change.
void TestWordTool::makeLesson()
{
    put(temp->filePath("lesson.csv"), lessonCsv);
    QDir().mkpath(lesson);
    // The table goes in through the tool's own import, so a broken import also fails the check
    // tests. The 3 counts the row without picture and sound as a word too.
    QCOMPARE(wordtool::importCsv(temp->filePath("lesson.csv"), lesson + "/tavuk.sqlite", wordtool::Existing::Refuse), 3);
    // One byte is enough as content: checkFindsEverything expects such files to pass, so the check
    // must go by their presence and not try to decode a picture or a sound.
    for (const QString &file : lessonFiles)
        put(lesson + u'/' + file, "x");
}

void TestWordTool::csvParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QStringList>>("records");
    QTest::addColumn<QList<int>>("lines");

    QTest::newRow("plain") << "a,b\nc,d\n" << QList<QStringList>{{"a", "b"}, {"c", "d"}} << QList<int>{1, 2};
    QTest::newRow("no final line break") << "a,b\nc,d" << QList<QStringList>{{"a", "b"}, {"c", "d"}} << QList<int>{1, 2};
    QTest::newRow("crlf and blank lines") << "a,b\r\n\r\n\r\nc,d\r\n"
                                          << QList<QStringList>{{"a", "b"}, {"c", "d"}} << QList<int>{1, 4};
    QTest::newRow("empty fields") << ",,\nx,,\n" << QList<QStringList>{{"", "", ""}, {"x", "", ""}} << QList<int>{1, 2};
    QTest::newRow("quoted comma and quote") << "\"a,b\",\"say \"\"hi\"\"\"\n"
                                            << QList<QStringList>{{"a,b", "say \"hi\""}} << QList<int>{1};
    QTest::newRow("line break inside quotes keeps counting") << "\"two\nlines\",x\nnext,y\n"
                                                             << QList<QStringList>{{"two\nlines", "x"}, {"next", "y"}}
                                                             << QList<int>{1, 3};
    QTest::newRow("quoted empty field") << "\"\",a\n" << QList<QStringList>{{"", "a"}} << QList<int>{1};
    // A quote opens a quoted field only at the field's start; later in an unquoted field it is an
    // ordinary character and needs no partner.
    QTest::newRow("quote inside unquoted field") << "5\" nail,a\n" << QList<QStringList>{{"5\" nail", "a"}}
                                                 << QList<int>{1};
    QTest::newRow("finnish letters") << "Ä,äiti,ö\n" << QList<QStringList>{{"Ä", "äiti", "ö"}} << QList<int>{1};
}

void TestWordTool::csvParse()
{
    QFETCH(QString, text);
    QFETCH(QList<QStringList>, records);
    QFETCH(QList<int>, lines);

    const QList<csv::Record> parsed = csv::parse(text);
    QList<QStringList> fields;
    QList<int> starts;
    // Splits the records into two plain lists, so that a mismatch in the fields and one in the
    // line numbers are reported separately.
    for (const csv::Record &record : parsed) {
        fields << record.fields;
        starts << record.line;
    }
    QCOMPARE(fields, records);
    QCOMPARE(starts, lines);
}

void TestWordTool::csvRefusesOpenQuote_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");

    QTest::newRow("quote never closed") << "a,b\nc,\"open\nd,e\n" << "line 2";
    QTest::newRow("text after closing quote") << "a,b\nc,d\n\"x\"y,z\n" << "line 3";
}

void TestWordTool::csvRefusesOpenQuote()
{
    QFETCH(QString, text);
    QFETCH(QString, line);
    try {
        csv::parse(text);
        QFAIL("no error");
    } catch (const Exception &error) {
        QVERIFY2(error.message().contains(line), qPrintable(error.message()));
    }
}

void TestWordTool::csvWriteReadsBack()
{
    // Covers what must be quoted on writing: the separator, the quote itself and a line break. The
    // CRLF inside the field has to come back as CRLF, so neither writer nor reader may convert
    // line ends within quotes.
    const QList<QStringList> records = {{"plain", "with,comma", "with \"quote\""}, {"two\r\nlines", "", "Åäö"}};
    const QString path = temp->filePath("out.csv");
    csv::writeFile(path, records);
    // Looks at the raw bytes, as reading back would hide both things tested here: the default
    // output has no byte order mark, and a field that needs no quotes gets none.
    QCOMPARE(contents(path).left(6), QByteArray("plain,"));

    QList<QStringList> back;
    for (const csv::Record &record : csv::readFile(path).records)
        back << record.fields;
    QCOMPARE(back, records);
}

// The header line alone decides. In the first row the second line has three semicolons against the
// header's two commas, and the answer is still a comma. Within the header the more frequent
// separator wins, three semicolons against one comma in the third row; separators inside quotes
// are not counted, and a header with neither gives a comma.
void TestWordTool::csvDetectsSeparator_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");

    QTest::newRow("commas") << "Kirjain,Nro,Sana\nA;B;C;D\n" << QChar(u',');
    QTest::newRow("semicolons") << "Kirjain;Nro;Sana\r\nA,1,2,3,4\r\n" << QChar(u';');
    QTest::newRow("semicolons with a comma in a name") << "Kirjain;Nro;Sana, iso;Kuva\n" << QChar(u';');
    QTest::newRow("semicolon inside quotes") << "\"a;b;c\",Nro\n" << QChar(u',');
    QTest::newRow("one column") << "Kirjain\n" << QChar(u',');
}

void TestWordTool::csvDetectsSeparator()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QCOMPARE(csv::detectSeparator(text), separator);
}

void TestWordTool::importReadsWhatSpreadsheetsSave_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QChar>("separator");

    // One table throughout: Finnish letters, a level with decimals, a field holding the
    // separator of the other kind and a quoted one holding its own.
    QTest::newRow("comma, UTF-8, LF")
        << QByteArray("Kirjain,Nro,Sana,Kuva,\xC3\x84\xC3\xA4ni\n"
                      "\xC3\x84,2.5,\xC3\xA4iti,aiti.svg,aiti\n"
                      "K,1,\"kala, iso\",kala.avi,kala;iso\n")
        << int(csv::Encoding::Utf8) << QChar(u',');
    // The level is written "2,5" in quotes here: a decimal comma is accepted in a comma-separated
    // file too, as long as the quotes keep it from splitting the field.
    QTest::newRow("comma, UTF-8 with byte order mark, CRLF")
        << QByteArray("\xEF\xBB\xBFKirjain,Nro,Sana,Kuva,\xC3\x84\xC3\xA4ni\r\n"
                      "\xC3\x84,\"2,5\",\xC3\xA4iti,aiti.svg,aiti\r\n"
                      "K,1,\"kala, iso\",kala.avi,kala;iso\r\n")
        << int(csv::Encoding::Utf8WithBom) << QChar(u',');
    QTest::newRow("semicolon, UTF-8 with byte order mark, CRLF (Excel: CSV UTF-8)")
        << QByteArray("\xEF\xBB\xBFKirjain;Nro;Sana;Kuva;\xC3\x84\xC3\xA4ni\r\n"
                      "\xC3\x84;2,5;\xC3\xA4iti;aiti.svg;aiti\r\n"
                      "K;1;kala, iso;kala.avi;\"kala;iso\"\r\n")
        << int(csv::Encoding::Utf8WithBom) << QChar(u';');
    QTest::newRow("semicolon, UTF-8, LF (LibreOffice)")
        << QByteArray("Kirjain;Nro;Sana;Kuva;\xC3\x84\xC3\xA4ni\n"
                      "\xC3\x84;2,5;\xC3\xA4iti;aiti.svg;aiti\n"
                      "K;1;kala, iso;kala.avi;\"kala;iso\"\n")
        << int(csv::Encoding::Utf8) << QChar(u';');
    // The bytes C4 and E4 are Ä and ä in Windows-1252. As UTF-8 each would have to be followed by
    // a continuation byte, which it is not here, so the file cannot be taken for UTF-8.
    QTest::newRow("semicolon, Windows-1252, CRLF (Excel: CSV)")
        << QByteArray("Kirjain;Nro;Sana;Kuva;\xC4\xE4ni\r\n"
                      "\xC4;2,5;\xE4iti;aiti.svg;aiti\r\n"
                      "K;1;kala, iso;kala.avi;\"kala;iso\"\r\n")
        << int(csv::Encoding::Windows1252) << QChar(u';');
    QTest::newRow("comma, Windows-1252, LF")
        << QByteArray("Kirjain,Nro,Sana,Kuva,\xC4\xE4ni\n"
                      "\xC4,2.5,\xE4iti,aiti.svg,aiti\n"
                      "K,1,\"kala, iso\",kala.avi,kala;iso\n")
        << int(csv::Encoding::Windows1252) << QChar(u',');
}

// Takes one file through the reader alone, then through import and export. Whatever the spelling
// of the input, the export must be the same bytes: commas, a decimal point, LF and no byte order
// mark. A field is quoted when it holds the separator in use, so "kala, iso" has quotes in this
// form and kala;iso has none.
void TestWordTool::importReadsWhatSpreadsheetsSave()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QFETCH(QChar, separator);

    const QByteArray table = header + "Ä,2.5,äiti,aiti.svg,aiti\n"
                                      "K,1,\"kala, iso\",kala.avi,kala;iso\n";
    const QString in = temp->filePath("in.csv");
    const QString db = temp->filePath("tavuk.sqlite");
    put(in, bytes);
    const csv::Table read = csv::readFile(in);
    QCOMPARE(int(read.encoding), encoding);
    QCOMPARE(read.separator, separator);

    QCOMPARE(wordtool::importCsv(in, db, wordtool::Existing::Refuse), 2);
    QCOMPARE(wordtool::exportCsv(db, temp->filePath("out.csv")), 2);
    QCOMPARE(QString::fromUtf8(contents(temp->filePath("out.csv"))), QString::fromUtf8(table));

    // Out for a Finnish spreadsheet and back in again: still the same table.
    wordtool::exportCsv(db, temp->filePath("fi.csv"), u';');
    // The semicolon form differs from the comma form in three ways: it starts with a byte order
    // mark, separates with semicolons and writes the level with a decimal comma. Its line ends
    // stay LF.
    const QByteArray finnish = contents(temp->filePath("fi.csv"));
    QVERIFY2(finnish.startsWith("\xEF\xBB\xBFKirjain;Nro;Sana;Kuva;\xC3\x84\xC3\xA4ni\n\xC3\x84;2,5;"), finnish.constData());
    // Replace is needed because the database already holds the table of the first import.
    // Exporting once more then shows that the byte order mark, the semicolons and 2,5 were all
    // read back without loss.
    wordtool::importCsv(temp->filePath("fi.csv"), db, wordtool::Existing::Replace);
    wordtool::exportCsv(db, temp->filePath("out.csv"));
    QCOMPARE(QString::fromUtf8(contents(temp->filePath("out.csv"))), QString::fromUtf8(table));
}

void TestWordTool::importRefusesUndecodableLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("where");

    QByteArray rows;
    for (int i = 0; i < 94; ++i)
        rows += "K,1,kala,kala,kala\n";
    const QByteArray latinRow = "\xC4,1,\xE4iti,aiti,aiti\n"; // Windows-1252
    const QByteArray utf8Row = "\xC3\x84,1,\xC3\xA4iti,aiti,aiti\n";

    // 0x81 has no character in Windows-1252 and cannot begin one in UTF-8; 0x9D and 0x90 below are
    // of the same kind. The letter a after it is written \x61 because the compiler would read
    // "\x81a" as one longer escape.
    QTest::newRow("byte in neither, line 1 of 96") << "Kirjain,Nro,Sana,Kuva,\x81\x61ni\n" + rows + latinRow << "line 1";
    QTest::newRow("byte in neither, line 50 of 96")
        << header + rows.left(48 * 19) + "K,1,ka\x9Dla,kala,kala\n" + rows.left(46 * 19) << "line 50";
    // A lone C3 would be a letter in Windows-1252, but the last row holds proper UTF-8 pairs. The
    // file has to be refused at the broken line and not read as Windows-1252, which would turn the
    // good row into wrong letters.
    QTest::newRow("UTF-8 cut short at a line end, line 1")
        << "Kirjain,Nro,Sana,Kuva,\xC3\n" + rows + utf8Row << "line 1";
    QTest::newRow("Windows-1252 line in UTF-8, line 40")
        << header + utf8Row + rows.left(37 * 19) + latinRow + rows << "line 40";
    QTest::newRow("Windows-1252 after a byte order mark, line 3")
        << "\xEF\xBB\xBF" + header + "K,1,kala,kala,kala\r\n" + latinRow << "line 3";
    QTest::newRow("line breaks inside quotes are lines")
        << header + "K,1,\"ka\nla\",kala,kala\r\nK,1,\x90,k,k\n" << "line 4";
    QTest::newRow("lone CR ends a line") << header + "K,1,kala,kala,kala\r\x81,1,k,k,k\r" << "line 3";
    // The length is given because a QByteArray made from a bare literal ends at the first zero
    // byte; the 20 counts that byte and the line break. The UTF-16 row needs its 8 for the same
    // reason.
    QTest::newRow("zero byte, line 2") << header + QByteArray("K,1,ka\0la,kala,kala\n", 20) << "line 2";
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFEK\0i\0r\0", 8) << "line 1";
}

void TestWordTool::importRefusesUndecodableLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, where);

    put(temp->filePath("in.csv"), bytes);
    const QString db = temp->filePath("tavuk.sqlite");
    try {
        wordtool::importCsv(temp->filePath("in.csv"), db, wordtool::Existing::Refuse);
        QFAIL("the file was imported");
    } catch (const Exception &error) {
        const QString message = error.message();
        QVERIFY2(message.startsWith(QDir::toNativeSeparators(temp->filePath("in.csv")) + ", " + where + u' ') ||
                     message.startsWith(QDir::toNativeSeparators(temp->filePath("in.csv")) + ", " + where + u':'),
                 qPrintable(message));
        QVERIFY2(message.contains("CSV UTF-8"), qPrintable(message));
    }
    // Decoding comes before the database is touched, so not even an empty file may be left behind.
    // The refusals of bad rows further down are held to less: no table.
    QVERIFY(!QFile::exists(db));
}

void TestWordTool::importThenExportGivesSameCsv()
{
    // Each row holds something that could change on the way through the database: a whole number
    // in a REAL column must not come out as 1.0, a backslash must stay, and empty fields must stay
    // empty. 1.0000000000000002 is the next double after 1 and would become 1 if written with 15
    // digits. The letters are in no alphabetical order, so the export must keep the file's order.
    const QByteArray csvText = header + "K,1,kala,kala.avi,kala\n"
                                        "Ä,2.5,\"äiti, rakas\",aiti,\n"
                                        "XX,0,,,\n"
                                        "Ö,3,ötökkä,kuvat\\otokka,otokka.wav\n"
                                        "L,1.0000000000000002,lintu,lintu,lintu\n";
    put(temp->filePath("in.csv"), csvText);
    const QString db = temp->filePath("tavuk.sqlite");

    QCOMPARE(wordtool::importCsv(temp->filePath("in.csv"), db, wordtool::Existing::Refuse), 5);
    QCOMPARE(declaredColumns(db), QStringList({"Kirjain CHAR(3)", "Nro REAL", "Sana CHAR(20)", "Kuva CHAR(20)",
                                               "Ääni CHAR(20)"}));
    QCOMPARE(wordtool::exportCsv(db, temp->filePath("out.csv")), 5);
    QCOMPARE(QString::fromUtf8(contents(temp->filePath("out.csv"))), QString::fromUtf8(csvText));
}

void TestWordTool::importTakesColumnsByName()
{
    // The sample lesson's layout: the five columns, then the generator's own.
    put(temp->filePath("in.csv"), "\xEF\xBB\xBF" "Sana,Kirjain,emoji,Ääni,Nro,Kuva,puhe\n"
                                  "wc,W,🚽,wc,2,wc,vee-see\n");
    const QString db = temp->filePath("tavuk.sqlite");
    wordtool::importCsv(temp->filePath("in.csv"), db, wordtool::Existing::Refuse);
    wordtool::exportCsv(db, temp->filePath("out.csv"));
    QCOMPARE(contents(temp->filePath("out.csv")), header + "W,2,wc,wc,wc\n");

    const wordtool::WordList list = wordtool::readWords(temp->filePath("in.csv"));
    // Extra columns never reach the database but stay available from the list that was read. Their
    // names match without regard to case, and a name that the file lacks gives an empty string,
    // not an error.
    QCOMPARE(list.extra(list.rows.front(), "PUHE"), QString("vee-see"));
    QCOMPARE(list.extra(list.rows.front(), "other"), QString());
}

// A row with no value in any field is no word: a spreadsheet saves such rows after the last
// one used, or where a row was cleared. Spaces alone are no value either, as every value is
// read without the spaces around it.
void TestWordTool::importSkipsEmptyRows_data()
{
    QTest::addColumn<QByteArray>("csvText");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<int>("skipped");

    const QByteArray good = "K,1,kala,kala,kala\n";
    const QByteArray other = "T,1,talo,talo,talo\n";
    QTest::newRow("LibreOffice's trailing rows")
        << QByteArray("Kirjain;Nro;Sana;Kuva;Ääni\r\nK;1;kala;kala;kala\r\nT;1;talo;talo;talo\r\n;;;;\r\n;;;;\r\n;;;;\r\n")
        << QStringList{"kala", "talo"} << 3;
    QTest::newRow("an empty row in the middle") << header + good + ",,,,\n" + other << QStringList{"kala", "talo"} << 1;
    // The four are the line before the header, the two after the first word and the one at the
    // end. They are counted even though csv::parse gives no record for a blank line.
    QTest::newRow("empty lines anywhere") << "\n" + header + good + "\n\r\n" + other + "\n" << QStringList{"kala", "talo"} << 4;
    QTest::newRow("a row of spaces") << header + good + " , ,  ,\t, \n" + other << QStringList{"kala", "talo"} << 1;
    QTest::newRow("a line of spaces") << header + good + "   \n" << QStringList{"kala"} << 1;
    QTest::newRow("quoted empty values") << header + good + "\"\",\"\",,\" \",\n" << QStringList{"kala"} << 1;
    // Three fields instead of five would be refused in a row with a value, as "missing column" in
    // importRefusesBadRows_data is. Emptiness must therefore be tested before the number of
    // fields; the line of spaces, a single field, needs the same order.
    QTest::newRow("fewer separators than columns") << header + good + ",,\n" << QStringList{"kala"} << 1;
    // A file without words is no error: the import returns 0, and the table can be queried and is
    // empty.
    QTest::newRow("nothing but empty rows") << header + ",,,,\n,,,,\n" << QStringList{} << 2;
    QTest::newRow("none") << header + good << QStringList{"kala"} << 0;
}

void TestWordTool::importSkipsEmptyRows()
{
    QFETCH(QByteArray, csvText);
    QFETCH(QStringList, words);
    QFETCH(int, skipped);

    put(temp->filePath("in.csv"), csvText);
    const QString db = temp->filePath("tavuk.sqlite");
    // Starts at -1, a count that no import can give, so the row expecting 0 passes only if the
    // import really wrote its result.
    int emptyRows = -1;
    QCOMPARE(wordtool::importCsv(temp->filePath("in.csv"), db, wordtool::Existing::Refuse, &emptyRows), words.size());
    QCOMPARE(emptyRows, skipped);
    QStringList imported;
    // The rowid follows the order of insertion here, so this also checks that leaving out empty
    // rows does not disturb the order of the words.
    for (const QStringList &row : wordfile::select(db, QStringLiteral("select Sana from tavuk order by rowid")))
        imported << row[0];
    QCOMPARE(imported, words);
}

void TestWordTool::importRefusesBadRows_data()
{
    QTest::addColumn<QByteArray>("csvText");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("what");

    const QByteArray good = "K,1,kala,kala,kala\n";
    QTest::newRow("letter too long") << header + good + "ABCD,1,talo,talo,talo\n" << "line 3" << "ABCD";
    QTest::newRow("letter empty") << header + good + ",1,talo,talo,talo\n" << "line 3" << "empty";
    QTest::newRow("letter empty, the rest spaces but one") << header + ",,,,\n , ,talo, , \n" << "line 3" << "empty";
    QTest::newRow("letter in small letters") << header + "k,1,kala,kala,kala\n" << "line 2" << "capitals";
    // Five times "sana" is 20 characters, the most the column allows, and the final 1 makes 21.
    // The tool has to count for itself, as SQLite does not enforce the length in CHAR(20). The two
    // rows below do the same for the file names.
    QTest::newRow("word 21 characters") << header + good + good + "S,1,sanasanasanasanasana1,s,s\n" << "line 4"
                                        << "21 characters";
    QTest::newRow("picture name 21 characters") << header + "S,1,s,kuvakuvakuvakuvakuvax,s\n" << "line 2" << "Kuva";
    QTest::newRow("sound name 21 characters") << header + "S,1,s,s,aaniaaniaaniaaniaanix\n" << "line 2" << "Ääni";
    QTest::newRow("level abc") << header + good + "T,abc,talo,talo,talo\n" << "line 3" << "\"abc\" is not a number";
    QTest::newRow("level empty") << header + "T,,talo,talo,talo\n" << "line 2" << "not a number";
    QTest::newRow("missing column") << header + good + "T,1,talo,talo\n" << "line 3" << "4 fields";
    QTest::newRow("unquoted comma") << header + "T,1,talo,pieni,talo,talo\n" << "line 2" << "6 fields";
    QTest::newRow("character the primer cannot show") << header + "T,1,talo🏠,talo,talo\n" << "line 2" << "🏠";
    // The reader would drop a leading U+FEFF as a byte-order mark, so the export would differ.
    QTest::newRow("byte-order mark inside a word") << header + "T,1,\xEF\xBB\xBFtalo,talo,talo\n" << "line 2"
                                                   << "\xEF\xBB\xBF";
    QTest::newRow("header without Ääni") << QByteArray("Kirjain,Nro,Sana,Kuva\nK,1,kala,kala\n") << "line 1"
                                         << "Ääni";
    QTest::newRow("line counted after a quoted line break") << header + "K,1,\"ka\nla\",kala,kala\nT,x,t,t,t\n"
                                                            << "line 4" << "not a number";
}

void TestWordTool::importRefusesBadRows()
{
    QFETCH(QByteArray, csvText);
    QFETCH(QString, where);
    QFETCH(QString, what);

    put(temp->filePath("in.csv"), csvText);
    const QString db = temp->filePath("tavuk.sqlite");
    try {
        wordtool::importCsv(temp->filePath("in.csv"), db, wordtool::Existing::Refuse);
        QFAIL("the file was imported");
    } catch (const Exception &error) {
        QVERIFY2(error.message().contains(where + u':') && error.message().contains(what), qPrintable(error.message()));
    }
    QVERIFY2(declaredColumns(db).isEmpty(), "a table was written despite the refusal");
}

void TestWordTool::importListsEveryBadRow()
{
    put(temp->filePath("in.csv"), header + "ABCD,1,a,a,a\nK,1,kala,kala,kala\nT,abc,t,t,t\n");
    try {
        wordtool::readWords(temp->filePath("in.csv"));
        QFAIL("no error");
    } catch (const Exception &error) {
        QVERIFY2(error.message().contains("line 2:") && error.message().contains("line 4:") &&
                     !error.message().contains("line 3:"),
                 qPrintable(error.message()));
    }
}

void TestWordTool::importReplacesOnlyWhenAsked()
{
    const QString db = temp->filePath("tavuk.sqlite");
    put(temp->filePath("first.csv"), header + "K,1,kala,kala,kala\nT,1,talo,talo,talo\n");
    put(temp->filePath("second.csv"), header + "A,1,auto,auto,auto\n");
    wordtool::importCsv(temp->filePath("first.csv"), db, wordtool::Existing::Refuse);

    // The refusal must leave the old table whole, which the export shows by giving the first file
    // back. The comparison with the input works because these files are already in the form the
    // export writes.
    QVERIFY_THROWS_EXCEPTION(Exception, wordtool::importCsv(temp->filePath("second.csv"), db, wordtool::Existing::Refuse));
    wordtool::exportCsv(db, temp->filePath("out.csv"));
    QCOMPARE(contents(temp->filePath("out.csv")), contents(temp->filePath("first.csv")));

    // Replacing drops the old rows and does not add to them: one word remains, and neither kala
    // nor talo is in the export.
    QCOMPARE(wordtool::importCsv(temp->filePath("second.csv"), db, wordtool::Existing::Replace), 1);
    wordtool::exportCsv(db, temp->filePath("out.csv"));
    QCOMPARE(contents(temp->filePath("out.csv")), contents(temp->filePath("second.csv")));
}

// SQLite by default creates a missing file when it opens one, so a mistyped path could leave an
// empty database behind. The export has to fail before that, and before it creates its output.
void TestWordTool::exportNeedsTheFile()
{
    const QString db = temp->filePath("nothing.sqlite");
    QVERIFY_THROWS_EXCEPTION(Exception, wordtool::exportCsv(db, temp->filePath("out.csv")));
    QVERIFY(!QFile::exists(db));
    QVERIFY(!QFile::exists(temp->filePath("out.csv")));
}

// The lesson query of a letter within a level range, as the primer's key pass runs it: the
// table made by the tool answers it from an index alone, also after a replace.
void TestWordTool::importIndexServesTheLessonQuery()
{
    const QString db = temp->filePath("words.sqlite");
    put(temp->filePath("in.csv"), lessonCsv);
    // The first round makes the table in a new file and the second replaces it. An index that was
    // lost or not rebuilt by the replace would fail in the second round.
    for (const auto existing : {wordtool::Existing::Refuse, wordtool::Existing::Replace}) {
        wordtool::importCsv(temp->filePath("in.csv"), db, existing);
        QStringList plan;
        for (const char *condition : {"Kirjain = 'K'", "Kirjain in ('A', 'K')"}) {
            const QString query = QStringLiteral("explain query plan select rowid from %1 where %2 and Nro >= 1 and Nro <= 9")
                                      .arg(QString::fromLatin1(wordtable::tableName), QString::fromLatin1(condition));
            // Field 3 of a query plan row is its description. SQLite writes COVERING INDEX there
            // when the index holds all the columns the query needs; the rowid is part of any
            // index, so Kirjain and Nro are enough. Two conditions with one step each give the 2
            // checked below.
            for (const QStringList &step : wordfile::select(db, query))
                plan << step[3];
        }
        QCOMPARE(plan.size(), 2);
        for (const QString &step : plan)
            QVERIFY2(step.contains(u"COVERING INDEX"), qPrintable(step));
    }
}

void TestWordTool::checkFindsEverything()
{
    makeLesson();
    // The current folder belongs to the whole process, so a check that enters the lesson folder to
    // look for files must come back out of it.
    const QString before = QDir::currentPath();
    const QList<wordtool::MissingFile> missing = wordtool::checkLesson(lesson);
    QStringList described;
    for (const auto &file : missing)
        described << wordtool::describe(file);
    QVERIFY2(missing.isEmpty(), qPrintable(described.join(u'\n')));
    QCOMPARE(QDir::currentPath(), before);
}

void TestWordTool::checkNamesMissingFile_data()
{
    QTest::addColumn<QString>("removed");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("what");

    QTest::newRow("picture") << "bmp/talo.bmp" << 1 << "picture";
    QTest::newRow("video") << "bmp/kala.avi" << 2 << "picture";
    QTest::newRow("sound") << "wav/kala.wav" << 2 << "sound";
    QTest::newRow("question cue") << "Kysymys.wav" << 0 << "question cue";
    QTest::newRow("praise cue") << "Hyva.wav" << 0 << "praise cue";
    QTest::newRow("empty picture") << "tyhjabmp.bmp" << 0 << "empty picture";
}

void TestWordTool::checkNamesMissingFile()
{
    QFETCH(QString, removed);
    QFETCH(int, row);
    QFETCH(QString, what);

    makeLesson();
    QVERIFY(QFile::remove(lesson + u'/' + removed));
    const QList<wordtool::MissingFile> missing = wordtool::checkLesson(lesson);
    // Has to come before the calls of front() below, which are not allowed on an empty list; a
    // failed comparison leaves the test here.
    QCOMPARE(missing.size(), 1);
    QCOMPARE(missing.front().file, removed);
    QCOMPARE(missing.front().row, row);
    QCOMPARE(missing.front().what, what);
    QVERIFY(wordtool::describe(missing.front()).contains(removed));
}

void TestWordTool::checkIgnoresLetterCase()
{
    makeLesson();
    QDir dir(lesson);
    // The file is renamed before its folder. The other way round, bmp/talo.bmp would no longer
    // exist under that path on a file system that tells upper from lower case. Afterwards both the
    // folder and the file differ from what the table asks for.
    QVERIFY(dir.rename("bmp/talo.bmp", "bmp/TALO.BMP"));
    QVERIFY(dir.rename("bmp", "Bmp"));
    QVERIFY(dir.rename("wav/kala.wav", "wav/Kala.Wav"));
    QVERIFY(dir.rename("Kysymys.wav", "KYSYMYS.WAV"));
    QVERIFY(dir.rename("tyhjabmp.bmp", "TyhjaBmp.bmp"));
    QVERIFY(wordtool::checkLesson(lesson).isEmpty());
}

void TestWordTool::checkWithoutTable()
{
    // Three stages, each one step closer to a lesson: no folder, a folder without a database, and
    // a database file of zero bytes. SQLite accepts the last as an empty database, so the failure
    // comes from the missing table, and the more specific EDatabaseError is expected.
    QVERIFY_THROWS_EXCEPTION(Exception, wordtool::checkLesson(lesson));
    QDir().mkpath(lesson);
    QVERIFY_THROWS_EXCEPTION(Exception, wordtool::checkLesson(lesson));
    put(lesson + "/tavuk.sqlite", QByteArray());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, wordtool::checkLesson(lesson));
}

// An argument starting with @ is a path in the temporary folder, filled in by commandLine because
// that folder does not exist yet when the rows are made. The exit codes are 0 for success, 1 when
// files are missing or an import is refused, and 2 for a command line that cannot be understood.
void TestWordTool::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");

    const QString english = QStringLiteral("C.UTF-8");
    const QString finnish = QStringLiteral("fi_FI.UTF-8");
    QTest::newRow("help") << QStringList{"--help"} << QString() << english << 0 << "--replace";
    QTest::newRow("check complete") << QStringList{"check", "@lesson"} << QString() << english << 0 << "is there";
    QTest::newRow("check missing") << QStringList{"check", "@lesson"} << "wav/talo.wav" << english << 1
                                   << "wav/talo.wav is missing";
    QTest::newRow("import over a table") << QStringList{"import", "@lesson.csv", "@lesson/tavuk.sqlite"} << QString()
                                         << english << 1 << "--replace";
    QTest::newRow("import with replace")
        << QStringList{"import", "--replace", "@lesson.csv", "@lesson/tavuk.sqlite"} << QString() << english << 0
        << "3 words";
    QTest::newRow("export") << QStringList{"export", "@lesson/tavuk.sqlite", "@out.csv"} << QString() << english << 0
                            << "3 words";
    // The line breaks on both sides require the sentence to be a line of its own. The three rows
    // are the one between the two words and the two at the end of spreadsheet.csv.
    QTest::newRow("import counts empty rows") << QStringList{"import", "@spreadsheet.csv", "@new.sqlite"} << QString()
                                              << english << 0 << "\n3 empty rows were skipped.\n";
    QTest::newRow("export with semicolons") << QStringList{"export", "--semicolon", "@lesson/tavuk.sqlite", "@out.csv"}
                                            << QString() << english << 0 << "3 words";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << QString() << english << 2 << "--help";
    QTest::newRow("missing argument") << QStringList{"check"} << QString() << english << 2 << "--help";

    QTest::newRow("Finnish help") << QStringList{"--help"} << QString() << finnish << 0 << "Käyttö:";
    QTest::newRow("Finnish check missing") << QStringList{"check", "@lesson"} << "wav/talo.wav" << finnish << 1
                                           << "Rivi 1 (T, \"talo\"): ääni wav/talo.wav puuttuu";
    QTest::newRow("Finnish refusal") << QStringList{"import", "@lesson.csv", "@lesson/tavuk.sqlite"} << QString()
                                     << finnish << 1 << "on jo sanataulu";
    QTest::newRow("Finnish count of empty rows") << QStringList{"import", "@spreadsheet.csv", "@new.sqlite"}
                                                 << QString() << finnish << 0 << "\n3 tyhjää riviä ohitettiin.\n";
    QTest::newRow("Finnish wrong command line") << QStringList{"check"} << QString() << finnish << 2
                                                << "Väärä komentorivi";
    // There is no Swedish text to find, so the output has to be the English one, with the exit
    // code unchanged.
    QTest::newRow("Swedish falls back to English") << QStringList{"check", "@lesson"} << QString() << "sv_SE.UTF-8" << 0
                                                   << "is there";
}

// Runs the built program as a separate process, as the exit code and the choice of language at
// startup cannot be seen by calling the functions. The lesson is made first, so the import rows
// meet an existing table in lesson/tavuk.sqlite.
void TestWordTool::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, removed);
    QFETCH(QString, language);
    QFETCH(int, exitCode);
    QFETCH(QString, output);

    makeLesson();
    // As LibreOffice saves a sheet: rows of separators after the last one used.
    put(temp->filePath("spreadsheet.csv"), "Kirjain;Nro;Sana;Kuva;Ääni\r\nK;1;kala;kala;kala\r\n;;;;\r\n"
                                           "T;1;talo;talo;talo\r\n;;;;\r\n;;;;\r\n");
    if (!removed.isEmpty())
        QVERIFY(QFile::remove(lesson + u'/' + removed));
    for (QString &argument : arguments)
        if (argument.startsWith(u'@'))
            argument = temp->filePath(argument.mid(1));

    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These three variables take precedence over LANG when the language of messages is chosen.
    // Left in place, a developer's own settings would override the language of the row.
    for (const char *variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        environment.remove(QString::fromLatin1(variable));
    environment.insert(QStringLiteral("LANG"), language);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(TAVUKKI_WORDS_BINARY), arguments);
    // Also false when the program could not be started, and it waits no longer than Qt's default
    // time limit. The output and the exit code are complete only after this.
    QVERIFY(tool.waitForFinished());
    // Both streams are joined, so a row need not say whether its text is a result or an error
    // message.
    const QString text = QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError());
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), exitCode);
    QVERIFY2(text.contains(output), qPrintable(text));
}

TAVUKKI_TEST_MAIN(TestWordTool)
#include "tst_wordtool.moc"
