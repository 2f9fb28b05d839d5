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

namespace {
const QString settingsFileName = QStringLiteral(".\\TAVUK.INI");
const QString browseSection = QStringLiteral("Options 1");
const QString quizSection = QStringLiteral("Options 2");
const QString modeSection = QStringLiteral("Options");
const QString modeKey = QStringLiteral("Välilyönti arpoo");
} // namespace

std::unique_ptr<IniFile> TFormTavukki::settingsFile() const
{
    return std::make_unique<IniFile>(settingsFileName, iniWriter_);
}

// The option keys in their stored order, with the controls they belong to.
struct TextOption
{
    const char16_t *key;
    const char16_t *defaultValue;
};
struct FlagOption
{
    const char16_t *key;
};

static constexpr TextOption textOptions[] = {
    {u"Taso", u"1"}, {u"Taso 2", u"9"}, {u"Font", u"140"}, {u"Arvottavat", u""}};
static constexpr FlagOption flagOptions[] = {
    {u"Isot kirjaimet"}, {u"Tietokanta"},   {u"Kuva"},          {u"Ääni"},   {u"Sana"},
    {u"Iso kirjain"},    {u"Pieni kirjain"}, {u"Kuva 2"},        {u"Ääni 2"}, {u"Sana 2"},
    {u"Iso kirjain 2"},  {u"Pieni kirjain 2"}, {u"Kysymys"},     {u"Hyvä"}};

void TFormTavukki::LoadOptions(const QString &section)
{
    Answered = true;
    Tries = 0;
    const auto file = settingsFile();
    const auto text = [&](int i) {
        return file->ReadString(section, QString::fromUtf16(textOptions[i].key), QString::fromUtf16(textOptions[i].defaultValue));
    };
    // Each value goes through the control's own setter, so a handler runs where it changes.
    ComboBoxTaso->setEditText(text(0));
    ComboBoxTaso2->setEditText(text(1));
    Application::relay([&] { MaskEditFont->setText(text(2)); });
    EditArvottavat->setText(text(3));
    QCheckBox *const boxes[] = {CheckBoxIsotkirjaimet, CheckBoxTietokanta, CheckBoxKuva, CheckBoxAani, CheckBoxSana,
                                CheckBoxIsoKirjain, CheckBoxPieniKirjain, CheckBoxKuva2, CheckBoxAani2, CheckBoxSana2,
                                CheckBoxIsokirjain2, CheckBoxPieniKirjain2, CheckBoxKysymys, CheckBoxHyva};
    for (int i = 0; i < int(std::size(flagOptions)); ++i) {
        const bool checked = file->ReadBool(section, QString::fromUtf16(flagOptions[i].key), true);
        Application::relay([&] { boxes[i]->setChecked(checked); });
    }
}

void TFormTavukki::SaveOptions(const QString &section)
{
    const auto file = settingsFile();
    const QString texts[] = {ComboBoxTaso->currentText(), ComboBoxTaso2->currentText(), MaskEditFont->Text(),
                             EditArvottavat->text()};
    for (int i = 0; i < int(std::size(textOptions)); ++i)
        file->WriteString(section, QString::fromUtf16(textOptions[i].key), texts[i]);
    const QCheckBox *const boxes[] = {CheckBoxIsotkirjaimet, CheckBoxTietokanta, CheckBoxKuva, CheckBoxAani,
                                      CheckBoxSana, CheckBoxIsoKirjain, CheckBoxPieniKirjain, CheckBoxKuva2,
                                      CheckBoxAani2, CheckBoxSana2, CheckBoxIsokirjain2, CheckBoxPieniKirjain2,
                                      CheckBoxKysymys, CheckBoxHyva};
    for (int i = 0; i < int(std::size(flagOptions)); ++i)
        file->WriteBool(section, QString::fromUtf16(flagOptions[i].key), boxes[i]->isChecked());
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
