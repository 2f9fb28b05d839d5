// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The microphone: an audio input listened to while the record dialog is open, so that its
// level shows before anything is kept, and a take of it from begin() to end(). The take
// starts with the moment before begin(), so that a word said right on the count's end
// keeps its first sound.
#pragma once

#include <QAudioDevice>
#include <QAudioFormat>
#include <QObject>
#include <memory>
#include <vector>

class QAudioSource;
class QIODevice;

class Recorder : public QObject
{
    Q_OBJECT
public:
    // How often the level is told, and how much of what came before begin() a take keeps.
    static constexpr int levelMs = 30;
    static constexpr int preRollMs = 250;

    explicit Recorder(QObject *parent = nullptr);
    ~Recorder() override;

    // Listens to the device in place of any other; whether it opened.
    bool listen(const QAudioDevice &device);
    void stop();
    bool listening() const { return source_ != nullptr; }
    QAudioDevice device() const { return device_; }
    // The format the device gives, and its rate, which a take keeps.
    QAudioFormat format() const { return format_; }
    int rate() const { return format_.sampleRate(); }

    void begin();
    // The take's samples, mono.
    std::vector<float> end();
    void cancel();
    bool taking() const { return taking_; }

signals:
    // Of the last levelMs of sound, 0 to 1 of full scale.
    void level(float peak, float rms);
    // The device stopped with an error, or could not be opened.
    void failed(const QString &why);

private:
    void read();

    QAudioDevice device_;
    QAudioFormat format_;
    std::unique_ptr<QAudioSource> source_;
    QIODevice *io_ = nullptr;
    std::vector<float> meter_;
    std::vector<float> recent_;
    std::vector<float> take_;
    bool taking_ = false;
};
