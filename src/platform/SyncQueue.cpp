// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The sync queue; see SyncQueue.h. One thread, started at the first request, takes the
// files in the order asked and ends when the queue goes.
#include "platform/SyncQueue.h"
#include "platform/Logging.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {
// How long the queue's end waits for syncs still running or waiting.
constexpr int endLimitMs = 5000;
} // namespace

// Shared with the thread, which may outlive the queue when a sync is stuck.
struct SyncQueue::State
{
    Sync sync;
    std::mutex mutex;
    std::condition_variable changed;
    QStringList waiting;
    bool busy = false;
    bool stop = false;
    std::thread thread;

    void run()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stop || !waiting.isEmpty(); });
            if (waiting.isEmpty())
                return;
            const QString path = waiting.takeFirst();
            busy = true;
            lock.unlock();
            sync(path);
            lock.lock();
            busy = false;
            changed.notify_all();
        }
    }
};

SyncQueue::SyncQueue(Sync sync) : state_(std::make_shared<State>())
{
    state_->sync = sync ? std::move(sync) : Sync(syncFile);
}

SyncQueue::~SyncQueue()
{
    const bool ended = wait(QDeadlineTimer(endLimitMs));
    {
        const std::lock_guard lock(state_->mutex);
        state_->stop = true;
        state_->waiting.clear();
    }
    state_->changed.notify_all();
    if (!state_->thread.joinable())
        return;
    if (ended) {
        state_->thread.join();
        return;
    }
    qCWarning(lcSettings) << "A settings sync did not end within" << endLimitMs << "ms; it is left running";
    // The thread holds the state, so it may finish after us.
    state_->thread.detach();
}

void SyncQueue::request(const QString &hostPath)
{
    {
        const std::lock_guard lock(state_->mutex);
        if (!state_->waiting.contains(hostPath))
            state_->waiting.append(hostPath);
        if (!state_->thread.joinable())
            state_->thread = std::thread([state = state_] { state->run(); });
    }
    state_->changed.notify_all();
}

bool SyncQueue::wait(QDeadlineTimer deadline)
{
    std::unique_lock lock(state_->mutex);
    const auto done = [this] { return state_->waiting.isEmpty() && !state_->busy; };
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        state_->changed.wait_for(lock, std::chrono::milliseconds(std::max<qint64>(1, deadline.remainingTime())));
    }
    return true;
}

bool SyncQueue::syncFile(const QString &hostPath)
{
    const QString path = QFileInfo(hostPath).canonicalFilePath();
    if (path.isEmpty()) {
        qCWarning(lcSettings) << "Cannot sync" << hostPath << ": it is not there";
        return false;
    }
    bool synced = true;
    for (const QString &name : {path, QFileInfo(path).absolutePath()}) {
        const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) {
            qCWarning(lcSettings) << "Cannot sync" << name << ":" << std::strerror(errno);
            synced = false;
        }
        if (fd >= 0)
            ::close(fd);
    }
    return synced;
}
