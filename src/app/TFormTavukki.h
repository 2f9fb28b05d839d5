// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: every control with its design values, the window's state fields, its
// event handlers and its operations. The handlers and operations are defined in the
// folder of their subsystem; this file declares all of it, grouped by the defining file.
#pragma once

#include "platform/Form.h"
#include "platform/IniFile.h"
#include "platform/SyncQueue.h"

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
        // How a written settings file is synced to the disk, off the window's thread.
        SyncQueue::Sync iniSync = {};
        // A disc image the CD bar opens in place of the default drive; only tests give one.
        QString cdImage = {};
        // How the window shows before its first row is presented, so that the first
        // picture is fitted to the panel as it shows; nothing leaves the window hidden.
        std::optional<Qt::WindowState> shownAs = {};
    };

    // app/TFormTavukki.cpp: the window built from its design values, wired and loaded.
    explicit TFormTavukki(Options options);
    TFormTavukki() : TFormTavukki(Options{}) {}
    ~TFormTavukki() override;
    // The design's text height of the window font, and this screen's.
    static constexpr int designTextHeight = 13;
    int textHeight() const { return textHeight_; }
    // The window font's text height as this desktop measures it.
    static int desktopTextHeight();
    // The word panel's font for a font size as the options page gives it, for a window
    // of the text height on a screen of the density: what MaskEditFontChange sets.
    static QFont wordFont(int textHeight, double dpiY, const QString &fontSize);

    // lesson/Browse.cpp: presentation and browse mode.
    void FormKeyPress(QObject *Sender, char &Key);
    void DBGridTavukkiDblClick(QObject *Sender);
    void DataSourceTavukkiDataChange(QObject *Sender, Field *field);
    void ButtonIsonaClick(QObject *Sender);
    qint16 ShowLetterButtons();
    qint16 ShowFirst();
    qint16 ShowAfter();
    qint16 HandleKeyBrowse(char key);
    bool selecting() const { return Selecting; }

    // lesson/SelectLetter.cpp: the lesson query and its random row.
    void ApplyFirstVisibility();
    qint16 SelectLetter(char key);
    // Reseeds the draw, so that a test sees a known sequence.
    void seedRandom(quint32 seed) { random_.seed(seed); }

    // lesson/Quiz.cpp: quiz mode and its cues.
    void MediaPlayerWavNotify(QObject *Sender);
    qint16 HandleKeyQuiz(char key);
    void PlayCue(const QString &name, qint16 action);
    bool answered() const { return Answered; }
    qint16 tries() const { return Tries; }
    qint16 cueAction() const { return CueAction; }

    // settings/Options.cpp: the settings file's option sets, mode and window colour.
    void FormCreate(QObject *Sender);
    void FormClose(QObject *Sender, CloseAction &Action);
    void CheckBoxValilyontiArpooClick(QObject *Sender);
    void LoadOptions(const QString &section);
    void SaveOptions(const QString &section);

    // settings/Appearance.cpp: the options page, the word's size and capitals, colours.
    void PanelSanaResize(QObject *Sender);
    void CheckBoxIsotkirjaimetClick(QObject *Sender);
    void TabbedNotebookOhjaimetChange(QObject *Sender, int NewTab, bool &AllowChange);
    void ButtonOptiotClick(QObject *Sender);
    void ButtonOptiotOKClick(QObject *Sender);
    void MaskEditFontChange(QObject *Sender);
    void PopupVariClick(QObject *Sender);

private:
    // app/TFormTavukki.cpp: one builder for each area of the window, in design order.
    void build();
    void buildWindow();
    void buildControlPanels();
    void buildNotebook();
    void buildDatabasePage();
    void buildOptionsPage();
    void buildPresentationSets();
    void buildLevelRange();
    void buildLetterPanel();
    void buildPicturePanel();
    void buildWordPanel();
    void buildDataComponents();
    void buildPopupMenu();
    void resolveReferences();
    void fitCaptions();
    void alignPanels();
    void wire();
    void setTabOrders();
    void loaded();
    void finishClose();
    void endSound();
    // Design values on this screen, and the controls that several builders make alike.
    int scaled(int designValue) const;
    QFont designFont(const QString &face, int pixelHeight, bool bold = false) const;
    static int scaledBy(int textHeight, int designValue);
    static QFont designFontBy(int textHeight, const QString &face, int pixelHeight, bool bold);
    static constexpr int wordDesignHeight = 187;
    void place(QWidget *control, int left, int top, int width, int height) const;
    template <class T> T *designed(T *control, const char *name, int left, int top, int width, int height) const;
    QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption, int left, int top, int width,
                        bool checked) const;
    DBEdit *databaseEdit(const char *name, int left, int width, int maxLength) const;
    QComboBox *levelBox(const char *name, int left, const QString &value) const;
    QPushButton *letterButton(const char *name, const QString &caption, int left) const;

    // lesson/Browse.cpp: the five check boxes of one column of the options page.
    struct PresentationSet
    {
        QCheckBox *picture, *sound, *word, *upper, *lower;
    };
    qint16 present(const PresentationSet &set);

    // settings/Options.cpp
    struct OptionTable;
    OptionTable optionTable();
    std::unique_ptr<IniFile> settingsFile() const;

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
    std::unique_ptr<SyncQueue> settingsSyncs_;
    QString cdImage_;
};

// The one main window, set while it exists.
extern TFormTavukki *FormTavukki;
