// Wave sounds for the media player's quick path: a WAV file decoded into samples that an
// audio output takes as they are, and an output kept open between sounds that plays one
// sound at a time and says when its last sample has been heard. With no audio device the
// output runs on a clock instead, so a sound still takes its own time to play.
#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <memory>

class QAudioSink;
class QIODevice;

struct WaveSound
{
    QAudioFormat format;
    QByteArray samples;

    qint64 durationUs() const;
};

enum class WaveCheck {
    Decoded,       // PCM of 8, 16, 24 or 32 bits or float of 32 or 64 bits: in the sound
    OtherEncoding, // a sound file, but of an encoding that the general player must decode
    Damaged,       // not a wave file, or one whose header or data is broken
};

// Decodes a whole WAV file. 24-bit samples become 32-bit ones and 64-bit floats 32-bit
// floats, as the outputs take no others; everything else is kept as it is.
WaveCheck decodeWave(const QByteArray &file, WaveSound &sound);

class WaveOutput : public QObject
{
    Q_OBJECT
public:
    explicit WaveOutput(QObject *parent = nullptr);
    ~WaveOutput() override;

    // Starts the sound at once, in place of any that plays.
    void play(const WaveSound &sound);
    // Stops the sound; what the device already holds (a few hundredths of a second) plays out.
    void stop();
    bool playing() const { return playing_; }
    // Whether sound goes to a device, rather than being paced by the clock.
    bool toDevice() const { return sink_ && !clocked_; }

signals:
    // The last sample of the sound has been heard; not sent after stop().
    void finished();

private:
    void open(const QAudioFormat &format);
    void feed();
    qint64 written(qint64 bytes);
    qint64 heardUs() const;
    qint64 writtenUs() const;

    std::unique_ptr<QAudioSink> sink_;
    QIODevice *device_ = nullptr;
    QAudioFormat format_;
    bool clocked_ = false;
    // The clock: what it has "played" is everything written up to the moment a run of
    // sound began, plus the time since then.
    QElapsedTimer run_;
    qint64 runStartUs_ = 0;
    qint64 writtenBytes_ = 0;

    QByteArray data_;
    qsizetype position_ = 0;
    qint64 endUs_ = 0;
    qint64 durationMs_ = 0;
    QElapsedTimer started_;
    bool playing_ = false;
    QTimer feeder_;
};
