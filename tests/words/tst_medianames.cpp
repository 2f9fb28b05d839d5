// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The naming rule: which media names get the default extension, which get the folder, and
// where a completed name longer than 255 characters is cut.
#include "TestMain.h"
#include "words/MediaNames.h"

class TestMediaNames : public QObject
{
    Q_OBJECT
private slots:
    void completes_data();
    void completes();
};

void TestMediaNames::completes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sound");
    QTest::addColumn<QString>("picture");

    QTest::newRow("bare name") << "talo" << "wav\\talo.wav" << "bmp\\talo.bmp";
    QTest::newRow("own extension gets only the folder") << "talo.avi" << "wav\\talo.avi" << "bmp\\talo.avi";
    QTest::newRow("own folder gets only the extension") << "kuvat\\talo" << "kuvat\\talo.wav" << "kuvat\\talo.bmp";
    QTest::newRow("dot of .\\ counts as an extension") << ".\\talo" << ".\\talo" << ".\\talo";
    QTest::newRow("empty picture") << ".\\tyhjabmp.bmp" << ".\\tyhjabmp.bmp" << ".\\tyhjabmp.bmp";
    QTest::newRow("empty name") << "" << "wav\\.wav" << "bmp\\.bmp";
    QTest::newRow("dot in a folder part") << "kuvat.v2\\talo" << "kuvat.v2\\talo" << "kuvat.v2\\talo";
    QTest::newRow("slash is not a folder") << "kuvat/talo" << "wav\\kuvat/talo.wav" << "bmp\\kuvat/talo.bmp";

    const QString a249(249, u'a');
    QTest::newRow("extended to exactly 255")
        << "k\\" + a249 << "k\\" + a249 + ".wav" << "k\\" + a249 + ".bmp";
    QTest::newRow("extension cut at 255")
        << "k\\" + a249 + "aa" << "k\\" + a249 + "aa.w" << "k\\" + a249 + "aa.b";
    QTest::newRow("folder cut at 255") << a249 + "a.x" << "wav\\" + a249 + "a." << "bmp\\" + a249 + "a.";
    // The folder goes in front of the extended name, so the cut falls inside the name.
    QTest::newRow("long bare name") << a249 + "aaa" << "wav\\" + a249 + "aa" << "bmp\\" + a249 + "aa";
}

void TestMediaNames::completes()
{
    QFETCH(QString, name);
    QFETCH(QString, sound);
    QFETCH(QString, picture);

    QCOMPARE(SoundFileName(name), sound);
    QCOMPARE(PictureFileName(name), picture);
}

TAVUKKI_TEST_MAIN(TestMediaNames)
#include "tst_medianames.moc"
