// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The rules for one archive entry; see EntryRules.h.
#include "EntryRules.h"
#include "ArchiveFiles.h"

#include <QStringDecoder>
#include <QStringList>
#include <archive_entry.h>

namespace lessonarchive {

namespace {

// Long enough for any lesson, short enough for every file system's limits.
constexpr qsizetype maxPartBytes = 255;
// Both limits count UTF-8 bytes, not characters: a part of 128 "ä" is 256 bytes and so too long.
constexpr qsizetype maxPathBytes = 1024;

// A name as the user may see it in a message: control characters and undecodable bytes
// as escapes.
QString printable(const QByteArray &bytes)
{
    QString out;
    for (const char c : bytes) {
        // Where char is signed, a byte from 0x80 up would be negative without this cast and its
        // escape would come out wrong; with it 0xE4 gives \xe4.
        const auto byte = uchar(c);
        if (byte < 0x20 || byte == 0x7F || byte >= 0x80)
            out += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
        else
            out += QChar::fromLatin1(c);
    }
    return out;
}

QString printable(const QString &name)
{
    QString out;
    for (const QChar c : name) {
        // Decoded text keeps its "ä" readable, unlike the byte overload. The last code escaped is
        // 0x9F, so two hex digits are enough.
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

[[noreturn]] void notText(const QString &shownName)
{
    throw EArchiveError(LessonArchive::tr("The archive holds the name \"%1\", which is not UTF-8 text: "
                                          "it was made with another character set")
                            .arg(shownName));
}

} // namespace

// Cleans a name and refuses a bad one in a single pass: "words\.\bmp\\a.bmp" becomes
// "words/bmp/a.bmp", as empty and "." parts drop out.
QString EntryRules::checkedPath(const char *name)
{
    if (!name)
        notText(QStringLiteral("?"));
    const QByteArray bytes(name);
    // Stateless makes a character cut off at the end of the name an error instead of the start of
    // a next call's input. The decoding runs when the result becomes a QString, so hasError() can
    // be asked only after that.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        notText(printable(bytes));
    for (const QChar c : text)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
            throw EArchiveError(
                LessonArchive::tr("The archive holds the name \"%1\", which has a control character in it").arg(printable(text)));

    // Zips made on Windows may separate with backslashes; they mean folders there too.
    text.replace(u'\\', u'/');
    const QString outside = LessonArchive::tr("The archive holds the name \"%1\", which leads outside the lesson's folder");
    // The backslashes are already slashes here, so a Windows network path is caught by its first
    // character. A drive letter is refused without a slash too, as in "C:a.bmp".
    if (text.startsWith(u'/') || (text.size() >= 2 && text[1] == u':' && text[0].isLetter()))
        throw EArchiveError(outside.arg(text));
    QStringList parts;
    for (const QString &part : text.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u".")
            continue;
        // A ".." is refused wherever it stands, even in "a/../b", which would end inside the
        // folder.
        if (part == u"..")
            throw EArchiveError(outside.arg(text));
        // One form for accents: "a" with a combining diaeresis becomes the single letter "ä", so
        // that claim() sees the two spellings as one name.
        parts << part.normalized(QString::NormalizationForm_C);
    }
    const QString path = parts.join(u'/');
    if (path.isEmpty())
        throw EArchiveError(LessonArchive::tr("The archive holds an entry with an empty name"));
    // A hidden part is looked for after the refusals above, so "../.x" still throws, but before
    // the length limits, so an overlong hidden name is skipped.
    for (const QString &part : parts)
        if (part.startsWith(u'.') || part == u"__MACOSX")
            return QString();
    for (const QString &part : parts)
        if (part.toUtf8().size() > maxPartBytes)
            throw EArchiveError(LessonArchive::tr("The archive holds the name \"%1\", which is too long").arg(text));
    if (path.toUtf8().size() > maxPathBytes)
        throw EArchiveError(LessonArchive::tr("The archive holds the name \"%1\", which is too long").arg(text));
    return path;
}

EntryRules::Decision EntryRules::check(archive_entry *entry)
{
    const QString path = checkedPath(archive_entry_pathname(entry));
    // A skipped entry has an empty path, so its messages need the name as stored. checkedPath()
    // has already thrown for a null one.
    const QString name = path.isEmpty() ? QString::fromUtf8(archive_entry_pathname(entry)) : path;
    // A hard link can carry the type of a plain file, so the file type alone would let it through.
    if (archive_entry_hardlink(entry) || archive_entry_symlink(entry) || archive_entry_filetype(entry) == AE_IFLNK)
        throw EArchiveError(LessonArchive::tr("The archive holds \"%1\", a link; a lesson holds files only").arg(name));
    const auto type = archive_entry_filetype(entry);
    if (type != AE_IFREG && type != AE_IFDIR)
        throw EArchiveError(
            LessonArchive::tr("The archive holds \"%1\", a device or pipe; a lesson holds files only").arg(name));
    if (archive_entry_is_encrypted(entry))
        throw EArchiveError(LessonArchive::tr("The archive holds \"%1\" with a password; a lesson needs none").arg(name));
    // Only now may a skipped entry leave: a link, device or password is refused under a hidden
    // name too. It claims no name.
    if (path.isEmpty())
        return {};
    claim(path, type == AE_IFDIR);
    return {type == AE_IFDIR ? Kind::Directory : Kind::File, path};
}

// Claims the path and each folder above it: "bmp/talo.bmp" claims "bmp" as a folder, then the
// whole path as a file.
void EntryRules::claim(const QString &path, bool directory)
{
    const auto collide = [](const QString &one, const QString &other) {
        if (one == other)
            return EArchiveError(LessonArchive::tr("The archive holds \"%1\" twice").arg(one));
        return EArchiveError(LessonArchive::tr("The archive holds both \"%1\" and \"%2\", names that differ only in "
                                               "letter case, which the primer takes for one")
                                 .arg(other, one));
    };
    // Every folder on the way is claimed as a folder, so a file and a folder cannot share
    // a name either.
    const QStringList parts = path.split(u'/');
    QString prefix;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        prefix = i == 0 ? parts[i] : prefix + u'/' + parts[i];
        const bool isDirectory = i + 1 < parts.size() || directory;
        // The key ignores letter case, while the value keeps the spelling first met for the
        // comparison and the message below.
        const QString key = prefix.toCaseFolded();
        const auto found = seen_.constFind(key);
        if (found == seen_.cend()) {
            seen_.insert(key, {prefix, isDirectory});
            continue;
        }
        // Only a folder spelled the same may come again, as "bmp" does for its second picture.
        // "BMP" after "bmp" throws, and so does a file named like a folder.
        if (found->directory && isDirectory && found->path == prefix)
            continue;
        throw collide(prefix, found->path);
    }
}

} // namespace lessonarchive
