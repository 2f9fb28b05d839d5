// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile lesson files in the real window: a lesson whose V word has a hostile picture or
// sound (absurd wave headers, a big wave, SVGs that name a FIFO or /dev/zero or declare a
// huge size, a huge BMP, metafiles that ask for endless drawing), or whose word table
// another program holds locked while V is pressed. V is pressed twice, then A; the window
// must answer every ping in time, show no error box, show the A word after (unless a long
// sound still plays, for which the window ignores letters), and stay within 50 MB of the
// peak memory of the same lesson with an ordinary file in the hostile one's place.
#include "HostileLesson.h"
#include "XSession.h"

#include <QHash>
#include <QtTest>

using namespace hostilelesson;

Q_DECLARE_METATYPE(hostilelesson::LessonFile)

namespace {

// How soon the window must answer the window manager's ping after a key; the sanitizers'
// checks make it several times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr int answerLimitMs = 10000;
#else
constexpr int answerLimitMs = 2000;
#endif
constexpr qint64 memoryMarginKb = 50 * 1024;

QString lastLines(const QString &text, int lines = 15)
{
    const QStringList all = text.split(u'\n', Qt::SkipEmptyParts);
    return all.mid(qMax(0, int(all.size()) - lines)).join(u'\n');
}

} // namespace

class TestE2EHostile : public QObject
{
    Q_OBJECT

    // The run of each ordinary lesson, made when a row first needs it.
    QHash<QString, PressRun> floors_;

    const PressRun &floorFor(Kind kind)
    {
        const LessonFile ordinary = ordinaryFile(kind);
        if (!floors_.contains(ordinary.name)) {
            floors_.insert(ordinary.name, pressFile(ordinary, answerLimitMs));
            const PressRun &floor = floors_[ordinary.name];
            qInfo().noquote() << QStringLiteral("%1: worst ping %2 ms (%3), peak memory %4 MB")
                                     .arg(ordinary.name)
                                     .arg(floor.worstPingMs)
                                     .arg(floor.worstStep)
                                     .arg(floor.peakResidentKb / 1024);
        }
        return floors_[ordinary.name];
    }

private slots:
    void hostileFilePressed_data()
    {
        QTest::addColumn<LessonFile>("file");
        for (const LessonFile &file : hostileFiles())
            QTest::newRow(qPrintable(file.name)) << file;
    }
    void hostileFilePressed()
    {
        QFETCH(LessonFile, file);
        const PressRun &floor = floorFor(file.kind);
        QVERIFY2(floor.failure.isEmpty(), qPrintable(QStringLiteral("the ordinary lesson fails: %1\n%2")
                                                         .arg(floor.failure, lastLines(floor.errors))));

        const PressRun run = pressFile(file, answerLimitMs);
        qInfo().noquote() << QStringLiteral("worst ping %1 ms (%2), memory %3 MB at the end, %4 MB at the peak, "
                                            "error boxes: %5")
                                 .arg(run.worstPingMs)
                                 .arg(run.worstStep)
                                 .arg(run.residentKb / 1024)
                                 .arg(run.peakResidentKb / 1024)
                                 .arg(run.boxes.isEmpty() ? QStringLiteral("none") : run.boxes.join(QStringLiteral("; ")));
        QVERIFY2(run.failure.isEmpty(), qPrintable(QStringLiteral("%1\nerror boxes: %2\n%3")
                                                       .arg(run.failure, run.boxes.join(u'\n'), lastLines(run.errors))));
        QVERIFY2(run.boxes.isEmpty(), qPrintable(QStringLiteral("error boxes: ") + run.boxes.join(u'\n')));
        // A locked word table answers only once the lock is let go, a moment later.
        QVERIFY2(run.worstPingMs <= answerLimitMs, qPrintable(QStringLiteral("the ping after %1 took %2 ms")
                                                                  .arg(run.worstStep)
                                                                  .arg(run.worstPingMs)));
        QCOMPARE(run.wordAfter, run.soundStillPlaying ? QStringLiteral("VAARA") : QStringLiteral("AUTO"));
#if !defined(__SANITIZE_ADDRESS__)
        // The sanitizers hold freed memory back for a while, which no margin covers.
        QVERIFY2(run.peakResidentKb <= floor.peakResidentKb + memoryMarginKb,
                 qPrintable(QStringLiteral("peak memory %1 MB, against %2 MB with an ordinary file")
                                .arg(run.peakResidentKb / 1024)
                                .arg(floor.peakResidentKb / 1024)));
#endif
    }
};

TAVUKKI_E2E_MAIN(TestE2EHostile)
#include "tst_e2e_hostile.moc"
