// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The thumbnail cache; see Thumbnails.h.
#include "app/Thumbnails.h"

#include "platform/Error.h"
#include "platform/Image.h"
#include "platform/Logging.h"
#include "platform/VideoPoster.h"

#include <QMetaObject>
#include <QPointer>

namespace {

// Loads images on worker threads and hands them back to the object's own thread. A request to
// thumbnail is answered from the cache or queued, and the worker's result returns as a queued call
// to decoded, which files it and emits ready. The cache, the two sets and the generation number
// have no lock, so thumbnail and clear must be called on that thread.
QImage decode(const QString &path, QSize box)
{
    if (Thumbnails::isVideo(path)) {
        // A video's first frame, where it is cheap to find; else the list shows a mark.
        const QImage frame = videoposter::readFirstFrame(path, box);
        return frame.isNull() ? frame : frame.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    try {
        // Held no larger than the thumbnail, as the primer holds a picture at its panel's size.
        Picture picture({}, [box] { return box; });
        picture.LoadFromFile(path);
        if (!picture.HasGraphic())
            return {};
        const QSize own(picture.GraphicWidth(), picture.GraphicHeight());
        // A 1000 by 5 picture in a 48 by 36 box scales to 48 by 0, which expandedTo raises to 48
        // by 1.
        return picture.render(QRect(QPoint(0, 0), own), own.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    } catch (const Exception &error) {
        qCInfo(lcEditor) << "no thumbnail:" << error.what();
        return {};
    }
}

} // namespace

bool Thumbnails::isVideo(const QString &name)
{
    static const QStringList videos{QStringLiteral("avi"), QStringLiteral("mp4"), QStringLiteral("webm"),
                                    QStringLiteral("ogv"), QStringLiteral("mpg"), QStringLiteral("mkv")};
    const qsizetype dot = name.lastIndexOf(u'.');
    // The dot must follow the last separator: in clips.mp4/cat it belongs to the folder, so that
    // name is no video.
    return dot > std::max(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/')) &&
           videos.contains(name.mid(dot + 1).toLower());
}

Thumbnails::Thumbnails(QSize size, QObject *parent) : QObject(parent), size_(size)
{
    // Some hundred thumbnails' worth of pixels.
    cache_.setMaxCost(size.width() * size.height() * 4 * 400);
    pool_.setMaxThreadCount(2);
}

Thumbnails::~Thumbnails()
{
    pool_.clear();
    pool_.waitForDone();
}

QImage Thumbnails::thumbnail(const QString &path)
{
    if (const QImage *image = cache_.object(path))
        return *image;
    // A failed path is not tried again until clear; one evicted from the cache is in neither set
    // and is decoded anew.
    if (pending_.contains(path) || failed_.contains(path))
        return {};
    pending_.insert(path);
    const QSize box = size_;
    const quint64 generation = generation_;
    QPointer<Thumbnails> self(this);
    pool_.start([self, path, box, generation] {
        const QImage image = decode(path, box);
        if (self)
            QMetaObject::invokeMethod(self, [self, path, image, generation] {
                // A decode begun under generation 3 is dropped if clear has since made it 4.
                if (self && self->generation_ == generation)
                    self->decoded(path, image);
            }, Qt::QueuedConnection);
    });
    return {};
}

void Thumbnails::decoded(const QString &path, const QImage &image)
{
    pending_.remove(path);
    if (image.isNull())
        failed_.insert(path);
    else
        cache_.insert(path, new QImage(image), int(image.sizeInBytes()));
    emit ready(path);
}

void Thumbnails::clear()
{
    // Clearing the pool drops queued decodes but not running ones, whose results the new number
    // shuts out.
    ++generation_;
    pool_.clear();
    cache_.clear();
    pending_.clear();
    failed_.clear();
}
