// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A buffer over a file's bytes that remembers how far into them anything was read, for
// checks that a reader looks no further than it should.
#pragma once

#include <QBuffer>
#include <algorithm>

class WatchedBuffer : public QBuffer
{
public:
    explicit WatchedBuffer(const QByteArray &bytes)
    {
        setData(bytes);
        open(QIODevice::ReadOnly);
    }
    qint64 furthest = 0;

protected:
    qint64 readData(char *data, qint64 size) override
    {
        const qint64 done = QBuffer::readData(data, size);
        if (done > 0)
            furthest = std::max(furthest, pos() + done);
        return done;
    }
};
