// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// An export or import run on a thread of its own, so that the window stays live on a
// lesson of a hundred photos: it reports progress and its end as signals on the thread
// that made it, and cancel() stops it at the next block. The window drives a
// QProgressDialog with it: progress sets the bar, the dialog's canceled calls cancel().
#pragma once

#include "LessonArchive.h"

#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>

class ArchiveJob : public QObject
{
    Q_OBJECT
public:
    static ArchiveJob *exportLesson(const QString &lessonDir, const QString &zipPath,
                                    lessonarchive::Existing existing, QObject *parent = nullptr);
    static ArchiveJob *importLesson(const QString &zipPath, const QString &targetDir, QObject *parent = nullptr,
                                    const lessonarchive::Limits &limits = {});
    // Cancels and waits for the thread.
    ~ArchiveJob() override;

    void start();
    // Safe from any thread; a job cancelled before it starts does nothing when started.
    void cancel() { cancelled_ = true; }
    bool isRunning() const { return thread_ && thread_->isRunning(); }

signals:
    // At most some fifty times a second, and once at the end when it succeeded.
    void progress(qint64 done, qint64 total);
    // The message is empty when the job succeeded; cancelled tells a cancel from a failure.
    void finished(bool succeeded, bool cancelled, const QString &message);

private:
    using Work = std::function<void(const lessonarchive::Progress &)>;
    ArchiveJob(Work work, QObject *parent);
    void run();

    Work work_;
    QThread *thread_ = nullptr;
    std::atomic<bool> cancelled_ = false;
};
