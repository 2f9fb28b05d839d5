// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on a lesson made by the test, for the browse and quiz tests: the words
// with a sound and a picture or video each, the lesson folder made of them, and the window
// shown on it with the controls these tests look at, a wait for its sounds to end and the
// check of what a presentation showed. A window that cannot be made ends the test.
#pragma once

#include "ErrorBoxes.h"
#include "FixtureCheck.h"
#include "LessonFixture.h"
#include "MediaFixture.h"
#include "WindowDriver.h"
#include "app/TFormTavukki.h"
#include "media/ShowPicture.h"
#include "platform/Controls.h"
#include "platform/DBControls.h"
#include "platform/Image.h"
#include "platform/MediaPlayer.h"
#include "platform/Panel.h"
#include "platform/TabbedNotebook.h"

#include <QCheckBox>
#include <QColor>
#include <QList>
#include <QPushButton>
#include <QSize>
#include <QString>
#include <QtTest>
#include <initializer_list>

using Mode = MediaPlayer::MPModes;

constexpr int waitMs = 15000;

// Each test starts from an empty picture cache, with the error boxes caught into the list
// given, and ends with none of them left unexamined.
inline void startLessonTest(QStringList &errors)
{
    resetPictureCache();
    catchErrorTexts(errors);
}

inline void endLessonTest(const QStringList &errors)
{
    resetPictureCache();
    QCOMPARE(errors, QStringList{});
}

// The picture the window shows when there is no row.
const QSize emptyPicture(8, 8);

// A row of the word table and its media: the sound wav\<media>.wav, and the picture
// bmp\<media>.bmp of the size given or, with no size, the video bmp\<media>.avi.
struct Word
{
    QString letter;
    int level;
    QString word;
    QString media;
    QSize picture;
};

// The words of a lesson, looked up by the word a test sees.
class WordList
{
public:
    WordList(std::initializer_list<Word> words) : words_(words) {}

    const QList<Word> &all() const { return words_; }

    QSize pictureOf(const QString &word) const
    {
        const Word *w = find(word);
        return w ? w->picture : emptyPicture;
    }

    // The row's letter as the letter buttons show it: a space with no row.
    QString letterOf(const QString &word) const
    {
        const Word *w = find(word);
        return w ? w->letter : QStringLiteral(" ");
    }

    QString soundOf(const QString &word) const
    {
        const Word *w = find(word);
        return w ? QStringLiteral("wav\\%1.wav").arg(w->media) : QString();
    }

private:
    const Word *find(const QString &word) const
    {
        for (const Word &w : words_)
            if (w.word == word)
                return &w;
        return nullptr;
    }

    QList<Word> words_;
};

// A lesson folder with the words' table and their media: each sound a tone of the pitch
// given, each picture a plain bitmap of the colour given, and the video given for a word
// with no picture size.
class WordLesson : public LessonFixture
{
public:
    WordLesson(const WordList &words, double hertz, QColor colour, const QByteArray &video = {})
        : LessonFixture(rows(words)), hertz_(hertz)
    {
        for (const Word &w : words.all()) {
            writeFile(QStringLiteral("wav/%1.wav").arg(w.media), sound(0.4));
            if (w.picture.isEmpty())
                writeFile(QStringLiteral("bmp/%1.avi").arg(w.media), video);
            else
                writeFile(QStringLiteral("bmp/%1.bmp").arg(w.media), mediafixture::bmpBytes(w.picture, colour));
        }
        writeFile(QStringLiteral("tyhjabmp.bmp"), mediafixture::bmpBytes(emptyPicture, colour));
    }

    // A sound of the lesson's own pitch.
    QByteArray sound(double seconds) const { return mediafixture::wavBytes(seconds, hertz_); }

private:
    static QList<StoredRow> rows(const WordList &words)
    {
        QList<StoredRow> result;
        for (const Word &w : words.all())
            result.append({w.letter, w.level, w.word, w.picture.isEmpty() ? w.media + QStringLiteral(".avi") : w.media,
                           w.media});
        return result;
    }

    double hertz_;
};

// The window on the lesson in the working folder, shown and quiet once its start-up
// sounds are over, and the controls a test looks at.
struct LessonWindow
{
    explicit LessonWindow(TFormTavukki::Options options = {}) : form(std::move(options))
    {
        form.show();
        FIXTURE_VERIFY(QTest::qWaitForWindowExposed(&form));
        waitQuiet();
    }

    template <class T> T *control(const char *name)
    {
        T *found = form.findChild<T *>(QLatin1String(name));
        FIXTURE_VERIFY2(found, name);
        return found;
    }

    // Sets a group of five boxes from a pattern of 1 and 0: picture, sound, word, capital
    // letter, small letter.
    void setFirstSet(const QString &pattern) { setBoxes(firstBoxes, pattern); }
    void setAfterSet(const QString &pattern) { setBoxes(afterBoxes, pattern); }

    // A file name on the word player that is not empty was started after this call.
    void forgetSound() { wav->setFileName(QString()); }

    QString sound() const { return wav->FileName(); }
    bool playing() const { return wav->Mode() == Mode::mpPlaying; }

    // Waits until no sound plays and no end-of-play report is pending.
    void waitQuiet()
    {
        for (int round = 0; round < 10; ++round) {
            FIXTURE_TRY_VERIFY_WITH_TIMEOUT(!playing(), waitMs);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            if (!playing())
                return;
        }
        FIXTURE_FAIL("sounds kept playing");
    }

    // Checks that the current row, the word shown (empty for no row), was presented by a
    // set of the pattern given since the last forgetSound(): picture, sound, word, capital
    // letter, small letter.
    void checkPresented(const WordList &words, const QString &pattern, const QString &shown)
    {
        const bool picture = pattern.at(0) == u'1';
        const bool played = pattern.at(1) == u'1';
        QCOMPARE(word->text(), shown.toUpper());
        if (!played) {
            QCOMPARE(sound(), QString());
        } else if (!shown.isEmpty()) {
            QCOMPARE(sound(), words.soundOf(shown));
            QVERIFY(playing());
        }
        QCOMPARE(image->isVisible(), picture);
        // A video has no picture size to compare.
        if (picture && !words.pictureOf(shown).isEmpty())
            QCOMPARE(QSize(image->GraphicWidth(), image->GraphicHeight()), words.pictureOf(shown));
        if (!picture)
            QVERIFY(avi->Mode() != Mode::mpPlaying);
        QCOMPARE(word->isVisible(), pattern.at(2) == u'1');
        QCOMPARE(upper->isVisible(), pattern.at(3) == u'1');
        QCOMPARE(lower->isVisible(), pattern.at(4) == u'1');
        QCOMPARE(upper->text(), words.letterOf(shown).toUpper());
        QCOMPARE(lower->text(), words.letterOf(shown).toLower());
        QVERIFY(!form.selecting());
    }

    TFormTavukki form;
    MediaPlayer *wav = control<MediaPlayer>("MediaPlayerWav");
    MediaPlayer *avi = control<MediaPlayer>("MediaPlayerAvi");
    Image *image = control<Image>("ImageTavukki");
    Panel *imagePanel = control<Panel>("PanelImage");
    DBEdit *word = control<DBEdit>("DBEditSana");
    QPushButton *upper = control<QPushButton>("ButtonIsona");
    QPushButton *lower = control<QPushButton>("ButtonPienena");
    DBGrid *grid = control<DBGrid>("DBGridTavukki");
    Edit *letterSet = control<Edit>("EditArvottavat");
    QCheckBox *database = control<QCheckBox>("CheckBoxTietokanta");
    TabbedNotebook *notebook = control<TabbedNotebook>("TabbedNotebookOhjaimet");
    QCheckBox *questionBox = control<QCheckBox>("CheckBoxKysymys");
    QCheckBox *praiseBox = control<QCheckBox>("CheckBoxHyva");

private:
    static void setBoxes(const QList<QCheckBox *> &boxes, const QString &pattern)
    {
        for (int i = 0; i < 5; ++i)
            boxes[i]->setChecked(pattern.at(i) == u'1');
    }

    QList<QCheckBox *> firstBoxes{control<QCheckBox>("CheckBoxKuva"), control<QCheckBox>("CheckBoxAani"),
                                  control<QCheckBox>("CheckBoxSana"), control<QCheckBox>("CheckBoxIsoKirjain"),
                                  control<QCheckBox>("CheckBoxPieniKirjain")};
    QList<QCheckBox *> afterBoxes{control<QCheckBox>("CheckBoxKuva2"), control<QCheckBox>("CheckBoxAani2"),
                                  control<QCheckBox>("CheckBoxSana2"), control<QCheckBox>("CheckBoxIsokirjain2"),
                                  control<QCheckBox>("CheckBoxPieniKirjain2")};
};
