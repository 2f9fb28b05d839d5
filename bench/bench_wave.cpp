// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmark of wave decoding: the sample lesson's word sounds and one long sound, each
// decoded from memory and from the file (as the media player's Open does), against a floor run in the same process on the
// same files (reading their bytes and nothing more). Then the media player's Open of
// hostile wave files (absurd headers, a big honest sound, other encodings), each on a new
// player so that nothing is remembered, against the same floor and against the quarter of
// a second that a key may take. Ratios are printed, since the machines are shared.
// Run by hand: build/bench/bench_wave
#include "BenchSize.h"
#include "HostileFiles.h"
#include "MediaFixture.h"
#include "TestMain.h"
#include "platform/Error.h"
#include "platform/MediaPlayer.h"
#include "platform/WaveSound.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

namespace {

// The best of a few runs over all the files, in milliseconds.
template<typename F>
double bestMs(const QStringList &files, F run, int runs = 7)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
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
        // As Open reads it: a small file whole, a bigger one from the file, its header first,
        // and one of more than waveStreamBytes of samples only opened, to be decoded as it plays.
        qint64 fromFile = 0;
        const double fileMs = bestMs(files, [&fromFile](const QString &file) {
            auto in = std::make_unique<QFile>(file);
            WaveSound sound;
            if (!in->open(QIODevice::ReadOnly) || openWave(std::move(in), sound) != WaveCheck::Decoded)
                qFatal("%s did not decode", qPrintable(file));
            fromFile += sound.bytes();
        });
        QVERIFY(bytes > 0 && samples > 0);
        QCOMPARE(fromFile, samples);
        qInfo("%lld files: decoded from memory in %.2f ms, from the file in %.2f ms; floor (reading the bytes) "
              "%.2f ms; ratios %.2f and %.2f",
              qlonglong(files.size()), ms, fileMs, floor, ms / floor, fileMs / floor);
    }

    void openHostile_data()
    {
        QTest::addColumn<QStringList>("files");
        QVERIFY(dir_.isValid());
        const auto write = [this](const QString &name, const QByteArray &bytes) {
            const QString path = dir_.filePath(name);
            mediafixture::writeBytes(path, bytes);
            return path;
        };
        QStringList absurd;
        for (const hostile::Case &c : hostile::absurdWaves()) {
            const QString name = QString::fromLatin1(c.name).replace(QRegularExpression("[^A-Za-z0-9]+"), "-");
            absurd << write(name + ".wav", c.bytes);
        }
        QTest::newRow("absurd headers, each") << absurd;
        const qint64 big = benchSize<qint64>(65 << 20, 2 << 20);
        QTest::newRow("an honest 16-bit sound of 65 MB") << QStringList{write("big.wav", hostile::bigWave(big))};
        QTest::newRow("a 65 MB sound of an encoding only GStreamer reads, not decodable")
            << QStringList{write("bignotmp3.wav", hostile::undecodableWave(big))};
        bool made = false;
        mediafixture::writeAc3Wave(dir_.filePath("ac3.wav"), 0.5, made);
        if (made)
            QTest::newRow("an AC-3 sound") << QStringList{dir_.filePath("ac3.wav")};
    }
    // Each Open on a player of its own, whose probe has seen nothing; the slowest file counts.
    void openHostile()
    {
        QFETCH(QStringList, files);
        const int runs = benchSize(5, 1);
        constexpr double targetMs = 250;
        double worstMs = 0, worstFloor = 0, totalMs = 0;
        QString worst;
        int opened = 0;
        for (const QString &file : files) {
            const QStringList one{file};
            const double floor = bestMs(one, [](const QString &f) { bytesOf(f); }, runs);
            bool opens = false;
            const double ms = bestMs(
                one,
                [&opens](const QString &f) {
                    MediaPlayer player;
                    player.setFileName(f);
                    try {
                        player.Open();
                        opens = true;
                    } catch (const EMCIDeviceError &) {
                        opens = false;
                    }
                },
                runs);
            opened += opens;
            totalMs += ms;
            if (ms >= worstMs) {
                worstMs = ms;
                worstFloor = floor;
                worst = QFileInfo(file).fileName();
            }
        }
        qInfo("%lld files, %d opened: %.2f ms an Open on average; the slowest (%s) %.2f ms, its floor (reading "
              "the bytes) %.2f ms; ratio to the floor %.2f, to the %.0f ms of a key %.3f",
              qlonglong(files.size()), opened, totalMs / files.size(), qPrintable(worst), worstMs, worstFloor,
              worstMs / std::max(worstFloor, 0.001), targetMs, worstMs / targetMs);
    }

private:
    QTemporaryDir dir_;
};

TAVUKKI_TEST_MAIN(BenchWave)
#include "bench_wave.moc"
