// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The camera; see CameraFrameSource.h.
#include "picture/CameraFrameSource.h"

#include "platform/Logging.h"

#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

QImageIOHandler::Transformations orientationOf(const QVideoFrame &frame)
{
    // Starts with no transformation, which is what an upright, unmirrored frame returns.
    QImageIOHandler::Transformations turn;
    switch (frame.rotationAngle()) {
    case QVideoFrame::Rotation90: turn = QImageIOHandler::TransformationRotate90; break;
    case QVideoFrame::Rotation180: turn = QImageIOHandler::TransformationRotate180; break;
    case QVideoFrame::Rotation270: turn = QImageIOHandler::TransformationRotate270; break;
    case QVideoFrame::Rotation0: break;
    }
    // Xor, not or, because TransformationRotate180 is mirror and flip together: a mirrored frame
    // turned by 180 degrees must come out as a flip alone, while or would lose the mirroring.
    if (frame.mirrored())
        turn ^= QImageIOHandler::TransformationMirror;
    return turn;
}

} // namespace

CameraFrameSource::CameraFrameSource(QObject *parent) : FrameSource(parent)
{
    // One signal is connected to another, so the system's news of cameras reaches the dialog
    // without a slot here.
    connect(&devices_, &QMediaDevices::videoInputsChanged, this, &FrameSource::availabilityChanged);
}

// Defined here because the header only declares QMediaCaptureSession, and unique_ptr needs the
// whole type to delete it.
CameraFrameSource::~CameraFrameSource() = default;

QString CameraFrameSource::unavailableReason() const
{
    if (QMediaDevices::videoInputs().isEmpty())
        return tr("No camera found");
    return QString();
}

void CameraFrameSource::start()
{
    // session_ doubles as the sign that the camera runs, so a second start does nothing. Without a
    // camera nothing is emitted either; callers ask unavailableReason for the cause.
    if (session_ || !unavailableReason().isEmpty())
        return;
    session_ = std::make_unique<QMediaCaptureSession>();
    // The camera, the capture and the sink are children of this object, not of the session, so
    // they outlive session_.reset() in stop() and are still freed if stop() is never called.
    camera_ = new QCamera(QMediaDevices::defaultVideoInput(), this);
    imageCapture_ = new QImageCapture(this);
    sink_ = new QVideoSink(this);
    session_->setCamera(camera_);
    session_->setImageCapture(imageCapture_);
    session_->setVideoSink(sink_);
    connect(sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
        QImage image = frame.toImage();
        // A preview frame that cannot be converted is dropped in silence, since another follows;
        // for a photo the same case is reported as failed.
        if (!image.isNull())
            emit previewFrame(image);
    });
    // The frame, unlike the preview image, says how the camera is turned.
    connect(imageCapture_, &QImageCapture::imageAvailable, this, [this](int, const QVideoFrame &frame) {
        const QImage image = frame.toImage();
        if (image.isNull())
            emit failed(tr("The camera gave no picture."));
        else
            emit captured(image, orientationOf(frame));
    });
    connect(imageCapture_, &QImageCapture::errorOccurred, this, [this](int, QImageCapture::Error, const QString &text) {
        qCWarning(lcPicture) << "capture failed:" << text;
        emit failed(tr("The camera could not take a picture: %1").arg(text));
    });
    // Can fire without any capture, for example when the camera fails while starting, so a
    // listener must expect failed at any time after start().
    connect(camera_, &QCamera::errorOccurred, this, [this](QCamera::Error, const QString &text) {
        qCWarning(lcPicture) << "camera failed:" << text;
        emit failed(tr("The camera does not work: %1").arg(text));
    });
    camera_->start();
}

void CameraFrameSource::stop()
{
    if (!session_)
        return;
    camera_->stop();
    // The session goes first, while the parts it refers to still exist.
    session_.reset();
    // Deleted later: a capture's report may still be on its way through the event queue.
    for (QObject *part : std::initializer_list<QObject *>{camera_, imageCapture_, sink_})
        part->deleteLater();
    // The parts are still waiting to be deleted, so the pointers are cleared now: capture() tests
    // imageCapture_, and the next start() makes new parts.
    camera_ = nullptr;
    imageCapture_ = nullptr;
    sink_ = nullptr;
}

void CameraFrameSource::capture()
{
    // Also covers a call before start() or after stop(), when imageCapture_ is null. failed is
    // emitted here before capture() returns, so the caller's handler runs inside the call.
    if (!imageCapture_ || !imageCapture_->isReadyForCapture()) {
        emit failed(tr("The camera is not ready yet."));
        return;
    }
    imageCapture_->capture();
}
