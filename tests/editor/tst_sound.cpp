// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's sounds: the trimming and levelling of a take on synthetic buffers, the
// wave files the primer's quick path must take, espeak-ng's Finnish voice, and the record
// dialog recording for real from the monitor of a test sound server's sink, into which a
// known tone is played.
#include "SoundServer.h"
#include "TestMain.h"

#include "platform/Error.h"
#include "platform/WaveSound.h"
#include "sound/LevelMeter.h"
#include "sound/RecordDialog.h"
#include "sound/Recorder.h"
#include "sound/SoundProcessing.h"
#include "sound/Speech.h"
#include "sound/WavFile.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMediaDevices>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <cmath>
#include <numbers>
#include <random>
#include <thread>

namespace {

constexpr int rate = 44100;

// Quiet noise of the given amplitude, with a tone of toneMs in it after beforeMs.
std::vector<float> toneIn(int beforeMs, int toneMs, int afterMs, double amplitude, double noise = 0, bool clip = false)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> hiss(-noise, noise);
    const int before = rate * beforeMs / 1000;
    const int tone = rate * toneMs / 1000;
    const int all = before + tone + rate * afterMs / 1000;
    std::vector<float> samples(static_cast<std::size_t>(all));
    for (int i = 0; i < all; ++i) {
        double s = noise > 0 ? hiss(random) : 0;
        if (i >= before && i < before + tone)
            s += amplitude * std::sin(2 * std::numbers::pi * 440 * (i - before) / rate);
        samples[std::size_t(i)] = float(clip ? std::clamp(s, -1.0, 1.0) : s);
    }
    return samples;
}

double ms(std::size_t samples, int samplesPerSecond = rate)
{
    return 1000.0 * double(samples) / samplesPerSecond;
}

// The file opened for the primer's wave classification.
std::unique_ptr<QFile> opened(const QString &path)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("cannot open ") + path);
    return file;
}

WaveSound decoded(const QByteArray &wav)
{
    WaveSound sound;
    if (decodeWave(wav, sound) != WaveCheck::Decoded)
        throw Exception(QStringLiteral("the wave is not decoded"));
    return sound;
}

// The 16-bit mono samples of a decoded sound as floats.
std::vector<float> samplesOf(const WaveSound &sound)
{
    return soundproc::toMono(sound.samples, sound.format);
}

QAudioDevice inputNamed(const QString &part)
{
    for (const QAudioDevice &d : QMediaDevices::audioInputs()) {
        if (QString::fromUtf8(d.id()).contains(part))
            return d;
    }
    return {};
}

QString inputList()
{
    QStringList ids;
    for (const QAudioDevice &d : QMediaDevices::audioInputs())
        ids << QString::fromUtf8(d.id());
    return ids.join(QStringLiteral(", "));
}

} // namespace

class TestSound : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // First of all: the library reads where its data is once, when it first starts.
    void speechWithoutItsData();

    void prepare_data();
    void prepare();
    void toMono_data();
    void toMono();
    void waveFileRoundTrip();

    void speechOfAWord();
    void speechWithoutTheVoice();
    void speechFromThreads();

    void noMicrophone();
    void recordsThroughTheServer();
    void escapeCancelsTakeNotDialog();
    void followsTheInputList();

private:
    // A source that records what the sink plays, as a microphone hears a loudspeaker.
    bool addMicrophone(const QString &name);
    // The dialog with that source chosen as its input.
    void chooseMicrophone(RecordDialog &dialog, const QString &name = QStringLiteral("mic"));

    SoundServer server_;
    QString noServer_;
};

void TestSound::initTestCase()
{
    // Before anything asks for the devices: Qt's sound backend connects once. The server
    // has a sink and no source: Qt offers no sink's monitor as an input.
    noServer_ = server_.start();
}

bool TestSound::addMicrophone(const QString &name)
{
    return server_.control({QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                            QStringLiteral("source_name=") + name,
                            QStringLiteral("master=%1.monitor").arg(QLatin1String(SoundServer::sinkName)),
                            QStringLiteral("source_properties=device.description=") + name});
}

void TestSound::prepare_data()
{
    QTest::addColumn<std::vector<float>>("samples");
    // The kept length, in ms, within 3 ms; -1 when nothing is kept.
    QTest::addColumn<double>("length");
    const double margins = 2 * soundproc::marginMs;
    QTest::newRow("silence around a tone") << toneIn(500, 400, 300, 0.5) << 400 + margins;
    QTest::newRow("hiss around a tone") << toneIn(500, 400, 300, 0.5, 0.001) << 400 + margins;
    QTest::newRow("noisy room") << toneIn(300, 250, 300, 0.4, 0.03) << 250 + margins;
    QTest::newRow("quiet tone") << toneIn(200, 300, 200, 0.01, 0.0002) << 300 + margins;
    QTest::newRow("clipping input") << toneIn(200, 300, 200, 1.8, 0.001, true) << 300 + margins;
    QTest::newRow("tone from the first sample") << toneIn(0, 300, 200, 0.5) << 300.0 + soundproc::marginMs;
    QTest::newRow("tone to the last sample") << toneIn(200, 300, 0, 0.5) << 300.0 + soundproc::marginMs;
    QTest::newRow("very short, tone only") << toneIn(0, 6, 0, 0.5) << 6.0;
    QTest::newRow("all silence") << toneIn(500, 0, 500, 0) << -1.0;
    QTest::newRow("all hiss") << toneIn(500, 0, 500, 0, 0.001) << -1.0;
    QTest::newRow("nothing") << std::vector<float>() << -1.0;
}

// What is kept is the tone and its margins, at -1 dBFS whatever it was recorded at.
void TestSound::prepare()
{
    QFETCH(std::vector<float>, samples);
    QFETCH(double, length);
    const std::vector<float> kept = soundproc::prepare(samples, rate);
    if (length < 0) {
        QVERIFY(kept.empty());
        return;
    }
    QVERIFY2(std::abs(ms(kept.size()) - length) <= 3,
             qPrintable(QStringLiteral("kept %1 ms, not %2").arg(ms(kept.size())).arg(length)));
    QCOMPARE(qRound(soundproc::toDb(soundproc::measure(kept).peak) * 10), qRound(soundproc::targetPeakDbfs * 10));
}

void TestSound::toMono_data()
{
    QTest::addColumn<QAudioFormat::SampleFormat>("sampleFormat");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<std::vector<float>>("mono");
    auto int16 = [](std::initializer_list<qint16> values) {
        QByteArray b;
        for (qint16 v : values) {
            char le[2];
            qToLittleEndian(v, le);
            b.append(le, 2);
        }
        return b;
    };
    auto float32 = [](std::initializer_list<float> values) {
        QByteArray b;
        for (float v : values)
            b.append(reinterpret_cast<const char *>(&v), sizeof v);
        return b;
    };
    QTest::newRow("16-bit mono") << QAudioFormat::Int16 << 1 << int16({16384, -32768}) << std::vector<float>{0.5f, -1.0f};
    QTest::newRow("16-bit stereo averaged") << QAudioFormat::Int16 << 2 << int16({16384, 0, -16384, -16384})
                                            << std::vector<float>{0.25f, -0.5f};
    QTest::newRow("float stereo") << QAudioFormat::Float << 2 << float32({1.0f, 0.5f}) << std::vector<float>{0.75f};
    QTest::newRow("unsigned 8-bit") << QAudioFormat::UInt8 << 1 << QByteArray("\x80\xC0\x00", 3)
                                    << std::vector<float>{0.0f, 0.5f, -1.0f};
    QTest::newRow("a broken frame is left out") << QAudioFormat::Int16 << 2 << int16({16384, 16384, 100})
                                                << std::vector<float>{0.5f};
}

void TestSound::toMono()
{
    QFETCH(QAudioFormat::SampleFormat, sampleFormat);
    QFETCH(int, channels);
    QFETCH(QByteArray, bytes);
    QFETCH(std::vector<float>, mono);
    QAudioFormat format;
    format.setSampleFormat(sampleFormat);
    format.setChannelCount(channels);
    format.setSampleRate(rate);
    QCOMPARE(soundproc::toMono(bytes, format), mono);
}

// The primer decodes the file on its quick path, with the samples as written; beyond
// full scale they are clipped, never wrapped round to the other sign.
void TestSound::waveFileRoundTrip()
{
    const std::vector<float> samples{0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.7f, -3.0f};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.wav"));
    wavfile::write(path, wavfile::encode(samples, 22050));
    WaveSound sound;
    QCOMPARE(openWave(opened(path), sound), WaveCheck::Decoded);
    QCOMPARE(sound.format.sampleRate(), 22050);
    QCOMPARE(sound.format.channelCount(), 1);
    QCOMPARE(sound.format.sampleFormat(), QAudioFormat::Int16);
    const std::vector<float> back = samplesOf(sound);
    QCOMPARE(back.size(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        QVERIFY2(std::abs(back[i] - std::clamp(samples[i], -1.0f, 1.0f)) < 1e-3f, qPrintable(QString::number(i)));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.wav")});
}

// A cue written as a new lesson writes it: a wave file the primer's quick path plays,
// as long as a short Finnish sentence takes, levelled, replacing an old one.
void TestSound::speechOfAWord()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kysymys.wav"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    old.close();
    speech::speakToWav(QStringLiteral("Millä kirjaimella sana alkaa?"), path);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Kysymys.wav")});
    WaveSound sound;
    QCOMPARE(openWave(opened(path), sound), WaveCheck::Decoded);
    QCOMPARE(sound.format.channelCount(), 1);
    QCOMPARE(sound.format.sampleFormat(), QAudioFormat::Int16);
    const double seconds = sound.durationUs() / 1e6;
    QVERIFY2(seconds > 1.0 && seconds < 5.0, qPrintable(QString::number(seconds)));
    const double peak = soundproc::toDb(soundproc::measure(samplesOf(sound)).peak);
    QVERIFY2(std::abs(peak - soundproc::targetPeakDbfs) < 0.1, qPrintable(QString::number(peak)));

    // A single short word is short.
    const speech::Spoken word = speech::speak(QStringLiteral("Hyvä!"));
    QVERIFY(word.rate >= 16000);
    QVERIFY2(ms(word.samples.size(), word.rate) > 200 && ms(word.samples.size(), word.rate) < 1500,
             qPrintable(QString::number(ms(word.samples.size(), word.rate))));
}

// espeak-ng pointed at a folder without its data says so, and starts once it is found.
void TestSound::speechWithoutItsData()
{
    QTemporaryDir empty;
    qputenv("ESPEAK_DATA_PATH", empty.path().toLocal8Bit());
    QString why;
    try {
        speech::speak(QStringLiteral("kissa"));
    } catch (const Exception &error) {
        why = error.message();
    }
    qunsetenv("ESPEAK_DATA_PATH");
    QVERIFY2(why.contains(empty.path()) && why.contains(QLatin1String("espeak-ng-data")),
             qPrintable(why.isEmpty() ? QStringLiteral("it spoke: the library had started before this test") : why));
    QVERIFY(!speech::speak(QStringLiteral("kissa")).samples.empty());
}

void TestSound::speechWithoutTheVoice()
{
    try {
        speech::speak(QStringLiteral("kissa"), QStringLiteral("no-such-voice"));
        QFAIL("a missing voice spoke");
    } catch (const Exception &error) {
        QVERIFY2(error.message().contains(QLatin1String("no-such-voice"))
                     && error.message().contains(QLatin1String("espeak-ng-data")),
                 qPrintable(error.message()));
    }
    // The Finnish voice is taken again after a failed choice.
    QVERIFY(!speech::speak(QStringLiteral("kissa")).samples.empty());
}

// The library holds one output for the process: words said at once from two threads
// come out whole, each as long as when said alone (the voice varies a little each time).
void TestSound::speechFromThreads()
{
    const QString words[] = {QStringLiteral("kissa"), QStringLiteral("Millä kirjaimella sana alkaa?")};
    const std::vector<float> alone[] = {speech::speak(words[0]).samples, speech::speak(words[1]).samples};
    std::vector<float> together[2][4];
    std::thread threads[2];
    for (int t = 0; t < 2; ++t) {
        threads[t] = std::thread([&, t] {
            for (auto &result : together[t]) {
                try {
                    result = speech::speak(words[t]).samples;
                } catch (const Exception &) {
                    result.clear();
                }
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    QVERIFY(alone[1].size() > alone[0].size() * 3 / 2);
    for (int t = 0; t < 2; ++t) {
        for (const auto &result : together[t]) {
            const double ratio = double(result.size()) / double(alone[t].size());
            QVERIFY2(ratio > 0.9 && ratio < 1.1, qPrintable(QString::number(ratio)));
        }
    }
}

void TestSound::noMicrophone()
{
    RecordDialog dialog(QStringLiteral("kala"), [](const QByteArray &) { return QString(); });
    dialog.setFollowingInputs(false);
    dialog.setInputs({});
    auto *record = dialog.findChild<QPushButton *>(QStringLiteral("record"));
    QVERIFY(!record->isEnabled());
    QCOMPARE(record->toolTip(), QStringLiteral("No microphone found"));
    QCOMPARE(record->text(), QStringLiteral("No microphone found"));
    QVERIFY(!dialog.findChild<QComboBox *>(QStringLiteral("inputs"))->isEnabled());
    QVERIFY(!dialog.recorder()->listening());
    // The voice still can.
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("speak"))->isEnabled());
    if (!noServer_.isEmpty())
        return;
    // The same from the system's list: the server has no source yet.
    QVERIFY2(QMediaDevices::audioInputs().isEmpty(), qPrintable(inputList()));
    RecordDialog real(QStringLiteral("kala"), [](const QByteArray &) { return QString(); });
    record = real.findChild<QPushButton *>(QStringLiteral("record"));
    QVERIFY(!record->isEnabled());
    QCOMPARE(record->toolTip(), QStringLiteral("No microphone found"));
    QVERIFY(real.findChild<QLabel *>(QStringLiteral("status"))->text().startsWith(QLatin1String("No microphone found")));
    // A microphone plugged in is taken at once.
    QVERIFY(addMicrophone(QStringLiteral("mic")));
    QTRY_VERIFY_WITH_TIMEOUT(record->isEnabled(), 10000);
    QVERIFY(record->toolTip().isEmpty());
    QCOMPARE(record->text(), QStringLiteral("&Record"));
    QVERIFY(real.recorder()->listening());
    QCOMPARE(real.recorder()->device().id(), QByteArray("mic"));
}

void TestSound::chooseMicrophone(RecordDialog &dialog, const QString &name)
{
    if (inputNamed(name).isNull() && !addMicrophone(name))
        throw Exception(QStringLiteral("the server makes no source ") + name);
    QTRY_VERIFY_WITH_TIMEOUT(!inputNamed(name).isNull(), 10000);
    const QAudioDevice microphone = inputNamed(name);
    if (microphone.isNull())
        throw Exception(QStringLiteral("no %1 among the inputs: %2").arg(name, inputList()));
    auto *inputs = dialog.findChild<QComboBox *>(QStringLiteral("inputs"));
    // A dialog opened before the source was made offers it once it has looked again.
    QTRY_VERIFY_WITH_TIMEOUT(inputs->findData(microphone.id()) >= 0, 10000);
    inputs->setCurrentIndex(inputs->findData(microphone.id()));
    if (dialog.recorder()->device().id() != microphone.id() || !dialog.recorder()->listening())
        throw Exception(QStringLiteral("the microphone was not chosen"));
}

// A tone with silence before and after, played into the sink while the dialog records
// its monitor (through a source made of it): the take kept is the tone and its margins, levelled, in the lesson's wav/
// folder under the word's name, and the primer's quick path plays it.
void TestSound::recordsThroughTheServer()
{
    if (!noServer_.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no sound server: ") + noServer_));
    QTemporaryDir lesson;
    const QString folder = QDir(lesson.path()).filePath(QStringLiteral("wav"));
    RecordDialog dialog(QStringLiteral("Kala"), RecordDialog::keepInLesson(lesson.path(), QStringLiteral("Kala")));
    dialog.setCountIn(3, 100);
    dialog.show();
    chooseMicrophone(dialog);
    QSignalSpy levels(dialog.recorder(), &Recorder::level);
    auto *record = dialog.findChild<QPushButton *>(QStringLiteral("record"));
    auto *count = dialog.findChild<QLabel *>(QStringLiteral("count"));

    // What the count shows, each change once.
    QStringList shown;
    QTimer look;
    connect(&look, &QTimer::timeout, this, [&] {
        if (shown.isEmpty() || shown.last() != count->text())
            shown << count->text();
    });
    look.start(5);
    QTest::mouseClick(record, Qt::LeftButton);
    QCOMPARE(dialog.state(), RecordDialog::State::Counting);
    QCOMPARE(count->text(), QStringLiteral("3"));
    QTRY_COMPARE_WITH_TIMEOUT(dialog.state(), RecordDialog::State::Recording, 5000);
    look.stop();
    QCOMPARE(shown, (QStringList{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("Speak!")}));
    QVERIFY(record->hasFocus());

    const double toneMs = 500;
    WaveOutput output;
    output.play(decoded(wavfile::encode(toneIn(400, int(toneMs), 400, 0.3), rate)));
    QSignalSpy played(&output, &WaveOutput::finished);
    QVERIFY(played.wait(10000));
    QTest::qWait(300);
    levels.clear();
    QTest::qWait(200);
    QTest::keyClick(record, Qt::Key_Space);
    QCOMPARE(dialog.state(), RecordDialog::State::Review);

    // The meter had the tone's level while it played, and silence after.
    QVERIFY(!levels.isEmpty());
    for (const auto &level : levels)
        QVERIFY2(level.at(0).toFloat() < 0.01f, qPrintable(QString::number(level.at(0).toFloat())));

    const WaveSound take = decoded(dialog.wave());
    QCOMPARE(take.format.sampleRate(), dialog.recorder()->rate());
    const std::vector<float> kept = samplesOf(take);
    const double length = ms(kept.size(), take.format.sampleRate());
    QVERIFY2(std::abs(length - (toneMs + 2 * soundproc::marginMs)) <= 25, qPrintable(QString::number(length)));
    const double peak = soundproc::toDb(soundproc::measure(kept).peak);
    QVERIFY2(std::abs(peak - soundproc::targetPeakDbfs) < 0.1, qPrintable(QString::number(peak)));
    // Levelled from -10.5 dBFS evenly: the tone's own shape, no clipping.
    const double rms = soundproc::toDb(soundproc::measure(std::span(kept).subspan(kept.size() / 4, kept.size() / 2)).rms);
    QVERIFY2(std::abs(rms - (soundproc::targetPeakDbfs - 3.01)) < 0.5, qPrintable(QString::number(rms)));

    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("keep")), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.keptName(), QStringLiteral("kala.wav"));
    WaveSound stored;
    QCOMPARE(openWave(opened(QDir(folder).filePath(dialog.keptName())), stored), WaveCheck::Decoded);
    QCOMPARE(stored.samples, take.samples);
    // Another take of the word is a new file; the old one stays for an undo.
    QCOMPARE(RecordDialog::keepInLesson(lesson.path(), QStringLiteral("Kala"))(dialog.wave()), QStringLiteral("kala-2.wav"));
    QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral("kala.wav"))));
}

// Esc during a take ends the take, not the dialog; the sound made before stays, and is
// what Enter keeps: here a cue, written over the old one.
void TestSound::escapeCancelsTakeNotDialog()
{
    if (!noServer_.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no sound server: ") + noServer_));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Hyva.wav"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    old.close();
    RecordDialog dialog(QStringLiteral("Hyvä!"), RecordDialog::keepAt(path));
    dialog.setCountIn(1, 50);
    dialog.show();
    chooseMicrophone(dialog);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("speak")), Qt::LeftButton);
    QCOMPARE(dialog.state(), RecordDialog::State::Review);
    const QByteArray spoken = dialog.wave();

    QTest::keyClick(dialog.findChild<QPushButton *>(QStringLiteral("record")), Qt::Key_Space);
    QTRY_COMPARE_WITH_TIMEOUT(dialog.state(), RecordDialog::State::Recording, 5000);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.state(), RecordDialog::State::Review);
    QCOMPARE(dialog.wave(), spoken);

    QTest::keyClick(&dialog, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.keptName(), QStringLiteral("Hyva.wav"));
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), spoken);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Hyva.wav")});
}

// A microphone plugged in while the dialog is open is offered; the one chosen stays.
void TestSound::followsTheInputList()
{
    if (!noServer_.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no sound server: ") + noServer_));
    RecordDialog dialog(QStringLiteral("kala"), [](const QByteArray &) { return QString(); });
    chooseMicrophone(dialog);
    const QByteArray chosen = dialog.recorder()->device().id();
    auto *inputs = dialog.findChild<QComboBox *>(QStringLiteral("inputs"));
    QVERIFY(addMicrophone(QStringLiteral("plugged")));
    QTRY_VERIFY_WITH_TIMEOUT(inputs->findData(QByteArray("plugged")) >= 0, 10000);
    QCOMPARE(dialog.recorder()->device().id(), chosen);
    QCOMPARE(inputs->currentData().toByteArray(), chosen);
}

TAVUKKI_TEST_MAIN(TestSound)
#include "tst_sound.moc"
