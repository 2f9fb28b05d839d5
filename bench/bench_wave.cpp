// Benchmark of wave decoding: the sample lesson's word sounds and one long sound, each
// decoded from memory and from the file (as the media player's Open does), against a floor run in the same process on the
// same files (reading their bytes and nothing more). Ratios are printed, since the machines
// are shared. Run by hand: build/bench/bench_wave
#include "MediaFixture.h"
#include "TestMain.h"
#include "platform/WaveSound.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>

namespace {

// The best of a few runs over all the files, in milliseconds.
template<typename F>
double bestMs(const QStringList &files, F run)
{
    double best = 1e9;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer timer;
        timer.start();
        for (const QString &file : files)
            run(file);
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

QByteArray bytesOf(const QString &path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return in.readAll();
}

} // namespace

class BenchWave : public QObject
{
    Q_OBJECT

private slots:
    void decode_data()
    {
        QTest::addColumn<QStringList>("files");
        const QDir lesson(QStringLiteral(TAVUKKI_SAMPLE_LESSON "/wav"));
        QStringList words;
        for (const QString &name : lesson.entryList({QStringLiteral("*.wav")}, QDir::Files))
            words << lesson.filePath(name);
        if (words.isEmpty())
            qFatal("no sample lesson in %s: build it first", TAVUKKI_SAMPLE_LESSON);
        QTest::newRow("the sample lesson's word sounds") << words;
        QVERIFY(dir_.isValid());
        // A minute of CD-quality stereo, one word set's longest kind of file.
        const QString longOne = dir_.filePath(QStringLiteral("long.wav"));
        mediafixture::writeBytes(longOne, mediafixture::waveBytes({1, 16, 2, 44100}, 60));
        QTest::newRow("a minute of 16-bit stereo at 44.1 kHz") << QStringList{longOne};
    }
    void decode()
    {
        QFETCH(QStringList, files);
        qint64 bytes = 0;
        const double floor = bestMs(files, [&bytes](const QString &file) { bytes += bytesOf(file).size(); });
        qint64 samples = 0;
        const double ms = bestMs(files, [&samples](const QString &file) {
            WaveSound sound;
            if (decodeWave(bytesOf(file), sound) != WaveCheck::Decoded)
                qFatal("%s did not decode", qPrintable(file));
            samples += sound.samples.size();
        });
        // As Open reads it: a small file whole, a big one from the file, its header first.
        qint64 fromFile = 0;
        const double fileMs = bestMs(files, [&fromFile](const QString &file) {
            QFile in(file);
            WaveSound sound;
            if (!in.open(QIODevice::ReadOnly)
                || (in.size() <= waveReadWhole ? decodeWave(in.readAll(), sound) : decodeWave(in, sound))
                       != WaveCheck::Decoded)
                qFatal("%s did not decode", qPrintable(file));
            fromFile += sound.samples.size();
        });
        QVERIFY(bytes > 0 && samples > 0);
        QCOMPARE(fromFile, samples);
        qInfo("%lld files: decoded from memory in %.2f ms, from the file in %.2f ms; floor (reading the bytes) "
              "%.2f ms; ratios %.2f and %.2f",
              qlonglong(files.size()), ms, fileMs, floor, ms / floor, fileMs / floor);
    }

private:
    QTemporaryDir dir_;
};

TAVUKKI_TEST_MAIN(BenchWave)
#include "bench_wave.moc"
