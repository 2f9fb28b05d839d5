// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Presents the current lesson item by the first or the after set of choices, and handles
// the keyboard in browse mode, the letter buttons and the grid.
#include "app/TFormTavukki.h"
#include "lesson/Letters.h"
#include "media/Playback.h"
#include "media/ShowPicture.h"
#include "platform/DBControls.h"
#include "platform/Dataset.h"
#include "platform/Image.h"
#include "platform/MediaPlayer.h"
#include "platform/Panel.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

// A caption shows "&" as itself, not as a shortcut mark.
QString captionText(char c)
{
    const QString text = charText(c);
    return text == u"&" ? QStringLiteral("&&") : text;
}

} // namespace

qint16 TFormTavukki::ShowLetterButtons()
{
    const QString letter = QueryTavukkiKirjain->AsString();
    char c = ' ';
    if (!letter.isEmpty()) {
        const int code = charCode(letter.at(0));
        c = code < 0 ? '?' : char(code);
    }
    const char upper = FinnishUpCase(c);
    char lower = FinnishLowerCase(upper);
    if (lower == upper)
        lower = ' ';
    ButtonIsona->setText(captionText(upper));
    ButtonPienena->setText(captionText(lower));
    return 0;
}

qint16 TFormTavukki::present(const PresentationSet &set)
{
    qint16 result = 0;
    // The sound starts first and plays on while the picture loads.
    if (set.sound->isChecked()) {
        MediaPlayerWav->Close();
        result = PlaySound(QueryTavukkiAani->AsString(), MediaPlayerWav);
    }
    if (set.picture->isChecked()) {
        ShowPicture(QueryTavukkiKuva->AsString(), ImageTavukki, MediaPlayerAvi);
        ImageTavukki->setVisible(true);
    } else {
        MediaPlayerAvi->Close();
        ImageTavukki->setVisible(false);
        PanelImage->Repaint();
    }
    DBEditSana->setVisible(set.word->isChecked());
    ButtonIsona->setVisible(set.upper->isChecked());
    ButtonPienena->setVisible(set.lower->isChecked());
    ShowLetterButtons();
    Selecting = false;
    return result;
}

qint16 TFormTavukki::ShowFirst()
{
    return present({CheckBoxKuva, CheckBoxAani, CheckBoxSana, CheckBoxIsoKirjain, CheckBoxPieniKirjain});
}

qint16 TFormTavukki::ShowAfter()
{
    return present({CheckBoxKuva2, CheckBoxAani2, CheckBoxSana2, CheckBoxIsokirjain2, CheckBoxPieniKirjain2});
}

qint16 TFormTavukki::HandleKeyBrowse(char key)
{
    Selecting = true;
    if (static_cast<unsigned char>(key) <= 32)
        return ShowAfter();
    // The grid cannot take the focus while the notebook is hidden; that is no error.
    if (DBGridTavukki->isVisibleTo(this) && DBGridTavukki->isEnabled())
        DBGridTavukki->setFocus(Qt::OtherFocusReason);
    if (MediaPlayerWav->Mode() == MediaPlayer::MPModes::mpPlaying)
        return -1;
    SelectLetter(key);
    return ShowFirst();
}

void TFormTavukki::FormKeyPress(QObject *, char &Key)
{
    if (CheckBoxValilyontiArpoo->isChecked())
        HandleKeyQuiz(Key);
    else
        HandleKeyBrowse(Key);
}

void TFormTavukki::DBGridTavukkiDblClick(QObject *)
{
    ShowAfter();
}

void TFormTavukki::ButtonIsonaClick(QObject *)
{
    ShowAfter();
}

void TFormTavukki::DataSourceTavukkiDataChange(QObject *, Field *)
{
    if (!Selecting)
        ShowFirst();
}
