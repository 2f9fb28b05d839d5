// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmark of the lesson editor's archive: the export and the import of a lesson of a
// hundred photos (some 300 KB of JPEG each) and their sounds, against floors run in the
// same process on the same files: a plain copy of every file into a new folder, and the
// same copy with each file synced to disk, as the archive syncs what it writes. Ratios are
// printed, since the machines are shared. Run by hand: build/bench/bench_archive (with
// TAVUKKI_BENCH_TINY set, on three small photos, once).
#include "BenchSize.h"

#include "archive/LessonArchive.h"
#include "platform/SqlFile.h"
#include "words/WordTable.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QCoreApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

// A photo's worth of JPEG: noise over a gradient compresses about as badly as a photo.
QByteArray photo(int index, int side)
{
    QImage image(side, side * 3 / 4, QImage::Format_RGB32);
    QRandomGenerator random(quint32(index) + 1);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int noise = int(random.bounded(64));
            line[x] = qRgb((x + noise) & 255, (y + noise) & 255, (x + y + index * 7) & 255);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// A spoken word's worth of wave file: a second of 22 kHz mono, tone with some noise.
QByteArray sound(int index, int samples)
{
    QByteArray data(samples * 2, Qt::Uninitialized);
    QRandomGenerator random(quint32(index) + 1000);
    for (int i = 0; i < samples; ++i) {
        const qint16 value = qint16(((i * (index + 3)) % 200 - 100) * 80 + int(random.bounded(400)));
        data[2 * i] = char(value & 0xFF);
        data[2 * i + 1] = char(value >> 8);
    }
    return QByteArray("RIFF") + QByteArray(4, '\0') + "WAVEfmt " + QByteArray(20, '\0') + "data" + QByteArray(4, '\0') + data;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool makeLesson(const QString &dir, int photos, int side, qint64 &bytes)
{
    if (!QDir(dir).mkpath(QStringLiteral("bmp")) || !QDir(dir).mkpath(QStringLiteral("wav")))
        return false;
    try {
        SqlFile db(QDir(dir).filePath(QStringLiteral("tavuk.sqlite")));
        db.exec(wordtable::createTableSql());
        SqlTransaction transaction(db);
        SqlStatement insert(db, wordtable::insertSql());
        for (int i = 0; i < photos; ++i) {
            const QString name = QStringLiteral("sana%1").arg(i);
            insert.bindText(1, QStringLiteral("S"));
            insert.bindDouble(2, 1);
            insert.bindText(3, name);
            insert.bindText(4, name + QStringLiteral(".jpg"));
            insert.bindText(5, name);
            insert.step();
            insert.reset();
        }
        transaction.commit();
    } catch (const Exception &error) {
        std::fprintf(stderr, "cannot make the table: %s\n", error.what());
        return false;
    }
    bytes = 0;
    for (int i = 0; i < photos; ++i) {
        const QByteArray picture = photo(i, side);
        const QByteArray voice = sound(i, benchSize(22050, 2000));
        bytes += picture.size() + voice.size();
        if (!write(QDir(dir).filePath(QStringLiteral("bmp/sana%1.jpg").arg(i)), picture)
            || !write(QDir(dir).filePath(QStringLiteral("wav/sana%1.wav").arg(i)), voice))
            return false;
    }
    return write(QDir(dir).filePath(QStringLiteral("TAVUK.INI")), "[Options 1]\r\nKuva=1\r\n")
           && write(QDir(dir).filePath(QStringLiteral("Kysymys.wav")), sound(1000, 22050))
           && write(QDir(dir).filePath(QStringLiteral("Hyva.wav")), sound(1001, 22050))
           && write(QDir(dir).filePath(QStringLiteral("tyhjabmp.bmp")), QByteArray(2000, '\0'));
}

// The floor: every file of the lesson copied into a new folder, read and written in the
// same blocks the archive uses, and synced when the archive would sync.
bool copyLesson(const QString &from, const QString &to, bool sync)
{
    const QStringList files = lessonarchive::lessonFiles(from);
    std::vector<char> block(256 * 1024);
    if (!QDir().mkpath(to))
        return false;
    for (const QString &file : files) {
        const QString target = QDir(to).filePath(file);
        if (file.endsWith(u'/')) {
            if (!QDir().mkpath(target))
                return false;
            continue;
        }
        const int in = ::open(QFile::encodeName(QDir(from).filePath(file)).constData(), O_RDONLY);
        const int out = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        bool ok = in >= 0 && out >= 0;
        for (ssize_t got; ok && (got = ::read(in, block.data(), block.size())) > 0;)
            ok = ::write(out, block.data(), size_t(got)) == got;
        if (ok && sync)
            ok = ::fdatasync(out) == 0;
        if (in >= 0)
            ::close(in);
        if (out >= 0)
            ::close(out);
        if (!ok) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(file));
            return false;
        }
    }
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir work;
    const QString lesson = QDir(work.path()).filePath(QStringLiteral("lesson"));
    const int photos = benchSize(100, 3);
    qint64 mediaBytes = 0;
    if (!makeLesson(lesson, photos, benchSize(900, 64), mediaBytes)) {
        std::fprintf(stderr, "cannot make the lesson in %s\n", qPrintable(lesson));
        return 1;
    }
    std::printf("lesson: %d photos and sounds, %.1f MB of media\n", photos, double(mediaBytes) / (1 << 20));

    const int rounds = benchSize(7, 1);
    std::vector<double> exportMs, importMs, copyMs, syncedCopyMs;
    qint64 zipBytes = 0;
    for (int round = 0; round < rounds; ++round) {
        const QString zip = QDir(work.path()).filePath(QStringLiteral("lesson-%1.zip").arg(round));
        const QString imported = QDir(work.path()).filePath(QStringLiteral("imported-%1").arg(round));
        const QString copied = QDir(work.path()).filePath(QStringLiteral("copied-%1").arg(round));
        const QString synced = QDir(work.path()).filePath(QStringLiteral("synced-%1").arg(round));
        QElapsedTimer timer;
        try {
            timer.start();
            lessonarchive::exportLesson(lesson, zip);
            exportMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            timer.start();
            lessonarchive::importLesson(zip, imported);
            importMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        } catch (const Exception &error) {
            std::fprintf(stderr, "the archive failed: %s\n", error.what());
            return 1;
        }
        zipBytes = QFileInfo(zip).size();
        timer.start();
        if (!copyLesson(lesson, copied, false))
            return 1;
        copyMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.start();
        if (!copyLesson(lesson, synced, true))
            return 1;
        syncedCopyMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        for (const QString &folder : {imported, copied, synced})
            QDir(folder).removeRecursively();
        QFile::remove(zip);
    }

    const double copy = median(copyMs), syncedCopy = median(syncedCopyMs);
    std::printf("zip: %.1f MB (%.0f %% of the media)\n", double(zipBytes) / (1 << 20), 100.0 * double(zipBytes) / double(mediaBytes));
    std::printf("median of %d rounds: copy %.1f ms, copy with sync %.1f ms\n", rounds, copy, syncedCopy);
    std::printf("export %.1f ms: %.2f x the copy, %.2f x the copy with sync\n", median(exportMs), median(exportMs) / copy,
                median(exportMs) / syncedCopy);
    std::printf("import %.1f ms: %.2f x the copy, %.2f x the copy with sync\n", median(importMs), median(importMs) / copy,
                median(importMs) / syncedCopy);
    return 0;
}
