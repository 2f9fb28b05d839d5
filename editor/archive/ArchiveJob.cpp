// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The archive's worker thread; see ArchiveJob.h.
#include "ArchiveJob.h"

#include <QElapsedTimer>
#include <QMetaObject>

// Runs one export or import on a worker thread. The two factories wrap the archive call in a
// closure that holds copies of its arguments, and start() has run() call it there. Both signals
// are posted back as queued calls, so they are emitted on the job's own thread. cancel() only sets
// an atomic flag; the progress callback reads it and returns false to stop the work.
ArchiveJob *ArchiveJob::exportLesson(const QString &lessonDir, const QString &zipPath,
                                     lessonarchive::Existing existing, QObject *parent)
{
    return new ArchiveJob(
        [=](const lessonarchive::Progress &progress) { lessonarchive::exportLesson(lessonDir, zipPath, existing, progress); },
        parent);
}

ArchiveJob *ArchiveJob::importLesson(const QString &zipPath, const QString &targetDir, QObject *parent,
                                     const lessonarchive::Limits &limits)
{
    return new ArchiveJob(
        [=](const lessonarchive::Progress &progress) { lessonarchive::importLesson(zipPath, targetDir, progress, limits); },
        parent);
}

ArchiveJob::ArchiveJob(Work work, QObject *parent) : QObject(parent), work_(std::move(work)) {}

ArchiveJob::~ArchiveJob()
{
    // The worker uses this object's members, so it must end before they are destroyed.
    if (thread_) {
        cancel();
        thread_->wait();
    }
}

void ArchiveJob::start()
{
    // thread_ is never reset, so a job runs once at most.
    if (thread_)
        return;
    thread_ = QThread::create([this] { run(); });
    thread_->setParent(this);
    thread_->start();
}

void ArchiveJob::run()
{
    QElapsedTimer sinceReport;
    sinceReport.start();
    const lessonarchive::Progress progress = [&](qint64 done, qint64 total) {
        if (cancelled_)
            return false;
        // A report every block would flood the window's event loop.
        if (sinceReport.elapsed() >= 20 || done == total) {
            sinceReport.restart();
            QMetaObject::invokeMethod(this, [this, done, total] { emit this->progress(done, total); }, Qt::QueuedConnection);
        }
        return true;
    };
    bool succeeded = false;
    bool cancelled = false;
    QString message;
    try {
        work_(progress);
        succeeded = true;
    } catch (const EArchiveCancelled &error) {
        // EArchiveCancelled is itself an Exception, so this handler must come first, or a cancel
        // would be reported as a failure.
        cancelled = true;
        message = error.message();
    } catch (const Exception &error) {
        message = error.message();
    } catch (const std::exception &error) {
        message = QString::fromLocal8Bit(error.what());
    }
    QMetaObject::invokeMethod(
        this, [this, succeeded, cancelled, message] { emit finished(succeeded, cancelled, message); }, Qt::QueuedConnection);
}
