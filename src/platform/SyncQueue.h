// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Makes written files last on the disk off the caller's thread. Under disk load a sync can
// take seconds, and the settings file is written from the window's thread, which must not
// stop for it: the write itself (the file replaced whole) is done before it returns, only
// the sync waits here. Whoever ends the program waits for the last syncs, with a deadline.
#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <functional>
#include <memory>

class SyncQueue
{
public:
    // Makes a file, and its place in its folder, last on the disk; false when it could not.
    using Sync = std::function<bool(const QString &hostPath)>;

    // By default syncFile; tests give one that is slow or counts.
    explicit SyncQueue(Sync sync = {});
    // Waits for the syncs asked for, up to a deadline; after that they are left to end on
    // their own thread.
    ~SyncQueue();
    SyncQueue(const SyncQueue &) = delete;
    SyncQueue &operator=(const SyncQueue &) = delete;

    // Syncs the file soon, on the queue's thread; a file already waiting is synced once.
    void request(const QString &hostPath);
    // Whether every sync asked for so far has ended, waiting for them until the deadline.
    bool wait(QDeadlineTimer deadline);

    // fsync of the file and of its folder; a failure is logged as a settings warning.
    static bool syncFile(const QString &hostPath);

private:
    struct State;
    std::shared_ptr<State> state_;
};
