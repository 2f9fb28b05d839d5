// The sample lesson's generator: its pictures are square, 24-bit and in colour, its videos
// move, and a small lesson made from a CSV passes the word-table check and comes out the
// same byte for byte when made again. The full run needs espeak-ng and ffmpeg and is
// skipped without them.
#include "TestMain.h"

#include "LessonMaker.h"
#include "WordTool.h"
#include "platform/Error.h"

#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Every file under the folder with its bytes, by relative path.
QMap<QString, QByteArray> snapshot(const QString &dir)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files.insert(QDir(dir).relativeFilePath(path), file.readAll());
    }
    return files;
}

int saturatedPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).hsvSaturation() > 128;
    return count;
}

bool toolsPresent()
{
    return !QStandardPaths::findExecutable("espeak-ng").isEmpty() && !QStandardPaths::findExecutable("ffmpeg").isEmpty();
}

const QByteArray smallLesson = "Kirjain,Nro,Sana,Kuva,Ääni,emoji,puhe\n"
                               "T,1,talo,talo,talo,🏠,\n"
                               "K,1,kala,kala.avi,kala,🐟,\n"
                               "W,2,wc,wc,wc,🚽,vee-see\n";

} // namespace

class TestLessonMaker : public QObject
{
    Q_OBJECT

private slots:
    void pictureIsColourEmoji_data();
    void pictureIsColourEmoji();
    void pictureRefusesMissingGlyph();
    void videoMoves();
    void makesLessonThatPassesCheck();
    void refusesBadCsv_data();
    void refusesBadCsv();
};

void TestLessonMaker::pictureIsColourEmoji_data()
{
    QTest::addColumn<QString>("emoji");
    QTest::newRow("single character") << "🍎";
    QTest::newRow("with presentation selector") << "❤️";
    QTest::newRow("joined sequence") << "👩‍🍼";
}

void TestLessonMaker::pictureIsColourEmoji()
{
    QFETCH(QString, emoji);
    const QImage picture = lessonmaker::drawPicture(emoji);
    QCOMPARE(picture.size(), QSize(lessonmaker::pictureSide, lessonmaker::pictureSide));
    QCOMPARE(picture.format(), QImage::Format_RGB888);
    // The background stays plain and the glyph is drawn in colour, not as a grey box.
    QCOMPARE(picture.pixelColor(0, 0), QColor(Qt::white));
    QCOMPARE(picture.pixelColor(lessonmaker::pictureSide - 1, lessonmaker::pictureSide - 1), QColor(Qt::white));
    QVERIFY2(saturatedPixels(picture) > 2000, qPrintable(QString::number(saturatedPixels(picture))));
}

void TestLessonMaker::pictureRefusesMissingGlyph()
{
    QVERIFY_THROWS_EXCEPTION(Exception, lessonmaker::drawPicture(QString(QChar(0xE000))));
}

void TestLessonMaker::videoMoves()
{
    const QList<QImage> frames = lessonmaker::videoFrames("🐟");
    QCOMPARE(frames.size(), lessonmaker::videoFrameCount);
    int changes = 0;
    for (qsizetype i = 1; i < frames.size(); ++i)
        changes += frames[i] != frames[i - 1];
    QVERIFY2(changes >= frames.size() / 2, qPrintable(QString::number(changes)));
}

void TestLessonMaker::makesLessonThatPassesCheck()
{
    if (!toolsPresent())
        QSKIP("espeak-ng or ffmpeg is not installed");
    QTemporaryDir temp;
    put(temp.filePath("words.csv"), smallLesson);
    const QString lesson = temp.filePath("lesson");

    const lessonmaker::Summary made = lessonmaker::makeLesson(temp.filePath("words.csv"), lesson, 2);
    QCOMPARE(made.words, 3);
    QCOMPARE(made.pictures, 2);
    QCOMPARE(made.videos, 1);
    QCOMPARE(made.sounds, 3);
    QVERIFY(wordtool::checkLesson(lesson).isEmpty());

    const QMap<QString, QByteArray> first = snapshot(lesson);
    QCOMPARE(first.keys(), QStringList({"Hyva.wav", "Kysymys.wav", "bmp/kala.avi", "bmp/talo.bmp", "bmp/wc.bmp",
                                        "tavuk.sqlite", "tyhjabmp.bmp", "wav/kala.wav", "wav/talo.wav", "wav/wc.wav"}));
    QVERIFY(first["bmp/kala.avi"].startsWith("RIFF") && first["bmp/kala.avi"].mid(8, 4) == "AVI ");
    QVERIFY(first["wav/wc.wav"].startsWith("RIFF") && first["wav/wc.wav"].size() > 1000);
    // A 24-bit bitmap: the bit count in the header.
    QCOMPARE(int(uchar(first["bmp/talo.bmp"][28])), 24);

    // Made again over the same folder, and once more into a new one: the same bytes.
    lessonmaker::makeLesson(temp.filePath("words.csv"), lesson, 1);
    QVERIFY(snapshot(lesson) == first);
    lessonmaker::makeLesson(temp.filePath("words.csv"), temp.filePath("again"), 2);
    QVERIFY(snapshot(temp.filePath("again")) == first);
}

void TestLessonMaker::refusesBadCsv_data()
{
    QTest::addColumn<QByteArray>("csvText");
    QTest::addColumn<QString>("what");

    QTest::newRow("no emoji column") << QByteArray("Kirjain,Nro,Sana,Kuva,Ääni\nT,1,talo,talo,talo\n") << "emoji";
    QTest::newRow("capital media name") << QByteArray("Kirjain,Nro,Sana,Kuva,Ääni,emoji\nT,1,talo,Talo,talo,🏠\n")
                                        << "line 2";
    QTest::newRow("picture without emoji") << QByteArray("Kirjain,Nro,Sana,Kuva,Ääni,emoji\nT,1,talo,talo,talo,\n")
                                           << "line 2";
    QTest::newRow("one picture, two emoji")
        << QByteArray("Kirjain,Nro,Sana,Kuva,Ääni,emoji\nT,1,talo,talo,talo,🏠\nM,1,maja,talo,maja,🛖\n") << "line 3";
}

void TestLessonMaker::refusesBadCsv()
{
    if (!toolsPresent())
        QSKIP("espeak-ng or ffmpeg is not installed");
    QFETCH(QByteArray, csvText);
    QFETCH(QString, what);
    QTemporaryDir temp;
    put(temp.filePath("words.csv"), csvText);
    try {
        lessonmaker::makeLesson(temp.filePath("words.csv"), temp.filePath("lesson"), 1);
        QFAIL("the lesson was made");
    } catch (const Exception &error) {
        QVERIFY2(error.message().contains(what), qPrintable(error.message()));
    }
    QVERIFY(!QFile::exists(temp.filePath("lesson/tavuk.sqlite")));
}

TAVUKKI_TEST_MAIN(TestLessonMaker)
#include "tst_lessonmaker.moc"
