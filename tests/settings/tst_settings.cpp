// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file as the main window uses it: which control each key feeds, how flag and
// colour values read, the file a first close makes, round trips, start-up in quiz mode,
// the mode switch, editor-made files, and writes that fail.
#include "ErrorBoxes.h"
#include "LessonFixture.h"
#include "TestMain.h"
#include "app/TFormTavukki.h"
#include "platform/Controls.h"
#include "platform/DBControls.h"
#include "platform/MaskEdit.h"
#include "platform/TabbedNotebook.h"
#include "settings/Colors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMutex>
#include <QTemporaryFile>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <unistd.h>

namespace {

// Starts the main window against a TAVUK.INI in the current directory and checks both directions:
// what the controls show after a read, and which bytes stand in the file after a write. A test
// builds the lesson first, then puts its file in place where it needs one, and only then creates
// the window, because the constructor already reads the settings. Expected sets come from one
// table of keys, which the helpers walk to read the controls and to build the lists they are
// compared with. Writes and syncs can be replaced by probes handed to the constructor, so failure
// and timing can be checked too.
const QList<StoredRow> words = {{"K", 1, "kala", "", ""}, {"A", 1, "auto", "", ""}};

// The 18 option keys in their stored order, with their controls and defaults.
struct OptionKey
{
    // All three are text, flags included: a checked box is "1" and an unchecked one "0", so one
    // string comparison serves boxes, lists and edits alike.
    QString key, control, defaultValue;
};
// The order counts, since several tests compare lists entry by entry without sorting. Control
// names are matched exactly by findChild, so the small k in CheckBoxIsokirjain2 has to stay
// although CheckBoxIsoKirjain has a capital one.
const QList<OptionKey> optionKeys = {
    {"Taso", "ComboBoxTaso", "1"},
    {"Taso 2", "ComboBoxTaso2", "9"},
    {"Font", "MaskEditFont", "140"},
    {"Arvottavat", "EditArvottavat", ""},
    {"Isot kirjaimet", "CheckBoxIsotkirjaimet", "1"},
    {"Tietokanta", "CheckBoxTietokanta", "1"},
    {"Kuva", "CheckBoxKuva", "1"},
    {"Ääni", "CheckBoxAani", "1"},
    {"Sana", "CheckBoxSana", "1"},
    {"Iso kirjain", "CheckBoxIsoKirjain", "1"},
    {"Pieni kirjain", "CheckBoxPieniKirjain", "1"},
    {"Kuva 2", "CheckBoxKuva2", "1"},
    {"Ääni 2", "CheckBoxAani2", "1"},
    {"Sana 2", "CheckBoxSana2", "1"},
    {"Iso kirjain 2", "CheckBoxIsokirjain2", "1"},
    {"Pieni kirjain 2", "CheckBoxPieniKirjain2", "1"},
    {"Kysymys", "CheckBoxKysymys", "1"},
    {"Hyvä", "CheckBoxHyva", "1"},
};

using Entries = QList<QPair<QString, QString>>;

// The option controls as the file would hold them, in key order.
Entries optionsShown(TFormTavukki &form)
{
    // Picks the way to read a control from its class. Level lists give their edit text, so a typed
    // or empty level is seen as it stands. The last branch takes what is left to be a line edit,
    // so the names in the table have to exist in the window.
    Entries result;
    for (const OptionKey &k : optionKeys) {
        QObject *o = form.findChild<QObject *>(k.control);
        QString value;
        if (auto box = qobject_cast<QCheckBox *>(o))
            value = box->isChecked() ? "1" : "0";
        else if (auto combo = qobject_cast<QComboBox *>(o))
            value = combo->currentText();
        else if (auto mask = qobject_cast<MaskEdit *>(o))
            value = mask->Text();
        else
            value = qobject_cast<QLineEdit *>(o)->text();
        result.append({k.key, value});
    }
    return result;
}

// The defaults, with some keys given other values.
Entries optionsWith(const Entries &changes = {})
{
    // Starts from the defaults and replaces values where the key is exactly the same: {"Taso",
    // "3"} changes Taso and leaves Taso 2 at 9. The order stays that of the table whatever the
    // order of the changes. A key the table does not hold changes nothing.
    Entries result;
    for (const OptionKey &k : optionKeys)
        result.append({k.key, k.defaultValue});
    for (const auto &change : changes)
        for (auto &entry : result)
            if (entry.first == change.first)
                entry.second = change.second;
    return result;
}

// A file as an editor on the old system would have saved it: CRLF and the code page.
QByteArray iniBytes(const QString &text)
{
    // The text must come with bare \n, as a \r\n in it would turn into \r\r\n. Latin-1 gives the
    // same bytes as Windows-1252 for the letters used here, such as ä as E4 and ö as F6.
    QString crlf = text;
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return crlf.toLatin1();
}

// A missing file and an empty one both give empty bytes, so tests that care whether the file was
// made ask QFile::exists instead.
QByteArray fileBytes()
{
    QFile file(QStringLiteral("TAVUK.INI"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening for writing empties an older file. The bytes are flushed when the QFile goes out of
// scope, so they are on hand before the window is created. A failed QVERIFY here marks the test
// failed but leaves only this helper, not its caller.
void putFile(const QByteArray &bytes)
{
    QFile file(QStringLiteral("TAVUK.INI"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The key lines of one section, names matched without regard to case; values unquoted.
Entries sectionOf(const QByteArray &bytes, const QString &section)
{
    // Splits at \r\n only, so it suits files with Windows line ends; the UTF-8 test, whose file
    // has bare \n, searches the raw bytes instead. Sections with the same name are run together,
    // which is why sectionCount exists.
    Entries result;
    bool inside = false;
    for (const QString &line : QString::fromLatin1(bytes).split(QStringLiteral("\r\n"))) {
        if (line.startsWith(u'[')) {
            // The whole line is compared, brackets included, so asking for Options does not also
            // pick up Options 1 or Options 2.
            inside = line.compare(u'[' + section + u']', Qt::CaseInsensitive) == 0;
        } else if (inside && line.contains(u'=')) {
            // Everything after the first = is the value, later = signs included.
            QString value = line.section(u'=', 1);
            // Takes off one pair of quotes only: " 90" in quotes gives the blank and 90, and ""A""
            // gives "A" with its own quotes kept. The size check keeps a lone quote mark from
            // counting as both ends.
            if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
                value = value.mid(1, value.size() - 2);
            result.append({line.section(u'=', 0, 0), value});
        }
    }
    return result;
}

// A section's keys without the order, which carries no meaning.
Entries sorted(Entries entries)
{
    // Works on its own copy, so the caller's list keeps its order. Used where the file already
    // held some of the keys, as those stay on their old lines and the added ones follow.
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Gives a text of its own for a key that is not there, so that a missing key cannot pass for one
// stored with an empty value.
QString valueIn(const QByteArray &bytes, const QString &section, const QString &key)
{
    for (const auto &entry : sectionOf(bytes, section))
        if (entry.first.compare(key, Qt::CaseInsensitive) == 0)
            return entry.second;
    return QStringLiteral("(missing)");
}

// Catches a rewrite that adds a second header of the same name, which sectionOf would hide by
// joining the two.
int sectionCount(const QByteArray &bytes, const QString &section)
{
    int n = 0;
    for (const QString &line : QString::fromLatin1(bytes).split(QStringLiteral("\r\n")))
        n += line.compare(u'[' + section + u']', Qt::CaseInsensitive) == 0;
    return n;
}

// A writer that does what the real one does until told to fail, and counts its calls.
struct WriterProbe
{
    // Counts failed calls as well, so a test can tell that nothing more was tried after the
    // failure.
    int calls = 0;
    // With 0 the first call fails; with 2 the first and second write the file and the third fails,
    // leaving calls at 3.
    int failAfter = -1; // fail from this call on, when not negative

    IniFile::Writer writer()
    {
        // The function holds a pointer to the probe, so the probe must outlive the window; the
        // tests declare it first for that reason.
        return [this](const QString &path, const QByteArray &bytes) {
            ++calls;
            // Fails before the file is opened, so a refused write leaves the old bytes as they
            // were.
            if (failAfter >= 0 && calls > failAfter)
                return false;
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
    }
};

// Compared whole, both with the error box and with the line on standard error.
const QString writeError = QStringLiteral("Unable to write to .\\TAVUK.INI.");

// A settings sync that takes its time, and keeps what it found in the file when it began.
struct SlowSyncs
{
    // Atomic because the syncs run on another thread while the test reads the counts.
    std::atomic<int> started = 0, ended = 0;
    QMutex mutex;
    QByteArray lastSynced;

    SyncQueue::Sync sync()
    {
        // Like the writer probe, this holds a pointer to its struct, which must therefore outlive
        // the window.
        return [this](const QString &hostPath) {
            ++started;
            QFile file(hostPath);
            const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            {
                // Held only for the copy, not through the sleep that follows.
                const QMutexLocker lock(&mutex);
                lastSynced = bytes;
            }
            // Long enough for a test to look at the window while the sync is still running.
            QThread::msleep(300);
            ++ended;
            return true;
        };
    }
};

QCheckBox *modeBox(TFormTavukki &form)
{
    return form.findChild<QCheckBox *>(QStringLiteral("CheckBoxValilyontiArpoo"));
}

// The user's click on the mode box, which can only be reached on the options page.
void clickModeBox(TFormTavukki &form)
{
    form.findChild<TabbedNotebook *>(QStringLiteral("TabbedNotebookOhjaimet"))->setPageIndex(1);
    modeBox(form)->click();
}

} // namespace

// Qt Test runs the slots in the order they are declared, and calls init before each data row as
// well as before each plain test. Rows come from the slot of the same name ending in _data.
class TestSettings : public QObject
{
    Q_OBJECT

    QList<QPair<QString, QString>> boxes;

private slots:
    // The checks that expect exactly one box in a row count on the list starting anew here.
    void init() { catchErrorBoxes(boxes); }

    void eachKeyFeedsItsControl_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        for (const OptionKey &k : optionKeys) {
            // The stored value has to differ from the default, or a key that is ignored would go
            // unnoticed. Flags and Taso go from 1 to 0, and Taso 2 from 9 to 92. Font and
            // Arvottavat get values of their own, since adding a 2 would give 1402 and a digit
            // among letters.
            QString other = k.defaultValue == u"1" ? "0" : k.defaultValue + "2";
            if (k.key == u"Font")
                other = "120";
            else if (k.key == u"Arvottavat")
                other = "AEI";
            QTest::newRow(qPrintable(k.key)) << k.key << other;
        }
    }
    void eachKeyFeedsItsControl()
    {
        // Stores a single key and compares all 18 controls. A key wired to the wrong control shows
        // up twice: its own control stays at the default and another one has changed.
        QFETCH(QString, key);
        QFETCH(QString, stored);
        LessonFixture lesson(words);
        putFile(iniBytes(QStringLiteral("[Options 1]\n%1=%2\n").arg(key, stored)));
        TFormTavukki form({.textHeight = 13, .iniWriter = {}});
        const Entries expected = optionsWith({{key, stored}});
        QCOMPARE(optionsShown(form), expected);
        // The start-up ends on the database page, shown or hidden by Tietokanta.
        auto book = form.findChild<TabbedNotebook *>(QStringLiteral("TabbedNotebookOhjaimet"));
        QCOMPARE(book->PageIndex(), 0);
        // Only the Tietokanta row stores 0 for that key; the other rows leave it at its default of
        // 1, so the notebook shows.
        QCOMPARE(book->isVisibleTo(&form), key != u"Tietokanta");
        QVERIFY(form.KeyPreview());
        QVERIFY(form.answered());
        QCOMPARE(form.tries(), qint16(0));

        // Written back under the same name, with all the others, in table order.
        QVERIFY(QFile::remove(QStringLiteral("TAVUK.INI")));
        // The old file is removed first so that the close builds the section from nothing.
        // Otherwise the one stored key would keep its line at the top and the order could not be
        // compared.
        form.close();
        QCOMPARE(sectionOf(fileBytes(), QStringLiteral("Options 1")), expected);
    }

    void flagValues_data()
    {
        // The same text is read as an option flag, whose default is on, and as the quiz mode,
        // whose default is off. A text that does not convert takes the default, so "yes" gives
        // true and false, while a text that does convert gives the same in both: "$0" is false
        // twice and "-1" true twice.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("option");
        QTest::addColumn<bool>("quiz");
        QTest::newRow("1") << "1" << true << true;
        QTest::newRow("2") << "2" << true << true;
        QTest::newRow("-1") << "-1" << true << true;
        QTest::newRow("$1") << "$1" << true << true;
        QTest::newRow("0x1") << "0x1" << true << true;
        QTest::newRow("0") << "0" << false << false;
        QTest::newRow("00") << "00" << false << false;
        QTest::newRow("$0") << "$0" << false << false;
        QTest::newRow("-0x1 does not convert") << "-0x1" << true << false;
        QTest::newRow("yes") << "yes" << true << false;
        QTest::newRow("true") << "true" << true << false;
        QTest::newRow("1x") << "1x" << true << false;
        QTest::newRow("empty") << "" << true << false;
    }
    void flagValues()
    {
        QFETCH(QString, text);
        QFETCH(bool, option);
        QFETCH(bool, quiz);
        LessonFixture lesson(words);
        // One arg call fills in all three places. Kuva is in both sets because the text itself
        // decides which mode the window starts in, and so which set ends up in the controls.
        putFile(iniBytes(QStringLiteral("[Options]\nVälilyönti arpoo=%1\n[Options 1]\nKuva=%1\n[Options 2]\nKuva=%1\n")
                             .arg(text)));
        TFormTavukki form({.textHeight = 13, .iniWriter = {}});
        QCOMPARE(modeBox(form)->isChecked(), quiz);
        QCOMPARE(form.findChild<QCheckBox *>(QStringLiteral("CheckBoxKuva"))->isChecked(), option);
        // Whatever was read, a flag is written as 1 or 0.
        form.close();
        const QByteArray bytes = fileBytes();
        QCOMPARE(sectionOf(bytes, QStringLiteral("Options")), (Entries{{"Välilyönti arpoo", quiz ? "1" : "0"}}));
        // A close stores the controls under the section of the current mode, so the place to look
        // depends on how the mode flag was read.
        QCOMPARE(valueIn(bytes, quiz ? QStringLiteral("Options 2") : QStringLiteral("Options 1"), QStringLiteral("Kuva")),
                 QString(option ? "1" : "0"));
    }

    void colourValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("colour");
        QTest::addColumn<QString>("written");
        // Expected when the text is turned down: the window keeps the colour it had. On close that
        // colour is written as $FFFFFFF0, the same as for a stored -16.
        const int unchanged = clBtnFace;
        QTest::newRow("$FF") << "$FF" << 255 << "$FF";
        QTest::newRow("$ff") << "$ff" << 255 << "$FF";
        QTest::newRow("0xff") << "0xff" << 255 << "$FF";
        QTest::newRow("0XFF") << "0XFF" << 255 << "$FF";
        QTest::newRow("255") << "255" << 255 << "$FF";
        QTest::newRow("+$FF") << "+$FF" << 255 << "$FF";
        // Values are signed 32-bit numbers, written back as unsigned hex without leading zeros. So
        // $80FFFF is 8454143, and -6 becomes $FFFFFFFA, which is 2 to the 32nd less 6. Digits are
        // counted after leading zeros: $0000000FF is accepted as 255, but $100000000 needs 33 bits
        // and is not.
        QTest::newRow("light yellow") << "$80FFFF" << 8454143 << "$80FFFF";
        QTest::newRow("black") << "$0" << 0 << "$0";
        QTest::newRow("leading zeros are not digits") << "$0000000FF" << 255 << "$FF";
        QTest::newRow("$FFFFFFF0") << "$FFFFFFF0" << -16 << "$FFFFFFF0";
        QTest::newRow("-16") << "-16" << -16 << "$FFFFFFF0";
        QTest::newRow("window colour, signed hex") << "-$6" << -6 << "$FFFFFFFA";
        QTest::newRow("lowest value") << "-2147483648" << int(0x80000000) << "$80000000";
        QTest::newRow("$FFFFFFFE") << "$FFFFFFFE" << unchanged << "$FFFFFFF0";
        QTest::newRow("-2") << "-2" << unchanged << "$FFFFFFF0";
        QTest::newRow("empty") << "" << unchanged << "$FFFFFFF0";
        QTest::newRow("red") << "red" << unchanged << "$FFFFFFF0";
        QTest::newRow("nine hex digits") << "$100000000" << unchanged << "$FFFFFFF0";
        QTest::newRow("decimal overflow") << "2147483648" << unchanged << "$FFFFFFF0";
        QTest::newRow("sign before 0x") << "-0x6" << unchanged << "$FFFFFFF0";
    }
    void colourValues()
    {
        QFETCH(QString, text);
        QFETCH(int, colour);
        QFETCH(QString, written);
        LessonFixture lesson(words);
        putFile(iniBytes(QStringLiteral("[Colors]\nform=%1\n").arg(text)));
        TFormTavukki form({.textHeight = 13, .iniWriter = {}});
        // Checks the stored number and the painted colour separately, as a negative number such as
        // -6 is no plain RGB value and has to go through toQColor.
        QCOMPARE(GetControlColor(&form), colour);
        QCOMPARE(form.palette().color(QPalette::Window), toQColor(colour));
        form.close();
        QCOMPARE(sectionOf(fileBytes(), QStringLiteral("Colors")), (Entries{{"form", written}}));
    }

    void firstCloseWritesTheWholeFile()
    {
        LessonFixture lesson(words);
        TFormTavukki form({.textHeight = 13, .iniWriter = {}});
        // In browse mode the start-up only reads; the first write comes with the close.
        QVERIFY2(!QFile::exists(QStringLiteral("TAVUK.INI")), "the start-up wrote");
        form.show();
        QVERIFY(form.close());
        // Compares the file byte for byte, with its blank lines between sections and none after
        // the last. In these literals a letter from a to f straight after a \x escape would be
        // taken as part of it, so watch for that when changing the text.
        QCOMPARE(fileBytes(), QByteArray("[Options]\r\nV\xE4lily\xF6nti arpoo=0\r\n\r\n"
                                         "[Colors]\r\nform=$FFFFFFF0\r\n\r\n"
                                         "[Options 1]\r\nTaso=1\r\nTaso 2=9\r\nFont=140\r\nArvottavat=\r\n"
                                         "Isot kirjaimet=1\r\nTietokanta=1\r\nKuva=1\r\n\xC4\xE4ni=1\r\nSana=1\r\n"
                                         "Iso kirjain=1\r\nPieni kirjain=1\r\nKuva 2=1\r\n\xC4\xE4ni 2=1\r\n"
                                         "Sana 2=1\r\nIso kirjain 2=1\r\nPieni kirjain 2=1\r\nKysymys=1\r\n"
                                         "Hyv\xE4=1\r\n"));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("letters with Å, Ä, Ö") << "EditArvottavat" << "AÅÄÖ" << QByteArray("Arvottavat=A\xC5\xC4\xD6");
        // Values with outer blanks are quoted because the reader trims a bare one, as the Font= 90
        // row further down shows. A value that has quotes itself gets a second pair, or reading
        // would take its own away.
        QTest::newRow("blank before a letter") << "EditArvottavat" << " A" << QByteArray("Arvottavat=\" A\"");
        QTest::newRow("quoted letter") << "EditArvottavat" << "\"A\"" << QByteArray("Arvottavat=\"\"A\"\"");
        QTest::newRow("size in the last positions") << "MaskEditFont" << " 90" << QByteArray("Font=\" 90\"");
        QTest::newRow("size typed from the left") << "MaskEditFont" << "90 " << QByteArray("Font=\"90 \"");
        QTest::newRow("empty level is not the default") << "ComboBoxTaso" << "" << QByteArray("Taso=");
    }
    void roundTrip()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QByteArray, line);
        LessonFixture lesson(words);
        TFormTavukki form({.textHeight = 13, .iniWriter = {}});
        // Sets the value through the control's own class, as a level list, a masked edit and a
        // plain edit each have a different call for it.
        const auto set = [&](const QString &value) {
            QObject *o = form.findChild<QObject *>(control);
            if (auto combo = qobject_cast<QComboBox *>(o))
                combo->setEditText(value);
            else if (auto mask = qobject_cast<MaskEdit *>(o))
                mask->setText(value);
            else
                qobject_cast<Edit *>(o)->setText(value);
        };
        set(text);
        const Entries shown = optionsShown(form);
        form.SaveOptions(QStringLiteral("Options 1"));
        // The line ends on both sides make this a match of the whole line: without them Taso=
        // would also be found in Taso=1.
        QVERIFY2(fileBytes().contains("\r\n" + line + "\r\n"), fileBytes().constData());
        set(QStringLiteral("7"));
        // The control was just set to 7, so a load that did nothing would fail the comparison.
        form.LoadOptions(QStringLiteral("Options 1"));
        QCOMPARE(optionsShown(form), shown);
    }

    void startUpInQuizMode_data()
    {
        QTest::addColumn<QString>("quizSection");
        QTest::addColumn<Entries>("shown");
        // Without an Options 2 section the quiz set is the defaults, not the values of Options 1
        // that were loaded a moment before.
        QTest::newRow("with Options 2") << "[Options 2]\nTaso=3\nSana=0\n" << optionsWith({{"Taso", "3"}, {"Sana", "0"}});
        QTest::newRow("without Options 2") << "" << optionsWith();
    }
    void startUpInQuizMode()
    {
        QFETCH(QString, quizSection);
        QFETCH(Entries, shown);
        LessonFixture lesson(words);
        // Options 1 differs from both the defaults and the quiz set, so the checks can tell which
        // set the controls hold and which one was written back.
        putFile(iniBytes("[Options]\nVälilyönti arpoo=1\n[Options 1]\nTaso=2\nKuva=0\n\n" + quizSection));
        TFormTavukki form({.textHeight = 13, .iniWriter = {}});
        QVERIFY(modeBox(form)->isChecked());
        QCOMPARE(optionsShown(form), shown);
        QVERIFY(form.answered());
        QCOMPARE(form.tries(), qint16(0));
        const QByteArray bytes = fileBytes();
        // Options 1 rewritten in full with what was read from it; the mode left alone.
        QCOMPARE(sorted(sectionOf(bytes, QStringLiteral("Options 1"))), sorted(optionsWith({{"Taso", "2"}, {"Kuva", "0"}})));
        QCOMPARE(sectionCount(bytes, QStringLiteral("Options 1")), 1);
        QCOMPARE(sectionOf(bytes, QStringLiteral("Options")), (Entries{{"Välilyönti arpoo", "1"}}));
        // Quiz set read but not written: its two keys are still just two, and a section that was
        // not there has not been made.
        QCOMPARE(sectionOf(bytes, QStringLiteral("Options 2")).size(), quizSection.isEmpty() ? 0 : 2);
    }

    void modeSwitchSwapsTheSets()
    {
        LessonFixture lesson(words);
        putFile(iniBytes(QStringLiteral("[Options 2]\nTaso=3\n")));
        TFormTavukki form({.textHeight = 13, .iniWriter = {}});
        form.show();
        auto taso = form.findChild<QComboBox *>(QStringLiteral("ComboBoxTaso"));
        taso->setEditText(QStringLiteral("5"));
        // Leaves a question open with at least one try counted. Without it the window would
        // already be answered with no tries, and the checks after the switch would pass even if
        // the switch reset nothing.
        const auto unsettle = [&] {
            form.HandleKeyQuiz('#');
            form.HandleKeyQuiz('#');
            QVERIFY(!form.answered());
            QVERIFY(form.tries() > 0);
        };

        unsettle();
        clickModeBox(form);
        QVERIFY(modeBox(form)->isChecked());
        QCOMPARE(optionsShown(form), optionsWith({{"Taso", "3"}}));
        QVERIFY(form.answered());
        QCOMPARE(form.tries(), qint16(0));
        // The 5 was only typed, so finding it here shows that the switch saves the old set before
        // it loads the new one, which put 3 in the same control.
        QCOMPARE(sectionOf(fileBytes(), QStringLiteral("Options 1")), optionsWith({{"Taso", "5"}}));

        taso->setEditText(QStringLiteral("7"));
        unsettle();
        clickModeBox(form);
        QVERIFY(!modeBox(form)->isChecked());
        QCOMPARE(optionsShown(form), optionsWith({{"Taso", "5"}}));
        QVERIFY(form.answered());
        QCOMPARE(form.tries(), qint16(0));
        // Can be compared without sorting, because Taso, the one key this section started with, is
        // also the first in the table.
        QCOMPARE(sectionOf(fileBytes(), QStringLiteral("Options 2")), optionsWith({{"Taso", "7"}}));
        // Only a close writes the mode.
        QCOMPARE(sectionCount(fileBytes(), QStringLiteral("Options")), 0);
        QVERIFY(boxes.isEmpty());
    }

    // The mode switch returns with its write done and its sync still running; the close
    // returns once the sync of its own write has ended.
    void syncsOffTheWindowThreadAndBeforeTheEnd()
    {
        LessonFixture lesson(words);
        // Declared before the window so that it is still there for a sync that runs while the
        // window is being destroyed.
        SlowSyncs syncs;
        TFormTavukki form({.textHeight = 13, .iniWriter = {}, .iniSync = syncs.sync()});
        form.show();
        clickModeBox(form);
        QVERIFY(modeBox(form)->isChecked());
        QCOMPARE(sectionOf(fileBytes(), QStringLiteral("Options 1")), optionsWith({}));
        // Holds only within the sync's 300 ms, so no slow step should come between the click and
        // this check.
        QCOMPARE(syncs.ended.load(), 0);

        QVERIFY(form.close());
        // A lower bound, for the switch's write and the close's. Both actions write more than
        // once, and how many syncs that makes is left open.
        QVERIFY(syncs.ended.load() >= 2);
        QCOMPARE(syncs.ended.load(), syncs.started.load());
        QCOMPARE(sectionOf(fileBytes(), QStringLiteral("Options")), (Entries{{"V\u00e4lily\u00f6nti arpoo", "1"}}));
        const QMutexLocker lock(&syncs.mutex);
        // The last sync read the file as it finally stood, so it began after the last write.
        QCOMPARE(syncs.lastSynced, fileBytes());
        QVERIFY(boxes.isEmpty());
    }

    void storedFontAndCapitals_data()
    {
        QTest::addColumn<QString>("options");
        // The word's size in points, or 0 for the design's font left as it was.
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("word");
        QTest::newRow("same size runs nothing") << "Font=140" << 0 << "KALA";
        QTest::newRow("90 in the last positions") << "Font=\" 90\"" << 90 << "KALA";
        QTest::newRow("90, blanks trimmed by the reader") << "Font= 90" << 90 << "KALA";
        QTest::newRow("capitals off") << "Isot kirjaimet=0" << 0 << "kala";
        QTest::newRow("capitals on, as shown") << "Isot kirjaimet=1" << 0 << "KALA";
        QTest::newRow("both") << "Font=999\nIsot kirjaimet=0" << 999 << "kala";
    }
    void storedFontAndCapitals()
    {
        QFETCH(QString, options);
        QFETCH(int, points);
        QFETCH(QString, word);
        LessonFixture lesson(words);
        putFile(iniBytes("[Options 1]\n" + options + "\n"));
        TFormTavukki form({.textHeight = 13, .iniWriter = {}});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto edit = form.findChild<DBEdit *>(QStringLiteral("DBEditSana"));
        auto panel = form.findChild<QWidget *>(QStringLiteral("PanelSana"));
        // The design's font is 187 pixels high. A stored size is turned from points into pixels:
        // 90 points at 96 dots per inch is 90 * 96 / 72 = 120. The fixed textHeight of 13 keeps
        // the desktop's own font out of the sum.
        QCOMPARE(edit->font().pixelSize(), points ? qRound(points * form.logicalDpiY() / 72.0) : 187);
        QCOMPARE(edit->text(), word);
        QCOMPARE(edit->charCase(), word == u"KALA" ? CharCase::Upper : CharCase::Normal);
        // The design's heights stay until a size is applied; then the panel follows the edit.
        QCOMPARE(edit->height() != 221, points != 0);
        // Untouched, the panel is 225 high around an edit of 221; once a size has been applied the
        // two heights are equal.
        QCOMPARE(panel->height(), points ? edit->height() : 225);
        QCOMPARE(edit->width(), panel->width());
    }

    void namesInAnotherCase()
    {
        LessonFixture lesson(words);
        putFile(iniBytes(QStringLiteral("[OPTIONS]\nVÄLILYÖNTI ARPOO=1\n[options 1]\nTASO=4\n"
                                        "[OPTIONS 2]\nääni 2=0\ntaso 2=7\n[colors]\nFORM=$FF\n")));
        TFormTavukki form({.textHeight = 13, .iniWriter = {}});
        QVERIFY(modeBox(form)->isChecked());
        // TASO=4 belongs to the browse set, so in quiz mode Taso shows its default. The stored
        // ääni 2 also proves that Ä and ä match, not just the plain letters.
        QCOMPARE(optionsShown(form), optionsWith({{"Ääni 2", "0"}, {"Taso 2", "7"}}));
        QCOMPARE(GetControlColor(&form), 255);
        // The rewrite finds the same section and keys instead of adding new ones.
        const QByteArray bytes = fileBytes();
        QCOMPARE(sectionCount(bytes, QStringLiteral("Options 1")), 1);
        // The stored line keeps the spelling the file had, capitals and all; the 17 missing keys
        // are added after it, which makes 18.
        QCOMPARE(sectionOf(bytes, QStringLiteral("Options 1")).first(), qMakePair(QStringLiteral("TASO"), QStringLiteral("4")));
        QCOMPARE(sectionOf(bytes, QStringLiteral("Options 1")).size(), 18);
    }

    void utf8File_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("no byte order mark") << QByteArray();
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF");
    }
    void utf8File()
    {
        QFETCH(QByteArray, start);
        LessonFixture lesson(words);
        // Goes past iniBytes on purpose: the text stays UTF-8 and the lines end in a bare \n.
        putFile(start + QStringLiteral("[Options]\nVälilyönti arpoo=1\n[Options 2]\nArvottavat=ÅÄÖ\n").toUtf8());
        TFormTavukki form({.textHeight = 13, .iniWriter = {}});
        QVERIFY(modeBox(form)->isChecked());
        QCOMPARE(form.findChild<Edit *>(QStringLiteral("EditArvottavat"))->text(), QStringLiteral("ÅÄÖ"));
        // The start-up's write of Options 1 leaves the editor's lines as they were, and a
        // second start reads the same.
        const QByteArray bytes = fileBytes();
        QVERIFY2(bytes.startsWith(start + "[Options]\nV\xC3\xA4lily\xC3\xB6nti arpoo=1\n"), bytes.constData());
        QVERIFY(bytes.contains("\nArvottavat=\xC3\x85\xC3\x84\xC3\x96\n"));
        // Added keys take the file's own \n but are written in the code page, ä as E4. The file
        // then holds both encodings, and the second start still has to read the older lines as
        // UTF-8.
        QVERIFY(bytes.contains("\n\xC4\xE4ni 2=1\n"));
        form.close();
        TFormTavukki again({.textHeight = 13, .iniWriter = {}});
        QVERIFY(modeBox(again)->isChecked());
        QCOMPARE(again.findChild<Edit *>(QStringLiteral("EditArvottavat"))->text(), QStringLiteral("ÅÄÖ"));
    }

    void failedWrite_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("stored");
        // The writes that succeed before one fails.
        QTest::addColumn<int>("failAfter");
        // Differs from the defaults in the level, the notebook flag and the colour, so that each
        // step the start-up skips or takes leaves a visible trace.
        const QString browse = "[Options 1]\nTaso=2\nTietokanta=0\n[Options 2]\nTaso=3\n[Colors]\nform=$FF\n";
        const QString quiz = "[Options]\nVälilyönti arpoo=1\n" + browse;
        QTest::newRow("close") << "close" << browse << 0;
        QTest::newRow("close, third write") << "close" << browse << 2;
        QTest::newRow("to quiz mode") << "switch" << browse << 0;
        QTest::newRow("to quiz mode, third write") << "switch" << browse << 2;
        QTest::newRow("to browse mode") << "switch" << quiz << 0;
        QTest::newRow("start-up in quiz mode") << "start" << quiz << 0;
    }
    void failedWrite()
    {
        QFETCH(QString, action);
        QFETCH(QString, stored);
        QFETCH(int, failAfter);
        LessonFixture lesson(words);
        putFile(iniBytes(stored));
        WriterProbe probe;
        // The constructor itself writes when it starts in quiz mode, so here the failure must be
        // set before it. In the other rows that first write has to succeed, and the limit is set
        // later.
        if (action == u"start")
            probe.failAfter = 0;
        TFormTavukki form({.textHeight = 13, .iniWriter = probe.writer()});
        form.show();

        if (action == u"start") {
            QCOMPARE(boxes, (QList<QPair<QString, QString>>{{"Tavukki", writeError}}));
            QCOMPARE(probe.calls, 1);
            QCOMPARE(fileBytes(), iniBytes(stored));
            // The box is put back, and the rest of the start-up was skipped: no colour, no
            // second load, no notebook step.
            QVERIFY(!modeBox(form)->isChecked());
            // The controls hold Options 1, not the Taso=3 of the quiz set. The colour is not the
            // stored $FF, and the notebook is still visible although Tietokanta=0 would have
            // hidden it.
            QCOMPARE(optionsShown(form), optionsWith({{"Taso", "2"}, {"Tietokanta", "0"}}));
            QCOMPARE(GetControlColor(&form), clBtnFace);
            QVERIFY(form.findChild<QWidget *>(QStringLiteral("TabbedNotebookOhjaimet"))->isVisible());
            return;
        }

        // An unsaved change, so the file and the controls differ from here on and it can be seen
        // which of the two survives.
        form.findChild<QComboBox *>(QStringLiteral("ComboBoxTaso2"))->setEditText(QStringLiteral("8"));
        const bool quizBefore = modeBox(form)->isChecked();
        const Entries shownBefore = optionsShown(form);
        // Taken after the start-up, which in quiz mode has already rewritten Options 1.
        const QByteArray old = fileBytes();
        // Forgets the start-up's own writes, so that failAfter counts from the action under test.
        probe.calls = 0;
        probe.failAfter = failAfter;

        if (action == u"close")
            QVERIFY(form.close());
        else
            clickModeBox(form);

        QCOMPARE(boxes, (QList<QPair<QString, QString>>{{"Tavukki", writeError}}));
        // The failed write is the last one tried.
        QCOMPARE(probe.calls, failAfter + 1);
        const QByteArray after = fileBytes();
        if (failAfter == 0)
            QCOMPARE(after, old);

        if (action == u"close") {
            // No close button: the window goes all the same.
            QVERIFY(!form.isVisible());
            if (failAfter == 2) {
                // A close writes the mode, then the colour, then the option keys. With two writes
                // let through, the mode and the colour are in the file and the option set is still
                // the old one, without the typed 8.
                QCOMPARE(sectionOf(after, QStringLiteral("Options")), (Entries{{"Välilyönti arpoo", "0"}}));
                QCOMPARE(sectionOf(after, QStringLiteral("Colors")), (Entries{{"form", "$FF"}}));
                QCOMPARE(sectionOf(after, QStringLiteral("Options 1")), sectionOf(old, QStringLiteral("Options 1")));
            }
            return;
        }

        // The box is back where it was, and the controls still hold that mode's set.
        QCOMPARE(modeBox(form)->isChecked(), quizBefore);
        QCOMPARE(optionsShown(form), shownBefore);
        // A switch starts with the option keys, and they go out one write at a time: Taso and Taso
        // 2 got through and Font failed, so the 8 is stored while no Font line has been made.
        if (failAfter == 2)
            QCOMPARE(sorted(sectionOf(after, QStringLiteral("Options 1"))),
                     (Entries{{"Taso", "2"}, {"Taso 2", "8"}, {"Tietokanta", "0"}}));

        // Once the file can be written again, a close saves the set under its own mode.
        probe.failAfter = -1;
        // The failed switch must not have left the window thinking it is in the other mode, or
        // this close would store the set under the wrong section.
        QVERIFY(form.close());
        QCOMPARE(boxes.size(), 1);
        const QByteArray closed = fileBytes();
        QCOMPARE(sectionOf(closed, QStringLiteral("Options")), (Entries{{"Välilyönti arpoo", quizBefore ? "1" : "0"}}));
        QCOMPARE(sorted(sectionOf(closed, quizBefore ? QStringLiteral("Options 2") : QStringLiteral("Options 1"))),
                 sorted(shownBefore));
        // The other mode's set is the same as before the failed action.
        QCOMPARE(sectionOf(closed, quizBefore ? QStringLiteral("Options 1") : QStringLiteral("Options 2")),
                 sectionOf(old, quizBefore ? QStringLiteral("Options 1") : QStringLiteral("Options 2")));
    }

    // Last: after a termination signal the application stays in its closing state.
    void failedWriteOnATerminationSignal()
    {
        LessonFixture lesson(words);
        WriterProbe probe;
        probe.failAfter = 0;
        TFormTavukki form({.textHeight = 13, .iniWriter = probe.writer()});
        form.show();
        Application::instance()->closeOnTerminationSignals(&form);

        QTemporaryFile capture;
        QVERIFY(capture.open());
        // Empties what is already buffered, so that it goes to the real standard error and not
        // into the capture.
        fflush(stderr);
        const int savedStderr = dup(STDERR_FILENO);
        dup2(capture.handle(), STDERR_FILENO);
        raise(SIGTERM);
        // Runs the event loop until the window has gone, or until the wait times out. The result
        // is kept rather than checked at once, because a failed check here would leave the test
        // with standard error still redirected.
        const bool closed = QTest::qWaitFor([&] { return !form.isVisible(); });
        // The message has to leave the buffer before the old descriptor is put back, or it would
        // miss the capture.
        fflush(stderr);
        dup2(savedStderr, STDERR_FILENO);
        ::close(savedStderr);

        QVERIFY(closed);
        QVERIFY(boxes.isEmpty());
        // The copied descriptor shares its position with the capture file, so writing has moved it
        // to the end.
        capture.seek(0);
        const QByteArray said = capture.readAll();
        // On a termination signal the failure is told on standard error and no box is opened, so
        // nothing waits for an answer.
        QVERIFY2(said.contains(writeError.toLatin1() + '\n'), said.constData());
        QVERIFY(!QFile::exists(QStringLiteral("TAVUK.INI")));
    }
};

// The include after this line brings in the code moc generates for the class, which a Q_OBJECT
// class declared in a .cpp file needs.
TAVUKKI_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
