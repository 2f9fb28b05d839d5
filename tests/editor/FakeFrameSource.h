// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A camera for the tests: known frames through the picture dialog's frame source, or no
// camera at all with the reason it gives.
#pragma once

#include "picture/FrameSource.h"

class FakeFrameSource : public FrameSource
{
    Q_OBJECT
public:
    FakeFrameSource(QImage frame, QImageIOHandler::Transformations orientation, QString reason = {},
                    QObject *parent = nullptr)
        : FrameSource(parent), frame_(std::move(frame)), orientation_(orientation), reason_(std::move(reason))
    {
    }

    QString unavailableReason() const override { return reason_; }
    void start() override
    {
        running_ = true;
        ++starts_;
        // The live picture is the sensor's, as a real preview is.
        emit previewFrame(frame_);
    }
    void stop() override { running_ = false; }
    void capture() override
    {
        if (running_)
            emit captured(frame_, orientation_);
        else
            emit failed(QStringLiteral("not started"));
    }

    bool running() const { return running_; }
    int starts() const { return starts_; }
    void setReason(const QString &reason)
    {
        reason_ = reason;
        emit availabilityChanged();
    }

private:
    QImage frame_;
    QImageIOHandler::Transformations orientation_;
    QString reason_;
    bool running_ = false;
    int starts_ = 0;
};
