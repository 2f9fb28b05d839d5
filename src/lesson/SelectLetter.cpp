// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Turns one key into the current lesson item: re-runs the word query for the letter, or
// for the whole letter set, within the level range, and makes a random row current.
#include "app/TFormTavukki.h"
#include "lesson/Letters.h"
#include "platform/Dataset.h"
#include "platform/Error.h"
#include "platform/Image.h"
#include "words/WordTable.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QLocale>
#include <QPushButton>
#include "platform/Controls.h"
#include "platform/DBControls.h"

namespace {

// Reads a level in the C locale, so the decimal sign is a point whatever the user's locale. Group
// separators are refused: "1,000" throws, "1.5" passes.
double levelBound(const QString &text)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        throw EConvertError(QCoreApplication::translate("SelectLetter", "'%1' is not a valid number").arg(text));
    return value;
}

} // namespace

void TFormTavukki::ApplyFirstVisibility()
{
    ImageTavukki->setVisible(CheckBoxKuva->isChecked());
    DBEditSana->setVisible(CheckBoxSana->isChecked());
    ButtonIsona->setVisible(CheckBoxIsoKirjain->isChecked());
    ButtonPienena->setVisible(CheckBoxPieniKirjain->isChecked());
}

// Callers set Selecting first, so a data change during the requery does not make
// DataSourceTavukkiDataChange present a row.
qint16 TFormTavukki::SelectLetter(char key)
{
    ApplyFirstVisibility();
    key = FinnishUpCase(key);
    // Returning before Close leaves the current row in place.
    if (key == '"')
        return 1;

    const QString letter = charText(key);
    const QString set = EditArvottavat->text();
    QStringList letters;
    // The unsigned comparison keeps Ä, Å and Ö on the letter side. Space and control keys draw
    // from the whole set instead.
    if (static_cast<unsigned char>(key) > 32) {
        // The key is already a capital and the search is case-sensitive, so only capitals in the
        // set admit it.
        if (letterSetInForce(set) && !set.contains(letter))
            return 1;
        letters = {letter};
    } else if (letterSetInForce(set)) {
        letters = LetterSetClause(set);
    }

    QueryTavukki->Close();
    QueryTavukki->SQL.Clear();
    const double low = levelBound(ComboBoxTaso->currentText());
    const double high = levelBound(ComboBoxTaso2->currentText());
    wordtable::setLessonQuery(*QueryTavukki, letters, low, high);
    QueryTavukki->Open();

    const int count = QueryTavukki->RecordCount();
    // With no rows the distribution's upper bound would be -1, below its lower bound.
    if (count == 0)
        return 1;
    // Both bounds are inclusive: five rows give 0 to 4.
    const int row = std::uniform_int_distribution<int>(0, count - 1)(random_);
    if (row >= 1)
        QueryTavukki->MoveBy(row);
    return 0;
}
