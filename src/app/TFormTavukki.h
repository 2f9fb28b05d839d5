// The main window: every control with its design values, the window's state fields, its
// event handlers and its operations. The handlers and operations are defined in the
// folder of their subsystem (lesson/, media/, settings/); this file declares all of it.
#pragma once

#include "platform/Form.h"
#include "platform/IniFile.h"

#include <QtGlobal>
#include <optional>
#include <random>

class CDPlayerBar;
class DBEdit;
class DBGrid;
class DataSource;
class Edit;
class Field;
class Image;
class Label;
class MaskEdit;
class MediaPlayer;
class Panel;
class Query;
class TabbedNotebook;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QMenu;
class QPushButton;
class ColorDialog;

class TFormTavukki : public Form
{
    Q_OBJECT
public:
    struct Options
    {
        // The text height of the window font on this screen; measured when not given.
        std::optional<int> textHeight;
        // How the settings file is written; the default writes it atomically.
        IniFile::Writer iniWriter;
        // A disc image the CD bar opens in place of the default drive; only tests give one.
        QString cdImage = {};
    };

    explicit TFormTavukki(Options options);
    TFormTavukki() : TFormTavukki(Options{}) {}
    ~TFormTavukki() override;

    // The event handlers.
    void MediaPlayerWavNotify(QObject *Sender);
    void FormKeyPress(QObject *Sender, char &Key);
    void DBGridTavukkiDblClick(QObject *Sender);
    void DataSourceTavukkiDataChange(QObject *Sender, Field *field);
    void ButtonIsonaClick(QObject *Sender);
    void PanelSanaResize(QObject *Sender);
    void CheckBoxIsotkirjaimetClick(QObject *Sender);
    void TabbedNotebookOhjaimetChange(QObject *Sender, int NewTab, bool &AllowChange);
    void ButtonOptiotClick(QObject *Sender);
    void ButtonOptiotOKClick(QObject *Sender);
    void MaskEditFontChange(QObject *Sender);
    void CheckBoxValilyontiArpooClick(QObject *Sender);
    void FormCreate(QObject *Sender);
    void FormClose(QObject *Sender, CloseAction &Action);
    void PopupVariClick(QObject *Sender);

    // The operations no event names directly.
    qint16 ShowLetterButtons();
    qint16 ShowFirst();
    qint16 ShowAfter();
    qint16 HandleKeyBrowse(char key);
    void ApplyFirstVisibility();
    qint16 SelectLetter(char key);
    qint16 HandleKeyQuiz(char key);
    void PlayCue(const QString &name, qint16 action);
    void LoadOptions(const QString &section);
    void SaveOptions(const QString &section);

    bool selecting() const { return Selecting; }
    bool answered() const { return Answered; }
    qint16 tries() const { return Tries; }
    qint16 cueAction() const { return CueAction; }

    // Reseeds the draw, so that a test sees a known sequence.
    void seedRandom(quint32 seed) { random_.seed(seed); }
    // The design's text height of the window font, and this screen's.
    static constexpr int designTextHeight = 13;
    int textHeight() const { return textHeight_; }

private:
    void build();
    void wire();
    void setTabOrders();
    void loaded();
    int scaled(int designValue) const;
    QFont designFont(const QString &face, int pixelHeight, bool bold = false) const;
    void place(QWidget *control, int left, int top, int width, int height) const;
    std::unique_ptr<IniFile> settingsFile() const;
    // The five check boxes of one column of the options page.
    struct PresentationSet
    {
        QCheckBox *picture, *sound, *word, *upper, *lower;
    };
    qint16 present(const PresentationSet &set);

    // The components, in declaration order.
    Query *QueryTavukki = nullptr;
    Field *QueryTavukkiKirjain = nullptr;
    Field *QueryTavukkiNro = nullptr;
    Field *QueryTavukkiKuva = nullptr;
    Field *QueryTavukkiSana = nullptr;
    Field *QueryTavukkiAani = nullptr;
    DataSource *DataSourceTavukki = nullptr;
    MediaPlayer *MediaPlayerWav = nullptr;
    MediaPlayer *MediaPlayerAvi = nullptr;
    QMenu *PopupMenuVari = nullptr;
    QAction *PopupVari = nullptr;
    ColorDialog *ColorDialogVari = nullptr;
    Panel *PanelMuut = nullptr;
    Panel *PanelTiedot = nullptr;
    QPushButton *ButtonOptiot = nullptr;
    Panel *PanelOhjaimet = nullptr;
    TabbedNotebook *TabbedNotebookOhjaimet = nullptr;
    Panel *PanelTietokanta = nullptr;
    DBEdit *DBEditKirjain = nullptr;
    DBEdit *DBEditWavNimi = nullptr;
    DBEdit *DBEditBmpNimi = nullptr;
    DBGrid *DBGridTavukki = nullptr;
    CDPlayerBar *MediaPlayerCD = nullptr;
    Panel *PanelOptiot = nullptr;
    QGroupBox *GroupBoxNakyy = nullptr;
    Label *LabelEnsin = nullptr;
    QCheckBox *CheckBoxKuva = nullptr;
    QCheckBox *CheckBoxAani = nullptr;
    QCheckBox *CheckBoxSana = nullptr;
    QCheckBox *CheckBoxIsoKirjain = nullptr;
    QCheckBox *CheckBoxPieniKirjain = nullptr;
    Label *LabelJalkeen = nullptr;
    QCheckBox *CheckBoxKuva2 = nullptr;
    QCheckBox *CheckBoxAani2 = nullptr;
    QCheckBox *CheckBoxSana2 = nullptr;
    QCheckBox *CheckBoxIsokirjain2 = nullptr;
    QCheckBox *CheckBoxPieniKirjain2 = nullptr;
    Label *LabelTasoText = nullptr;
    QComboBox *ComboBoxTaso = nullptr;
    Label *Label_ = nullptr;
    QComboBox *ComboBoxTaso2 = nullptr;
    Label *LabelFont = nullptr;
    MaskEdit *MaskEditFont = nullptr;
    QCheckBox *CheckBoxIsotkirjaimet = nullptr;
    QCheckBox *CheckBoxTietokanta = nullptr;
    QCheckBox *CheckBoxKysymys = nullptr;
    QCheckBox *CheckBoxHyva = nullptr;
    QCheckBox *CheckBoxValilyontiArpoo = nullptr;
    Edit *EditArvottavat = nullptr;
    QPushButton *ButtonOptiotOK = nullptr;
    Panel *PanelNappulat = nullptr;
    QPushButton *ButtonPienena = nullptr;
    QPushButton *ButtonIsona = nullptr;
    Panel *PanelImage = nullptr;
    Image *ImageTavukki = nullptr;
    Panel *PanelSana = nullptr;
    DBEdit *DBEditSana = nullptr;

    // The state fields.
    bool Selecting = false;
    bool Answered = false;
    qint16 Tries = 0;
    qint16 CueAction = 0;

    std::mt19937 random_;
    int textHeight_ = designTextHeight;
    IniFile::Writer iniWriter_;
    QString cdImage_;
};

// The one main window, set while it exists.
extern TFormTavukki *FormTavukki;
