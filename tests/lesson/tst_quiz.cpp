// Quiz mode on the real window with real sounds and cues: draws, judging, tries, Esc,
// the presentations that follow the end of a cue, keys during sounds, and cues that are
// cut off, switched off, missing or unplayable.
#include "LessonFixture.h"
#include "MediaFixture.h"
#include "TestMain.h"
#include "WindowDriver.h"
#include "app/TFormTavukki.h"
#include "media/ShowPicture.h"
#include "platform/Controls.h"
#include "platform/DBControls.h"
#include "platform/Image.h"
#include "platform/MediaPlayer.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QtEndian>
#include <cmath>

using Mode = MediaPlayer::MPModes;

// Runs a check made of several checks and ends the test when one of them failed.
#define CHECKED(check)                    \
    do {                                  \
        check;                            \
        if (QTest::currentTestFailed())   \
            return;                       \
    } while (false)

namespace {

constexpr int waitMs = 15000;
const QString question = QStringLiteral(".\\Kysymys.wav");
const QString praise = QStringLiteral(".\\Hyva.wav");
const QString escape = QStringLiteral("\x1b");

QByteArray wavBytes(double seconds)
{
    return mediafixture::wavBytes(seconds, 660);
}

QByteArray bmpBytes(QSize size)
{
    return mediafixture::bmpBytes(size, Qt::darkBlue);
}

struct Word
{
    QString letter;
    int level;
    QString word;
    QString media;
    QSize picture;
};

// Each word has a level of its own or the only row of its letter, so that a letter set or
// a level range decides the draw.
const QList<Word> words = {
    {"K", 1, "kala", "kala", {40, 30}},     {"A", 1, "auto", "auto", {30, 40}},
    {"Ä", 1, "äiti", "aiti", {50, 20}},     {"K", 10, "kirves", "kirves", {35, 25}},
    {"k", 11, "pieni", "pieni", {12, 34}},
};
const QSize emptyPicture(8, 8);

QSize pictureOf(const QString &word)
{
    for (const Word &w : words)
        if (w.word == word)
            return w.picture;
    return emptyPicture;
}

// The row's letter as the letter buttons show it: a space with no row.
QString letterOf(const QString &word)
{
    for (const Word &w : words)
        if (w.word == word)
            return w.letter;
    return QStringLiteral(" ");
}

QString soundOf(const QString &word)
{
    for (const Word &w : words)
        if (w.word == word)
            return QStringLiteral("wav\\%1.wav").arg(w.media);
    return {};
}

QByteArray garbage()
{
    QByteArray bytes;
    for (int i = 0; i < 4096; ++i)
        bytes.append(char((i * 7919 + 13) % 251));
    return bytes;
}

class Lesson : public LessonFixture
{
public:
    Lesson() : LessonFixture(rows())
    {
        for (const Word &w : words) {
            writeFile(QStringLiteral("wav/%1.wav").arg(w.media), wavBytes(0.4));
            writeFile(QStringLiteral("bmp/%1.bmp").arg(w.media), bmpBytes(w.picture));
        }
        writeFile(QStringLiteral("Kysymys.wav"), wavBytes(0.3));
        writeFile(QStringLiteral("Hyva.wav"), wavBytes(0.3));
        writeFile(QStringLiteral("tyhjabmp.bmp"), bmpBytes(emptyPicture));
    }

private:
    static QList<WordRow> rows()
    {
        QList<WordRow> result;
        for (const Word &w : words)
            result.append({w.letter, w.level, w.word, w.media, w.media});
        return result;
    }
};

// The window in quiz mode, its after set hiding the picture and the small letter, and the
// controls a test looks at.
struct Window
{
    static constexpr auto firstSet = "11111";
    static constexpr auto afterSet = "01110";

    Window()
    {
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        waitQuiet();
        control<QCheckBox>("CheckBoxValilyontiArpoo")->setChecked(true);
        const QList<QCheckBox *> after{control<QCheckBox>("CheckBoxKuva2"), control<QCheckBox>("CheckBoxAani2"),
                                       control<QCheckBox>("CheckBoxSana2"), control<QCheckBox>("CheckBoxIsokirjain2"),
                                       control<QCheckBox>("CheckBoxPieniKirjain2")};
        for (int i = 0; i < 5; ++i)
            after[i]->setChecked(afterSet[i] == '1');
    }

    template <class T> T *control(const char *name)
    {
        T *found = form.findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }

    // What the next draw takes from: a letter set and a level range.
    void drawFrom(const QString &set, int lowest, int highest)
    {
        control<Edit>("EditArvottavat")->setText(set);
        control<QComboBox>("ComboBoxTaso")->setEditText(QString::number(lowest));
        control<QComboBox>("ComboBoxTaso2")->setEditText(QString::number(highest));
    }

    // A file name on the word player that is not empty was started after this call.
    void forgetSound() { wav->setFileName(QString()); }
    QString sound() const { return wav->FileName(); }
    bool playing() const { return wav->Mode() == Mode::mpPlaying; }

    // Waits until no sound plays and no end-of-play report is pending.
    void waitQuiet()
    {
        for (int round = 0; round < 10; ++round) {
            QTRY_VERIFY_WITH_TIMEOUT(!playing(), waitMs);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            if (!playing())
                return;
        }
        QFAIL("sounds kept playing");
    }

    // Checks that a cue has just been started and nothing presented since.
    void checkCue(const QString &cue)
    {
        QCOMPARE(sound(), cue);
        QVERIFY(playing());
        QVERIFY(form.selecting());
    }

    // Checks that the current row was presented by a set since the last forgetSound().
    void checkPresented(const QString &pattern, const QString &word)
    {
        QCOMPARE(this->word->text(), word.toUpper());
        if (pattern.at(1) == u'1' && !word.isEmpty()) {
            QCOMPARE(sound(), soundOf(word));
            QVERIFY(playing());
        }
        QCOMPARE(image->isVisible(), pattern.at(0) == u'1');
        if (pattern.at(0) == u'1')
            QCOMPARE(QSize(image->GraphicWidth(), image->GraphicHeight()), pictureOf(word));
        QCOMPARE(lower->isVisible(), pattern.at(4) == u'1');
        QCOMPARE(upper->text(), letterOf(word).toUpper());
        QCOMPARE(lower->text(), letterOf(word).toLower());
        QVERIFY(!form.selecting());
    }

    TFormTavukki form;
    MediaPlayer *wav = control<MediaPlayer>("MediaPlayerWav");
    Image *image = control<Image>("ImageTavukki");
    DBEdit *word = control<DBEdit>("DBEditSana");
    QPushButton *upper = control<QPushButton>("ButtonIsona");
    QPushButton *lower = control<QPushButton>("ButtonPienena");
    QCheckBox *questionBox = control<QCheckBox>("CheckBoxKysymys");
    QCheckBox *praiseBox = control<QCheckBox>("CheckBoxHyva");
};

} // namespace

class TestQuiz : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstKeyDraws_data();
    void firstKeyDraws();
    void judging_data();
    void judging();
    void givingUp_data();
    void givingUp();
    void keysDuringSoundsIgnored_data();
    void keysDuringSoundsIgnored();
    void drawWithNoRows();
    void cueCutOffTriggersNothing();
    void cueSwitchedOff_data();
    void cueSwitchedOff();
    void unplayableCue_data();
    void unplayableCue();
    void selectionErrorEndsTheKey();

private:
    QStringList errors_;
};

void TestQuiz::init()
{
    resetPictureCache();
    errors_.clear();
    Application::instance()->setErrorReporter(
        [this](const QString &, const QString &text) { errors_.append(text); });
}

void TestQuiz::cleanup()
{
    resetPictureCache();
    QCOMPARE(errors_, QStringList{});
}

void TestQuiz::firstKeyDraws_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("space") << " ";
    // The row shown is a K row: judged, k would be right.
    QTest::newRow("the letter shown") << "k";
}

void TestQuiz::firstKeyDraws()
{
    QFETCH(QString, key);
    Lesson lesson;
    Window w;
    QVERIFY(w.form.answered());
    QCOMPARE(w.upper->text(), QStringLiteral("K"));
    w.drawFrom(QStringLiteral("A"), 1, 9);
    w.forgetSound();
    typeText(&w.form, key);
    CHECKED(w.checkCue(question));
    QVERIFY(!w.form.answered());
    QCOMPARE(w.form.tries(), qint16(0));
    // The word follows the new row at once; the rest waits for the end of the question.
    QCOMPARE(w.word->text(), QStringLiteral("AUTO"));
    QCOMPARE(w.upper->text(), QStringLiteral("K"));
    QTRY_COMPARE_WITH_TIMEOUT(w.sound(), soundOf(QStringLiteral("auto")), waitMs);
    CHECKED(w.checkPresented(Window::firstSet, QStringLiteral("auto")));
}

void TestQuiz::judging_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("right");
    QTest::newRow("k for K") << "K" << 1 << "k" << "kala" << true;
    QTest::newRow("ä for Ä") << "Ä" << 1 << "ä" << "äiti" << true;
    QTest::newRow("a for K") << "K" << 1 << "a" << "kala" << false;
    QTest::newRow("space while asking") << "K" << 1 << " " << "kala" << false;
    QTest::newRow("k for a row letter stored as k") << "" << 11 << "k" << "pieni" << false;
}

void TestQuiz::judging()
{
    QFETCH(QString, set);
    QFETCH(int, level);
    QFETCH(QString, key);
    QFETCH(QString, word);
    QFETCH(bool, right);
    Lesson lesson;
    Window w;
    w.drawFrom(set, level, level);
    typeText(&w.form, QStringLiteral(" "));
    CHECKED(w.waitQuiet());
    QCOMPARE(w.word->text(), word.toUpper());

    w.forgetSound();
    typeText(&w.form, key);
    QCOMPARE(w.form.tries(), qint16(1));
    QCOMPARE(w.form.answered(), right);
    QCOMPARE(w.word->text(), word.toUpper());
    CHECKED(w.checkCue(right ? praise : question));
    // The praise is followed by the after set, the question by the first set again.
    QTRY_COMPARE_WITH_TIMEOUT(w.sound(), soundOf(word), waitMs);
    CHECKED(w.checkPresented(right ? Window::afterSet : Window::firstSet, word));
    CHECKED(w.waitQuiet());
    if (!right)
        return;

    // Once answered, the next key draws whatever it is.
    w.drawFrom(QStringLiteral("A"), 1, 1);
    w.forgetSound();
    typeText(&w.form, key);
    CHECKED(w.checkCue(question));
    QVERIFY(!w.form.answered());
    QCOMPARE(w.form.tries(), qint16(0));
    QCOMPARE(w.word->text(), QStringLiteral("AUTO"));
}

void TestQuiz::givingUp_data()
{
    QTest::addColumn<QString>("keys");
    // For each key: A asked again, D a new item drawn, R judged right.
    QTest::addColumn<QString>("outcomes");
    QTest::newRow("three wrong keys") << "aaa" << "AAD";
    QTest::newRow("Esc") << escape << "D";
    QTest::newRow("wrong key, then Esc") << "a" + escape << "AD";
    QTest::newRow("right on the third try") << "aak" << "AAR";
}

void TestQuiz::givingUp()
{
    QFETCH(QString, keys);
    QFETCH(QString, outcomes);
    Lesson lesson;
    Window w;
    w.drawFrom(QStringLiteral("K"), 1, 9);
    typeText(&w.form, QStringLiteral(" "));
    CHECKED(w.waitQuiet());
    QCOMPARE(w.word->text(), QStringLiteral("KALA"));
    // A new draw would now find the other K word.
    w.drawFrom(QStringLiteral("K"), 10, 10);

    for (int i = 0; i < keys.size(); ++i) {
        w.forgetSound();
        typeText(&w.form, keys.mid(i, 1));
        switch (outcomes.at(i).unicode()) {
        case 'A':
            CHECKED(w.checkCue(question));
            QCOMPARE(w.form.tries(), qint16(i + 1));
            QCOMPARE(w.word->text(), QStringLiteral("KALA"));
            break;
        case 'D':
            CHECKED(w.checkCue(question));
            QCOMPARE(w.form.tries(), qint16(0));
            QVERIFY(!w.form.answered());
            QCOMPARE(w.word->text(), QStringLiteral("KIRVES"));
            QTRY_COMPARE_WITH_TIMEOUT(w.sound(), soundOf(QStringLiteral("kirves")), waitMs);
            CHECKED(w.checkPresented(Window::firstSet, QStringLiteral("kirves")));
            break;
        case 'R':
            CHECKED(w.checkCue(praise));
            QVERIFY(w.form.answered());
            QCOMPARE(w.word->text(), QStringLiteral("KALA"));
            break;
        }
        CHECKED(w.waitQuiet());
    }
}

void TestQuiz::keysDuringSoundsIgnored_data()
{
    QTest::addColumn<QString>("during");
    QTest::addColumn<QString>("key");
    QTest::newRow("question cue, right key") << "question" << "k";
    QTest::newRow("question cue, Esc") << "question" << escape;
    QTest::newRow("item's sound") << "item" << "a";
    QTest::newRow("praise cue") << "praise" << "a";
    QTest::newRow("item's sound after the praise") << "after" << escape;
}

void TestQuiz::keysDuringSoundsIgnored()
{
    QFETCH(QString, during);
    QFETCH(QString, key);
    Lesson lesson;
    Window w;
    w.drawFrom(QStringLiteral("K"), 1, 9);
    typeText(&w.form, QStringLiteral(" "));
    if (during != u"question") {
        QTRY_COMPARE_WITH_TIMEOUT(w.sound(), soundOf(QStringLiteral("kala")), waitMs);
        if (during != u"item") {
            CHECKED(w.waitQuiet());
            typeText(&w.form, QStringLiteral("k"));
            QCOMPARE(w.sound(), praise);
            if (during == u"after")
                QTRY_COMPARE_WITH_TIMEOUT(w.sound(), soundOf(QStringLiteral("kala")), waitMs);
        }
    }
    // The new draw would find the other K word.
    w.drawFrom(QStringLiteral("K"), 10, 10);
    QVERIFY(w.playing());
    const bool answered = w.form.answered();
    const qint16 tries = w.form.tries();
    const bool selecting = w.form.selecting();

    w.forgetSound();
    typeText(&w.form, key);
    QCOMPARE(w.sound(), QString());
    QVERIFY(w.playing());
    QCOMPARE(w.form.answered(), answered);
    QCOMPARE(w.form.tries(), tries);
    QCOMPARE(w.form.selecting(), selecting);
    QCOMPARE(w.word->text(), QStringLiteral("KALA"));
    // What was playing goes on to its own end and what follows it.
    CHECKED(w.waitQuiet());
    QCOMPARE(w.form.answered(), answered);
    QCOMPARE(w.form.tries(), tries);
    QVERIFY(!w.form.selecting());
}

void TestQuiz::drawWithNoRows()
{
    Lesson lesson;
    Window w;
    w.drawFrom(QStringLiteral("K"), 15, 20);
    w.forgetSound();
    typeText(&w.form, QStringLiteral(" "));
    CHECKED(w.checkCue(question));
    QCOMPARE(w.word->text(), QString());
    // The end of the question presents the empty item; it has no sound to play.
    QTRY_VERIFY_WITH_TIMEOUT(!w.form.selecting(), waitMs);
    w.forgetSound();
    CHECKED(w.checkPresented(Window::firstSet, QString()));
    QVERIFY(!w.playing());
    CHECKED(w.waitQuiet());

    // No key is right; the third draws again.
    const QString keys = QStringLiteral("k a");
    for (int i = 0; i < keys.size(); ++i) {
        w.forgetSound();
        typeText(&w.form, keys.mid(i, 1));
        CHECKED(w.checkCue(question));
        QVERIFY(!w.form.answered());
        QCOMPARE(w.form.tries(), qint16(i < 2 ? i + 1 : 0));
        CHECKED(w.waitQuiet());
    }
}

void TestQuiz::cueCutOffTriggersNothing()
{
    Lesson lesson;
    Window w;
    w.drawFrom(QStringLiteral("A"), 1, 9);
    typeText(&w.form, QStringLiteral(" "));
    CHECKED(w.checkCue(question));

    // A click on a letter button presents by the after set at once and cuts the cue off.
    w.forgetSound();
    QTest::mouseClick(w.upper, Qt::LeftButton);
    CHECKED(w.checkPresented(Window::afterSet, QStringLiteral("auto")));
    w.forgetSound();
    CHECKED(w.waitQuiet());
    QCOMPARE(w.sound(), QString());
    QVERIFY(!w.image->isVisible());
    QVERIFY(!w.lower->isVisible());

    // The item is still being asked.
    typeText(&w.form, QStringLiteral("a"));
    CHECKED(w.checkCue(praise));
    QVERIFY(w.form.answered());
    QTRY_COMPARE_WITH_TIMEOUT(w.sound(), soundOf(QStringLiteral("auto")), waitMs);
    CHECKED(w.checkPresented(Window::afterSet, QStringLiteral("auto")));
    CHECKED(w.waitQuiet());
}

void TestQuiz::cueSwitchedOff_data()
{
    QTest::addColumn<QString>("cue");
    QTest::newRow("question") << "question";
    QTest::newRow("praise") << "praise";
}

void TestQuiz::cueSwitchedOff()
{
    QFETCH(QString, cue);
    Lesson lesson;
    Window w;
    w.drawFrom(QStringLiteral("A"), 1, 9);
    const bool asking = cue == u"question";
    if (asking) {
        w.questionBox->setChecked(false);
    } else {
        typeText(&w.form, QStringLiteral(" "));
        CHECKED(w.waitQuiet());
        w.praiseBox->setChecked(false);
    }
    const QString caption = w.upper->text();
    w.forgetSound();
    typeText(&w.form, QStringLiteral("a"));
    QCOMPARE(w.form.answered(), !asking);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // Nothing plays and nothing is presented: only the word follows a new row.
    QCOMPARE(w.sound(), QString());
    QVERIFY(!w.playing());
    QVERIFY(w.form.selecting());
    QCOMPARE(w.upper->text(), caption);
    QCOMPARE(w.word->text(), QStringLiteral("AUTO"));

    // The game goes on with the next key.
    typeText(&w.form, QStringLiteral("a"));
    QCOMPARE(w.form.answered(), asking);
    CHECKED(w.checkCue(asking ? praise : question));
    CHECKED(w.waitQuiet());
}

void TestQuiz::unplayableCue_data()
{
    QTest::addColumn<QString>("cue");
    QTest::addColumn<bool>("missing");
    QTest::newRow("question cue missing") << "Kysymys" << true;
    QTest::newRow("question cue fails on the device") << "Kysymys" << false;
    QTest::newRow("praise cue missing") << "Hyva" << true;
    QTest::newRow("praise cue fails on the device") << "Hyva" << false;
}

void TestQuiz::unplayableCue()
{
    QFETCH(QString, cue);
    QFETCH(bool, missing);
    Lesson lesson;
    const QString file = cue + QStringLiteral(".wav");
    if (missing)
        QVERIFY(QFile::remove(lesson.path(file)));
    else
        lesson.writeFile(file, garbage());
    Window w;
    const bool asking = cue == u"Kysymys";
    w.drawFrom(QStringLiteral("A"), 1, 9);
    if (!asking) {
        typeText(&w.form, QStringLiteral(" "));
        CHECKED(w.waitQuiet());
    }

    // What the cue would have been followed by comes at once, or with the failure report.
    w.forgetSound();
    typeText(&w.form, asking ? QStringLiteral(" ") : QStringLiteral("a"));
    QCOMPARE(w.form.answered(), !asking);
    if (missing)
        QCOMPARE(w.sound(), soundOf(QStringLiteral("auto")));
    else
        QTRY_COMPARE_WITH_TIMEOUT(w.sound(), soundOf(QStringLiteral("auto")), waitMs);
    CHECKED(w.checkPresented(asking ? Window::firstSet : Window::afterSet, QStringLiteral("auto")));
    CHECKED(w.waitQuiet());

    // The next cue, a good one, is still followed by its presentation.
    w.forgetSound();
    typeText(&w.form, QStringLiteral("a"));
    CHECKED(w.checkCue(asking ? praise : question));
    QTRY_COMPARE_WITH_TIMEOUT(w.sound(), soundOf(QStringLiteral("auto")), waitMs);
    CHECKED(w.checkPresented(asking ? Window::afterSet : Window::firstSet, QStringLiteral("auto")));
    CHECKED(w.waitQuiet());
}

void TestQuiz::selectionErrorEndsTheKey()
{
    Lesson lesson;
    Window w;
    w.control<QComboBox>("ComboBoxTaso2")->setEditText(QStringLiteral("x"));
    w.forgetSound();
    typeText(&w.form, QStringLiteral(" "));
    QCOMPARE(errors_, QStringList{"'x' is not a valid number."});
    errors_.clear();
    // The draw failed: no question, and the quiz still waits to draw.
    QCOMPARE(w.sound(), QString());
    QVERIFY(!w.playing());
    QVERIFY(w.form.answered());
    QCOMPARE(w.form.tries(), qint16(1));
}

TAVUKKI_TEST_MAIN(TestQuiz)
#include "tst_quiz.moc"
