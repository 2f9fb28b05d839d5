// The settings file on real files in a temporary working folder: the integer rule, the
// exact layout written from nothing, round trips, editor-made files and failed writes.
#include "TestMain.h"

#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/SyncQueue.h"

#include <QDir>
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
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString iniName = QStringLiteral(".\\TAVUK.INI");

void put(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray contents(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList folderEntries()
{
    return QDir::current().entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
}
} // namespace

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
    void newFileFollowsTheUserMask();
    void syncsOnTheQueuesThread();
    void queueEndsWithItsSyncs();
    void failedSyncIsLogged();

private:
    QString oldCurrent_;
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestIniFile::init()
{
    oldCurrent_ = QDir::currentPath();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir::setCurrent(dir_->path()));
}

void TestIniFile::cleanup()
{
    QDir::setCurrent(oldCurrent_);
    dir_.reset();
}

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
    QTest::newRow("trailing blank") << "1 " << false << 0;
    QTest::newRow("$FF") << "$FF" << true << 255;
    QTest::newRow("$ff") << "$ff" << true << 255;
    QTest::newRow("0xff") << "0xff" << true << 255;
    QTest::newRow("0XFF") << "0XFF" << true << 255;
    QTest::newRow("255") << "255" << true << 255;
    QTest::newRow("$FFFFFFF0") << "$FFFFFFF0" << true << -16;
    QTest::newRow("-16") << "-16" << true << -16;
    QTest::newRow("$FFFFFFFE") << "$FFFFFFFE" << true << -2;
    QTest::newRow("-2") << "-2" << true << -2;
    QTest::newRow("nine hex digits") << "$1FFFFFFFF" << false << 0;
    QTest::newRow("leading zero not significant") << "$0FFFFFFFF" << true << -1;
    QTest::newRow("many leading zeros") << "$000000000010" << true << 16;
    QTest::newRow("signed hex") << "-$10" << true << -16;
    QTest::newRow("sign before 0x") << "-0x10" << false << 0;
    QTest::newRow("blank before 0x") << " 0x10" << false << 0;
    QTest::newRow("leading blanks") << " 12" << true << 12;
    QTest::newRow("hex letter in decimal") << "1F" << false << 0;
    QTest::newRow("int max") << "2147483647" << true << 2147483647;
    QTest::newRow("int max + 1") << "2147483648" << false << 0;
    QTest::newRow("int min") << "-2147483648" << true << int(-2147483647 - 1);
    QTest::newRow("int min - 1") << "-2147483649" << false << 0;
    QTest::newRow("huge decimal") << "99999999999999999999" << false << 0;
}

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
    const auto saveAll = [] {
        IniFile options(iniName);
        options.WriteBool(QStringLiteral("Options"), QStringLiteral("Välilyönti arpoo"), false);
        options.WriteString(QStringLiteral("Colors"), QStringLiteral("form"), QStringLiteral("$FFFFFFF0"));

        IniFile set(iniName);
        const QString section = QStringLiteral("Options 1");
        set.WriteString(section, QStringLiteral("Taso"), QStringLiteral("1"));
        set.WriteString(section, QStringLiteral("Taso 2"), QStringLiteral("9"));
        set.WriteString(section, QStringLiteral("Font"), QStringLiteral("140"));
        set.WriteString(section, QStringLiteral("Arvottavat"), QString());
        for (const char *key : {"Isot kirjaimet", "Tietokanta", "Kuva", "Ääni", "Sana", "Iso kirjain",
                                "Pieni kirjain", "Kuva 2", "Ääni 2", "Sana 2", "Iso kirjain 2",
                                "Pieni kirjain 2", "Kysymys", "Hyvä"})
            set.WriteBool(section, QString::fromUtf8(key), true);
    };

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
    QCOMPARE(contents(QStringLiteral("TAVUK.INI")), expected);
}

void TestIniFile::roundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("letter set") << QStringLiteral("ÅÄÖ") << QByteArray("Arvottavat=\xC5\xC4\xD6");
    QTest::newRow("leading blank") << QStringLiteral(" A") << QByteArray("Arvottavat=\" A\"");
    QTest::newRow("leading blank, digits") << QStringLiteral(" 90") << QByteArray("Arvottavat=\" 90\"");
    QTest::newRow("trailing blank") << QStringLiteral("A ") << QByteArray("Arvottavat=\"A \"");
    QTest::newRow("only a blank") << QStringLiteral(" ") << QByteArray("Arvottavat=\" \"");
    QTest::newRow("inner blank") << QStringLiteral("a b") << QByteArray("Arvottavat=a b");
    QTest::newRow("empty") << QString() << QByteArray("Arvottavat=");
    QTest::newRow("quoted text") << QStringLiteral("\"x\"") << QByteArray("Arvottavat=\"\"x\"\"");
    QTest::newRow("one quote") << QStringLiteral("\"x") << QByteArray("Arvottavat=\"x");
    QTest::newRow("equals sign") << QStringLiteral("a=b") << QByteArray("Arvottavat=a=b");
}

void TestIniFile::roundTrip()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, line);

    IniFile(iniName).WriteString(QStringLiteral("Options 1"), QStringLiteral("Arvottavat"), value);
    QCOMPARE(contents(QStringLiteral("TAVUK.INI")), "[Options 1]\r\n" + line + "\r\n");
    QCOMPARE(IniFile(iniName).ReadString(QStringLiteral("Options 1"), QStringLiteral("Arvottavat"),
                                         QStringLiteral("default")),
             value);
}

void TestIniFile::limits()
{
    IniFile ini(iniName);
    const QString longValue(300, u'x');
    ini.WriteString(QStringLiteral("A"), QStringLiteral("value"), longValue);
    QCOMPARE(ini.ReadString(QStringLiteral("A"), QStringLiteral("value"), QString()), longValue.left(255));
    // What is written is what reads back: the file holds no more than the limit.
    QCOMPARE(contents(QStringLiteral("TAVUK.INI")), "[A]\r\nvalue=" + QByteArray(255, 'x') + "\r\n");

    // Names are used up to 127 characters: a different tail names the same key.
    const QString stem(127, u'k');
    ini.WriteString(QStringLiteral("A"), stem + QStringLiteral("one"), QStringLiteral("1"));
    QCOMPARE(ini.ReadString(QStringLiteral("A"), stem + QStringLiteral("two"), QString()), QStringLiteral("1"));
    QVERIFY(contents(QStringLiteral("TAVUK.INI")).endsWith("\r\n" + stem.toLatin1() + "=1\r\n"));
}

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
    QTest::newRow("byte order mark, UTF-8 and code page")
        << QByteArray("\xEF\xBB\xBF[A]\r\nx=\xC3\xA4\r\n[B]\r\ny=\xE4\r\n");
}

// One object writes many values, as a close does: after each write its reads agree with a
// fresh object's, and the file is what those writes made of it, each through a fresh object.
void TestIniFile::oneObjectKeepsUpWithItsWrites()
{
    QFETCH(QByteArray, before);

    const QList<std::array<QString, 3>> writes = {
        {"A", "k1", "1"}, {"B", "y", "Ö"},   {"A", "k2", "2"}, {"C", "n", "3"},  {"a", "z", "4"},
        {"A", "x", "5"},  {"D", "d", " 6 "}, {"A", "k1", "7"}, {"B", "new", "8"}, {"C", "n", "ő"}};
    QStringList names;
    for (const auto &w : writes)
        names << w[0] + u'/' + w[1];
    names << QStringLiteral("A/z") << QStringLiteral("B/y");
    const auto readAll = [&](const IniFile &ini) {
        QStringList values;
        for (const QString &name : names)
            values << ini.ReadString(name.section(u'/', 0, 0), name.section(u'/', 1), QStringLiteral("(none)"));
        return values;
    };

    if (!before.isNull())
        put(QStringLiteral("TAVUK.INI"), before);
    if (!before.isNull())
        put(QStringLiteral("TAVUK.ORIG"), before);
    IniFile one(iniName);
    QCOMPARE(readAll(one), readAll(IniFile(iniName)));
    for (const auto &w : writes) {
        one.WriteString(w[0], w[1], w[2]);
        QCOMPARE(readAll(one), readAll(IniFile(iniName)));
    }
    const QByteArray written = contents(QStringLiteral("TAVUK.INI"));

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
    QTest::newRow("sharp s folds to ss") << ini << QByteArray("[A]\r\nSTRASSE=1\r\n") << a
                                         << QStringLiteral("Straße") << QStringLiteral("1");
    QTest::newRow("blanks around = and value") << ini << QByteArray("  [ A ]  \r\n  key \t=   v w  \r\n") << a
                                               << k << QStringLiteral("v w");
    QTest::newRow("comments skipped") << ini << QByteArray("; top\r\n[A]\r\n;key=1\r\n  ; key=2\r\nkey=3\r\n")
                                      << a << k << QStringLiteral("3");
    QTest::newRow("commented key only") << ini << QByteArray("[A]\r\n;key=1\r\n") << a << k << def;
    QTest::newRow("LF line ends") << ini << QByteArray("[B]\nkey=b\n[A]\nkey=v\n") << a << k
                                  << QStringLiteral("v");
    QTest::newRow("no final newline") << ini << QByteArray("[A]\r\nkey=v") << a << k << QStringLiteral("v");
    QTest::newRow("empty value is not the default") << ini << QByteArray("[A]\r\nkey=\r\n") << a << k
                                                    << QString();
    QTest::newRow("quoted value") << ini << QByteArray("[A]\r\nkey = \" v \" \r\n") << a << k
                                  << QStringLiteral(" v ");
    QTest::newRow("key of another section") << ini << QByteArray("[A]\r\n[B]\r\nkey=b\r\n") << a << k << def;
    QTest::newRow("key before any section") << ini << QByteArray("key=x\r\n[A]\r\n") << a << k << def;
    QTest::newRow("first of repeated keys") << ini << QByteArray("[A]\r\nkey=1\r\nkey=2\r\n") << a << k
                                            << QStringLiteral("1");
    QTest::newRow("Windows-1252") << ini << QByteArray("[A]\r\nkey=\xC4\xD6\x80\r\n") << a << k
                                  << QStringLiteral("ÄÖ€");
    QTest::newRow("UTF-8") << ini << QByteArray("[A]\nkey=\xC3\x85\xC3\x84\xE2\x82\xAC\n") << a << k
                           << QStringLiteral("ÅÄ€");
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
    QTest::newRow("key spelling of the file kept")
        << ini << QByteArray("[options]\r\n  V\xC4LILY\xD6NTI ARPOO = 0\r\n") << QStringLiteral("Options")
        << QStringLiteral("Välilyönti arpoo") << QStringLiteral("1")
        << QByteArray("[options]\r\nV\xC4LILY\xD6NTI ARPOO=1\r\n");
    QTest::newRow("new key after the last key of its section")
        << ini << QByteArray("[A]\r\nx=1\r\n; tail\r\n\r\n[B]\r\ny=2\r\n") << a << k << v
        << QByteArray("[A]\r\nx=1\r\nkey=new\r\n; tail\r\n\r\n[B]\r\ny=2\r\n");
    QTest::newRow("new key in an empty section") << ini << QByteArray("[A]\r\n\r\n[B]\r\n") << a << k << v
                                                 << QByteArray("[A]\r\nkey=new\r\n\r\n[B]\r\n");
    QTest::newRow("new key in the first of repeated sections")
        << ini << QByteArray("[A]\r\nx=1\r\n[B]\r\n[a]\r\ny=2\r\n") << a << k << v
        << QByteArray("[A]\r\nx=1\r\nkey=new\r\n[B]\r\n[a]\r\ny=2\r\n");
    QTest::newRow("new section at the end") << ini << QByteArray("[B]\r\ny=2\r\n") << a << k << v
                                            << QByteArray("[B]\r\ny=2\r\n\r\n[A]\r\nkey=new\r\n");
    QTest::newRow("new section after an empty line") << ini << QByteArray("[B]\r\ny=2\r\n\r\n") << a << k << v
                                                     << QByteArray("[B]\r\ny=2\r\n\r\n[A]\r\nkey=new\r\n");
    QTest::newRow("LF file stays LF") << ini << QByteArray("[B]\ny=2\n[A]\nx=1\n") << a << k << v
                                      << QByteArray("[B]\ny=2\n[A]\nx=1\nkey=new\n");
    QTest::newRow("no final newline") << ini << QByteArray("[B]\r\ny=2") << a << k << v
                                      << QByteArray("[B]\r\ny=2\r\n\r\n[A]\r\nkey=new\r\n");
    QTest::newRow("mixed line ends kept") << ini << QByteArray("[A]\r\nx=1\nkey=old\r\ny=2\n[B]\r\n") << a << k << v
                                          << QByteArray("[A]\r\nx=1\nkey=new\r\ny=2\n[B]\r\n");
    QTest::newRow("new key ends as the line it follows")
        << ini << QByteArray("[A]\r\nx=1\n\r\n[B]\r\n") << a << k << v
        << QByteArray("[A]\r\nx=1\nkey=new\n\r\n[B]\r\n");
    QTest::newRow("last line without a line end replaced")
        << ini << QByteArray("[A]\nkey=old") << a << k << v << QByteArray("[A]\nkey=new");
    QTest::newRow("file name in another case") << QStringLiteral("Tavuk.ini") << QByteArray("[A]\r\nkey=1\r\n")
                                               << a << k << v << QByteArray("[A]\r\nkey=new\r\n");
    QTest::newRow("Windows-1252 lines kept byte for byte")
        << ini << QByteArray("[B]\r\nz=\xC4\x81\x8D\x9D\r\n") << a << k << QStringLiteral("Ä")
        << QByteArray("[B]\r\nz=\xC4\x81\x8D\x9D\r\n\r\n[A]\r\nkey=\xC4\r\n");
    QTest::newRow("undefined code-page bytes go back as they came")
        << ini << QByteArray("[A]\r\nk\x81=old\r\n") << a << QStringLiteral("k\u0081")
        << QStringLiteral("\u0081\u008D\u008F\u0090\u009D") << QByteArray("[A]\r\nk\x81=\x81\x8D\x8F\x90\x9D\r\n");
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
    QCOMPARE(folderEntries(), QStringList{diskName});
    QCOMPARE(contents(diskName), after);
    QCOMPARE(IniFile(iniName).ReadString(section, key, QStringLiteral("default")), value);
}

void TestIniFile::writeKeepsOtherReadings_data()
{
    QTest::addColumn<QByteArray>("before"); // section A, ASCII key names
    QTest::addColumn<QString>("value");     // written to "key"

    QTest::newRow("replacing the only code-page line of a UTF-8 file")
        << QByteArray("[A]\nk=\xC3\xA4\nkey=\xE4\nm=\xE2\x82\xAC\n") << QStringLiteral("new");
    QTest::newRow("the first code-page line in a UTF-8 file")
        << QByteArray("[A]\nk=\xC3\xA4\n") << QStringLiteral("Ä");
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
    const QStringList old = readings();
    IniFile(iniName).WriteString(a, QStringLiteral("key"), value);
    QCOMPARE(readings(), old);
    QCOMPARE(IniFile(iniName).ReadString(a, QStringLiteral("key"), QStringLiteral("default")), value);
}

void TestIniFile::integerAndFlagReads_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("integer"); // read with the default -2
    QTest::addColumn<bool>("flagDefaultTrue");
    QTest::addColumn<bool>("flagDefaultFalse");

    QTest::newRow("missing key") << QByteArray("other=1") << -2 << true << false;
    QTest::newRow("zero") << QByteArray("key=0") << 0 << false << false;
    QTest::newRow("two") << QByteArray("key=2") << 2 << true << true;
    QTest::newRow("colour with blanks in the file") << QByteArray("key =  $FF  ") << 255 << true << true;
    QTest::newRow("quoted leading blank") << QByteArray("key=\" 12\"") << 12 << true << true;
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
    put(QStringLiteral("tavuk.ini"), old);
    QVERIFY(QDir::current().mkdir(QStringLiteral("folder.ini")));

    QString writtenPath;
    QByteArray writtenBytes;
    IniFile::Writer fake;
    if (!writer.isEmpty())
        fake = [&](const QString &hostPath, const QByteArray &bytes) {
            writtenPath = hostPath;
            writtenBytes = bytes;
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
    QVERIFY(raised);
    QCOMPARE(contents(QStringLiteral("tavuk.ini")), old);
    QCOMPARE(folderEntries(), (QStringList{QStringLiteral("folder.ini"), QStringLiteral("tavuk.ini")}));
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
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("replaced"); // by a new file, rather than in place

    QTest::newRow("a folder the writer cannot write") << false << false << false << 0644 << true << false;
    QTest::newRow("a shared file of another owner") << true << true << true << 0664 << true << false;
    QTest::newRow("an own file in a shared group") << true << false << true << 0640 << true << true;
    QTest::newRow("an own file, private") << true << false << false << 0600 << true << true;
    QTest::newRow("a read-only file") << true << false << false << 0444 << false << false;
}

// The writer runs as an ordinary user in a child process: root, who runs the tests in CI,
// may write any file and folder, so only another user shows what the permissions allow.
void TestIniFile::writeAsAnotherUser()
{
    QFETCH(bool, folderWritable);
    QFETCH(bool, otherOwner);
    QFETCH(bool, sharedGroup);
    QFETCH(int, mode);
    QFETCH(bool, written);
    QFETCH(bool, replaced);

    const bool root = geteuid() == 0;
    if (!root && (otherOwner || sharedGroup))
        QSKIP("needs root: the files are given to another owner or group, and the writer switches to another user");
    // As root the writer is nobody, also in the pupils' group; otherwise the user running the test.
    const uid_t writer = root ? 65534 : geteuid();
    const gid_t writerGroup = root ? 65534 : getegid();
    const gid_t pupils = 4242;
    const uid_t owner = otherOwner ? 0 : writer;
    const gid_t group = sharedGroup ? pupils : writerGroup;

    QVERIFY(QFile::setPermissions(dir_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                    | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                    | QFile::ExeOther));
    const QString folder = dir_->filePath(QStringLiteral("lesson"));
    const QByteArray file = QFile::encodeName(folder + QStringLiteral("/TAVUK.INI"));
    QVERIFY(QDir().mkdir(folder));
    const QByteArray old = "[A]\r\nkey=old\r\n";
    put(QString::fromLocal8Bit(file), old);
    if (root) {
        QCOMPARE(::chown(file.constData(), owner, group), 0);
        QCOMPARE(::chown(QFile::encodeName(folder).constData(), owner, group), 0);
    }
    QCOMPARE(::chmod(file.constData(), mode_t(mode)), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), folderWritable ? 0775 : 0555), 0);
    const auto restore = qScopeGuard([&] { ::chmod(QFile::encodeName(folder).constData(), 0755); });
    struct stat before;
    QCOMPARE(::stat(file.constData(), &before), 0);

    QProcess child;
    child.start(QStringLiteral(INI_WRITE_AS),
                {root ? QString::number(writer) : QStringLiteral("-"),
                 root ? QStringLiteral("%1,%2").arg(writerGroup).arg(pupils) : QStringLiteral("-"), folder,
                 QStringLiteral("A"), QStringLiteral("key"), QStringLiteral("new")});
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitCode(), written ? 0 : 1);
    if (!written)
        QCOMPARE(child.readAllStandardError(), QByteArray("Unable to write to .\\TAVUK.INI\n"));

    struct stat after;
    QCOMPARE(::stat(file.constData(), &after), 0);
    QCOMPARE(contents(QString::fromLocal8Bit(file)), written ? QByteArray("[A]\r\nkey=new\r\n") : old);
    QCOMPARE(after.st_uid, owner);
    QCOMPARE(after.st_gid, group);
    QCOMPARE(after.st_mode & 07777, mode_t(mode));
    QCOMPARE(after.st_ino != before.st_ino, replaced);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("TAVUK.INI")});
}

// A settings file the program makes is as readable as any other file the user makes; the
// file written beside it first must not decide that.
void TestIniFile::newFileFollowsTheUserMask()
{
    const mode_t before = ::umask(027);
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
    QSemaphore gate;
    std::atomic<int> started = 0, ended = 0;
    QString syncedPath;
    Qt::HANDLE syncThread = nullptr;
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
        IniFile file(iniName, {}, &queue);
        file.WriteString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"));
        file.WriteString(QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("2"));
        file.WriteBool(QStringLiteral("B"), QStringLiteral("z"), true);
    }
    QCOMPARE(ended.load(), 0);
    const IniFile reader(iniName);
    QCOMPARE(reader.ReadString(QStringLiteral("A"), QStringLiteral("y"), QString()), QStringLiteral("2"));
    QCOMPARE(reader.ReadString(QStringLiteral("B"), QStringLiteral("z"), QString()), QStringLiteral("1"));
    QVERIFY(!queue.wait(QDeadlineTimer(100)));

    gate.release();
    QVERIFY(queue.wait(QDeadlineTimer(5000)));
    QCOMPARE(started.load(), 1);
    QCOMPARE(ended.load(), 1);
    QCOMPARE(QFileInfo(syncedPath).canonicalFilePath(), QFileInfo(QStringLiteral("TAVUK.INI")).canonicalFilePath());
    QVERIFY(syncThread != QThread::currentThreadId());
}

// Syncs asked for are done before the queue is gone, one per file, however often asked.
void TestIniFile::queueEndsWithItsSyncs()
{
    std::atomic<int> ended = 0;
    QStringList synced;
    {
        SyncQueue queue([&](const QString &hostPath) {
            QThread::msleep(100);
            synced << QFileInfo(hostPath).fileName();
            ++ended;
            return true;
        });
        queue.request(QDir::current().filePath(QStringLiteral("ONE.INI")));
        queue.request(QDir::current().filePath(QStringLiteral("TWO.INI")));
        queue.request(QDir::current().filePath(QStringLiteral("TWO.INI")));
        QCOMPARE(ended.load(), 0);
    }
    QCOMPARE(ended.load(), 2);
    QCOMPARE(synced, QStringList({"ONE.INI", "TWO.INI"}));
}

void TestIniFile::failedSyncIsLogged()
{
    QLoggingCategory::setFilterRules(QStringLiteral("tavukki.settings.warning=true"));
    const auto restore = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
    put(QStringLiteral("TAVUK.INI"), "[A]\r\nx=1\r\n");
    QVERIFY(SyncQueue::syncFile(QDir::current().filePath(QStringLiteral("TAVUK.INI"))));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot sync .*GONE\\.INI")));
    QVERIFY(!SyncQueue::syncFile(QDir::current().filePath(QStringLiteral("GONE.INI"))));
}

TAVUKKI_TEST_MAIN(TestIniFile)

#include "tst_inifile.moc"
