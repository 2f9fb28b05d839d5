// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Browse mode on the real window with real sounds, pictures and a video: what a letter
// key, the space bar, the grid and the letter buttons show and play, in which order, and
// the keys that must not be taken as lesson keys.
#include "CdFixture.h"
#include "SoundServer.h"
#include "LessonWindow.h"
#include "TestMain.h"
#include "platform/CDPlayerBar.h"

#include <QAbstractScrollArea>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QComboBox>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Each word has its own sound and a picture of its own size, so what is shown tells
// which row was presented.
const WordList words = {
    {"K", 1, "kala", "kala", {40, 30}},      {"A", 1, "auto", "auto", {30, 40}},
    {"Ä", 1, "äiti", "aiti", {50, 20}},      {"Å", 1, "ånger", "anger", {20, 50}},
    {"S", 1, "sika", "sika", {60, 10}},      {"S", 1, "susi", "susi", {10, 60}},
    {"S", 1, "sammakko", "sammakko", {45, 45}}, {"L", 1, "lintu", "lintu", {}},
    {"5", 1, "viisi", "viisi", {15, 25}},    {"é", 1, "école", "ecole", {25, 15}},
    {"K", 10, "kirves", "kirves", {35, 25}}, {"k", 11, "pieni", "pieni", {12, 34}},
};

// Filled once: a short video, made with ffmpeg when it is there.
QByteArray videoBytes;

// The threads of this process that have the name given.
int threadsNamed(const QByteArray &name)
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
            ++count;
    }
    return count;
}

// The words, with the video as lintu's picture.
struct Lesson : WordLesson
{
    Lesson() : WordLesson(words, 440, Qt::darkGreen, videoBytes) {}
};

using Window = LessonWindow;

QString complement(const QString &pattern)
{
    QString result = pattern;
    for (QChar &c : result)
        c = c == u'1' ? u'0' : u'1';
    return result;
}

// Sends a key with its text and modifiers to the focused control, as X11 reports it.
void typeChar(QWidget *window, int key, const QString &text, Qt::KeyboardModifiers modifiers)
{
    QWidget *target = keyTarget(window);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

// Records the word player's state the first time the picture panel paints.
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget *panel, MediaPlayer *player) : QObject(panel), player_(player) { panel->installEventFilter(this); }
    bool seen = false;
    Mode mode = Mode::mpNotReady;
    QString file;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !seen) {
            seen = true;
            mode = player_->Mode();
            file = player_->FileName();
        }
        return false;
    }

private:
    MediaPlayer *player_;
};

// Counts the files the word player opens: each Open makes a backend player of its own,
// a child of the player.
class OpenCount : public QObject
{
public:
    explicit OpenCount(MediaPlayer *player) : QObject(player)
    {
        connect(player, &MediaPlayer::opened, this, [this] { ++count; });
    }
    int count = 0;
};

// The point of the target nearest its bottom right corner where a click lands on the
// target itself and on none of its children, in the window's coordinates; (-1, -1) when
// its children cover it.
QPoint ownSpot(QWidget *window, QWidget *target)
{
    for (int y = target->height() - 2; y >= 1; y -= 2) {
        for (int x = target->width() - 2; x >= 1; x -= 2) {
            const QPoint p = target->mapTo(window, QPoint(x, y));
            if (window->childAt(p) == target || (target == window && !window->childAt(p)))
                return p;
        }
    }
    return {-1, -1};
}

} // namespace

class TestBrowse : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void letterButtons_data();
    void letterButtons();
    void presentationSets_data();
    void presentationSets();
    void soundStartsFirst_data();
    void soundStartsFirst();
    void guards_data();
    void guards();
    void gridScrollingPresentsEachRow();
    void gridDoubleClickPresentsByAfterSet();
    void ignoredKeyBlocksGridUntilNextPresentation();
    void letterButtonClick_data();
    void letterButtonClick();
    void clickTargets_data();
    void clickTargets();
    void keysAsCodePage_data();
    void keysAsCodePage();
    void selectionErrorEndsTheKey();
    void aKeyDuringTheMusic_data();
    void aKeyDuringTheMusic();
    void closeEndsThePlayers();

private:
    QStringList errors_;
    // The music of aKeyDuringTheMusic goes through a real sound output, as on a desktop; the
    // server is started before any window opens, which is when the output is looked for.
    SoundServer sound_;
    QString soundProblem_;
};

void TestBrowse::initTestCase()
{
    soundProblem_ = sound_.start();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("clip.avi"));
    bool made = false;
    CHECKED(mediafixture::writeAvi(path, 1.5, made));
    if (!made)
        return;
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    videoBytes = file.readAll();
}

void TestBrowse::init()
{
    startLessonTest(errors_);
}

void TestBrowse::cleanup()
{
    endLessonTest(errors_);
}

void TestBrowse::letterButtons_data()
{
    // The key typed, or empty to make current the one row of the level range.
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("lower");
    QTest::newRow("K") << "k" << 0 << "K" << "k";
    QTest::newRow("Ä") << "ä" << 0 << "Ä" << "ä";
    QTest::newRow("5 has no small letter") << "5" << 0 << "5" << " ";
    QTest::newRow("é has no case pair") << "é" << 0 << "é" << " ";
    QTest::newRow("no row") << "q" << 0 << " " << " ";
    QTest::newRow("letter stored in lower case") << "" << 11 << "K" << "k";
}

void TestBrowse::letterButtons()
{
    QFETCH(QString, key);
    QFETCH(int, level);
    QFETCH(QString, upper);
    QFETCH(QString, lower);
    Lesson lesson;
    Window w;
    w.setFirstSet(QStringLiteral("01000"));
    w.upper->setText(QStringLiteral("x"));
    w.lower->setText(QStringLiteral("x"));
    if (key.isEmpty()) {
        w.control<QComboBox>("ComboBoxTaso")->setEditText(QString::number(level));
        w.control<QComboBox>("ComboBoxTaso2")->setEditText(QString::number(level));
        w.form.SelectLetter(' ');
        w.form.ShowFirst();
    } else {
        typeText(&w.form, key);
    }
    // Set although the buttons are hidden.
    QVERIFY(!w.upper->isVisible());
    QCOMPARE(w.upper->text(), upper);
    QCOMPARE(w.lower->text(), lower);
}

void TestBrowse::presentationSets_data()
{
    // "first": a letter key presents kala; "after": the space bar presents lintu, whose
    // picture is a video, again. The other set is the opposite of the one given.
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("first set, nothing") << "first" << "00000";
    QTest::newRow("first set, picture and word") << "first" << "10100";
    QTest::newRow("first set, sound and letters") << "first" << "01011";
    QTest::newRow("after set, nothing") << "after" << "00000";
    QTest::newRow("after set, picture and small letter") << "after" << "10001";
    QTest::newRow("after set, sound, word and capital") << "after" << "01110";
}

void TestBrowse::presentationSets()
{
    QFETCH(QString, set);
    QFETCH(QString, pattern);
    if (videoBytes.isEmpty())
        QSKIP("ffmpeg is not installed, so there is no video");
    Lesson lesson;
    Window w;
    typeText(&w.form, QStringLiteral("l"));
    CHECKED(w.waitQuiet());
    // The video plays on after its word's sound.
    QCOMPARE(w.avi->FileName(), QStringLiteral("bmp\\lintu.avi"));
    QVERIFY(w.avi->Mode() == Mode::mpPlaying);

    const bool first = set == u"first";
    w.setFirstSet(first ? pattern : complement(pattern));
    w.setAfterSet(first ? complement(pattern) : pattern);
    w.forgetSound();
    typeText(&w.form, first ? QStringLiteral("k") : QStringLiteral(" "));
    CHECKED(w.checkPresented(words, pattern, first ? QStringLiteral("kala") : QStringLiteral("lintu")));
    if (pattern.at(0) == u'1' && !first) {
        // Shown again, the video plays again from its start.
        QCOMPARE(w.avi->FileName(), QStringLiteral("bmp\\lintu.avi"));
        QVERIFY(w.avi->Mode() == Mode::mpPlaying);
    } else {
        QVERIFY(w.avi->Mode() != Mode::mpPlaying);
    }
}

void TestBrowse::soundStartsFirst_data()
{
    QTest::addColumn<QString>("firstSet");
    QTest::newRow("picture shown") << "11111";
    QTest::newRow("picture hidden") << "01111";
}

void TestBrowse::soundStartsFirst()
{
    QFETCH(QString, firstSet);
    Lesson lesson;
    Window w;
    w.setFirstSet(firstSet);
    QCoreApplication::processEvents();
    // Both the picture and the hidden picture repaint the panel at once.
    auto watch = new PaintWatch(w.imagePanel, w.wav);
    typeText(&w.form, QStringLiteral("a"));
    QVERIFY(w.playing());
    QCOMPARE(w.sound(), words.soundOf(QStringLiteral("auto")));
    QVERIFY(watch->seen);
    QVERIFY(watch->mode == Mode::mpPlaying);
    QCOMPARE(watch->file, words.soundOf(QStringLiteral("auto")));
}

void TestBrowse::guards_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("key");
    // "first", "after" or "none": how the current row is presented by the key.
    QTest::addColumn<QString>("presented");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("focus");
    QTest::newRow("letter during a sound") << "sound" << "a" << "none" << "kala" << "DBGridTavukki";
    QTest::newRow("space during a sound") << "sound" << " " << "after" << "kala" << "DBEditSana";
    QTest::newRow("letter outside the set") << "set AK" << "ö" << "first" << "kala" << "DBGridTavukki";
    QTest::newRow("hidden notebook") << "hidden" << "a" << "first" << "auto" << "DBEditSana";
    QTest::newRow("options page shown") << "options" << "a" << "none" << "kala" << "EditArvottavat";
}

void TestBrowse::guards()
{
    QFETCH(QString, situation);
    QFETCH(QString, key);
    QFETCH(QString, presented);
    QFETCH(QString, word);
    QFETCH(QString, focus);
    Lesson lesson;
    Window w;
    const QString firstSet = QStringLiteral("11111");
    const QString afterSet = QStringLiteral("01100");
    w.setAfterSet(afterSet);
    if (situation == u"set AK")
        w.letterSet->setText(QStringLiteral("AK"));
    typeText(&w.form, QStringLiteral("k"));
    QCOMPARE(w.word->text(), QStringLiteral("KALA"));
    if (situation != u"sound")
        CHECKED(w.waitQuiet());
    else
        QVERIFY(w.playing());

    if (situation == u"hidden") {
        w.database->setChecked(false);
        w.form.ButtonOptiotOKClick(nullptr);
        QVERIFY(!w.notebook->isVisible());
    }
    QWidget *focused = w.word;
    if (situation == u"options") {
        w.form.ButtonOptiotClick(nullptr);
        QVERIFY(!w.form.KeyPreview());
        focused = w.letterSet;
    }
    focused->setFocus();
    QCOMPARE(w.form.focusWidget(), focused);
    const QString setBefore = w.letterSet->text();

    w.forgetSound();
    typeText(&w.form, key);
    QCOMPARE(w.form.focusWidget()->objectName(), focus);
    if (presented == u"none") {
        QCOMPARE(w.word->text(), word.toUpper());
        QCOMPARE(w.sound(), QString());
        QCOMPARE(w.upper->text(), QStringLiteral("K"));
        if (situation == u"sound") {
            // The sound plays on, and the key leaves the guard set.
            QVERIFY(w.playing());
            QVERIFY(w.form.selecting());
        } else {
            QVERIFY(!w.playing());
            QVERIFY(!w.form.selecting());
            // The key reached only the field.
            QCOMPARE(w.letterSet->text(), setBefore + key.toUpper());
        }
    } else {
        CHECKED(w.checkPresented(words, presented == u"first" ? firstSet : afterSet, word));
    }
}

void TestBrowse::gridScrollingPresentsEachRow()
{
    Lesson lesson;
    Window w;
    w.setAfterSet(QStringLiteral("00100"));
    typeText(&w.form, QStringLiteral("s"));
    QCOMPARE(w.form.focusWidget(), w.grid);
    typeKey(&w.form, Qt::Key_Up);
    typeKey(&w.form, Qt::Key_Up);
    QCOMPARE(w.grid->currentIndex().row(), 0);
    const QStringList order{"sika", "susi", "sammakko"};
    for (int row = 1; row < 3; ++row) {
        w.forgetSound();
        typeKey(&w.form, Qt::Key_Down);
        CHECKED(w.checkPresented(words, QStringLiteral("11111"), order[row]));
    }
    w.forgetSound();
    typeKey(&w.form, Qt::Key_Up);
    CHECKED(w.checkPresented(words, QStringLiteral("11111"), order[1]));
}

void TestBrowse::gridDoubleClickPresentsByAfterSet()
{
    Lesson lesson;
    Window w;
    const QString afterSet = QStringLiteral("01101");
    w.setAfterSet(afterSet);
    typeText(&w.form, QStringLiteral("s"));
    CHECKED(w.waitQuiet());
    const int row = (w.grid->currentIndex().row() + 1) % 3;
    const QString target = QStringList{"sika", "susi", "sammakko"}.at(row);
    w.forgetSound();
    const QRect cell = w.grid->visualRect(w.grid->model()->index(row, 0));
    QTest::mouseDClick(w.grid->viewport(), Qt::LeftButton, {}, cell.center());
    CHECKED(w.checkPresented(words, afterSet, target));
}

void TestBrowse::ignoredKeyBlocksGridUntilNextPresentation()
{
    Lesson lesson;
    Window w;
    typeText(&w.form, QStringLiteral("s"));
    QVERIFY(w.playing());
    typeText(&w.form, QStringLiteral("s"));
    QVERIFY(w.form.selecting());
    CHECKED(w.waitQuiet());

    const QStringList order{"sika", "susi", "sammakko"};
    const auto step = [&w] {
        const int row = w.grid->currentIndex().row();
        typeKey(&w.form, row == 0 ? Qt::Key_Down : Qt::Key_Up);
        QVERIFY(w.grid->currentIndex().row() != row);
    };
    const QSize picture(w.image->GraphicWidth(), w.image->GraphicHeight());
    w.forgetSound();
    step();
    QCOMPARE(w.sound(), QString());
    QCOMPARE(QSize(w.image->GraphicWidth(), w.image->GraphicHeight()), picture);
    QVERIFY(w.form.selecting());

    // Any presentation clears the guard; from then on the grid presents again.
    typeText(&w.form, QStringLiteral(" "));
    QVERIFY(!w.form.selecting());
    CHECKED(w.waitQuiet());
    w.forgetSound();
    step();
    CHECKED(w.checkPresented(words, QStringLiteral("11111"), order.at(w.grid->currentIndex().row())));
}

void TestBrowse::letterButtonClick_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("capital letter") << "ButtonIsona";
    QTest::newRow("small letter") << "ButtonPienena";
}

void TestBrowse::letterButtonClick()
{
    QFETCH(QString, button);
    Lesson lesson;
    Window w;
    const QString afterSet = QStringLiteral("01110");
    w.setAfterSet(afterSet);
    typeText(&w.form, QStringLiteral("a"));
    CHECKED(w.waitQuiet());
    w.forgetSound();
    QTest::mouseClick(w.form.findChild<QPushButton *>(button), Qt::LeftButton);
    CHECKED(w.checkPresented(words, afterSet, QStringLiteral("auto")));
}

void TestBrowse::clickTargets_data()
{
    // The control clicked (the window itself when empty), the notebook page shown, and
    // whether the click presents the item by the after set.
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("presents");
    QTest::newRow("picture") << "ImageTavukki" << 0 << false;
    QTest::newRow("picture panel") << "PanelImage" << 0 << false;
    QTest::newRow("letter panel's free part") << "PanelNappulat" << 0 << false;
    QTest::newRow("word") << "DBEditSana" << 0 << false;
    QTest::newRow("word panel's free part") << "PanelSana" << 0 << false;
    QTest::newRow("notebook's frame") << "TabbedNotebookOhjaimet" << 0 << false;
    QTest::newRow("database page") << "PanelTietokanta" << 0 << false;
    QTest::newRow("grid's empty part") << "DBGridTavukki" << 0 << false;
    QTest::newRow("CD bar's greyed button") << "play" << 0 << false;
    QTest::newRow("options page") << "PanelOptiot" << 1 << false;
    QTest::newRow("group box") << "GroupBoxNakyy" << 1 << false;
    QTest::newRow("label Ensin") << "LabelEnsin" << 1 << false;
    QTest::newRow("label Jälkeen") << "LabelJalkeen" << 1 << false;
    QTest::newRow("label Taso") << "LabelTasoText" << 1 << false;
    QTest::newRow("label -") << "Label_" << 1 << false;
    QTest::newRow("label Fonttikoko") << "LabelFont" << 1 << false;
    QTest::newRow("capital letter button") << "ButtonIsona" << 0 << true;
    QTest::newRow("small letter button") << "ButtonPienena" << 1 << true;
    QTest::newRow("window's own surface") << "" << 0 << true;
}

void TestBrowse::clickTargets()
{
    QFETCH(QString, target);
    QFETCH(int, page);
    QFETCH(bool, presents);
    Lesson lesson;
    Window w;
    w.setAfterSet(QStringLiteral("01000"));
    // A sound long enough to be still playing when the click comes.
    lesson.writeFile(QStringLiteral("wav/kala.wav"), lesson.sound(5));
    typeText(&w.form, QStringLiteral("k"));
    QVERIFY(w.playing());
    if (page == 1)
        w.form.ButtonOptiotClick(nullptr);
    QWidget *clicked = &w.form;
    if (target.isEmpty()) {
        // The panels cover the window; without them its own surface shows.
        w.control<QWidget>("PanelMuut")->hide();
        w.control<QWidget>("PanelSana")->hide();
    } else {
        clicked = w.control<QWidget>(target.toLatin1().constData());
        if (auto area = qobject_cast<QAbstractScrollArea *>(clicked))
            clicked = area->viewport();
    }
    QCoreApplication::processEvents();
    const QPoint spot = ownSpot(&w.form, clicked);
    QVERIFY2(spot.x() >= 0, "the target has no spot of its own to click");

    w.forgetSound();
    OpenCount opens(w.wav);
    QTest::mouseClick(w.form.windowHandle(), Qt::LeftButton, {}, spot);
    QCoreApplication::processEvents();
    QVERIFY(w.playing());
    QCOMPARE(opens.count, presents ? 1 : 0);
    QCOMPARE(w.sound(), presents ? words.soundOf(QStringLiteral("kala")) : QString());
    QCOMPARE(w.image->isHidden(), presents);
    QCOMPARE(w.word->isHidden(), presents);
    QCOMPARE(w.upper->isHidden(), presents);
    QCOMPARE(w.lower->isHidden(), presents);
}

void TestBrowse::keysAsCodePage_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // The row the key presents, or empty when it is no lesson key.
    QTest::addColumn<QString>("word");
    const Qt::KeyboardModifiers none;
    QTest::newRow("Ä is 196") << int(Qt::Key_Adiaeresis) << "Ä" << none << "äiti";
    QTest::newRow("å is 229") << int(Qt::Key_Aring) << "å" << none << "ånger";
    QTest::newRow("ł has no code") << int(Qt::Key_unknown) << "ł" << none << "";
    QTest::newRow("Alt+k") << int(Qt::Key_K) << "k" << Qt::KeyboardModifiers{Qt::AltModifier} << "";
    // The control characters these keys type would be lesson keys of their own.
    QTest::newRow("Ctrl+k") << int(Qt::Key_K) << "\x0b" << Qt::KeyboardModifiers{Qt::ControlModifier} << "";
    QTest::newRow("Delete") << int(Qt::Key_Delete) << "\x7f" << none << "";
}

void TestBrowse::keysAsCodePage()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, word);
    Lesson lesson;
    Window w;
    typeText(&w.form, QStringLiteral("a"));
    CHECKED(w.waitQuiet());
    w.word->setFocus();
    w.forgetSound();
    typeChar(&w.form, key, text, modifiers);
    if (word.isEmpty()) {
        QCOMPARE(w.word->text(), QStringLiteral("AUTO"));
        QCOMPARE(w.sound(), QString());
        QCOMPARE(w.form.focusWidget(), w.word);
        QVERIFY(!w.form.selecting());
    } else {
        CHECKED(w.checkPresented(words, QStringLiteral("11111"), word));
    }
}

void TestBrowse::selectionErrorEndsTheKey()
{
    Lesson lesson;
    Window w;
    w.control<QComboBox>("ComboBoxTaso")->setEditText(QStringLiteral("x"));
    w.forgetSound();
    typeText(&w.form, QStringLiteral("a"));
    QCOMPARE(errors_, QStringList{"'x' is not a valid number."});
    errors_.clear();
    // The query was closed before it failed; nothing is presented and the guard stays.
    QCOMPARE(w.word->text(), QString());
    QCOMPARE(w.sound(), QString());
    QCOMPARE(w.upper->text(), QStringLiteral("K"));
    QVERIFY(w.form.selecting());
}


void TestBrowse::aKeyDuringTheMusic_data()
{
    QTest::addColumn<bool>("music");
    QTest::newRow("without music") << false;
    QTest::newRow("with music") << true;
}

void TestBrowse::aKeyDuringTheMusic()
{
    QFETCH(bool, music);
    if (music && !soundProblem_.isEmpty())
        QSKIP(qPrintable(soundProblem_));
    Lesson lesson;
    QTemporaryDir disc;
    CHECKED(cdfixture::writeImage(disc.path(), {{750}, {750}}));
    TFormTavukki::Options options;
    if (music)
        options.cdImage = cdfixture::cuePath(disc.path());
    Window w(std::move(options));
    auto bar = w.control<CDPlayerBar>("MediaPlayerCD");
    QWidget *focused = w.form.focusWidget();
    if (music) {
        QTRY_VERIFY_WITH_TIMEOUT(bar->button(CDPlayerBar::btPlay)->isEnabled(), waitMs);
        QTest::mouseClick(bar->button(CDPlayerBar::btPlay), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(bar->device()->mode(), CdAudio::Mode::Playing, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(bar->device()->position() > 0, waitMs);
    }
    QCOMPARE(w.form.focusWidget(), focused);
    const qint64 before = bar->device()->position();

    w.forgetSound();
    typeText(&w.form, QStringLiteral("k"));
    CHECKED(w.checkPresented(words, QStringLiteral("11111"), QStringLiteral("kala")));
    CHECKED(w.waitQuiet());
    if (music) {
        QCOMPARE(bar->device()->mode(), CdAudio::Mode::Playing);
        // The music goes on past the word: a loaded machine may have played less than the
        // sound's length of it while the word was said, but it does not stop.
        QTRY_VERIFY_WITH_TIMEOUT(bar->device()->position() - before >= qint64(0.3 * CdOutput::framesPerSecond),
                                 waitMs);
        QCOMPARE(bar->device()->mode(), CdAudio::Mode::Playing);
        QCOMPARE(bar->device()->track(), 1);
        QVERIFY2(!QMediaDevices::defaultAudioOutput().isNull(), "the music did not go to the sound server");
    }
}

// The window's close takes the players down while events are still delivered: after a
// video, the players' threads have ended by the time the close returns.
void TestBrowse::closeEndsThePlayers()
{
    if (videoBytes.isEmpty())
        QSKIP("ffmpeg is not installed, so there is no video");
    Lesson lesson;
    Window w;
    typeText(&w.form, QStringLiteral("l"));
    CHECKED(w.waitQuiet());
    QVERIFY(w.avi->Mode() == Mode::mpPlaying);
    QVERIFY(threadsNamed("media") > 0);

    QVERIFY(w.form.close());
    QVERIFY(w.avi->Released());
    QVERIFY(w.wav->Released());
    QCOMPARE(threadsNamed("media"), 0);
    QVERIFY(!w.form.isVisible());
}

TAVUKKI_TEST_MAIN(TestBrowse)
#include "tst_browse.moc"
