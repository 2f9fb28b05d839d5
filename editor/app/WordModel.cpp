// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The word list's model; see WordModel.h.
#include "app/WordModel.h"

#include "app/Thumbnails.h"

#include <QApplication>
#include <QStyle>

// Presents the open lesson as a flat table without copying its rows: data reads them from the
// lesson each time. Changes arrive as the lesson's signals, which the constructor turns into the
// begin and end calls Qt's views need. An edit in setData goes to the editor and emits no
// dataChanged itself; the view hears of it through rowChanged. The letter and word counts are the
// state kept here, and data uses the word counts to pick a colour.
WordModel::WordModel(LessonEditor &editor, Thumbnails &thumbnails, QObject *parent)
    : QAbstractTableModel(parent), editor_(editor), thumbnails_(thumbnails)
{
    Lesson &lesson = editor_.lesson();
    connect(&lesson, &Lesson::opened, this, [this] {
        beginResetModel();
        thumbnails_.clear();
        // Counted before the reset ends, so views that read again at endResetModel find the new
        // lesson's counts; countsChanged therefore goes out while the reset is still open.
        recount();
        endResetModel();
    });
    connect(&lesson, &Lesson::aboutToInsert, this, [this](int at) { beginInsertRows({}, at, at); });
    connect(&lesson, &Lesson::rowInserted, this, [this] {
        endInsertRows();
        // Follows endInsertRows so that listeners of countsChanged meet a model whose insertion is
        // finished.
        recount();
    });
    connect(&lesson, &Lesson::aboutToRemove, this, [this](int at) { beginRemoveRows({}, at, at); });
    connect(&lesson, &Lesson::rowRemoved, this, [this] {
        endRemoveRows();
        recount();
    });
    connect(&lesson, &Lesson::aboutToMove, this, [this](int from, int to) {
        // Qt wants the row to insert before, numbered as before the move: from 2 to 4 passes 5,
        // from 4 to 2 passes 2. The two rows must differ, as Qt refuses a move onto itself.
        beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    });
    // A move changes the order but no letter or word, so nothing is recounted.
    connect(&lesson, &Lesson::rowMoved, this, [this] { endMoveRows(); });
    connect(&lesson, &Lesson::rowChanged, this, [this](int at) {
        // Comes before dataChanged, since the repaint it causes colours the word by these counts.
        recount();
        emit dataChanged(index(at, 0), index(at, ColumnCount - 1));
    });
    connect(&thumbnails_, &Thumbnails::ready, this, [this] {
        // Only the rows on screen asked, and only they are painted again.
        emit dataChanged(index(0, Picture), index(rowCount() - 1, Picture), {Qt::DecorationRole});
    });
}

void WordModel::recount()
{
    letters_ = lessonchecks::letterCounts(editor_.lesson());
    words_ = lessonchecks::wordCounts(editor_.lesson());
    emit countsChanged();
}

int WordModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : editor_.lesson().count();
}

int WordModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

wordtable::ColumnIndex WordModel::tableColumn(int column)
{
    // Must stay in the order of the Column enum, which indexes it; the column is not range
    // checked, so callers pass 0 to 4.
    static constexpr wordtable::ColumnIndex columns[] = {wordtable::Kirjain, wordtable::Nro, wordtable::Sana,
                                                         wordtable::Kuva, wordtable::Aani};
    return columns[column];
}

QVariant WordModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const wordtable::WordRow &row = editor_.lesson().row(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (index.column()) {
        case Letter: return row.kirjain;
        // The editor gets 17 significant digits, enough to read a double back unchanged, while the
        // list shows Qt's default of six.
        case Level: return role == Qt::EditRole ? QString::number(row.nro, 'g', 17) : QString::number(row.nro);
        case Word: return row.sana;
        // No text is drawn beside the thumbnail, yet the file name can still be read through the
        // edit role.
        case Picture: return role == Qt::EditRole ? row.kuva : QVariant();
        case Sound: return row.aani;
        }
        break;
    case Qt::DecorationRole:
        if (index.column() == Picture && !row.kuva.isEmpty()) {
            // Painting the cell is what starts the decode; the cell stays empty until ready brings
            // a repaint.
            const QImage thumbnail = thumbnails_.thumbnail(editor_.lesson().picturePath(index.row()));
            // A video without a first frame to show gets a mark of its own.
            if (thumbnail.isNull() && Thumbnails::isVideo(row.kuva))
                return QApplication::style()->standardIcon(QStyle::SP_MediaPlay).pixmap(thumbnails_.size().height());
            return thumbnail.isNull() ? QVariant() : QVariant(thumbnail);
        }
        if (index.column() == Sound && !row.aani.isEmpty())
            return QApplication::style()->standardIcon(QStyle::SP_MediaPlay);
        break;
    case Qt::ToolTipRole:
        if (index.column() == Picture)
            return row.kuva;
        if (index.column() == Sound && !row.aani.isEmpty())
            return tr("Play the sound %1 (Ctrl+P)").arg(row.aani);
        break;
    case Qt::ForegroundRole:
        // A word that the cheap checks warn about stands out in the list.
        if (index.column() == Word) {
            // Has to match the form of the keys in words_. With the letter B, "auto" becomes AUTO
            // and is coloured; with A it is not, unless it occurs twice.
            const QString word = row.sana.trimmed().toUpper();
            if (words_.value(word) > 1 || (!word.isEmpty() && !word.startsWith(row.kirjain)))
                return QApplication::palette().color(QPalette::Link);
        }
        break;
    case Qt::AccessibleTextRole:
        // The column has no display text, so this is what a screen reader is given.
        if (index.column() == Picture)
            return row.kuva.isEmpty() ? tr("No picture") : tr("Picture %1").arg(row.kuva);
        break;
    }
    return {};
}

QVariant WordModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Letter: return tr("Letter");
    case Level: return tr("Level");
    case Word: return tr("Word");
    case Picture: return tr("Picture");
    case Sound: return tr("Sound");
    }
    return {};
}

Qt::ItemFlags WordModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Pictures cannot be typed in place; the other four columns can.
    if (index.isValid() && index.column() != Picture)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool WordModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const wordtable::ColumnIndex column = tableColumn(index.column());
    // An empty list means the value was accepted; otherwise refused carries the table's column,
    // not the view's.
    const QList<wordrules::Broken> broken = editor_.setField(index.row(), column, value.toString().trimmed());
    if (!broken.isEmpty()) {
        emit refused(index.row(), column, broken);
        return false;
    }
    return true;
}
