// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Thumbnails of a lesson's pictures, decoded by the primer's picture loader on worker
// threads at the size they are shown, and kept in a cache of bounded cost. The list asks
// for the rows it paints only, so a lesson of thousands of words costs what is on screen.
#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QThreadPool>

class Thumbnails : public QObject
{
    Q_OBJECT
public:
    explicit Thumbnails(QSize size, QObject *parent = nullptr);
    ~Thumbnails() override;

    QSize size() const { return size_; }
    // Whether the name is of a video, as the primer's player takes it: its thumbnail is
    // its first frame.
    static bool isVideo(const QString &name);
    // The thumbnail when it is at hand; else a null image, and ready follows once it is
    // decoded (or found undecodable, which leaves it null).
    QImage thumbnail(const QString &path);
    // Forgets everything, for another lesson.
    void clear();
    // Waits for the decodes under way; for tests and the benchmark.
    void waitForDone() { pool_.waitForDone(); }

signals:
    void ready(const QString &path);

private:
    void decoded(const QString &path, const QImage &image);

    QSize size_;
    QCache<QString, QImage> cache_;
    QSet<QString> pending_;
    QSet<QString> failed_;
    quint64 generation_ = 0;
    QThreadPool pool_;
};
