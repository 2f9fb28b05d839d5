// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lesson/MediaStore.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Checks how media files get their names and how they reach a lesson folder. The naming rows run
// through mediastore::plainName alone. The tests that touch the disk work in a fresh temporary
// folder and then list it with hidden files included, so that a stray temp file, whose name starts
// with a dot, would show in the comparison. The tests share no state and can run in any order.
class TestMediaStore : public QObject
{
    Q_OBJECT
private slots:
    void plainName_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "koira" << "jpg" << "koira.jpg";
        QTest::newRow("Finnish letters lose their dots") << "Äiti ÖTÖKKÄ" << "wav" << "aiti-otokka.wav";
        QTest::newRow("runs of other characters part once") << "cd--levy!?" << "png" << "cd-levy.png";
        QTest::newRow("long word cut to leave room for a suffix") << "lentokonesuihkumoottori" << "jpeg"
                                                                  << "lentokonesui.jpeg";
        QTest::newRow("nothing left") << "???" << "wav" << "sana.wav";
        // With jpg the stem has room for 13 characters, and the 13th here is the dash, so the cut
        // has to drop it as well and leaves 12 letters.
        QTest::newRow("cut does not end in a dash") << "abcdefghijkl-mnopq" << "jpg" << "abcdefghijkl.jpg";
    }
    void plainName()
    {
        QFETCH(QString, word);
        QFETCH(QString, extension);
        QFETCH(QString, name);
        const QString made = mediastore::plainName(word, extension);
        QCOMPARE(made, name);
        // Three characters stay free for the suffix that a taken name gets, such as -2 or -99. The
        // long word above gives 12 + 5 = 17 characters, 20 with a full suffix.
        QVERIFY(made.size() + 3 <= mediastore::maxNameLength);
    }

    // A taken name is never written over: the old file keeps its bytes, the new one gets
    // the next free name, and no temp file stays.
    void neverOverwrites()
    {
        QTemporaryDir lesson;
        const QString bmp = lesson.filePath(QStringLiteral("bmp"));
        QCOMPARE(mediastore::store(bmp, QStringLiteral("Koira"), QStringLiteral("jpg"), QByteArray("first")),
                 QStringLiteral("koira.jpg"));
        // The two words differ only in case, so both come to koira.jpg and the second call meets a
        // taken name.
        QCOMPARE(mediastore::store(bmp, QStringLiteral("koira"), QStringLiteral("jpg"), QByteArray("second")),
                 QStringLiteral("koira-2.jpg"));
        QFile first(QDir(bmp).filePath(QStringLiteral("koira.jpg")));
        QVERIFY(first.open(QIODevice::ReadOnly));
        QCOMPARE(first.readAll(), QByteArray("first"));
        // The list is sorted by name, and '-' sorts before '.', so koira-2.jpg comes first.
        QCOMPARE(QDir(bmp).entryList(QDir::Files | QDir::Hidden),
                 QStringList({QStringLiteral("koira-2.jpg"), QStringLiteral("koira.jpg")}));
    }

    void failedWriteLeavesNothing()
    {
        QTemporaryDir lesson;
        QVERIFY_THROWS_EXCEPTION(Exception, mediastore::store(lesson.path(), QStringLiteral("kala"),
                                                              QStringLiteral("wav"),
                                                              [](QIODevice &out) {
                                                                  // Bytes are already written when the callback
                                                                  // reports failure, so the store has to throw and
                                                                  // also remove what it began.
                                                                  out.write("half");
                                                                  return false;
                                                              }));
        QCOMPARE(QDir(lesson.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void leftoversRemoved()
    {
        QTemporaryDir lesson;
        const QDir dir(lesson.path());
        // Only the first name has both the prefix and the .tmp ending. The third has the prefix
        // alone and the last the ending alone, and both must survive.
        for (const char *name : {".tavukki-media-abc123.tmp", "koira.jpg", ".tavukki-media-x.jpg", "x.tmp"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(mediastore::removeLeftovers(lesson.path()), 1);
        QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden),
                 QStringList({QStringLiteral(".tavukki-media-x.jpg"), QStringLiteral("koira.jpg"),
                              QStringLiteral("x.tmp")}));
    }
};

QTEST_GUILESS_MAIN(TestMediaStore)
#include "tst_mediastore.moc"
