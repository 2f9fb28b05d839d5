// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The CD player bar: five buttons (play, stop, next track, previous track, eject) that
// drive a CD audio device, each greyed out while the device cannot do what it says.
#pragma once

#include "platform/CdAudio.h"

#include <QWidget>
#include <memory>

class QToolButton;

class CDPlayerBar : public QWidget
{
    Q_OBJECT
public:
    enum Button { btPlay, btStop, btNext, btPrev, btEject };
    static constexpr int buttonCount = 5;

    // output is where the music goes; the machine's sound output when none is given.
    explicit CDPlayerBar(QWidget *parent, std::unique_ptr<CdOutput> output = {});

    // Opens the machine's CD drive; the bar shows what it found when the drive answers. With
    // no drive the bar stays greyed out. TAVUKKI_CD_IMAGE names an image to open in its
    // place, for tests: one not there yet is an empty drive.
    void Open();
    // Opens a disc image in place of the drive. Throws EMCIDeviceError.
    void OpenImage(const QString &path);

    CdAudio *device() const { return device_; }
    QToolButton *button(Button which) const { return buttons_[which]; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showState();
    void setIcons();

    CdAudio *device_ = nullptr;
    QToolButton *buttons_[buttonCount] = {};
};
