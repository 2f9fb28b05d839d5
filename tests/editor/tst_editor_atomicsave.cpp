// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The save under a kill: a child process saves a lesson 200 times and is killed with
// SIGKILL at random moments, while this process reads the lesson as the primer reads it
// between keys. Every read must be a whole table, the one before a save or the one after,
// never an error; what the kills leave is at most the editor's own temp files, which the
// next open removes.
#include "LessonFixture.h"
#include "PrimerRead.h"
#include "TestMain.h"
#include "lesson/Lesson.h"
#include "lesson/LessonSave.h"
#include "platform/Error.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <csignal>

namespace {

// The number of the save a table holds; fails the test when the table is not one whole.
int generationOf(const QList<QStringList> &rows)
{
    if (rows.isEmpty())
        return -1; // the fixture's table, before the first save
    const int n = rows[0][wordtable::Sana].section(u':', 0, 0).toInt();
    if (rows.size() != 20 + n % 7)
        throw std::runtime_error(QStringLiteral("save %1 read with %2 rows").arg(n).arg(rows.size()).toStdString());
    for (int r = 0; r < rows.size(); ++r)
        if (rows[r][wordtable::Sana] != QStringLiteral("%1:%2").arg(n).arg(r) || rows[r][wordtable::Nro].toInt() != 1 + n % 9)
            throw std::runtime_error(QStringLiteral("save %1 has row %2 as %3").arg(n).arg(r).arg(rows[r][wordtable::Sana]).toStdString());
    return n;
}

} // namespace

class TestEditorAtomicSave : public QObject
{
    Q_OBJECT

private slots:
    void killedSavesLeaveWholeTables()
    {
        constexpr int saves = 200;
        LessonFixture fixture;
        QRandomGenerator random(quint32(QDateTime::currentMSecsSinceEpoch()));
        int done = -1; // the last save the child said was done
        int seen = -1; // the newest table read
        int reads = 0, kills = 0;
        // Doubled after a life in which no save was done, so that a slow machine goes on.
        int longestLifeMs = 6;
        while (done < saves - 1) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QStringLiteral(TAVUKKI_SAVE_LOOP), {fixture.path(), QString::number(done + 1), QString::number(saves - 1)});
            QVERIFY(child.waitForStarted());
            // The kills fall on the saves, not on the start of the program.
            QVERIFY(child.waitForReadyRead(30000));
            QCOMPARE(child.readLine(), QByteArray("ready\n"));
            QElapsedTimer alive;
            alive.start();
            const int lifeMs = int(random.bounded(1, longestLifeMs));
            const int before = done;
            while (child.state() == QProcess::Running && alive.elapsed() < lifeMs) {
                const int n = generationOf(primerread::rows(fixture.path()));
                QVERIFY2(n >= seen, qPrintable(QStringLiteral("save %1 read after save %2").arg(n).arg(seen)));
                seen = n;
                ++reads;
            }
            if (child.state() == QProcess::Running) {
                ::kill(pid_t(child.processId()), SIGKILL);
                ++kills;
            }
            if (child.state() != QProcess::NotRunning)
                QVERIFY(child.waitForFinished());
            for (const QByteArray &line : child.readAllStandardOutput().split('\n'))
                if (!line.isEmpty())
                    done = std::max(done, line.toInt());
            longestLifeMs = done > before ? 6 : std::min(2 * longestLifeMs, 5000);
            // A kill after the rename and before the print: the table is one save ahead.
            const int n = generationOf(primerread::rows(fixture.path()));
            QVERIFY2(n == done || n == done + 1, qPrintable(QStringLiteral("table %1 after save %2").arg(n).arg(done)));
            done = std::max(done, n);
            seen = std::max(seen, n);
            for (const QString &name : QDir(fixture.path()).entryList(QDir::Files | QDir::Hidden))
                QVERIFY2(name == u"tavuk.sqlite" || lessonsave::isSaveTemp(name), qPrintable(name));
        }
        qInfo("%d reads, %d kills", reads, kills);
        QVERIFY(kills > 0);
        QVERIFY(reads > 0);

        Lesson lesson;
        lesson.open(fixture.path());
        QCOMPARE(lesson.count(), 20 + (saves - 1) % 7);
        QCOMPARE(QDir(fixture.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"tavuk.sqlite"});
    }
};

TAVUKKI_TEST_MAIN(TestEditorAtomicSave)
#include "tst_editor_atomicsave.moc"
