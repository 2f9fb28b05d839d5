// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A lesson folder for a test: a temporary working folder holding a word table made from
// the rows given, and any media files the test asks for. The working folder is put back
// when the fixture goes. Whatever fails while making it throws std::runtime_error, which
// fails the test at once instead of letting it run on a half-made folder.
#pragma once

#include "WordFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class LessonFixture
{
public:
    static QString standardTable() { return wordtable::createTableSql(); }

    // An empty createTable makes no table file at all.
    explicit LessonFixture(const QList<StoredRow> &rows = {}, const QString &createTable = standardTable())
        : previous_(QDir::currentPath())
    {
        if (!dir_.isValid())
            wordfile::fail(QStringLiteral("no temporary folder: %1").arg(dir_.errorString()));
        for (const QString &folder : {QStringLiteral("bmp"), QStringLiteral("wav")})
            if (!QDir(dir_.path()).mkdir(folder))
                wordfile::fail(QStringLiteral("cannot make the folder %1").arg(path(folder)));
        if (!createTable.isEmpty())
            wordfile::create(table(), rows, createTable);
        if (!QDir::setCurrent(dir_.path()))
            wordfile::fail(QStringLiteral("cannot enter %1").arg(dir_.path()));
    }
    ~LessonFixture() { QDir::setCurrent(previous_); }
    LessonFixture(const LessonFixture &) = delete;
    LessonFixture &operator=(const LessonFixture &) = delete;

    QString path(const QString &relative = QString()) const { return QDir(dir_.path()).filePath(relative); }
    QString table() const { return path(QString::fromLatin1(wordtable::fileName)); }

    void exec(const QString &sql) { wordfile::exec(table(), sql); }
    void insert(const QList<StoredRow> &rows) { wordfile::insert(table(), rows); }

    void writeFile(const QString &relative, const QByteArray &bytes)
    {
        QFile file(path(relative));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            wordfile::fail(QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
    }

private:
    QTemporaryDir dir_;
    QString previous_;
};
