// The early connection to the sound server; see SoundServer.h.
#include "platform/SoundServer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <QSemaphore>
#include <QThread>
#include <atomic>

namespace {

QSemaphore connected;
std::atomic<bool> awaited{false};

// Qt's connection objects live on the thread that made them; it runs on for the program's
// life, so that what they hear from the server later is still handled.
class Connector : public QThread
{
protected:
    void run() override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (!device.isNull()) {
            // An output started and stopped at once makes Qt's connection for the outputs.
            QAudioFormat format;
            format.setSampleRate(22050);
            format.setChannelCount(1);
            format.setSampleFormat(QAudioFormat::Int16);
            QAudioSink sink(device, format);
            sink.start();
            sink.stop();
        }
        connected.release();
        exec();
    }
};

Connector *connector = nullptr;

} // namespace

namespace soundserver {

void connectEarly()
{
    if (connector)
        return;
    connector = new Connector;
    connector->setObjectName(QStringLiteral("sound server"));
    connector->start();
}

void await()
{
    if (!connector || awaited.exchange(true))
        return;
    connected.acquire();
}

} // namespace soundserver
