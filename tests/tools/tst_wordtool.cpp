// The word-table tool on real files in a temporary folder: the CSV reader and writer,
// import with its refusals, export back to the same CSV, and the check of a lesson folder
// with its files present, missing, or present in another letter case; then the command
// line's exit codes.
#include "TestMain.h"

#include "Csv.h"
#include "WordTool.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

void put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The table's columns as "name type" pairs, read from the engine; empty when there is no table.
QStringList declaredColumns(const QString &dbPath)
{
    QStringList result;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, "pragma table_info(tavuk)", -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW)
                result << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1))) + u' ' +
                              QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 2)));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return result;
}

const QByteArray header = "Kirjain,Nro,Sana,Kuva,Ääni\n";

// The small lesson of the check tests: a picture with sound, a video with sound, and a
// row with neither (the empty picture and no sound).
const QByteArray lessonCsv = header + "T,1,talo,talo,talo\n"
                                      "K,1,kala,kala.avi,kala\n"
                                      "Ä,2,äiti,,\n";
const QStringList lessonFiles = {"bmp/talo.bmp", "bmp/kala.avi", "wav/talo.wav", "wav/kala.wav",
                                 "Kysymys.wav",  "Hyva.wav",     "tyhjabmp.bmp"};

} // namespace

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

    void importThenExportGivesSameCsv();
    void importTakesColumnsByName();
    void importRefusesBadRows_data();
    void importRefusesBadRows();
    void importListsEveryBadRow();
    void importReplacesOnlyWhenAsked();
    void exportNeedsTheFile();

    void checkFindsEverything();
    void checkNamesMissingFile_data();
    void checkNamesMissingFile();
    void checkIgnoresLetterCase();
    void checkWithoutTable();

    void commandLine_data();
    void commandLine();

private:
    void makeLesson();

    std::unique_ptr<QTemporaryDir> temp;
    QString lesson;
};

void TestWordTool::init()
{
    temp = std::make_unique<QTemporaryDir>();
    QVERIFY(temp->isValid());
    lesson = temp->filePath(QStringLiteral("lesson"));
}

void TestWordTool::cleanup()
{
    temp.reset();
}

void TestWordTool::makeLesson()
{
    put(temp->filePath("lesson.csv"), lessonCsv);
    QDir().mkpath(lesson);
    QCOMPARE(wordtool::importCsv(temp->filePath("lesson.csv"), lesson + "/tavuk.sqlite", wordtool::Existing::Refuse), 3);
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
    const QList<QStringList> records = {{"plain", "with,comma", "with \"quote\""}, {"two\r\nlines", "", "Åäö"}};
    const QString path = temp->filePath("out.csv");
    csv::writeFile(path, records);
    QCOMPARE(contents(path).left(6), QByteArray("plain,"));

    QList<QStringList> back;
    for (const csv::Record &record : csv::readFile(path))
        back << record.fields;
    QCOMPARE(back, records);
}

void TestWordTool::importThenExportGivesSameCsv()
{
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
    QCOMPARE(list.extra(list.rows.front(), "PUHE"), QString("vee-see"));
    QCOMPARE(list.extra(list.rows.front(), "other"), QString());
}

void TestWordTool::importRefusesBadRows_data()
{
    QTest::addColumn<QByteArray>("csvText");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("what");

    const QByteArray good = "K,1,kala,kala,kala\n";
    QTest::newRow("letter too long") << header + good + "ABCD,1,talo,talo,talo\n" << "line 3" << "ABCD";
    QTest::newRow("letter empty") << header + good + ",1,talo,talo,talo\n" << "line 3" << "empty";
    QTest::newRow("letter in small letters") << header + "k,1,kala,kala,kala\n" << "line 2" << "capitals";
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

    QVERIFY_THROWS_EXCEPTION(Exception, wordtool::importCsv(temp->filePath("second.csv"), db, wordtool::Existing::Refuse));
    wordtool::exportCsv(db, temp->filePath("out.csv"));
    QCOMPARE(contents(temp->filePath("out.csv")), contents(temp->filePath("first.csv")));

    QCOMPARE(wordtool::importCsv(temp->filePath("second.csv"), db, wordtool::Existing::Replace), 1);
    wordtool::exportCsv(db, temp->filePath("out.csv"));
    QCOMPARE(contents(temp->filePath("out.csv")), contents(temp->filePath("second.csv")));
}

void TestWordTool::exportNeedsTheFile()
{
    const QString db = temp->filePath("nothing.sqlite");
    QVERIFY_THROWS_EXCEPTION(Exception, wordtool::exportCsv(db, temp->filePath("out.csv")));
    QVERIFY(!QFile::exists(db));
    QVERIFY(!QFile::exists(temp->filePath("out.csv")));
}

void TestWordTool::checkFindsEverything()
{
    makeLesson();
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
    QVERIFY(dir.rename("bmp/talo.bmp", "bmp/TALO.BMP"));
    QVERIFY(dir.rename("bmp", "Bmp"));
    QVERIFY(dir.rename("wav/kala.wav", "wav/Kala.Wav"));
    QVERIFY(dir.rename("Kysymys.wav", "KYSYMYS.WAV"));
    QVERIFY(dir.rename("tyhjabmp.bmp", "TyhjaBmp.bmp"));
    QVERIFY(wordtool::checkLesson(lesson).isEmpty());
}

void TestWordTool::checkWithoutTable()
{
    QVERIFY_THROWS_EXCEPTION(Exception, wordtool::checkLesson(lesson));
    QDir().mkpath(lesson);
    QVERIFY_THROWS_EXCEPTION(Exception, wordtool::checkLesson(lesson));
    put(lesson + "/tavuk.sqlite", QByteArray());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, wordtool::checkLesson(lesson));
}

void TestWordTool::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");

    QTest::newRow("help") << QStringList{"--help"} << QString() << 0 << "--replace";
    QTest::newRow("check complete") << QStringList{"check", "@lesson"} << QString() << 0 << "is there";
    QTest::newRow("check missing") << QStringList{"check", "@lesson"} << "wav/talo.wav" << 1 << "wav/talo.wav";
    QTest::newRow("import over a table") << QStringList{"import", "@lesson.csv", "@lesson/tavuk.sqlite"} << QString()
                                         << 1 << "--replace";
    QTest::newRow("import with replace")
        << QStringList{"import", "--replace", "@lesson.csv", "@lesson/tavuk.sqlite"} << QString() << 0 << "3 words";
    QTest::newRow("export") << QStringList{"export", "@lesson/tavuk.sqlite", "@out.csv"} << QString() << 0 << "3 words";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << QString() << 2 << "--help";
    QTest::newRow("missing argument") << QStringList{"check"} << QString() << 2 << "--help";
}

void TestWordTool::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, removed);
    QFETCH(int, exitCode);
    QFETCH(QString, output);

    makeLesson();
    if (!removed.isEmpty())
        QVERIFY(QFile::remove(lesson + u'/' + removed));
    for (QString &argument : arguments)
        if (argument.startsWith(u'@'))
            argument = temp->filePath(argument.mid(1));

    QProcess tool;
    tool.start(QStringLiteral(TAVUKKI_WORDS_BINARY), arguments);
    QVERIFY(tool.waitForFinished());
    const QString text = QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError());
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), exitCode);
    QVERIFY2(text.contains(output), qPrintable(text));
}

TAVUKKI_TEST_MAIN(TestWordTool)
#include "tst_wordtool.moc"
