// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The machine's camera as a frame source: the default video input in a capture session,
// with a video sink for the preview and an image capture for the photo.
#pragma once

#include "picture/FrameSource.h"

#include <QCameraDevice>
#include <QMediaDevices>
#include <memory>

class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QVideoSink;

class CameraFrameSource : public FrameSource
{
    Q_OBJECT
public:
    explicit CameraFrameSource(QObject *parent = nullptr);
    ~CameraFrameSource() override;

    QString unavailableReason() const override;
    void start() override;
    void stop() override;
    void capture() override;

private:
    QMediaDevices devices_;
    std::unique_ptr<QMediaCaptureSession> session_;
    QCamera *camera_ = nullptr;
    QImageCapture *imageCapture_ = nullptr;
    QVideoSink *sink_ = nullptr;
};
