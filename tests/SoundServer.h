// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A sound server of a test's own, with one sink that is the default output, and a
// recorder of what that sink plays (its monitor, through parec). It can be killed and
// started again on the same socket, as a sound server that restarts under the program.
// The server is PulseAudio where it is installed; else PipeWire's PulseAudio server
// (pipewire, wireplumber and pipewire-pulse), as a desktop of PipeWire has, which must not
// be replaced by PulseAudio to run the tests. Either runs privately: its own runtime
// folder, settings and socket, no D-Bus, and no sound card or Bluetooth device opened.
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
#include <vector>

class SoundServer
{
public:
    static constexpr const char *sinkName = "test";

    ~SoundServer() { stop(); }

    enum class Kind { None, PulseAudio, PipeWire };

    // The server this machine can run: PulseAudio when it is installed, else PipeWire's.
    static Kind kind()
    {
        if (installed("pulseaudio"))
            return Kind::PulseAudio;
        if (installed("pipewire") && installed("pipewire-pulse") && installed("wireplumber"))
            return Kind::PipeWire;
        return Kind::None;
    }

    // Why no server can run here with its recorder and its control, or empty when one can.
    static QString missing()
    {
        if (kind() == Kind::None)
            return QStringLiteral("neither pulseaudio nor pipewire-pulse (with pipewire and wireplumber) is "
                                  "installed, so there is no sound server to play on");
        for (const char *program : {"parec", "pactl"}) {
            if (!installed(program))
                return QStringLiteral("%1 (pulseaudio-utils) is not installed, so the sound played cannot be "
                                      "recorded")
                    .arg(QLatin1String(program));
        }
        return {};
    }

    // Starts the server and points this process's PULSE_SERVER at it, read when a player
    // first looks for the default device. Empty once it listens, or why it does not.
    QString start()
    {
        if (const QString why = missing(); !why.isEmpty())
            return why;
        if (!dir_.isValid())
            return QStringLiteral("no folder for the sound server");
        log_ = dir_.filePath(QStringLiteral("server.log"));
        const QString why = kind() == Kind::PulseAudio ? startPulseAudio() : startPipeWire();
        if (!why.isEmpty()) {
            stop();
            QFile said(log_);
            return why + QStringLiteral(": ")
                + QString::fromLocal8Bit(said.open(QIODevice::ReadOnly) ? said.readAll().right(2000) : QByteArray());
        }
        qputenv("PULSE_SERVER", server().toLocal8Bit());
        return {};
    }

    // Kills the server, as a crash does: its clients see the connection drop.
    void kill()
    {
        stopRecording();
        for (auto it = processes_.rbegin(); it != processes_.rend(); ++it) {
            if ((*it)->state() != QProcess::NotRunning) {
                (*it)->kill();
                (*it)->waitForFinished(5000);
            }
        }
        processes_.clear();
    }

    void stop()
    {
        stopRecording();
        // The PulseAudio server first, then the session manager, then PipeWire itself.
        for (auto it = processes_.rbegin(); it != processes_.rend(); ++it) {
            QProcess &process = **it;
            if (process.state() == QProcess::NotRunning)
                continue;
            process.terminate();
            if (!process.waitForFinished(5000))
                process.kill();
            process.waitForFinished(5000);
        }
        processes_.clear();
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
    // The sound comes in fragments of 20 ms, so that what a test has recorded is what was
    // played a moment ago: pipewire-pulse hands a recorder that names no fragment size its
    // sound two seconds at a time.
    bool record(const QString &sink = QLatin1String(sinkName))
    {
        stopRecording();
        taken_.clear();
        recorder_ = std::make_unique<QProcess>();
        recorder_->setProcessEnvironment(environment_);
        recorder_->start(QStringLiteral("parec"),
                         {QStringLiteral("--raw"), QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
                          QStringLiteral("--channels=2"), QStringLiteral("--latency-msec=20"),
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
    static bool installed(const char *program)
    {
        return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty();
    }

    // What the sink writes goes to a pipe no one reads, and is dropped. 44.1 kHz 16-bit
    // stereo, so that what is played at the CD's rate reaches the monitor unchanged.
    QString sinkModule(const QString &name) const
    {
        return QStringLiteral("module-pipe-sink sink_name=%1 file=%2 format=s16le rate=44100 channels=2 "
                              "use_system_clock_for_timing=yes")
            .arg(name, dir_.filePath(name + QStringLiteral(".fifo")));
    }

    // A private folder (only its owner may enter it, as the servers demand).
    bool makeFolder(const QString &path) const
    {
        return QDir().mkpath(path)
            && QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // The environment of the servers and of their tools: this test's folder as the home,
    // the runtime folder and the settings, so that nothing of the desktop's own sound
    // server is read or written; and a D-Bus that is not there, so that no session bus of
    // the desktop is reached.
    void makeEnvironment(const QString &runtime)
    {
        environment_ = QProcessEnvironment::systemEnvironment();
        for (const QString &key : environment_.keys()) {
            if (key.startsWith(QLatin1String("PIPEWIRE_")) || key.startsWith(QLatin1String("WIREPLUMBER_"))
                || key.startsWith(QLatin1String("PULSE_")))
                environment_.remove(key);
        }
        environment_.insert(QStringLiteral("HOME"), dir_.path());
        environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
        environment_.insert(QStringLiteral("XDG_STATE_HOME"), dir_.filePath(QStringLiteral("state")));
        environment_.insert(QStringLiteral("XDG_DATA_HOME"), dir_.filePath(QStringLiteral("data")));
        environment_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                            QStringLiteral("unix:path=") + dir_.filePath(QStringLiteral("no-bus")));
        environment_.insert(QStringLiteral("PULSE_SERVER"), server());
    }

    QProcess &launch(const QString &program, const QStringList &arguments)
    {
        processes_.push_back(std::make_unique<QProcess>());
        QProcess &process = *processes_.back();
        process.setProcessEnvironment(environment_);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardOutputFile(log_, QIODevice::Append);
        process.start(program, arguments);
        return process;
    }

    // Waits for a socket of a started server, which a busy machine takes seconds to make.
    bool listens(const QString &socket) const
    {
        const QDeadlineTimer deadline(20000);
        while (!QFileInfo::exists(socket) && running() && !deadline.hasExpired())
            QThread::msleep(20);
        return running() && QFileInfo::exists(socket);
    }

    bool running() const
    {
        for (const auto &process : processes_) {
            if (process->state() != QProcess::Running)
                return false;
        }
        return true;
    }

    QString startPulseAudio()
    {
        const QString runtime = dir_.filePath(QStringLiteral("pulse"));
        if (!makeFolder(runtime))
            return QStringLiteral("no folder for the sound server");
        socket_ = runtime + QStringLiteral("/native");
        QFile::remove(socket_);
        makeEnvironment(runtime);
        environment_.insert(QStringLiteral("PULSE_RUNTIME_PATH"), runtime);
        QProcess &server =
            launch(QStringLiteral("pulseaudio"),
                   {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"), QStringLiteral("-n"),
                    QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"), QStringLiteral("-L"),
                    QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(socket_),
                    QStringLiteral("-L"), sinkModule(QLatin1String(sinkName))});
        if (!server.waitForStarted(10000))
            return QStringLiteral("pulseaudio does not start");
        if (!listens(socket_))
            return QStringLiteral("pulseaudio does not listen");
        return {};
    }

    // PipeWire's graph runs at the CD's rate, so that nothing on the way to the monitor is
    // resampled; the session manager links the streams to the default sink, and watches no
    // device of this machine.
    QString startPipeWire()
    {
        const QString runtime = dir_.filePath(QStringLiteral("run"));
        const QString config = dir_.filePath(QStringLiteral("config"));
        if (!makeFolder(runtime) || !makeFolder(runtime + QStringLiteral("/pulse"))
            || !write(config + QStringLiteral("/pipewire/pipewire.conf.d/rate.conf"),
                      "context.properties = { default.clock.rate = 44100 default.clock.allowed-rates = [ 44100 ] }\n")
            || !write(config + QStringLiteral("/wireplumber/main.lua.d/51-no-devices.lua"),
                      "alsa_monitor.enabled = false\n"
                      "v4l2_monitor.enabled = false\n"
                      "libcamera_monitor.enabled = false\n"
                      "default_access.properties[\"enable-flatpak-portal\"] = false\n")
            || !write(config + QStringLiteral("/wireplumber/bluetooth.lua.d/51-no-devices.lua"),
                      "bluez_monitor.enabled = false\n"))
            return QStringLiteral("no folder for the sound server");
        socket_ = runtime + QStringLiteral("/pulse/native");
        // A killed server's sockets are left behind.
        QFile::remove(socket_);
        QFile::remove(runtime + QStringLiteral("/pipewire-0"));
        makeEnvironment(runtime);
        environment_.insert(QStringLiteral("PIPEWIRE_RUNTIME_DIR"), runtime);
        if (!launch(QStringLiteral("pipewire"), {}).waitForStarted(10000))
            return QStringLiteral("pipewire does not start");
        if (!listens(runtime + QStringLiteral("/pipewire-0")))
            return QStringLiteral("pipewire does not listen");
        if (!launch(QStringLiteral("wireplumber"), {}).waitForStarted(10000))
            return QStringLiteral("wireplumber does not start");
        if (!launch(QStringLiteral("pipewire-pulse"), {}).waitForStarted(10000))
            return QStringLiteral("pipewire-pulse does not start");
        if (!listens(socket_))
            return QStringLiteral("pipewire-pulse does not listen");
        if (!addSink(QLatin1String(sinkName)))
            return QStringLiteral("pipewire-pulse makes no sink");
        // The default sink is kept by the session manager, which may not be ready yet.
        const QDeadlineTimer deadline(20000);
        while (!control({QStringLiteral("set-default-sink"), QLatin1String(sinkName)})) {
            if (!running() || deadline.hasExpired())
                return QStringLiteral("the sink does not become the default (wireplumber)");
            QThread::msleep(50);
        }
        return {};
    }

    static bool write(const QString &path, const char *text)
    {
        if (!QDir().mkpath(QFileInfo(path).path()))
            return false;
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == qint64(qstrlen(text));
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
    QString log_;
    QProcessEnvironment environment_;
    std::vector<std::unique_ptr<QProcess>> processes_;
    std::unique_ptr<QProcess> recorder_;
    QByteArray taken_;
};
