// Turns one key into the current lesson item: re-runs the word query for the letter, or
// for the whole letter set, within the level range, and makes a random row current.
#include "app/TFormTavukki.h"
#include "lesson/Letters.h"
#include "platform/Dataset.h"
#include "platform/Error.h"
#include "platform/Image.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLocale>
#include <QPushButton>
#include "platform/Controls.h"
#include "platform/DBControls.h"

namespace {

double levelBound(const QString &text)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        throw EConvertError(QStringLiteral("'%1' is not a valid number").arg(text));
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

qint16 TFormTavukki::SelectLetter(char key)
{
    ApplyFirstVisibility();
    key = FinnishUpCase(key);
    if (key == '"')
        return 1;

    const QString letter = charText(key);
    const QString set = EditArvottavat->text();
    QString condition;
    QVariantList params;
    if (static_cast<unsigned char>(key) > 32) {
        if (letterSetInForce(set) && !set.contains(letter))
            return 1;
        condition = QStringLiteral("Kirjain = ? and ");
        params.append(letter);
    } else if (letterSetInForce(set)) {
        const QStringList members = LetterSetClause(set);
        QStringList marks;
        for (const QString &member : members) {
            marks.append(QStringLiteral("?"));
            params.append(member);
        }
        condition = QStringLiteral("Kirjain in (%1) and ").arg(marks.join(QStringLiteral(", ")));
    }

    QueryTavukki->Close();
    QueryTavukki->SQL.Clear();
    params.append(levelBound(ComboBoxTaso->currentText()));
    params.append(levelBound(ComboBoxTaso2->currentText()));
    // Stored order, as the grid shows it, whatever index the engine picks.
    QueryTavukki->SQL.Add(QStringLiteral("select * from tavuk where %1Nro >= ? and Nro <= ? order by rowid").arg(condition));
    QueryTavukki->Params = params;
    QueryTavukki->Open();

    const int count = QueryTavukki->RecordCount();
    if (count == 0)
        return 1;
    const int row = std::uniform_int_distribution<int>(0, count - 1)(random_);
    if (row >= 1)
        QueryTavukki->MoveBy(row);
    return 0;
}
