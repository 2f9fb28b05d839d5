// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The lesson as a child meets it, in the real program on the sample lesson: a letter key
// in browse mode, the space bar by the after choices, and a right answer in quiz mode.
// Screenshots of each step are kept for a person to look at.
#include "XSession.h"

#include <QtTest>

namespace {

const QString shots = QStringLiteral(TAVUKKI_SHOTS);

} // namespace

class TestE2ELesson : public QObject
{
    Q_OBJECT

private slots:
    void browseLetterThenSpace()
    {
        PrimerRun primer("[Options 1]\r\nKuva 2=0\r\n");
        QVERIFY2(!primer.window.isEmpty(), qPrintable(primer.failure));
        // Keys are not taken while the start-up word's sound plays.
        QVERIFY(primer.waitForSound(primer.rowShown().aani));

        // The letter key's word plays its own sound.
        QVERIFY(primer.x.key(QStringLiteral("k")));
        const QString kSound = primer.nextSound();
        const WordRow k = primer.rowShown();
        QCOMPARE(k.kirjain, QStringLiteral("K"));
        QCOMPARE(kSound, QStringLiteral("wav/") + k.aani + QStringLiteral(".wav"));
        QVERIFY(primer.soundEnded());
        const QImage atK = primer.x.screenshot();

        QVERIFY(primer.x.key(QStringLiteral("a")));
        QVERIFY(!primer.nextSound().isEmpty());
        const QRect button = primer.upperButtonRegion();
        const QImage atA = primer.x.waitForScreen([&](const QImage &shot) {
            return regionChanged(atK, shot, button) && busyShare(shot, primer.pictureRegion()) > 0.05;
        });
        atA.save(QDir(shots).filePath(QStringLiteral("browse-letter-a.png")));
        const WordRow a = primer.rowShown();
        QCOMPARE(a.kirjain, QStringLiteral("A"));
        QVERIFY(primer.x.geometry(primer.window).isValid());
        QVERIFY2(regionChanged(atK, atA, button), "the letter buttons still show K");
        QVERIFY2(busyShare(atA, primer.pictureRegion()) > 0.05, "the picture panel is empty");
        QVERIFY(primer.soundEnded());

        QVERIFY(primer.x.key(QStringLiteral("space")));
        const QImage afterSpace = primer.x.waitForScreen(
            [&](const QImage &shot) { return busyShare(shot, primer.pictureRegion()) < 0.005; });
        afterSpace.save(QDir(shots).filePath(QStringLiteral("browse-space.png")));
        QVERIFY2(busyShare(afterSpace, primer.pictureRegion()) < 0.005, "the picture is still shown");
        QCOMPARE(primer.word(), a.sana.toUpper());
    }

    void quizRightAnswer()
    {
        PrimerRun primer("[Options]\r\nV\xE4lily\xF6nti arpoo=1\r\n[Options 2]\r\nArvottavat=KLMN\r\n");
        QVERIFY2(!primer.window.isEmpty(), qPrintable(primer.failure));
        // Keys are not taken while the start-up word's sound plays.
        QVERIFY(primer.waitForSound(primer.rowShown().aani));

        QVERIFY(primer.x.key(QStringLiteral("space")));
        QVERIFY(primer.waitForCue(QStringLiteral("Kysymys.wav")));
        const WordRow asked = primer.rowShown();
        QVERIFY2(QStringLiteral("KLMN").contains(asked.kirjain), qPrintable(asked.kirjain));
        QVERIFY(primer.waitForSound(asked.aani));
        primer.x.screenshot(QDir(shots).filePath(QStringLiteral("quiz-asked.png")));

        QVERIFY(primer.x.key(asked.kirjain.toLower()));
        QVERIFY(primer.waitForCue(QStringLiteral("Hyva.wav")));
        // The after set follows the praise: the word's sound plays again.
        QVERIFY2(primer.nextSound() == QStringLiteral("wav/") + asked.aani + QStringLiteral(".wav"),
                 "the word's sound did not follow the praise");
        const QImage praised = primer.x.waitForScreen(
            [&](const QImage &shot) { return busyShare(shot, primer.pictureRegion()) > 0.05; });
        praised.save(QDir(shots).filePath(QStringLiteral("quiz-right-answer.png")));
        QVERIFY2(busyShare(praised, primer.pictureRegion()) > 0.05, "no picture after the right answer");
        QCOMPARE(primer.word(), asked.sana.toUpper());
    }
};

TAVUKKI_E2E_MAIN(TestE2ELesson)
#include "tst_e2e_lesson.moc"
