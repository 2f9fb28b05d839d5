// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A video's first frame, read by us and shown as a still in the video's place while
// GStreamer starts the file, which takes several times as long as showing a picture.
// Only Motion JPEG in AVI is read: its first frame is a JPEG file found by walking the
// RIFF chunks, and Qt decodes it. Any other file has no still, and its video shows as it
// always did. The file comes from anywhere, so each size it declares is checked against
// what holds it, only a bounded start of the file is read, and the frame's size is
// checked before it is decoded.
#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

namespace videoposter {

// The most of a file that is read to find its first frame.
inline constexpr qsizetype maxPrefix = 4 * 1024 * 1024;

enum class Scan {
    Found,     // the first frame is at offset, size bytes long, within the bytes given
    None,      // the file has no first frame to show: not MJPEG in AVI, or damaged
    NeedsMore, // the bytes given end before the first frame; more of the file may hold it
};

struct FirstFrame
{
    Scan scan = Scan::None;
    qsizetype offset = 0;
    qsizetype size = 0;
};

// Finds the first video frame of an MJPEG AVI in `prefix`, the first bytes of a file of
// fileSize bytes; only those bytes are read.
FirstFrame findFirstFrame(QByteArrayView prefix, qint64 fileSize);

// Decodes a frame's JPEG, no larger than about `bound` when it is far larger than that;
// a null image when it is not a JPEG that can be decoded or it is too large.
QImage decodeFrame(QByteArrayView jpeg, QSize bound);

// The first frame of the file at path, decoded for a panel of size bound; a null image when
// it has none that is cheap to find.
QImage readFirstFrame(const QString &path, QSize bound);

} // namespace videoposter

// The still over a panel, placed as the video surface places a frame: scaled to fit,
// centred, with black bars beside it. Follows the panel's size.
class VideoPoster : public QWidget
{
    Q_OBJECT
public:
    explicit VideoPoster(QWidget *panel);

    // Shows frame over the panel and paints it now: the caller goes on to work that holds
    // this thread, before the window's events run again.
    void showFrame(const QImage &frame);
    // Hides the still and lets go of its frame.
    void drop();
    bool isShown() const { return !frame_.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QImage frame_;
};
