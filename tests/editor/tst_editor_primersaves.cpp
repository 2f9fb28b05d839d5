// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The real primer in a real X window, pressed for words while the editor's save runs in a
// child process that is killed with SIGKILL at random moments: the primer never shows an
// error box, and the word it shows is always one of a whole table.
#include "XSession.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <csignal>

class TestEditorPrimerSaves : public QObject
{
    Q_OBJECT

private slots:
    void primerReadsThroughKilledSaves()
    {
        PrimerRun primer;
        QVERIFY2(!primer.window.isEmpty(), qPrintable(primer.failure));
        const QString folder = primer.lesson.path();
        QRandomGenerator random(quint32(QDateTime::currentMSecsSinceEpoch()));
        const QRegularExpression savedWord(QStringLiteral("^\\d+:\\d+$"));
        constexpr int saves = 200;
        int done = -1, kills = 0, keys = 0;
        while (done < saves - 1) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QStringLiteral(TAVUKKI_SAVE_LOOP),
                        {folder, QString::number(done + 1), QString::number(saves - 1), QStringLiteral("15")});
            QVERIFY(child.waitForStarted());
            // The kills fall on the saves, not on the start of the program.
            QVERIFY(child.waitForReadyRead(30000));
            QCOMPARE(child.readLine(), QByteArray("ready\n"));
            const int presses = int(random.bounded(1, 6));
            for (int i = 0; i < presses && child.state() == QProcess::Running; ++i) {
                QVERIFY(primer.x.key(QStringLiteral("k")));
                ++keys;
                QTest::qWait(int(random.bounded(10, 80)));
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
            QVERIFY2(primer.x.waitForWindow(QStringLiteral("Tavukki"), 300).isEmpty(),
                     qPrintable(QStringLiteral("an error box after save %1").arg(done)));
        }
        QVERIFY(primer.x.key(QStringLiteral("k")));
        QTest::qWait(300);
        QVERIFY2(primer.x.waitForWindow(QStringLiteral("Tavukki"), 1000).isEmpty(), "an error box at the end");
        const QString word = primer.word();
        QVERIFY2(savedWord.match(word).hasMatch(), qPrintable(word));
        qInfo("%d keys, %d kills", keys, kills);
        QVERIFY(kills > 0);
        QCOMPARE(primer.x.program().state(), QProcess::Running);
    }
};

TAVUKKI_E2E_MAIN(TestEditorPrimerSaves)
#include "tst_editor_primersaves.moc"
