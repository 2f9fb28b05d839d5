// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings (profile) file: named sections of key=value lines in Windows-1252, read and
// written one value at a time; each write updates the file before it returns.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

class SyncQueue;

// Reads and writes one settings file. An object lives for one routine: it parses the file
// once, at its first access, and writes each change through to the file. A file changed
// behind its back (another object's write) is parsed again. It keeps no file open.
// Lessons come from anywhere, so only a regular file of at most 16 MB, itself or behind a
// link that stays in its folder, is read; anything else reads as no file. What is there
// but not read (a FIFO, a device, a folder, a larger file) is not rewritten either, and
// the write raises; a link out of the folder reads as no file and is replaced at a write.
class IniFile
{
public:
    // Writes the whole new file; returns false when it could not (the write then raises).
    // Default: atomic write (temp file beside the old one, rename) where the new file can
    // keep the old one's owner, group and mode; else in place. Either way the file is
    // synced to the disk once, when the object goes: on the sync queue's thread where one
    // is given, else there and then. A link to a file in the settings file's folder is
    // written through; a link out of it is replaced by a file of its own; a FIFO, device
    // or folder is never written. The first write also removes the temp files that killed
    // writes left beside the file.
    using Writer = std::function<bool(const QString &hostPath, const QByteArray &bytes)>;

    // fileName as the program gives it, e.g. ".\\TAVUK.INI".
    explicit IniFile(QString fileName, Writer writer = {}, SyncQueue *syncs = nullptr);
    ~IniFile();

    const QString &FileName() const;

    QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
    // Throws EIniFileException("Unable to write to " + FileName()).
    void WriteString(const QString &section, const QString &key, const QString &value);
    qint32 ReadInteger(const QString &section, const QString &key, qint32 defaultValue) const;
    bool ReadBool(const QString &section, const QString &key, bool defaultValue) const;
    void WriteBool(const QString &section, const QString &key, bool value);

private:
    struct Document;
    Document &document() const;
    [[noreturn]] void raiseWriteError() const;

    QString fileName_;
    Writer writer_;
    SyncQueue *syncs_ = nullptr;
    mutable std::unique_ptr<Document> doc_;
    bool written_ = false;
};

// The integer reading rule for flags and colours: nullopt when the text does not convert.
std::optional<qint32> readProfileInteger(const QString &text);
