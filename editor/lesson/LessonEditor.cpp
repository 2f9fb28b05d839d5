// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The undo commands of the lesson editor; see LessonEditor.h.
#include "lesson/LessonEditor.h"

#include <QUndoCommand>

namespace {

// The commands hold rows by position: the stack undoes in the reverse order of doing,
// so every position is the one the command saw.
class ReplaceRow : public QUndoCommand
{
public:
    // Both whole rows are stored, so undo and redo are the same call with a different row. The
    // constructor leaves the lesson alone: QUndoStack::push runs redo, and that makes the change.
    ReplaceRow(Lesson &lesson, int row, wordtable::WordRow before, wordtable::WordRow after, const QString &text)
        : QUndoCommand(text), lesson_(lesson), row_(row), before_(std::move(before)), after_(std::move(after))
    {
    }
    void redo() override { lesson_.replaceRow(row_, after_); }
    void undo() override { lesson_.replaceRow(row_, before_); }

private:
    // A reference, so the lesson must outlive the command. It does: LessonEditor declares lesson_
    // before undo_, and members are destroyed in reverse, so the stack and its commands go first.
    Lesson &lesson_;
    int row_;
    wordtable::WordRow before_, after_;
};

class InsertRow : public QUndoCommand
{
public:
    InsertRow(Lesson &lesson, int row, wordtable::WordRow word, const QString &text)
        : QUndoCommand(text), lesson_(lesson), row_(row), word_(std::move(word))
    {
    }
    void redo() override { lesson_.insertRow(row_, word_); }
    void undo() override { lesson_.removeRow(row_); }

private:
    Lesson &lesson_;
    int row_;
    wordtable::WordRow word_;
};

class RemoveRow : public QUndoCommand
{
public:
    // The row is copied here, before push runs redo and takes it out of the lesson; undo has no
    // other source for it.
    RemoveRow(Lesson &lesson, int row, const QString &text)
        : QUndoCommand(text), lesson_(lesson), row_(row), word_(lesson.row(row))
    {
    }
    void redo() override { lesson_.removeRow(row_); }
    void undo() override { lesson_.insertRow(row_, word_); }

private:
    Lesson &lesson_;
    int row_;
    wordtable::WordRow word_;
};

class MoveRow : public QUndoCommand
{
public:
    MoveRow(Lesson &lesson, int from, int to, const QString &text)
        : QUndoCommand(text), lesson_(lesson), from_(from), to_(to)
    {
    }
    void redo() override { lesson_.moveRow(from_, to_); }
    // Swapping the arguments restores the order as long as moveRow takes its second argument as
    // the row's final place: A B C moved 0 to 2 gives B C A, and 2 to 0 gives A B C again.
    void undo() override { lesson_.moveRow(to_, from_); }

private:
    Lesson &lesson_;
    int from_, to_;
};

} // namespace

LessonEditor::LessonEditor(QObject *parent) : QObject(parent) {}

void LessonEditor::open(const QString &folder)
{
    lesson_.open(folder);
    // The old commands hold row positions of the lesson just left; undone now, they would change
    // unrelated rows of the new one.
    undo_.clear();
}

int LessonEditor::addWord(const wordtable::WordRow &row, int at)
{
    // A position equal to count() is valid and appends. The default -1 and anything beyond the end
    // become that same position, and the corrected value is what the caller gets back.
    if (at < 0 || at > lesson_.count())
        at = lesson_.count();
    // The stack takes ownership of the command and runs its redo at once, so the row is in the
    // lesson when push returns.
    undo_.push(new InsertRow(lesson_, at, row, tr("Add word %1").arg(row.sana)));
    return at;
}

void LessonEditor::removeWord(int row)
{
    if (row < 0 || row >= lesson_.count())
        return;
    undo_.push(new RemoveRow(lesson_, row, tr("Delete word %1").arg(lesson_.row(row).sana)));
}

void LessonEditor::moveWord(int from, int to)
{
    // Here to must be an existing row, so count() is refused, unlike in addWord. A move onto
    // itself would only leave an empty step in the undo history.
    if (from == to || from < 0 || to < 0 || from >= lesson_.count() || to >= lesson_.count())
        return;
    undo_.push(new MoveRow(lesson_, from, to, tr("Move word %1").arg(lesson_.row(from).sana)));
}

void LessonEditor::replace(int row, const wordtable::WordRow &after, const QString &text)
{
    // ReplaceRow takes its rows by value, so the old row is copied before push runs redo and
    // changes the lesson.
    const wordtable::WordRow &before = lesson_.row(row);
    // An edit that changes no field adds no undo step. setField, setPicture and setSound still
    // return an empty list then, so empty means accepted, not changed.
    if (before.kirjain == after.kirjain && before.nro == after.nro && before.sana == after.sana &&
        before.kuva == after.kuva && before.aani == after.aani)
        return;
    undo_.push(new ReplaceRow(lesson_, row, before, after, text));
}

QList<wordrules::Broken> LessonEditor::setField(int row, wordtable::ColumnIndex column, const QString &text)
{
    // The edit is made on a copy, which reaches the lesson through replace only if no rule is
    // broken. The row is not range-checked here, so the caller must pass an existing one.
    wordtable::WordRow after = lesson_.row(row);
    QList<wordrules::Broken> broken;
    switch (column) {
    case wordtable::Kirjain:
        broken = wordrules::checkLetter(text);
        after.kirjain = text;
        break;
    case wordtable::Nro:
        // When the text is no level, after keeps the old nro, but the entry added to broken stops
        // the copy from being used.
        if (const auto level = wordrules::readLevel(text))
            after.nro = *level;
        else
            broken.append({wordtable::Nro, wordrules::Rule::NotANumber, text, 0, {}, {}});
        break;
    case wordtable::Sana:
        broken = wordrules::checkText(column, text);
        after.sana = text;
        break;
    case wordtable::Kuva:
        broken = wordrules::checkText(column, text);
        after.kuva = text;
        break;
    case wordtable::Aani:
        broken = wordrules::checkText(column, text);
        after.aani = text;
        break;
    }
    // The undo text takes the word from the lesson, which is still unchanged: renaming "talo" to
    // "kala" is listed as "Edit word talo".
    if (broken.isEmpty())
        replace(row, after, tr("Edit word %1").arg(lesson_.row(row).sana));
    return broken;
}

// The same check and change as setField makes for the Kuva column, but the undo step is named
// after the picture.
QList<wordrules::Broken> LessonEditor::setPicture(int row, const QString &name)
{
    QList<wordrules::Broken> broken = wordrules::checkText(wordtable::Kuva, name);
    if (broken.isEmpty()) {
        wordtable::WordRow after = lesson_.row(row);
        after.kuva = name;
        replace(row, after, tr("Picture of %1").arg(after.sana));
    }
    return broken;
}

QList<wordrules::Broken> LessonEditor::setSound(int row, const QString &name)
{
    QList<wordrules::Broken> broken = wordrules::checkText(wordtable::Aani, name);
    if (broken.isEmpty()) {
        wordtable::WordRow after = lesson_.row(row);
        after.aani = name;
        replace(row, after, tr("Sound of %1").arg(after.sana));
    }
    return broken;
}
