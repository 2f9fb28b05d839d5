// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file's side of the main window: the two option sets, the mode and the
// window colour, read at start-up, swapped on a mode switch and written at close.
#include "app/TFormTavukki.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/MaskEdit.h"
#include "settings/Colors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QTime>
#include <array>
#include <functional>

namespace {
const QString settingsFileName = QStringLiteral(".\\TAVUK.INI");
const QString browseSection = QStringLiteral("Options 1");
const QString quizSection = QStringLiteral("Options 2");
const QString modeSection = QStringLiteral("Options");
const QString modeKey = QStringLiteral("Välilyönti arpoo");
} // namespace

std::unique_ptr<IniFile> TFormTavukki::settingsFile() const
{
    return std::make_unique<IniFile>(settingsFileName, iniWriter_, settingsSyncs_.get());
}

// The options of one set in their stored order: each text option with its default and its
// control's text, then the flag options with their check boxes, all true by default.
struct TFormTavukki::OptionTable
{
    struct Text
    {
        const char16_t *key;
        const char16_t *defaultValue;
        std::function<QString()> text;
        std::function<void(const QString &)> setText;
    };
    struct Flag
    {
        const char16_t *key;
        QCheckBox *box;
    };
    std::array<Text, 4> texts;
    std::array<Flag, 14> flags;
};

TFormTavukki::OptionTable TFormTavukki::optionTable()
{
    return {{{
                {u"Taso", u"1", [this] { return ComboBoxTaso->currentText(); },
                 [this](const QString &t) { ComboBoxTaso->setEditText(t); }},
                {u"Taso 2", u"9", [this] { return ComboBoxTaso2->currentText(); },
                 [this](const QString &t) { ComboBoxTaso2->setEditText(t); }},
                {u"Font", u"140", [this] { return MaskEditFont->Text(); },
                 [this](const QString &t) { MaskEditFont->setText(t); }},
                {u"Arvottavat", u"", [this] { return EditArvottavat->text(); },
                 [this](const QString &t) { EditArvottavat->setText(t); }},
            }},
            {{
                {u"Isot kirjaimet", CheckBoxIsotkirjaimet},
                {u"Tietokanta", CheckBoxTietokanta},
                {u"Kuva", CheckBoxKuva},
                {u"Ääni", CheckBoxAani},
                {u"Sana", CheckBoxSana},
                {u"Iso kirjain", CheckBoxIsoKirjain},
                {u"Pieni kirjain", CheckBoxPieniKirjain},
                {u"Kuva 2", CheckBoxKuva2},
                {u"Ääni 2", CheckBoxAani2},
                {u"Sana 2", CheckBoxSana2},
                {u"Iso kirjain 2", CheckBoxIsokirjain2},
                {u"Pieni kirjain 2", CheckBoxPieniKirjain2},
                {u"Kysymys", CheckBoxKysymys},
                {u"Hyvä", CheckBoxHyva},
            }}};
}

void TFormTavukki::LoadOptions(const QString &section)
{
    Answered = true;
    Tries = 0;
    const auto file = settingsFile();
    const OptionTable options = optionTable();
    // Each value goes through the control's own setter, so a handler runs where it
    // changes, and its error comes back here.
    for (const auto &option : options.texts) {
        const QString text =
            file->ReadString(section, QString::fromUtf16(option.key), QString::fromUtf16(option.defaultValue));
        Application::relay([&] { option.setText(text); });
    }
    for (const auto &option : options.flags) {
        const bool checked = file->ReadBool(section, QString::fromUtf16(option.key), true);
        Application::relay([&] { option.box->setChecked(checked); });
    }
}

void TFormTavukki::SaveOptions(const QString &section)
{
    const auto file = settingsFile();
    const OptionTable options = optionTable();
    for (const auto &option : options.texts)
        file->WriteString(section, QString::fromUtf16(option.key), option.text());
    for (const auto &option : options.flags)
        file->WriteBool(section, QString::fromUtf16(option.key), option.box->isChecked());
}

void TFormTavukki::FormCreate(QObject *)
{
    const QTime now = QTime::currentTime();
    const quint32 low = quint32(now.hour() * 256 + now.minute());
    const quint32 high = quint32(now.second() * 256 + now.msec() / 10);
    seedRandom(high << 16 | low);

    const auto file = settingsFile();
    LoadOptions(browseSection);
    const bool quiz = file->ReadBool(modeSection, modeKey, false);
    Application::relay([&] { CheckBoxValilyontiArpoo->setChecked(quiz); });
    LoadColor(*file, QStringLiteral("Colors"), QStringLiteral("form"), this);
    if (CheckBoxValilyontiArpoo->isChecked())
        LoadOptions(quizSection);
    ButtonOptiotOKClick(this);
}

void TFormTavukki::FormClose(QObject *, CloseAction &)
{
    {
        const auto file = settingsFile();
        file->WriteBool(modeSection, modeKey, CheckBoxValilyontiArpoo->isChecked());
        SaveColor(*file, QStringLiteral("Colors"), QStringLiteral("form"), this);
    }
    SaveOptions(CheckBoxValilyontiArpoo->isChecked() ? quizSection : browseSection);
}

void TFormTavukki::CheckBoxValilyontiArpooClick(QObject *)
{
    const bool quiz = CheckBoxValilyontiArpoo->isChecked();
    try {
        SaveOptions(quiz ? browseSection : quizSection);
    } catch (...) {
        // The controls still hold the set of the mode just left: keep that mode, so that
        // a later close cannot save one mode's options under the other's section.
        const QSignalBlocker blocker(CheckBoxValilyontiArpoo);
        CheckBoxValilyontiArpoo->setChecked(!quiz);
        throw;
    }
    LoadOptions(quiz ? quizSection : browseSection);
}
