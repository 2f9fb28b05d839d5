// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Wave sounds for the media player's quick path: a WAV file decoded by libsndfile into
// samples that an audio output takes as they are, and an output kept open between sounds
// that plays one sound at a time and says when its last sample has been heard. With no
// audio device the output runs on a clock instead, so a sound still takes its own time.
#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <memory>

class QAudioSink;
class QFile;
class QIODevice;

class WaveStream;

// A sound's samples, decoded whole, or for a big file the decoder that reads them from the
// file as they play (stream, with samples empty).
struct WaveSound
{
    QAudioFormat format;
    QByteArray samples;
    std::shared_ptr<WaveStream> stream;

    // The decoded size, of the samples held or of the frames the stream holds.
    qint64 bytes() const;
    qint64 durationUs() const;
};

enum class WaveCheck {
    Decoded,       // PCM, float, IMA or MS ADPCM, GSM 6.10, mu-law or a-law: in the sound
    OtherEncoding, // an encoding GStreamer decodes and the quick path does not: the general player's
    Damaged,       // not a wave file, one whose header or data is broken, one too big, or
                   // of an encoding that nothing here decodes
};

// What a wave file's header may declare: a file outside these is Damaged, whatever its
// encoding, so that a lesson's file never makes either player allocate more than a long
// word's sound. PCM and float samples have their widths too (WaveSound.cpp).
namespace wavebounds {
constexpr int lowestRate = 1;
constexpr int highestRate = 384000;
constexpr int mostChannels = 8;
// Of the data chunk as declared, and of the decoded samples.
constexpr qint64 mostBytes = qint64(256) << 20;
} // namespace wavebounds

// Which path a wave file takes, from its header alone: the RIFF chunks' heads up to the
// data chunk, never the data. Decoded means the quick path decodes its encoding.
WaveCheck checkWaveHeader(QIODevice &file);

// Decodes a whole wave file, read from the device's start as far as needed: the header
// is checked first, and the samples are read only for a file of an encoding that is
// decoded here. PCM of 24 and 32 bits becomes 32-bit samples, float of 32 and 64 bits
// 32-bit floats, every other encoding 16-bit samples, as the outputs take those.
WaveCheck decodeWave(QIODevice &file, WaveSound &sound);
// The same, on a file already in memory; the name is for the log.
WaveCheck decodeWave(const QByteArray &file, WaveSound &sound, const QString &name = QString());

// A wave file whose decoded samples are bigger than this is played from the file as it plays
// rather than held whole: a word's sound (tens of KB to a few MB) still starts from memory at
// once, while a long recording in a lesson costs one chunk and the device's buffer, not
// its whole size. Some 45 s of CD-quality stereo.
constexpr qint64 waveStreamBytes = qint64(8) << 20;

// Opens a wave file for the player: the header is checked, then a file up to waveStreamBytes
// of samples is decoded whole, and a bigger one is kept open for the output to decode as it
// plays. The file is taken whether or not it opens; it must be open for reading. Tests
// stream smaller sounds by a lower limit.
WaveCheck openWave(std::unique_ptr<QFile> file, WaveSound &sound, qint64 streamAbove = waveStreamBytes);

// A word's sound is best read in one go and decoded in memory: libsndfile's many small reads
// and seeks of a file cost more than the copy. A bigger file is read as far as needed.
constexpr qint64 waveReadWhole = 1 << 20;

// What a sound of the format is padded to with silence before it plays, in bytes: a
// device starts a stream only once it holds a buffer's worth. At most a few hundredths of a
// second of the highest rate and widest frame a decoded sound has, for any format.
qsizetype waveStartBytes(const QAudioFormat &format);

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

    // For tests: in clock mode, what would go to a device is written here too.
    void copyClockedTo(QIODevice *copy) { copy_ = copy; }

signals:
    // The last sample of the sound has been heard; not sent after stop().
    void finished();
    // A streamed sound could not be read on to its end (its file was cut short or went
    // away): sent once what was read has been written; what the device holds plays out.
    // Not sent after stop().
    void failed();

private:
    void open(const QAudioFormat &format);
    void feed();
    // Lets go of the sound: nothing more is written of it.
    void end();
    qint64 written(qint64 bytes);
    bool refill();
    qint64 heardUs() const;
    qint64 writtenUs() const;

    std::unique_ptr<QAudioSink> sink_;
    QIODevice *device_ = nullptr;
    QAudioFormat format_;
    QByteArray deviceId_;
    bool clocked_ = false;
    // The clock: what it has "played" is everything written up to the moment a run of
    // sound began, plus the time since then.
    QElapsedTimer run_;
    qint64 runStartUs_ = 0;
    qint64 writtenBytes_ = 0;

    QIODevice *copy_ = nullptr;

    // What is written from: the whole sound, or the chunk of a streamed one last decoded.
    QByteArray data_;
    qsizetype position_ = 0;
    std::shared_ptr<WaveStream> stream_;
    qint64 streamedFrames_ = 0;
    // Silence still to write after the sound, to a device.
    qint64 tailBytes_ = 0;
    bool streamEnded_ = false;
    qint64 endUs_ = 0;
    qint64 durationMs_ = 0;
    QElapsedTimer started_;
    bool playing_ = false;
    QTimer feeder_;
};
