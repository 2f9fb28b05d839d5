// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The video's still; see VideoPoster.h.
//
// An AVI file is a RIFF chunk 'AVI ' of chunks: LIST 'hdrl' holds a LIST 'strl' for each
// stream, whose 'strh' gives the stream's kind and 'strf' its format (for video, a bitmap
// header with the codec's four letters); LIST 'movi' then holds the streams' data chunks,
// named by the stream's number in two digits ('00dc' is a frame of stream 0), possibly in
// LIST 'rec ' groups. Each chunk is 8 bytes of name and size, then its data padded to an
// even length.
#include "platform/VideoPoster.h"

#include "platform/Logging.h"
#include "platform/PictureSize.h"

#include <QBuffer>
#include <QEvent>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>
#include <array>
#include <cstring>

namespace videoposter {

namespace {

// What is read of a file at first; a sample lesson's first frame lies within it.
constexpr qsizetype firstRead = 256 * 1024;
// Stream numbers are two digits in a data chunk's name.
constexpr int maxStreams = 100;

bool is(const char *at, const char (&name)[5])
{
    return std::memcmp(at, name, 4) == 0;
}

// The codecs whose frames are each a JPEG file.
bool isMotionJpeg(const char *codec)
{
    static constexpr std::array<const char *, 5> names{"MJPG", "JPEG", "AVRN", "AVDJ", "DMB1"};
    for (const char *name : names) {
        bool same = true;
        for (int i = 0; i < 4 && same; ++i)
            same = (codec[i] >= 'a' && codec[i] <= 'z' ? char(codec[i] - 'a' + 'A') : codec[i]) == name[i];
        if (same)
            return true;
    }
    return false;
}

struct Chunk
{
    const char *name = nullptr;
    qint64 body = 0; // where its data starts, in the file
    qint64 size = 0;
};

enum class Step { Chunk, End, Damaged, Beyond };

// The chunks of one list in turn, from..to in the file, of which data holds the start.
// Every step moves on by at least a chunk's header; a chunk that does not fit its list is
// damage, and one whose header or data lies past the bytes read is beyond.
class Chunks
{
public:
    Chunks(QByteArrayView data, qint64 from, qint64 to) : data_(data), at_(from), to_(to) {}

    Step next(Chunk &chunk)
    {
        if (at_ >= to_)
            return Step::End;
        if (to_ - at_ < 8)
            return Step::Damaged;
        if (at_ + 8 > data_.size())
            return Step::Beyond;
        const char *header = data_.data() + at_;
        const qint64 size = qFromLittleEndian<quint32>(header + 4);
        if (size > to_ - at_ - 8)
            return Step::Damaged;
        chunk = {header, at_ + 8, size};
        at_ += 8 + size + (size & 1);
        return Step::Chunk;
    }

    // A list's type, the first four bytes of its data.
    Step listType(const Chunk &chunk, const char *&type) const
    {
        if (chunk.size < 4)
            return Step::Damaged;
        if (chunk.body + 4 > data_.size())
            return Step::Beyond;
        type = data_.data() + chunk.body;
        return Step::Chunk;
    }

private:
    QByteArrayView data_;
    qint64 at_;
    qint64 to_;
};

FirstFrame stepResult(Step step)
{
    return {step == Step::Beyond ? Scan::NeedsMore : Scan::None};
}

struct VideoStream
{
    int number = -1;
    bool motionJpeg = false;
};

// One stream's kind and codec; the codec is the bitmap header's, else the stream header's.
Step readStream(QByteArrayView data, const Chunk &list, bool &video, bool &motionJpeg)
{
    Chunks chunks(data, list.body + 4, list.body + list.size);
    Chunk chunk;
    Step step;
    const char *handler = nullptr;
    const char *compression = nullptr;
    while ((step = chunks.next(chunk)) == Step::Chunk) {
        const bool streamHeader = is(chunk.name, "strh") && chunk.size >= 8;
        const bool format = is(chunk.name, "strf") && chunk.size >= 20;
        if (!streamHeader && !format)
            continue;
        if (chunk.body + chunk.size > data.size())
            return Step::Beyond;
        const char *body = data.data() + chunk.body;
        if (streamHeader) {
            video = is(body, "vids");
            handler = body + 4;
        } else {
            compression = body + 16;
        }
    }
    if (step != Step::End)
        return step;
    const char *codec = compression ? compression : handler;
    motionJpeg = video && codec && isMotionJpeg(codec);
    return Step::End;
}

// The first video stream of the header list.
Step readHeaders(QByteArrayView data, const Chunk &hdrl, VideoStream &stream)
{
    Chunks chunks(data, hdrl.body + 4, hdrl.body + hdrl.size);
    Chunk chunk;
    Step step;
    int number = 0;
    while ((step = chunks.next(chunk)) == Step::Chunk) {
        const char *type = nullptr;
        if (!is(chunk.name, "LIST"))
            continue;
        if (const Step listed = chunks.listType(chunk, type); listed != Step::Chunk)
            return listed;
        if (!is(type, "strl"))
            continue;
        if (number >= maxStreams)
            return Step::End;
        bool video = false, motionJpeg = false;
        if (const Step read = readStream(data, chunk, video, motionJpeg); read != Step::End)
            return read;
        if (video) {
            stream = {number, motionJpeg};
            return Step::End;
        }
        ++number;
    }
    return step;
}

bool isFrameOf(const char *name, int stream)
{
    return name[0] == char('0' + stream / 10) && name[1] == char('0' + stream % 10) && name[2] == 'd' &&
           (name[3] == 'c' || name[3] == 'b');
}

enum class Movie { Frame, NotJpeg, NoFrame, Damaged, Beyond };

struct MovieFrame
{
    Movie movie = Movie::NoFrame;
    qsizetype offset = 0;
    qsizetype size = 0;
};

Movie movieStep(Step step)
{
    return step == Step::Beyond ? Movie::Beyond : step == Step::Damaged ? Movie::Damaged : Movie::NoFrame;
}

// The first frame with data in the movie list, which may be in a record group.
MovieFrame readMovie(QByteArrayView data, qint64 from, qint64 to, int stream, bool inRecord)
{
    Chunks chunks(data, from, to);
    Chunk chunk;
    Step step;
    while ((step = chunks.next(chunk)) == Step::Chunk) {
        if (is(chunk.name, "LIST")) {
            const char *type = nullptr;
            if (const Step listed = chunks.listType(chunk, type); listed != Step::Chunk)
                return {movieStep(listed)};
            if (inRecord || !is(type, "rec "))
                continue;
            const MovieFrame found = readMovie(data, chunk.body + 4, chunk.body + chunk.size, stream, true);
            if (found.movie != Movie::NoFrame)
                return found;
            continue;
        }
        // An empty frame repeats the one before it: there is none before the first.
        if (!isFrameOf(chunk.name, stream) || chunk.size == 0)
            continue;
        if (chunk.body + chunk.size > data.size())
            return {Movie::Beyond};
        const auto *jpeg = reinterpret_cast<const uchar *>(data.data() + chunk.body);
        if (chunk.size < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8 || jpeg[2] != 0xFF)
            return {Movie::NotJpeg};
        return {Movie::Frame, qsizetype(chunk.body), qsizetype(chunk.size)};
    }
    return {movieStep(step)};
}

} // namespace

FirstFrame findFirstFrame(QByteArrayView prefix, qint64 fileSize)
{
    fileSize = qMax(fileSize, qint64(prefix.size()));
    if (prefix.size() < 12)
        return {fileSize > prefix.size() ? Scan::NeedsMore : Scan::None};
    if (!is(prefix.data(), "RIFF") || !is(prefix.data() + 8, "AVI "))
        return {};
    const qint64 riffSize = qFromLittleEndian<quint32>(prefix.data() + 4);
    if (riffSize < 4 || riffSize > fileSize - 8)
        return {};

    Chunks chunks(prefix, 12, 8 + riffSize);
    Chunk chunk;
    Step step;
    VideoStream stream;
    bool headers = false;
    while ((step = chunks.next(chunk)) == Step::Chunk) {
        const char *type = nullptr;
        if (!is(chunk.name, "LIST"))
            continue;
        if (const Step listed = chunks.listType(chunk, type); listed != Step::Chunk)
            return stepResult(listed);
        if (is(type, "hdrl") && !headers) {
            headers = true;
            if (const Step read = readHeaders(prefix, chunk, stream); read != Step::End)
                return stepResult(read);
            if (stream.number < 0 || !stream.motionJpeg)
                return {};
        } else if (is(type, "movi")) {
            if (!headers)
                return {};
            const MovieFrame found = readMovie(prefix, chunk.body + 4, chunk.body + chunk.size, stream.number, false);
            if (found.movie == Movie::Frame)
                return {Scan::Found, found.offset, found.size};
            return {found.movie == Movie::Beyond ? Scan::NeedsMore : Scan::None};
        }
    }
    return stepResult(step);
}

QImage decodeFrame(QByteArrayView jpeg, QSize bound)
{
    QByteArray bytes = QByteArray::fromRawData(jpeg.data(), jpeg.size());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    const QSize own = reader.size();
    if (!own.isValid() || own.isEmpty() || qint64(own.width()) * own.height() > maxPicturePixels) {
        qCWarning(lcMedia) << "a video's first frame has no size that can be shown:" << own;
        return {};
    }
    // Drawn at its own size, scaled by the painter as the video surface scales a frame; one
    // far larger than the panel is decoded smaller, which costs the JPEG decoder less.
    if (bound.isValid() && !bound.isEmpty() && (own.width() > 2 * bound.width() || own.height() > 2 * bound.height()))
        reader.setScaledSize(sizeWithin(own, bound));
    QImage image = reader.read();
    if (image.isNull())
        qCWarning(lcMedia).noquote() << "a video's first frame cannot be decoded:" << reader.errorString();
    return image;
}

QImage readFirstFrame(const QString &path, QSize bound)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    qint64 size = file.size();
    QByteArray prefix;
    FirstFrame first;
    // The header alone tells most files apart; then as much as holds a first frame.
    for (const qint64 upTo : {qint64(12), qint64(firstRead), qint64(maxPrefix)}) {
        const qint64 wanted = qMin(upTo, size) - prefix.size();
        if (wanted > 0) {
            const QByteArray more = file.read(wanted);
            prefix += more;
            // The file got shorter since its size was read.
            if (more.size() < wanted)
                size = prefix.size();
        }
        first = findFirstFrame(prefix, size);
        if (first.scan != Scan::NeedsMore)
            break;
    }
    if (first.scan != Scan::Found) {
        if (prefix.startsWith("RIFF") && prefix.mid(8, 4) == "AVI ")
            qCInfo(lcMedia).noquote() << "no first frame of" << path << "to show before the video starts";
        return {};
    }
    return decodeFrame(QByteArrayView(prefix).sliced(first.offset, first.size), bound);
}

} // namespace videoposter

VideoPoster::VideoPoster(QWidget *panel) : QWidget(panel)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
    panel->installEventFilter(this);
}

void VideoPoster::showFrame(const QImage &frame)
{
    frame_ = frame;
    setGeometry(parentWidget()->rect());
    raise();
    show();
    repaint();
}

void VideoPoster::drop()
{
    hide();
    frame_ = QImage();
}

void VideoPoster::paintEvent(QPaintEvent *)
{
    // As the video surface draws a frame: its size scaled to fit, truncated to whole
    // pixels, centred on the surface's centre, on black.
    const QRectF surface = rect();
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (frame_.isNull())
        return;
    const QSizeF size = QSizeF(frame_.size()).scaled(surface.size(), Qt::KeepAspectRatio);
    QRectF target = QRect(0, 0, int(size.width()), int(size.height()));
    target.moveCenter(surface.center());
    painter.drawImage(QRectF(target.center() - QPointF(size.width(), size.height()) / 2, size), frame_);
}

bool VideoPoster::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
