// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The sample lesson's generator: the emoji's file in the SVG set, the video frames drawn
// in colour and moving from the SVG drawing, and a small lesson made from a CSV and a
// small SVG set that passes the word-table check, credits its artwork, holds the sample's
// settings and comes out the same byte for byte when made again; the same without the SVG
// set, from the font; a settings file already there kept; npm's reason when the registry
// cannot be reached; then every picture of the real sample lesson loads in the picture
// control. The full run needs espeak-ng and ffmpeg and is skipped without them.
#include "TestMain.h"

#include "LessonMaker.h"
#include "WordTool.h"
#include "platform/Error.h"
#include "platform/Image.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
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
                               "T,1,talo,talo.svg,talo,🏠,\n"
                               "K,1,kala,kala.avi,kala,🐟,\n"
                               "W,2,wc,wc.svg,wc,🚽,vee-see\n";

const QByteArray houseSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 36 36"><path fill="#C1694F" d="M4 18h28v16H4z"/><path fill="#DD2E44" d="M18 2 2 18h32z"/></svg>)";
const QByteArray toiletSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 36 36"><circle fill="#CCD6DD" cx="18" cy="20" r="14"/></svg>)";
const QByteArray fishSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 36 36"><ellipse fill="#0000FF" cx="18" cy="18" rx="16" ry="10"/></svg>)";
const QByteArray artworkLicence = "The artwork package's own licence text.\n";

// A small SVG set laid out as the artwork package is: one file per emoji and its licence.
QString makeArtwork(const QTemporaryDir &temp)
{
    const QString dir = temp.filePath("artwork");
    QDir().mkpath(dir);
    put(dir + "/1f3e0.svg", houseSvg);
    put(dir + "/1f6bd.svg", toiletSvg);
    put(dir + "/1f41f.svg", fishSvg);
    put(dir + "/license", artworkLicence);
    return dir;
}

} // namespace

class TestLessonMaker : public QObject
{
    Q_OBJECT

private slots:
    void artworkFileName_data();
    void artworkFileName();
    void pictureIsColourEmoji_data();
    void pictureIsColourEmoji();
    void pictureRefusesMissingGlyph();
    void videoMoves_data();
    void videoMoves();
    void makesLessonThatPassesCheck();
    void makesLessonWithoutArtwork();
    void keepsSettingsFileThere_data();
    void keepsSettingsFileThere();
    void unreachableRegistry();
    void refusesBadCsv_data();
    void refusesBadCsv();
    void samplePicturesLoad();
};

void TestLessonMaker::artworkFileName_data()
{
    QTest::addColumn<QString>("emoji");
    QTest::addColumn<QString>("file");
    QTest::newRow("single character") << "🍎" << "1f34e.svg";
    QTest::newRow("presentation selector dropped") << "❤️" << "2764.svg";
    QTest::newRow("keycap") << "1️⃣" << "31-20e3.svg";
    QTest::newRow("joined sequence") << "👩‍🍼" << "1f469-200d-1f37c.svg";
    QTest::newRow("joined sequence keeps its selector") << "❤️‍🔥" << "2764-fe0f-200d-1f525.svg";
}

void TestLessonMaker::artworkFileName()
{
    QFETCH(QString, emoji);
    QFETCH(QString, file);
    QCOMPARE(lessonmaker::artworkFileName(emoji), file);
}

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

void TestLessonMaker::videoMoves_data()
{
    QTest::addColumn<bool>("fromDrawing");
    QTest::newRow("from the SVG drawing") << true;
    QTest::newRow("from the font") << false;
}

void TestLessonMaker::videoMoves()
{
    QFETCH(bool, fromDrawing);
    QTemporaryDir temp;
    const QString drawing = fromDrawing ? makeArtwork(temp) + "/1f41f.svg" : QString();
    const QList<QImage> frames = lessonmaker::videoFrames("🐟", drawing);
    QCOMPARE(frames.size(), lessonmaker::videoFrameCount);
    int changes = 0;
    for (qsizetype i = 1; i < frames.size(); ++i)
        changes += frames[i] != frames[i - 1];
    QVERIFY2(changes >= frames.size() / 2, qPrintable(QString::number(changes)));
    for (const QImage &frame : frames) {
        QCOMPARE(frame.size(), QSize(lessonmaker::videoSide, lessonmaker::videoSide));
        QCOMPARE(frame.pixelColor(0, 0), QColor(Qt::white));
    }
    // The drawing itself, large and sharp: the fixture's pure blue fills a good part of
    // the frame, with a clean edge; the font's fish has no such blue.
    const QImage &first = frames.first();
    int blue = 0, edge = 0;
    for (int y = 0; y < first.height(); y += 2)
        for (int x = 0; x < first.width(); x += 2) {
            const QColor c = first.pixelColor(x, y);
            blue += c == QColor(0, 0, 255);
            edge += c != QColor(0, 0, 255) && c != QColor(Qt::white);
        }
    const int samples = first.width() * first.height() / 4;
    if (fromDrawing) {
        QVERIFY2(blue > samples / 6, qPrintable(QString::number(blue)));
        QVERIFY2(edge < blue / 20, qPrintable(QString::number(edge)));
    } else {
        QCOMPARE(blue, 0);
    }
}

void TestLessonMaker::makesLessonThatPassesCheck()
{
    if (!toolsPresent())
        QSKIP("espeak-ng or ffmpeg is not installed");
    QTemporaryDir temp;
    put(temp.filePath("words.csv"), smallLesson);
    const QString lesson = temp.filePath("lesson");

    const QString artwork = makeArtwork(temp);
    const lessonmaker::Summary made = lessonmaker::makeLesson(temp.filePath("words.csv"), lesson, artwork, 2);
    QCOMPARE(made.words, 3);
    QCOMPARE(made.pictures, 2);
    QCOMPARE(made.videos, 1);
    QCOMPARE(made.sounds, 3);
    QVERIFY(made.settings);
    QVERIFY(wordtool::checkLesson(lesson).isEmpty());

    const QMap<QString, QByteArray> first = snapshot(lesson);
    QCOMPARE(first.keys(), QStringList({"CREDITS.txt", "Hyva.wav", "Kysymys.wav", "TAVUK.INI", "bmp/kala.avi",
                                        "bmp/talo.svg", "bmp/wc.svg", "tavuk.sqlite", "tyhjabmp.bmp", "wav/kala.wav",
                                        "wav/talo.wav", "wav/wc.wav"}));
    QCOMPARE(first["bmp/talo.svg"], houseSvg);
    QCOMPARE(first["bmp/wc.svg"], toiletSvg);
    QVERIFY(first["bmp/kala.avi"].startsWith("RIFF") && first["bmp/kala.avi"].mid(8, 4) == "AVI ");
    QVERIFY(first["wav/wc.wav"].startsWith("RIFF") && first["wav/wc.wav"].size() > 1000);
    // A 24-bit bitmap: the bit count in the header.
    QCOMPARE(int(uchar(first["tyhjabmp.bmp"][28])), 24);
    const QByteArray credits = first["CREDITS.txt"];
    QVERIFY2(credits.contains("Twemoji") && credits.contains("Twitter, Inc and other contributors") &&
                 credits.contains("CC-BY 4.0") && credits.endsWith(artworkLicence) && !credits.contains("Noto"),
             credits.constData());
    // The quiz set hides the word list, the word and the letters until the answer.
    const QByteArray settings = first["TAVUK.INI"];
    const qsizetype quiz = settings.indexOf("[Options 2]\r\n");
    QVERIFY2(quiz > 0, settings.constData());
    for (const char *line : {"Tietokanta=0", "Kuva=1", "\xc4\xe4ni=1", "Sana=0", "Iso kirjain=0", "Pieni kirjain=0",
                             "Sana 2=1", "Iso kirjain 2=1", "Pieni kirjain 2=1"})
        QVERIFY2(settings.indexOf(QByteArray("\r\n") + line + "\r\n", quiz) > 0, line);
    QVERIFY(!settings.left(quiz).contains("=0\r\n"));

    // Made again over the same folder, and once more into a new one: the same bytes.
    lessonmaker::makeLesson(temp.filePath("words.csv"), lesson, artwork, 1);
    QVERIFY(snapshot(lesson) == first);
    lessonmaker::makeLesson(temp.filePath("words.csv"), temp.filePath("again"), artwork, 2);
    QVERIFY(snapshot(temp.filePath("again")) == first);
}

void TestLessonMaker::makesLessonWithoutArtwork()
{
    if (!toolsPresent())
        QSKIP("espeak-ng or ffmpeg is not installed");
    QTemporaryDir temp;
    put(temp.filePath("words.csv"), smallLesson);
    const QString lesson = temp.filePath("lesson");
    const lessonmaker::Summary made = lessonmaker::makeLesson(temp.filePath("words.csv"), lesson, QString(), 2);
    QCOMPARE(made.pictures, 2);
    QCOMPARE(made.videos, 1);
    QVERIFY(wordtool::checkLesson(lesson).isEmpty());
    const QMap<QString, QByteArray> files = snapshot(lesson);
    QVERIFY(files.contains("TAVUK.INI"));
    // Each stand-in is a picture the primer shows: the emoji in colour, filling its square.
    for (const QString name : {"bmp/talo.svg", "bmp/wc.svg"}) {
        Picture picture;
        picture.LoadFromFile(QDir(lesson).filePath(name));
        QCOMPARE(picture.GraphicWidth(), lessonmaker::fallbackSide);
        QImage image(600, 600, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        picture.draw(painter, image.rect());
        painter.end();
        // The house is red and brown; the toilet is white and grey, but not the white around it.
        if (name.endsWith("talo.svg"))
            QVERIFY2(saturatedPixels(image) > 600 * 600 / 20, qPrintable(name));
        else
            QVERIFY2(image.pixelColor(300, 300) != QColor(Qt::white), qPrintable(name));
    }
    const QByteArray credits = files["CREDITS.txt"];
    QVERIFY2(credits.contains("Noto Color Emoji") && !credits.contains("CC-BY") && !credits.contains(artworkLicence),
             credits.constData());
    lessonmaker::makeLesson(temp.filePath("words.csv"), lesson, QString(), 1);
    QVERIFY(snapshot(lesson) == files);
}

void TestLessonMaker::keepsSettingsFileThere_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("as the primer names it") << "TAVUK.INI";
    QTest::newRow("in another letter case") << "tavuk.ini";
}

void TestLessonMaker::keepsSettingsFileThere()
{
    QFETCH(QString, name);
    QTemporaryDir temp;
    const QByteArray users = "[Options 1]\r\nFont=90\r\n";
    put(temp.filePath(name), users);
    QVERIFY(!lessonmaker::writeSettings(temp.path()));
    QCOMPARE(QDir(temp.path()).entryList(QDir::Files), QStringList{name});
    QFile file(temp.filePath(name));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), users);
}

// No registry to be had: npm's own words, without its stack trace, well within the
// time limit; then the package kept from an earlier fetch is taken without npm.
void TestLessonMaker::unreachableRegistry()
{
    if (QStandardPaths::findExecutable("npm").isEmpty())
        QSKIP("npm is not installed");
    QTemporaryDir temp;
    const QByteArray oldRegistry = qgetenv("npm_config_registry"), oldCache = qgetenv("npm_config_cache");
    qputenv("npm_config_registry", "http://127.0.0.1:9/");
    qputenv("npm_config_cache", QFile::encodeName(temp.filePath("npm")));
    const auto restore = qScopeGuard([&] {
        for (const auto &[name, old] : {std::pair{"npm_config_registry", oldRegistry}, std::pair{"npm_config_cache", oldCache}})
            if (old.isNull())
                qunsetenv(name);
            else
                qputenv(name, old);
    });
    QElapsedTimer timer;
    timer.start();
    try {
        lessonmaker::fetchArtwork(temp.filePath("cache"));
        QFAIL("fetched from a registry that is not there");
    } catch (const Exception &error) {
        const QString message = error.message();
        QVERIFY2(message.contains("ECONNREFUSED") && message.contains("npm failed while fetching the pictures"),
                 qPrintable(message));
        QVERIFY2(!message.contains(" at ") && !message.contains("errno: '"), qPrintable(message));
    }
    QVERIFY(timer.elapsed() < lessonmaker::fetchSeconds * 1000);

    const QString kept = QStringLiteral(TAVUKKI_ARTWORK_CACHE "/twemoji-svg-15.0.0.tgz");
    if (!QFileInfo::exists(kept))
        QSKIP("no package fetched by the build to take offline");
    QVERIFY(QFile::copy(kept, temp.filePath("cache/twemoji-svg-15.0.0.tgz")));
    const QString files = lessonmaker::fetchArtwork(temp.filePath("cache"));
    QVERIFY(QFileInfo(files + "/1f3e0.svg").isFile());
}

void TestLessonMaker::refusesBadCsv_data()
{
    QTest::addColumn<QByteArray>("csvText");
    QTest::addColumn<QString>("what");

    QTest::newRow("no emoji column") << QByteArray("Kirjain,Nro,Sana,Kuva,Ääni\nT,1,talo,talo,talo\n") << "emoji";
    QTest::newRow("capital media name")
        << QByteArray("Kirjain,Nro,Sana,Kuva,Ääni,emoji\nT,1,talo,Talo.svg,talo,🏠\n") << "line 2";
    QTest::newRow("picture without extension")
        << QByteArray("Kirjain,Nro,Sana,Kuva,Ääni,emoji\nT,1,talo,talo,talo,🏠\n") << "line 2";
    QTest::newRow("picture without emoji")
        << QByteArray("Kirjain,Nro,Sana,Kuva,Ääni,emoji\nT,1,talo,talo.svg,talo,\n") << "line 2";
    QTest::newRow("emoji missing from the set")
        << QByteArray("Kirjain,Nro,Sana,Kuva,Ääni,emoji\nT,1,talo,talo.svg,talo,🏠\nM,1,maja,maja.svg,maja,🛖\n")
        << "line 3: the pictures have no 1f6d6.svg";
    QTest::newRow("one picture, two emoji")
        << QByteArray("Kirjain,Nro,Sana,Kuva,Ääni,emoji\nT,1,talo,talo.svg,talo,🏠\nM,1,maja,talo.svg,maja,🚽\n")
        << "line 3";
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
        lessonmaker::makeLesson(temp.filePath("words.csv"), temp.filePath("lesson"), makeArtwork(temp), 1);
        QFAIL("the lesson was made");
    } catch (const Exception &error) {
        QVERIFY2(error.message().contains(what), qPrintable(error.message()));
    }
    QVERIFY(!QFile::exists(temp.filePath("lesson/tavuk.sqlite")));
}

void TestLessonMaker::samplePicturesLoad()
{
    const QString lesson = QStringLiteral(TAVUKKI_SAMPLE_LESSON);
    const QStringList names = QDir(lesson + "/bmp").entryList({"*.svg"}, QDir::Files);
    QVERIFY2(names.size() > 80, qPrintable(lesson));
    // Drawn at the size a big screen shows them, every picture covers a good part of its
    // square: an SVG feature the renderer skipped would leave it blank or bare.
    const QSize shown(800, 800);
    for (const QString &name : names) {
        Picture picture;
        picture.LoadFromFile(lesson + "/bmp/" + name);
        QVERIFY2(picture.GraphicWidth() > 0 && picture.GraphicWidth() == picture.GraphicHeight(), qPrintable(name));
        QImage image(shown, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        picture.draw(painter, image.rect());
        painter.end();
        int opaque = 0;
        for (int y = 0; y < image.height(); y += 8)
            for (int x = 0; x < image.width(); x += 8)
                opaque += qAlpha(image.pixel(x, y)) > 128;
        QVERIFY2(opaque > 100 * 100 / 10, qPrintable(QStringLiteral("%1: %2 of 10000").arg(name).arg(opaque)));
    }
}

TAVUKKI_TEST_MAIN(TestLessonMaker)
#include "tst_lessonmaker.moc"
