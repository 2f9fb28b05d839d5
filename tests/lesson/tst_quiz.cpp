// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Quiz mode on the real window with real sounds and cues: draws, judging, tries, Esc,
// the presentations that follow the end of a cue, keys during sounds, and cues that are
// cut off, switched off, missing or unplayable.
#include "LessonWindow.h"
#include "TestMain.h"

#include <QComboBox>

namespace {

const QString question = QStringLiteral(".\\Kysymys.wav");
const QString praise = QStringLiteral(".\\Hyva.wav");
const QString escape = QStringLiteral("\x1b");

// Each word has a level of its own or the only row of its letter, so that a letter set or
// a level range decides the draw.
const WordList words = {
    {"K", 1, "kala", "kala", {40, 30}},     {"A", 1, "auto", "auto", {30, 40}},
    {"Ä", 1, "äiti", "aiti", {50, 20}},     {"K", 10, "kirves", "kirves", {35, 25}},
    {"k", 11, "pieni", "pieni", {12, 34}},
};

// The words with the two cues.
struct Lesson : WordLesson
{
    Lesson() : WordLesson(words, 660, Qt::darkBlue)
    {
        writeFile(QStringLiteral("Kysymys.wav"), sound(0.3));
        writeFile(QStringLiteral("Hyva.wav"), sound(0.3));
    }
};

// The window in quiz mode, its after set hiding the picture and the small letter.
struct Window : LessonWindow
{
    static constexpr auto firstSet = "11111";
    static constexpr auto afterSet = "01110";

    Window()
    {
        control<QCheckBox>("CheckBoxValilyontiArpoo")->setChecked(true);
        setAfterSet(QString::fromLatin1(afterSet));
    }

    // What the next draw takes from: a letter set and a level range.
    void drawFrom(const QString &set, int lowest, int highest)
    {
        letterSet->setText(set);
        control<QComboBox>("ComboBoxTaso")->setEditText(QString::number(lowest));
        control<QComboBox>("ComboBoxTaso2")->setEditText(QString::number(highest));
    }

    // Draws with a space from a letter set and a level range, and waits until the item has
    // been asked and shown.
    void askFrom(const QString &set, int lowest, int highest)
    {
        drawFrom(set, lowest, highest);
        typeText(&form, QStringLiteral(" "));
        waitQuiet();
    }

    // Checks that a cue has just been started and nothing presented since.
    void checkCue(const QString &cue)
    {
        QCOMPARE(sound(), cue);
        QVERIFY(playing());
        QVERIFY(form.selecting());
    }

    // Checks that the end of the cue playing now presents the row by a set.
    void checkPresentedAfterCue(const QString &pattern, const QString &word)
    {
        QTRY_COMPARE_WITH_TIMEOUT(sound(), words.soundOf(word), waitMs);
        checkPresented(words, pattern, word);
    }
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
    startLessonTest(errors_);
}

void TestQuiz::cleanup()
{
    endLessonTest(errors_);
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
    CHECKED(w.checkPresentedAfterCue(Window::firstSet, QStringLiteral("auto")));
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
    CHECKED(w.askFrom(set, level, level));
    QCOMPARE(w.word->text(), word.toUpper());

    w.forgetSound();
    typeText(&w.form, key);
    QCOMPARE(w.form.tries(), qint16(1));
    QCOMPARE(w.form.answered(), right);
    QCOMPARE(w.word->text(), word.toUpper());
    CHECKED(w.checkCue(right ? praise : question));
    // The praise is followed by the after set, the question by the first set again.
    CHECKED(w.checkPresentedAfterCue(right ? Window::afterSet : Window::firstSet, word));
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
    CHECKED(w.askFrom(QStringLiteral("K"), 1, 9));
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
            CHECKED(w.checkPresentedAfterCue(Window::firstSet, QStringLiteral("kirves")));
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
        QTRY_COMPARE_WITH_TIMEOUT(w.sound(), words.soundOf(QStringLiteral("kala")), waitMs);
        if (during != u"item") {
            CHECKED(w.waitQuiet());
            typeText(&w.form, QStringLiteral("k"));
            QCOMPARE(w.sound(), praise);
            if (during == u"after")
                QTRY_COMPARE_WITH_TIMEOUT(w.sound(), words.soundOf(QStringLiteral("kala")), waitMs);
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
    CHECKED(w.checkPresented(words, Window::firstSet, QString()));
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
    CHECKED(w.checkPresented(words, Window::afterSet, QStringLiteral("auto")));
    w.forgetSound();
    CHECKED(w.waitQuiet());
    QCOMPARE(w.sound(), QString());
    QVERIFY(!w.image->isVisible());
    QVERIFY(!w.lower->isVisible());

    // The item is still being asked.
    typeText(&w.form, QStringLiteral("a"));
    CHECKED(w.checkCue(praise));
    QVERIFY(w.form.answered());
    CHECKED(w.checkPresentedAfterCue(Window::afterSet, QStringLiteral("auto")));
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
    const bool asking = cue == u"question";
    if (asking) {
        w.drawFrom(QStringLiteral("A"), 1, 9);
        w.questionBox->setChecked(false);
    } else {
        CHECKED(w.askFrom(QStringLiteral("A"), 1, 9));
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
    if (missing) {
        QVERIFY(QFile::remove(lesson.path(file)));
    } else {
        bool made = false;
        mediafixture::writeAc3Wave(lesson.path(file), 0.3, made);
        if (!made)
            QSKIP("ffmpeg is not installed, so there is no cue for the general player");
    }
    Window w;
    if (!missing) {
        // The cue opens and then fails while playing: the player checked the file when it
        // opened it before, and it has been spoiled since, its size and time kept.
        w.wav->setFileName(QStringLiteral(".\\") + file);
        w.wav->Open();
        w.wav->Close();
        CHECKED(mediafixture::spoilInPlace(lesson.path(file)));
    }
    const bool asking = cue == u"Kysymys";
    if (asking)
        w.drawFrom(QStringLiteral("A"), 1, 9);
    else
        CHECKED(w.askFrom(QStringLiteral("A"), 1, 9));

    // What the cue would have been followed by comes at once, or with the failure report.
    w.forgetSound();
    typeText(&w.form, asking ? QStringLiteral(" ") : QStringLiteral("a"));
    QCOMPARE(w.form.answered(), !asking);
    if (missing)
        QCOMPARE(w.sound(), words.soundOf(QStringLiteral("auto")));
    else
        QTRY_COMPARE_WITH_TIMEOUT(w.sound(), words.soundOf(QStringLiteral("auto")), waitMs);
    CHECKED(w.checkPresented(words, asking ? Window::firstSet : Window::afterSet, QStringLiteral("auto")));
    CHECKED(w.waitQuiet());

    // The next cue, a good one, is still followed by its presentation.
    w.forgetSound();
    typeText(&w.form, QStringLiteral("a"));
    CHECKED(w.checkCue(asking ? praise : question));
    CHECKED(w.checkPresentedAfterCue(asking ? Window::afterSet : Window::firstSet, QStringLiteral("auto")));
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
