// A PulseAudio server of a test's own, with one sink that is the default output, and a
// recorder of what that sink plays (its monitor, through parec). It can be killed and
// started again on the same socket, as a sound server that restarts under the program.
// The sink is a pipe sink paced by the system clock, as a sound card is paced by its own:
// PulseAudio's null sink holds each new stream for about two seconds before it plays.
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

class SoundServer
{
public:
    static constexpr const char *sinkName = "test";

    ~SoundServer() { stop(); }

    // Why no server can run here with its recorder and its control, or empty when one can.
    static QString missing()
    {
        for (const char *program : {"pulseaudio", "parec", "pactl"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
                return QStringLiteral("%1 is not installed, so there is no sound server to play on").arg(program);
        }
        return {};
    }

    // Starts the server and points this process's PULSE_SERVER at it, read when a player
    // first looks for the default device. Empty once it listens, or why it does not.
    QString start()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
            return QStringLiteral("pulseaudio is not installed, so there is no sound server to play on");
        const QString runtime = dir_.filePath(QStringLiteral("pulse"));
        if (!dir_.isValid() || !QDir().mkpath(runtime)
            || !QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
            return QStringLiteral("no folder for the sound server");
        socket_ = runtime + QStringLiteral("/native");
        QFile::remove(socket_);
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert(QStringLiteral("HOME"), dir_.path());
        environment_.insert(QStringLiteral("PULSE_RUNTIME_PATH"), runtime);
        environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment_.insert(QStringLiteral("PULSE_SERVER"), server());
        const QString log = dir_.filePath(QStringLiteral("pulse.log"));
        server_ = std::make_unique<QProcess>();
        server_->setProcessEnvironment(environment_);
        server_->setProcessChannelMode(QProcess::MergedChannels);
        server_->setStandardOutputFile(log, QIODevice::Append);
        server_->start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"), QStringLiteral("-n"),
                        QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"), QStringLiteral("-L"),
                        QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(socket_),
                        QStringLiteral("-L"), sinkModule(QLatin1String(sinkName))});
        if (!server_->waitForStarted(10000))
            return QStringLiteral("pulseaudio does not start");
        // It listens once its socket is there; a busy machine takes seconds.
        const QDeadlineTimer deadline(20000);
        while (!QFileInfo::exists(socket_) && server_->state() == QProcess::Running && !deadline.hasExpired())
            QThread::msleep(20);
        if (server_->state() != QProcess::Running || !QFileInfo::exists(socket_)) {
            QFile said(log);
            return QStringLiteral("pulseaudio does not listen: ")
                + QString::fromLocal8Bit(said.open(QIODevice::ReadOnly) ? said.readAll().right(2000) : QByteArray());
        }
        qputenv("PULSE_SERVER", server().toLocal8Bit());
        return {};
    }

    // Kills the server, as a crash does: its clients see the connection drop.
    void kill()
    {
        stopRecording();
        if (!server_ || server_->state() == QProcess::NotRunning)
            return;
        server_->kill();
        server_->waitForFinished(5000);
    }

    void stop()
    {
        stopRecording();
        if (!server_ || server_->state() == QProcess::NotRunning)
            return;
        server_->terminate();
        if (!server_->waitForFinished(5000))
            server_->kill();
        server_->waitForFinished(5000);
    }

    QString server() const { return QStringLiteral("unix:") + socket_; }

    // Adds another sink of the same kind to the running server; whether it was added.
    bool addSink(const QString &name)
    {
        return control(QStringList{QStringLiteral("load-module")} + sinkModule(name).split(u' '));
    }

    // Runs pactl on the server; whether it succeeded.
    bool control(const QStringList &arguments)
    {
        QProcess pactl;
        pactl.setProcessEnvironment(environment_);
        pactl.start(QStringLiteral("pactl"), arguments);
        return pactl.waitForFinished(10000) && pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
    }

    // Records a sink's monitor as 44.1 kHz 16-bit stereo, the CD's own format, until
    // recorded() or the server's end. Whether the recorder connected.
    bool record(const QString &sink = QLatin1String(sinkName))
    {
        stopRecording();
        taken_.clear();
        recorder_ = std::make_unique<QProcess>();
        recorder_->setProcessEnvironment(environment_);
        recorder_->start(QStringLiteral("parec"),
                         {QStringLiteral("--raw"), QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
                          QStringLiteral("--channels=2"),
                          QStringLiteral("--device=%1.monitor").arg(sink)});
        if (!recorder_->waitForStarted(10000))
            return false;
        // Connected once the monitor sends its first (silent) frames.
        const QDeadlineTimer deadline(10000);
        while (recorder_->bytesAvailable() == 0 && recorder_->state() == QProcess::Running && !deadline.hasExpired())
            recorder_->waitForReadyRead(100);
        recorder_->readAll();
        return recorder_->state() == QProcess::Running;
    }

    // What the monitor has played since record(), taken so far.
    QByteArray recorded()
    {
        if (recorder_)
            taken_ += recorder_->readAll();
        return taken_;
    }

private:
    // What the sink writes goes to a pipe no one reads, and is dropped.
    QString sinkModule(const QString &name) const
    {
        return QStringLiteral("module-pipe-sink sink_name=%1 file=%2 use_system_clock_for_timing=yes")
            .arg(name, dir_.filePath(name + QStringLiteral(".fifo")));
    }

    void stopRecording()
    {
        if (!recorder_)
            return;
        taken_ += recorder_->readAll();
        recorder_->kill();
        recorder_->waitForFinished(5000);
        taken_ += recorder_->readAll();
        recorder_.reset();
    }

    QTemporaryDir dir_;
    QString socket_;
    QProcessEnvironment environment_;
    std::unique_ptr<QProcess> server_;
    std::unique_ptr<QProcess> recorder_;
    QByteArray taken_;
};
