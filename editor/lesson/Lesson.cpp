// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The lesson document; see Lesson.h.
#include "lesson/Lesson.h"

#include "lesson/LessonSave.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/Logging.h"
#include "platform/Paths.h"
#include "platform/SqlFile.h"
#include "words/MediaNames.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QSet>

namespace {

// Holds the rows of one lesson folder in memory and writes the whole table after each change. A
// change edits rows_, calls save() and then signals that it is done; inserting, removing and
// moving also signal beforehand. The settings are not held: each question about them reads
// TAVUK.INI again. Names from the rows become files through hostPath(), which the checks and the
// search for unused media share. create() is static and only fills a folder, which open() can then
// read.
struct LessonText
{
    Q_DECLARE_TR_FUNCTIONS(Lesson)
};

// The options page's alphabet, which a lesson without a letter set of its own is drawn from.
const QString designLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZÅÄÖ");

// The first character decides: "A" and " A" are in force, while an empty set, a single space or
// one that starts with a tab is not.
bool letterSetInForce(const QString &set)
{
    return !set.isEmpty() && (set.at(0) > u' ' || (set.at(0) == u' ' && set.size() > 1));
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A primer killed while it wrote, or a tool, can leave a journal beside the table; a
// writable open rolls it back before the table is read, so a save never renames a new
// table under an old journal.
void recoverJournal(const QString &table)
{
    if (!QFileInfo::exists(table + QStringLiteral("-journal")) && !QFileInfo::exists(table + QStringLiteral("-wal")))
        return;
    SqlFile db(table);
    // SQLite looks at the journal when it first reads the file, not when it opens it, so this
    // query is what brings the recovery about.
    db.exec(QStringLiteral("select count(*) from sqlite_master"));
}

QList<wordtable::WordRow> readRows(const QString &table)
{
    // The primer's own query first: it refuses a table it could not show.
    Query query;
    wordtable::declareFields(query);
    query.setDatabaseName(table);
    wordtable::setWholeTableQuery(query);
    // Opened for the exception it may throw; the rows themselves come from the second read.
    query.Open();
    query.Close();

    // Then every digit of the levels, which the query shows rounded.
    SqlFile db(table, SqlFile::Mode::ReadOnly);
    QStringList names;
    // The columns are listed in the order of ColumnIndex, so its values serve as result positions
    // in the loop below. The "!" lifts SQLite's limit of 16 significant digits, and 17 are enough
    // to get the same double back.
    for (int c = 0; c < int(wordtable::columns.size()); ++c)
        names << (c == wordtable::Nro ? QStringLiteral("printf('%!.17g', %1)").arg(wordtable::sqlName(wordtable::Nro))
                                      : wordtable::sqlName(wordtable::ColumnIndex(c)));
    SqlStatement select(db, QStringLiteral("select %1 from %2 order by rowid")
                                .arg(names.join(QStringLiteral(", ")), QString::fromLatin1(wordtable::tableName)));
    QList<wordtable::WordRow> rows;
    while (select.step()) {
        wordtable::WordRow row;
        row.kirjain = select.text(wordtable::Kirjain);
        row.nro = select.text(wordtable::Nro).toDouble();
        row.sana = select.text(wordtable::Sana);
        row.kuva = select.text(wordtable::Kuva);
        row.aani = select.text(wordtable::Aani);
        rows.append(row);
    }
    return rows;
}

} // namespace

const QString Lesson::questionText = QStringLiteral("Millä kirjaimella sana alkaa?");
const QString Lesson::praiseText = QStringLiteral("Hyvä!");

Lesson::Lesson(QObject *parent) : QObject(parent) {}

void Lesson::open(const QString &folder)
{
    const QString dir = QDir(folder).absolutePath();
    if (!QFileInfo(dir).isDir())
        throw Exception(LessonText::tr("The lesson folder %1 does not exist").arg(shown(dir)));
    const QString table = lessonsave::tablePath(dir);
    if (!QFileInfo(table).isFile())
        throw Exception(LessonText::tr("The folder %1 holds no word list (tavuk.sqlite)").arg(shown(dir)));
    for (const QString &name : lessonsave::removeLeftovers(dir))
        qCInfo(lcEditor) << "removed what a save left:" << name;
    recoverJournal(table);
    // The last step that can refuse the folder. The members are set only after it, so a throw
    // leaves the lesson that was open as it was.
    rows_ = readRows(table);
    folder_ = dir;
    saved_ = true;
    emit opened();
}

void Lesson::create(const QString &folder, const CueWriter &writeCue)
{
    QDir dir(folder);
    if (dir.exists() && !dir.isEmpty())
        throw Exception(LessonText::tr("The folder %1 is not empty; a new lesson needs an empty folder").arg(shown(dir.absolutePath())));
    // mkpath also makes the lesson folder itself and any missing folder above it.
    if (!dir.mkpath(QStringLiteral("bmp")) || !dir.mkpath(QStringLiteral("wav")))
        throw Exception(LessonText::tr("Cannot make the lesson folder %1").arg(shown(dir.absolutePath())));
    QImage empty(64, 64, QImage::Format_RGB888);
    // A new QImage has undefined pixels until it is filled.
    empty.fill(QColor(255, 255, 255));
    if (!empty.save(dir.filePath(QStringLiteral("tyhjabmp.bmp")), "BMP"))
        throw Exception(LessonText::tr("Cannot write the empty picture in %1").arg(shown(dir.absolutePath())));
    writeCue(dir.filePath(QStringLiteral("Kysymys.wav")), questionText);
    writeCue(dir.filePath(QStringLiteral("Hyva.wav")), praiseText);
    // The table last: a folder without one is not yet a lesson.
    lessonsave::saveTable(dir.absolutePath(), {});
}

QString Lesson::hostPath(const QString &dataPath) const
{
    return paths::resolve(folder_ + u'/' + dataPath);
}

// The row must be from 0 to count() - 1; it is not checked here. An empty result means that the
// row names no picture, which unusedMedia() relies on.
QString Lesson::picturePath(int row) const
{
    const QString &name = rows_[row].kuva;
    return name.isEmpty() ? QString() : hostPath(PictureFileName(name));
}

QString Lesson::soundPath(int row) const
{
    const QString &name = rows_[row].aani;
    return name.isEmpty() ? QString() : hostPath(SoundFileName(name));
}

// Reads browse mode's section only; letterSet() is the one that looks at both modes.
QString Lesson::setting(const QString &key, const QString &defaultValue) const
{
    const IniFile ini(folder_ + QStringLiteral("/TAVUK.INI"));
    return ini.ReadString(QStringLiteral("Options 1"), key, defaultValue);
}

QString Lesson::letterSet() const
{
    QString set;
    const IniFile ini(folder_ + QStringLiteral("/TAVUK.INI"));
    // Browse mode's set and quiz mode's: a word missing from either shows as a blank.
    for (const QString &section : {QStringLiteral("Options 1"), QStringLiteral("Options 2")}) {
        const QString own = ini.ReadString(section, QStringLiteral("Arvottavat"), QString());
        // Joins the sets without repeats or spaces, in the order met: "ABC" and "B D" give "ABCD".
        // A section with no set in force adds nothing, not the whole alphabet.
        if (letterSetInForce(own))
            for (const QChar c : own)
                if (c != u' ' && !set.contains(c))
                    set += c;
    }
    // Also reached when a set in force holds nothing but spaces, since the loop drops them all.
    return set.isEmpty() ? designLetters : set;
}

QString Lesson::fontSize() const
{
    return setting(QStringLiteral("Font"), QStringLiteral("140"));
}

bool Lesson::capitals() const
{
    // Only "0" turns capitals off; a missing key or any other text leaves them on.
    return setting(QStringLiteral("Isot kirjaimet"), QStringLiteral("1")).trimmed() != u"0";
}

QStringList Lesson::unusedMedia() const
{
    // Files are matched by absolute path, exactly and with regard to letter case, so both sides go
    // through QFileInfo.
    QSet<QString> used;
    for (int r = 0; r < count(); ++r)
        for (const QString &path : {picturePath(r), soundPath(r)})
            if (!path.isEmpty())
                used.insert(QFileInfo(path).absoluteFilePath());
    QStringList unused;
    const QDir dir(folder_);
    // The folders are searched for by name without regard to case, since a lesson may have "BMP"
    // or "Wav" on a file system that tells them apart.
    for (const QString &sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (sub.compare(u"bmp", Qt::CaseInsensitive) != 0 && sub.compare(u"wav", Qt::CaseInsensitive) != 0)
            continue;
        QDirIterator files(dir.filePath(sub), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = QFileInfo(files.next()).absoluteFilePath();
            if (!used.contains(file))
                unused << dir.relativeFilePath(file);
        }
    }
    // The directory iterator promises no order.
    unused.sort();
    return unused;
}

// A platform Exception ends here as false. The four changes ignore the result, so saved() and
// saveFailed are how a failure becomes known.
bool Lesson::save()
{
    try {
        lessonsave::saveTable(folder_, rows_);
        saved_ = true;
        return true;
    } catch (const Exception &error) {
        saved_ = false;
        qCWarning(lcEditor) << error.what();
        // During an insert, removal or move this is sent between the signal before the change and
        // the one after it, so a directly connected slot runs while a model is still in the middle
        // of its update.
        emit saveFailed(error.message());
        return false;
    }
}

// A position equal to count() appends the row.
void Lesson::insertRow(int at, const wordtable::WordRow &row)
{
    emit aboutToInsert(at);
    rows_.insert(at, row);
    save();
    emit rowInserted(at);
}

void Lesson::removeRow(int at)
{
    emit aboutToRemove(at);
    rows_.removeAt(at);
    save();
    emit rowRemoved(at);
}

// The target is the row's index after the move: in A, B, C, a move from 0 to 2 gives B, C, A. Qt's
// beginMoveRows counts the target before the removal and needs 3 for the same move.
void Lesson::moveRow(int from, int to)
{
    emit aboutToMove(from, to);
    rows_.move(from, to);
    save();
    emit rowMoved(from, to);
}

// Count and order stay the same, so a model has nothing to prepare and only rowChanged is sent.
void Lesson::replaceRow(int at, const wordtable::WordRow &row)
{
    rows_[at] = row;
    save();
    emit rowChanged(at);
}
