// The early connection to the sound server: a program that starts it before its application
// object, as the primer does, waits for it once and then plays its first sound to the end.
// Each start is a child process of this test, since the connection is made once a process.
#include "platform/SoundServer.h"
#include "platform/WaveSound.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QtEndian>

namespace {

// A short PCM wave file: 50 ms of a square wave at 22050 Hz, mono, 16 bits.
QByteArray shortWave()
{
    QByteArray samples;
    for (int i = 0; i < 1102; ++i) {
        const qint16 v = (i / 25) % 2 ? 8000 : -8000;
        samples.append(reinterpret_cast<const char *>(&v), 2);
    }
    QByteArray file("RIFF");
    const auto u32 = [&](quint32 v) { v = qToLittleEndian(v); file.append(reinterpret_cast<const char *>(&v), 4); };
    const auto u16 = [&](quint16 v) { v = qToLittleEndian(v); file.append(reinterpret_cast<const char *>(&v), 2); };
    u32(quint32(36 + samples.size()));
    file.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(44100);
    u16(2);
    u16(16);
    file.append("data");
    u32(quint32(samples.size()));
    return file + samples;
}

// The child: connects early, then makes its application object, waits for the connection
// and plays a sound. Exit code 0 when the sound was heard to its end.
int child(int argc, char **argv)
{
    soundserver::connectEarly();
    QCoreApplication app(argc, argv);
    soundserver::await();
    WaveSound sound;
    if (decodeWave(shortWave(), sound) != WaveCheck::Decoded)
        return 3;
    WaveOutput output;
    int code = 4;
    QObject::connect(&output, &WaveOutput::finished, &app, [&] {
        code = 0;
        app.quit();
    });
    QTimer::singleShot(5000, &app, &QCoreApplication::quit);
    output.play(sound);
    app.exec();
    return code;
}

} // namespace

class TestSoundServer : public QObject
{
    Q_OBJECT

private slots:
    void earlyConnectionIsAwaitedAndTheFirstSoundPlays()
    {
        // The connection races the application object: a start that lost the race once in
        // a few runs hung for good, so several starts are tried.
        for (int run = 0; run < 12; ++run) {
            QProcess p;
            p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
            QVERIFY(p.waitForStarted(5000));
            const bool finished = p.waitForFinished(15000);
            if (!finished)
                p.kill();
            QVERIFY2(finished, qPrintable(QStringLiteral("start %1 hung").arg(run)));
            QCOMPARE(p.exitStatus(), QProcess::NormalExit);
            QCOMPARE(p.exitCode(), 0);
        }
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return child(argc, argv);
    QCoreApplication app(argc, argv);
    TestSoundServer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_soundserver.moc"
