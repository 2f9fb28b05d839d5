// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the picture dialog's photos come from: a live preview and a captured picture. The
// real one is a camera (CameraFrameSource); the tests give known frames through the same
// interface.
#pragma once

#include <QImage>
#include <QImageIOHandler>
#include <QObject>
#include <QString>

class FrameSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Empty when the source can be used, else why not ("No camera found"), for the user.
    virtual QString unavailableReason() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    // Asks for a picture; captured or failed follows.
    virtual void capture() = 0;

signals:
    void previewFrame(const QImage &frame);
    // The picture as the sensor gave it and how to turn it upright.
    void captured(const QImage &photo, QImageIOHandler::Transformations orientation);
    void failed(const QString &message);
    // A camera came or went.
    void availabilityChanged();
};
