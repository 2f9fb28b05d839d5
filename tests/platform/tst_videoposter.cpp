// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Finding and decoding a video's first frame ourselves: real AVI files from ffmpeg, and
// files put together chunk by chunk with the sizes and names of damaged or hostile ones.
// Each gives its first frame or none; none is read past the bytes it was given, whatever
// it declares, and a file is given up when its frame lies past what may be read.
#include "AviFixture.h"
#include "TestMain.h"

#include "platform/VideoPoster.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <vector>

using namespace avifixture;
using videoposter::Scan;

namespace {

// The header of the first chunk of a stream's frames after the movie list starts.
qsizetype firstFrameChunk(const QByteArray &file, const char *name = "00dc")
{
    const qsizetype movie = file.indexOf("movi");
    return movie < 0 ? -1 : file.indexOf(name, movie);
}

// The bytes of a file with a little-endian size written at offset.
QByteArray withSize(QByteArray file, qsizetype offset, quint32 size)
{
    FIXTURE_VERIFY(offset >= 0 && offset + 4 <= file.size());
    qToLittleEndian(size, file.data() + offset);
    return file;
}

// The scan of exactly these bytes, in a buffer of their size, so a read past them is caught.
videoposter::FirstFrame scanExactly(const QByteArray &bytes, qsizetype count, qint64 fileSize)
{
    const std::vector<char> copy(bytes.cbegin(), bytes.cbegin() + count);
    return videoposter::findFirstFrame(QByteArrayView(copy.data(), qsizetype(copy.size())), fileSize);
}

// Headers as ffmpeg would have them for one video stream of the codec given.
QByteArray headers(const char *codec = "MJPG")
{
    return list("hdrl", mainHeader() + streamList("vids", codec));
}

} // namespace

class TestVideoPoster : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstFrame_data();
    void firstFrame();
    void frameDecodedNoLargerThanNeeded_data();
    void frameDecodedNoLargerThanNeeded();

private:
    QTemporaryDir dir_;
    QByteArray real(const QString &name) const;
};

void TestVideoPoster::initTestCase()
{
    QVERIFY(dir_.isValid());
    if (!haveFfmpeg())
        return;
    const auto made = [this](const QString &name) { return dir_.filePath(name); };
    ffmpeg(pattern() + QStringList{"-c:v", "mjpeg"}, made("mjpeg.avi"));
    ffmpeg(pattern() + tone() + QStringList{"-c:v", "mjpeg", "-c:a", "pcm_s16le"}, made("talking.avi"));
    ffmpeg(pattern() + tone() + QStringList{"-map", "1:a", "-map", "0:v", "-c:v", "mjpeg", "-c:a", "pcm_s16le"},
           made("soundfirst.avi"));
    ffmpeg(pattern() + QStringList{"-c:v", "mpeg4"}, made("mpeg4.avi"));
    ffmpeg(tone() + QStringList{"-c:a", "pcm_s16le"}, made("sound.avi"));
}

QByteArray TestVideoPoster::real(const QString &name) const
{
    QFile file(dir_.filePath(name));
    FIXTURE_VERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
    return file.readAll();
}

void TestVideoPoster::firstFrame_data()
{
    QTest::addColumn<QByteArray>("file");
    // The first frame's size as it is decoded; invalid when the file has none to show.
    QTest::addColumn<QSize>("frame");
    const QSize none;
    const QSize built(16, 8);
    const QByteArray frame = chunk("00dc", jpeg());

    QTest::newRow("MJPEG") << riff(headers() + list("movi", frame)) << built;
    QTest::newRow("codec named by the stream header alone")
        << riff(list("hdrl", mainHeader() + streamList("vids", "MJPG", false)) + list("movi", frame)) << built;
    QTest::newRow("codec in lower case") << riff(headers("mjpg") + list("movi", frame)) << built;
    QTest::newRow("frame named as a bitmap")
        << riff(headers() + list("movi", chunk("00db", jpeg()))) << built;
    QTest::newRow("junk and an index before the movie")
        << riff(headers() + chunk("JUNK", QByteArray(4097, '\0')) + list("INFO", chunk("ISFT", "x")) +
                list("movi", chunk("ix00", QByteArray(24, '\0')) + frame))
        << built;
    QTest::newRow("frames in record groups after a sound stream")
        << riff(list("hdrl", mainHeader() + streamList("auds", "\1\0\0\0") + streamList("vids", "MJPG")) +
                list("movi", list("rec ", chunk("00wb", QByteArray(7, 's'))) +
                                 list("rec ", chunk("00wb", QByteArray(8, 's')) + chunk("01dc", jpeg()))))
        << built;
    QTest::newRow("empty frames before the first")
        << riff(headers() + list("movi", chunk("00dc", {}) + chunk("00dc", {}) + frame)) << built;
    QTest::newRow("a frame of another stream first")
        << riff(headers() + list("movi", chunk("01dc", QByteArray(9, 'x')) + frame)) << built;

    QTest::newRow("no file") << QByteArray() << none;
    QTest::newRow("a wave file") << QByteArray("RIFF\x04\0\0\0WAVE", 12) << none;
    QTest::newRow("no video stream")
        << riff(list("hdrl", mainHeader() + streamList("auds", "\1\0\0\0")) + list("movi", frame)) << none;
    QTest::newRow("uncompressed video")
        << riff(headers("\0\0\0\0") + list("movi", chunk("00db", QByteArray(16 * 8 * 3, '\x7f')))) << none;
    QTest::newRow("MJPEG named but no JPEG in its frame")
        << riff(headers() + list("movi", chunk("00dc", QByteArray(300, '\xff')))) << none;
    QTest::newRow("no frame chunk") << riff(headers() + list("movi", chunk("01wb", QByteArray(64, 's')))) << none;
    QTest::newRow("only empty frames")
        << riff(headers() + list("movi", chunk("00dc", {}).repeated(5000))) << none;
    QTest::newRow("the movie before the headers") << riff(list("movi", frame) + headers()) << none;
    QTest::newRow("a record group in a record group")
        << riff(headers() + list("movi", list("rec ", list("rec ", frame)))) << none;

    // Sizes that claim more than there is, or step back: "-8" read as a signed number
    // would take a reader back to the chunk it is on, for ever.
    QTest::newRow("RIFF larger than the file")
        << withSize(riff(headers() + list("movi", frame)), 4, 0xFFFFFFF0) << none;
    const QByteArray file = riff(headers() + chunk("JUNK", QByteArray(16, '\0')) + list("movi", frame));
    const qsizetype junk = file.indexOf("JUNK");
    QTest::newRow("a chunk of -8 bytes") << withSize(file, junk + 4, 0xFFFFFFF8) << none;
    QTest::newRow("a chunk larger than its list") << withSize(file, junk + 4, 0x10000) << none;
    QTest::newRow("a list of no bytes") << withSize(file, file.indexOf("movi") - 4, 0) << none;
    QTest::newRow("a list of -4 bytes") << withSize(file, file.indexOf("movi") - 4, 0xFFFFFFFC) << none;
    QTest::newRow("headers of -8 bytes") << withSize(file, file.indexOf("hdrl") - 4, 0xFFFFFFF8) << none;
    QTest::newRow("a frame larger than the movie") << withSize(file, firstFrameChunk(file) + 4, 0x7FFFFFFF) << none;
    QTest::newRow("a frame of -8 bytes") << withSize(file, firstFrameChunk(file) + 4, 0xFFFFFFF8) << none;
    QTest::newRow("a stream header larger than its list")
        << withSize(file, file.indexOf("strh") + 4, 0x1000) << none;

    // A frame whose picture is too large to decode, or has no size; or past what is read.
    QTest::newRow("a frame of 60000 x 60000")
        << riff(headers() + list("movi", chunk("00dc", withDeclaredSize(jpeg(), 60000, 60000)))) << none;
    QTest::newRow("a frame of no width")
        << riff(headers() + list("movi", chunk("00dc", withDeclaredSize(jpeg(), 0, 8)))) << none;
    QTest::newRow("a frame past the bytes read")
        << riff(headers() + chunk("JUNK", QByteArray(videoposter::maxPrefix, '\0')) + list("movi", frame)) << none;
    QTest::newRow("a frame just within the bytes read")
        << riff(headers() + chunk("JUNK", QByteArray(videoposter::maxPrefix - 4096, '\0')) + list("movi", frame))
        << built;

    if (!haveFfmpeg()) {
        QTest::newRow("ffmpeg is missing") << QByteArray() << QSize(-2, -2);
        return;
    }
    const QSize pattern(64, 48);
    const QByteArray mjpeg = real("mjpeg.avi");
    QTest::newRow("ffmpeg MJPEG") << mjpeg << pattern;
    QTest::newRow("ffmpeg MJPEG with sound") << real("talking.avi") << pattern;
    QTest::newRow("ffmpeg MJPEG after a sound stream") << real("soundfirst.avi") << pattern;
    QTest::newRow("ffmpeg MPEG-4") << real("mpeg4.avi") << none;
    QTest::newRow("ffmpeg sound only") << real("sound.avi") << none;
    const qsizetype first = firstFrameChunk(mjpeg);
    QVERIFY(first > 0);
    QTest::newRow("ffmpeg MJPEG cut in its headers") << mjpeg.left(200) << none;
    QTest::newRow("ffmpeg MJPEG cut in its first frame") << mjpeg.left(first + 100) << none;
    QTest::newRow("ffmpeg MJPEG cut after its first frame") << mjpeg.left(mjpeg.size() / 2) << none;
    QTest::newRow("ffmpeg MJPEG larger than it is") << withSize(mjpeg, 4, 0xFFFFFFF0) << none;
    QTest::newRow("ffmpeg MJPEG with a movie larger than the file")
        << withSize(mjpeg, mjpeg.indexOf("movi") - 4, 0x7FFFFFF0) << none;
    QTest::newRow("ffmpeg MJPEG with a first frame larger than the file")
        << withSize(mjpeg, first + 4, 0x7FFFFFF0) << none;
    QByteArray spoilt = mjpeg;
    spoilt[first + 8] = 0;
    QTest::newRow("ffmpeg MJPEG with no JPEG in its first frame") << spoilt << none;
    QByteArray renamed = mjpeg;
    for (qsizetype at = first; at >= 0 && at < renamed.indexOf("idx1"); at = renamed.indexOf("00dc", at + 4))
        renamed.replace(at, 4, "00xx");
    QTest::newRow("ffmpeg MJPEG with its frames renamed") << renamed << none;
}

void TestVideoPoster::firstFrame()
{
    QFETCH(QByteArray, file);
    QFETCH(QSize, frame);
    if (frame == QSize(-2, -2))
        QSKIP("ffmpeg is not installed, so there are no real videos");

    // As the player reads it, from a file.
    const QString path = dir_.filePath(QStringLiteral("case.avi"));
    {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(out.write(file), file.size());
    }
    const QImage image = videoposter::readFirstFrame(path, QSize(640, 480));
    QCOMPARE(image.isNull() ? QSize() : image.size(), frame);

    // The whole file in hand: a frame found lies within it and starts as a JPEG does.
    const videoposter::FirstFrame whole = scanExactly(file, file.size(), file.size());
    QVERIFY(whole.scan != Scan::NeedsMore);
    if (frame.isValid()) {
        QCOMPARE(whole.scan, Scan::Found);
    }
    if (whole.scan == Scan::Found) {
        QVERIFY(whole.offset >= 0 && whole.size > 0 && whole.offset + whole.size <= file.size());
        QVERIFY(file.mid(whole.offset, 3) == "\xff\xd8\xff");
    }

    // Only the start of the file in hand: no more than that is read, and the frame is
    // found once that start holds it, never before; without it there is more to read.
    QList<qsizetype> counts;
    for (qsizetype count = 0; count <= qMin<qsizetype>(file.size(), 16 * 1024); ++count)
        counts << count;
    const qsizetype frameEnd = whole.offset + whole.size;
    if (whole.scan == Scan::Found)
        counts << frameEnd - 1 << frameEnd << frameEnd + 1;
    counts << file.size();
    for (const qsizetype count : std::as_const(counts)) {
        if (count > file.size())
            continue;
        const videoposter::FirstFrame part = scanExactly(file, count, file.size());
        const bool holdsFrame = whole.scan == Scan::Found && count >= frameEnd;
        if (holdsFrame) {
            QCOMPARE(part.scan, Scan::Found);
            QCOMPARE(part.offset, whole.offset);
            QCOMPARE(part.size, whole.size);
        } else if (whole.scan == Scan::Found) {
            QVERIFY2(part.scan == Scan::NeedsMore, qPrintable(QStringLiteral("%1 bytes").arg(count)));
        } else {
            QVERIFY2(part.scan != Scan::Found, qPrintable(QStringLiteral("%1 bytes").arg(count)));
        }
        // The file cut there: it ends before the size it declares, and has no frame.
        if (count < file.size() && whole.scan == Scan::Found)
            QVERIFY2(scanExactly(file, count, count).scan == Scan::None, qPrintable(QStringLiteral("cut at %1").arg(count)));
    }
}

void TestVideoPoster::frameDecodedNoLargerThanNeeded_data()
{
    QTest::addColumn<QSize>("own");
    QTest::addColumn<QSize>("bound");
    QTest::addColumn<QSize>("decoded");
    QTest::newRow("smaller than the panel") << QSize(64, 48) << QSize(640, 480) << QSize(64, 48);
    QTest::newRow("a little larger than the panel") << QSize(400, 200) << QSize(300, 150) << QSize(400, 200);
    QTest::newRow("far larger than the panel") << QSize(1600, 800) << QSize(300, 150) << QSize(300, 150);
    QTest::newRow("far taller than the panel") << QSize(200, 1600) << QSize(300, 150) << QSize(18, 150);
    QTest::newRow("no panel") << QSize(1600, 800) << QSize() << QSize(1600, 800);
}

void TestVideoPoster::frameDecodedNoLargerThanNeeded()
{
    QFETCH(QSize, own);
    QFETCH(QSize, bound);
    QFETCH(QSize, decoded);
    const QByteArray bytes = jpeg(own);
    const QImage image = videoposter::decodeFrame(bytes, bound);
    QCOMPARE(image.size(), decoded);
    // Red on the left, blue on the right, after any scaling.
    QVERIFY(qRed(image.pixel(1, image.height() / 2)) > 200);
    QVERIFY(qBlue(image.pixel(image.width() - 2, image.height() / 2)) > 200);
}

TAVUKKI_TEST_MAIN(TestVideoPoster)
#include "tst_videoposter.moc"
