// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the main window from its design values, wires its events and finishes loading:
// the CD bar looks for its drive and the word query opens on the letter K.
#include "app/TFormTavukki.h"
#include "words/WordTable.h"
#include "platform/Application.h"
#include "platform/CDPlayerBar.h"
#include "platform/ColorDialog.h"
#include "platform/Controls.h"
#include "platform/DBControls.h"
#include "platform/Dataset.h"
#include "platform/Image.h"
#include "platform/Logging.h"
#include "platform/MaskEdit.h"
#include "platform/MediaPlayer.h"
#include "platform/Panel.h"
#include "platform/TabbedNotebook.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <cmath>

TFormTavukki *FormTavukki = nullptr;

namespace {

constexpr TColor paleYellow = 0x80FFFF;
// How long the close waits for the players' threads, and then for the settings file's sync.
constexpr int releaseLimitMs = 3000;
constexpr int syncLimitMs = 3000;

// The faces of the design, as this desktop has them. The window's small sans serif is
// narrow; a condensed face of the same pixel size keeps its captions whole at their places.
QString hostFace(const QString &face)
{
    if (face == u"Arial")
        return QStringLiteral("Liberation Sans");
    if (face == u"MS Sans Serif")
        return QStringLiteral("DejaVu Sans Condensed");
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

int measuredTextHeight()
{
    QFont font(hostFace(QStringLiteral("MS Sans Serif")));
    font.setPixelSize(11);
    return QFontMetrics(font).height();
}

void named(QObject *component, const char *name)
{
    component->setObjectName(QString::fromLatin1(name));
}

// Black text on a control whatever the desktop's palette says.
void blackText(QWidget *control)
{
    QPalette p = control->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::ButtonText, Qt::black);
    control->setPalette(p);
}

void growToCaption(QWidget *control)
{
    control->resize(std::max(control->width(), control->sizeHint().width()), control->height());
}

} // namespace

int TFormTavukki::desktopTextHeight()
{
    return measuredTextHeight();
}

int TFormTavukki::scaledBy(int textHeight, int designValue)
{
    if (textHeight == designTextHeight)
        return designValue;
    return int(std::lround(double(designValue) * textHeight / designTextHeight));
}

QFont TFormTavukki::designFontBy(int textHeight, const QString &face, int pixelHeight, bool bold)
{
    QFont font(hostFace(face));
    font.setPixelSize(std::max(1, scaledBy(textHeight, pixelHeight)));
    font.setBold(bold);
    return font;
}

TFormTavukki::TFormTavukki(Options options)
    : textHeight_(options.textHeight.value_or(desktopTextHeight())), iniWriter_(std::move(options.iniWriter)),
      settingsSyncs_(std::make_unique<SyncQueue>(std::move(options.iniSync))), cdImage_(std::move(options.cdImage))
{
    FormTavukki = this;
    try {
        build();
        wire();
        setTabOrders();
        if (options.shownAs)
            showSettled(*options.shownAs);
        loaded();
    } catch (...) {
        FormTavukki = nullptr;
        throw;
    }
    Application::guard([this] { FormCreate(this); });
}

TFormTavukki::~TFormTavukki()
{
    // A window destroyed without its close (in a test, say) ends its sound here, while it
    // is whole. After a close this finds all ended.
    endSound();
    if (FormTavukki == this)
        FormTavukki = nullptr;
}

int TFormTavukki::scaled(int designValue) const
{
    return scaledBy(textHeight_, designValue);
}

QFont TFormTavukki::designFont(const QString &face, int pixelHeight, bool bold) const
{
    return designFontBy(textHeight_, face, pixelHeight, bold);
}

void TFormTavukki::place(QWidget *control, int left, int top, int width, int height) const
{
    control->setGeometry(scaled(left), scaled(top), scaled(width), scaled(height));
}

// The window is built in design order: parents before children, a later sibling above an
// earlier one, and the non-visual components after the panels. Each builder makes one
// area of the window; their order is that order.
void TFormTavukki::build()
{
    buildWindow();
    buildControlPanels();
    buildNotebook();
    buildDatabasePage();
    buildOptionsPage();
    buildLetterPanel();
    buildPicturePanel();
    buildWordPanel();
    buildDataComponents();
    buildPopupMenu();
    resolveReferences();
    fitCaptions();
    alignPanels();
}

template <class T> T *TFormTavukki::designed(T *control, const char *name, int left, int top, int width, int height) const
{
    named(control, name);
    place(control, left, top, width, height);
    return control;
}

QCheckBox *TFormTavukki::checkBox(QWidget *parent, const char *name, const QString &caption, int left, int top,
                                  int width, bool checked) const
{
    auto box = designed(new QCheckBox(caption, parent), name, left, top, width, 17);
    box->setChecked(checked);
    return box;
}

void TFormTavukki::buildWindow()
{
    setObjectName(QStringLiteral("FormTavukki"));
    setWindowTitle(QStringLiteral("Win Tavukki"));
    // No minimise or maximise box, asked of the window manager in both its decoration and
    // its function hints; the frame, the caption and the close function stay, for a
    // parent's alt+F4 (Qt asks for the window menu along with the close function).
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(designFont(QStringLiteral("MS Sans Serif"), 11));
    resize(scaled(800), scaled(600));
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

// The sound player beneath the panels, and the panels of the upper left with the Options
// button and the video player that the notebook covers.
void TFormTavukki::buildControlPanels()
{
    MediaPlayerWav = designed(new MediaPlayer(this), "MediaPlayerWav", 0, 0, 253, 30);
    MediaPlayerWav->hide();

    PanelMuut = designed(new Panel(this), "PanelMuut", 0, 0, 792, 353);

    PanelTiedot = designed(new Panel(PanelMuut), "PanelTiedot", 0, 0, 342, 353);

    PanelOhjaimet = designed(new Panel(PanelTiedot), "PanelOhjaimet", 0, 0, 342, 177);

    ButtonOptiot = designed(new QPushButton(QStringLiteral("Optiot"), PanelOhjaimet), "ButtonOptiot", 0, 0, 57, 25);
    ButtonOptiot->setFocusPolicy(Qt::ClickFocus);
    ButtonOptiot->setAutoDefault(false);

    MediaPlayerAvi = designed(new MediaPlayer(PanelOhjaimet), "MediaPlayerAvi", 116, 0, 253, 20);
    MediaPlayerAvi->hide();
}

void TFormTavukki::buildNotebook()
{
    // Created after the Options button so that it lies above it.
    TabbedNotebookOhjaimet = new TabbedNotebook(PanelOhjaimet);
    named(TabbedNotebookOhjaimet, "TabbedNotebookOhjaimet");
    TabbedNotebookOhjaimet->setFont(designFont(QStringLiteral("Arial"), 11));
    TabbedNotebookOhjaimet->setTabFont(designFont(QStringLiteral("MS Sans Serif"), 11));
    TabbedNotebookOhjaimet->setPageInsets(scaled(5), scaled(26), scaled(5), scaled(5));
    TabbedNotebookOhjaimet->setFocusPolicy(Qt::NoFocus);
    blackText(TabbedNotebookOhjaimet);
    setAlign(TabbedNotebookOhjaimet, Align::Client);
    TabbedNotebookOhjaimet->addPage(QStringLiteral("Tietokanta"));
    TabbedNotebookOhjaimet->addPage(QStringLiteral("Optiot"));
}

// The three small edits read like labels: no frame, the panel's colour, no tab stop.
DBEdit *TFormTavukki::databaseEdit(const char *name, int left, int width, int maxLength) const
{
    auto edit = designed(new DBEdit(PanelTietokanta), name, left, 3, width, 19);
    edit->setFrame(false);
    edit->setMaxLength(maxLength);
    edit->setFocusPolicy(Qt::ClickFocus);
    color::manage(edit, color::Paints::Base, true);
    return edit;
}

void TFormTavukki::buildDatabasePage()
{
    PanelTietokanta = designed(new Panel(TabbedNotebookOhjaimet->page(0)), "PanelTietokanta", 0, 0, 332, 146);

    DBEditKirjain = databaseEdit("DBEditKirjain", 8, 17, 3);
    DBEditWavNimi = databaseEdit("DBEditWavNimi", 32, 65, 20);
    DBEditBmpNimi = databaseEdit("DBEditBmpNimi", 97, 65, 20);

    DBGridTavukki = designed(new DBGrid(PanelTietokanta), "DBGridTavukki", -1, 16, 177, 127);
    DBGridTavukki->setFrameShape(QFrame::NoFrame);
    DBGridTavukki->setFont(designFont(QStringLiteral("MS Sans Serif"), 11));
    DBGridTavukki->verticalHeader()->setFont(designFont(QStringLiteral("System"), 13));
    blackText(DBGridTavukki);
    color::manage(DBGridTavukki, color::Paints::Base, true);

    MediaPlayerCD = designed(new CDPlayerBar(PanelTietokanta), "MediaPlayerCD", 192, 1, 141, 20);
    // The bar's hint is kept for assistive tools but never pops up: hints are off for the
    // bar and the window, and a tool tip would show at every hover.
    MediaPlayerCD->setAccessibleDescription(QStringLiteral("Tästä voit laittaa CD-levyn soimaan"));
}

void TFormTavukki::buildOptionsPage()
{
    PanelOptiot = designed(new Panel(TabbedNotebookOhjaimet->page(1)), "PanelOptiot", 0, 0, 332, 146);
    PanelOptiot->setFont(designFont(QStringLiteral("MS Sans Serif"), 11));
    blackText(PanelOptiot);

    buildPresentationSets();
    buildLevelRange();

    CheckBoxIsotkirjaimet =
        checkBox(PanelOptiot, "CheckBoxIsotkirjaimet", QStringLiteral("&Isot kirjaimet"), 134, 30, 81, true);

    LabelFont = designed(new Label(QStringLiteral("&Fonttikoko"), PanelOptiot), "LabelFont", 240, 34, 50, 13);
    MaskEditFont = designed(new MaskEdit(PanelOptiot), "MaskEditFont", 296, 30, 33, 21);
    MaskEditFont->setText(QStringLiteral("140"));
    LabelFont->setFocusControl(MaskEditFont);

    CheckBoxTietokanta = checkBox(PanelOptiot, "CheckBoxTietokanta", QStringLiteral("&Tietokanta"), 134, 46, 81, true);
    CheckBoxKysymys = checkBox(PanelOptiot, "CheckBoxKysymys", QStringLiteral("Sanotaan k&ysymys"), 134, 62, 113, true);
    CheckBoxHyva = checkBox(PanelOptiot, "CheckBoxHyva", QStringLiteral("Sanotaan &hyvä"), 134, 80, 106, true);
    CheckBoxValilyontiArpoo =
        checkBox(PanelOptiot, "CheckBoxValilyontiArpoo", QStringLiteral("&Välilyönti arpoo"), 135, 108, 112, false);

    EditArvottavat = designed(new Edit(PanelOptiot), "EditArvottavat", 133, 125, 130, 21);
    EditArvottavat->setUpperCase(true);
    EditArvottavat->setText(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZÅÄÖ"));

    ButtonOptiotOK = designed(new QPushButton(QStringLiteral("OK"), PanelOptiot), "ButtonOptiotOK", 271, 121, 57, 25);
    setDefaultButton(ButtonOptiotOK);
}

// The group box of the first set and the after set, a column of five boxes each.
void TFormTavukki::buildPresentationSets()
{
    GroupBoxNakyy = designed(new QGroupBox(QStringLiteral("Näkyy"), PanelOptiot), "GroupBoxNakyy", 0, 0, 121, 145);
    QGroupBox *const group = GroupBoxNakyy;

    LabelEnsin = designed(new Label(QStringLiteral("Ensin"), group), "LabelEnsin", 8, 16, 26, 13);
    CheckBoxKuva = checkBox(group, "CheckBoxKuva", QStringLiteral("&Kuva"), 8, 32, 105, true);
    CheckBoxAani = checkBox(group, "CheckBoxAani", QStringLiteral("&Ääni"), 8, 48, 105, true);
    CheckBoxSana = checkBox(group, "CheckBoxSana", QStringLiteral("&Sana"), 8, 64, 105, true);
    CheckBoxIsoKirjain = checkBox(group, "CheckBoxIsoKirjain", QStringLiteral("Iso kir&jain"), 8, 80, 105, true);
    CheckBoxPieniKirjain = checkBox(group, "CheckBoxPieniKirjain", QStringLiteral("&Pieni kirjain"), 8, 96, 105, true);

    LabelJalkeen = designed(new Label(QStringLiteral("Jälkeen"), group), "LabelJalkeen", 80, 16, 37, 13);
    CheckBoxKuva2 = checkBox(group, "CheckBoxKuva2", QStringLiteral(" "), 88, 32, 25, true);
    CheckBoxAani2 = checkBox(group, "CheckBoxAani2", QStringLiteral(" "), 89, 49, 25, true);
    CheckBoxSana2 = checkBox(group, "CheckBoxSana2", QStringLiteral(" "), 88, 64, 25, true);
    CheckBoxIsokirjain2 = checkBox(group, "CheckBoxIsokirjain2", QStringLiteral(" "), 88, 80, 25, true);
    CheckBoxPieniKirjain2 = checkBox(group, "CheckBoxPieniKirjain2", QStringLiteral(" "), 88, 96, 25, true);
}

QComboBox *TFormTavukki::levelBox(const char *name, int left, const QString &value) const
{
    auto combo = designed(new QComboBox(PanelOptiot), name, left, 0, 49, 21);
    combo->setEditable(true);
    for (int level = 1; level <= 20; ++level)
        combo->addItem(QString::number(level));
    combo->setEditText(value);
    combo->setFont(designFont(QStringLiteral("MS Sans Serif"), 11));
    blackText(combo);
    return combo;
}

void TFormTavukki::buildLevelRange()
{
    LabelTasoText = designed(new Label(QStringLiteral("Tas&o"), PanelOptiot), "LabelTasoText", 131, 4, 24, 13);
    LabelTasoText->setFont(designFont(QStringLiteral("MS Sans Serif"), 11));
    ComboBoxTaso = levelBox("ComboBoxTaso", 174, QStringLiteral("1"));
    LabelTasoText->setFocusControl(ComboBoxTaso);

    Label_ = designed(new Label(QStringLiteral("-"), PanelOptiot), "Label_", 230, -2, 17, 25);
    Label_->setFont(designFont(QStringLiteral("MS Sans Serif"), 19, true));
    ComboBoxTaso2 = levelBox("ComboBoxTaso2", 254, QStringLiteral("9"));
}

QPushButton *TFormTavukki::letterButton(const char *name, const QString &caption, int left) const
{
    auto button = designed(new QPushButton(caption, PanelNappulat), name, left, 0, 161, 177);
    button->setFont(designFont(QStringLiteral("Arial"), 147, true));
    button->setFocusPolicy(Qt::ClickFocus);
    button->setAutoDefault(false);
    blackText(button);
    return button;
}

void TFormTavukki::buildLetterPanel()
{
    PanelNappulat = designed(new Panel(PanelTiedot), "PanelNappulat", 0, 177, 342, 176);
    ButtonPienena = letterButton("ButtonPienena", QStringLiteral("k"), 170);
    ButtonIsona = letterButton("ButtonIsona", QStringLiteral("K"), 10);
}

void TFormTavukki::buildPicturePanel()
{
    PanelImage = designed(new Panel(PanelMuut), "PanelImage", 342, 0, 450, 353);

    ImageTavukki = designed(new Image(PanelImage), "ImageTavukki", 0, 0, 280, 267);
    ImageTavukki->setStretch(true);
}

void TFormTavukki::buildWordPanel()
{
    PanelSana = designed(new Panel(this), "PanelSana", 0, 353, 792, 225);

    DBEditSana = designed(new DBEdit(PanelSana), "DBEditSana", 0, 2, 780, 221);
    DBEditSana->setFont(designFont(QStringLiteral("Arial"), wordDesignHeight, true));
    DBEditSana->setCharCase(CharCase::Upper);
    DBEditSana->setMaxLength(20);
    DBEditSana->setFocusPolicy(Qt::ClickFocus);
    blackText(DBEditSana);
    color::manage(DBEditSana, color::Paints::Base, false, paleYellow);
}

void TFormTavukki::buildDataComponents()
{
    // The non-visual components come after the panels.
    QueryTavukki = new Query(this);
    QueryTavukki->setObjectName(QStringLiteral("QueryTavukki"));
    const auto fields = wordtable::declareFields(*QueryTavukki);
    QueryTavukkiKirjain = fields.kirjain;
    QueryTavukkiNro = fields.nro;
    QueryTavukkiSana = fields.sana;
    QueryTavukkiKuva = fields.kuva;
    QueryTavukkiAani = fields.aani;
    wordtable::setLetterQuery(*QueryTavukki, QStringLiteral("K"));

    DataSourceTavukki = new DataSource(this);
    DataSourceTavukki->setObjectName(QStringLiteral("DataSourceTavukki"));
    DataSourceTavukki->setDataSet(QueryTavukki);
}

void TFormTavukki::buildPopupMenu()
{
    PopupMenuVari = new QMenu(this);
    PopupMenuVari->setObjectName(QStringLiteral("PopupMenuVari"));
    PopupVari = PopupMenuVari->addAction(QStringLiteral("&Väri"));
    PopupVari->setObjectName(QStringLiteral("PopupVari"));
    ColorDialogVari = new ColorDialog(this);
    ColorDialogVari->setObjectName(QStringLiteral("ColorDialogVari"));
}

void TFormTavukki::resolveReferences()
{
    MediaPlayerWav->setDisplay(PanelImage);
    MediaPlayerAvi->setDisplay(PanelImage);
    MediaPlayerAvi->prepareVideo();
    DBEditKirjain->setDataSource(DataSourceTavukki, QueryTavukkiKirjain->FieldName());
    DBEditWavNimi->setDataSource(DataSourceTavukki, QueryTavukkiAani->FieldName());
    DBEditBmpNimi->setDataSource(DataSourceTavukki, QueryTavukkiKuva->FieldName());
    DBEditSana->setDataSource(DataSourceTavukki, QueryTavukkiSana->FieldName());
    DBGridTavukki->setDataSource(DataSourceTavukki);
    for (QWidget *carrier : std::initializer_list<QWidget *>{this, PanelImage, PanelNappulat, DBEditSana})
        setPopupMenu(carrier, PopupMenuVari);
}

// Labels and check boxes grow to their captions, which this desktop may draw wider.
// The after set's boxes keep their size: their blank captions only pad the box.
void TFormTavukki::fitCaptions()
{
    for (Label *label : {LabelEnsin, LabelJalkeen, LabelTasoText, Label_, LabelFont})
        growToCaption(label);
    for (QCheckBox *box : {CheckBoxKuva, CheckBoxAani, CheckBoxSana, CheckBoxIsoKirjain, CheckBoxPieniKirjain,
                           CheckBoxIsotkirjaimet, CheckBoxTietokanta, CheckBoxKysymys, CheckBoxHyva,
                           CheckBoxValilyontiArpoo})
        growToCaption(box);
}

void TFormTavukki::alignPanels()
{
    setAlign(PanelMuut, Align::Client);
    setAlign(PanelTiedot, Align::Left);
    setAlign(PanelOhjaimet, Align::Top);
    setAlign(PanelNappulat, Align::Client);
    setAlign(PanelImage, Align::Client);
    setAlign(PanelSana, Align::Bottom);
    setAlign(PanelTietokanta, Align::Client);
    setAlign(PanelOptiot, Align::Client);
}

// Every handler is guarded here, where it is connected, and nowhere else: an error that
// escapes it ends that handler and shows the error box, or, inside Application::relay(),
// goes back to the code whose change ran the handler. The controls raise their events
// unguarded; Qt's own buttons and boxes could not guard theirs.
void TFormTavukki::wire()
{
    // Takes as many of the signal's arguments as the handler's lambda does.
    const auto guarded = [](auto handler) {
        return [handler](auto &&...args) -> decltype(handler(args...)) {
            Application::guard([&] { handler(args...); });
        };
    };
    connect(this, &Form::KeyPress, this, guarded([this](char &key) { FormKeyPress(this, key); }));
    connect(this, &Form::Close, this, guarded([this](CloseAction &action) { FormClose(this, action); }));
    connect(this, &Form::Close, this, [this] { finishClose(); });
    connect(this, &Form::Click, this, guarded([this] { ButtonIsonaClick(this); }));
    connect(ButtonIsona, &QPushButton::clicked, this, guarded([this] { ButtonIsonaClick(ButtonIsona); }));
    connect(ButtonPienena, &QPushButton::clicked, this, guarded([this] { ButtonIsonaClick(ButtonPienena); }));
    connect(DBGridTavukki, &DBGrid::DblClick, this, guarded([this] { DBGridTavukkiDblClick(DBGridTavukki); }));
    connect(DataSourceTavukki, &DataSource::DataChange, this,
            guarded([this](Field *field) { DataSourceTavukkiDataChange(DataSourceTavukki, field); }));
    connect(CheckBoxValilyontiArpoo, &QCheckBox::toggled, this,
            guarded([this] { CheckBoxValilyontiArpooClick(CheckBoxValilyontiArpoo); }));
    connect(ButtonOptiot, &QPushButton::clicked, this, guarded([this] { ButtonOptiotClick(ButtonOptiot); }));
    connect(ButtonOptiotOK, &QPushButton::clicked, this, guarded([this] { ButtonOptiotOKClick(ButtonOptiotOK); }));
    connect(TabbedNotebookOhjaimet, &TabbedNotebook::Exit, this,
            guarded([this] { ButtonOptiotOKClick(TabbedNotebookOhjaimet); }));
    connect(TabbedNotebookOhjaimet, &TabbedNotebook::Change, this, guarded([this](int newTab, bool &allowChange) {
                TabbedNotebookOhjaimetChange(TabbedNotebookOhjaimet, newTab, allowChange);
            }));
    connect(MaskEditFont, &MaskEdit::Change, this, guarded([this] { MaskEditFontChange(MaskEditFont); }));
    connect(CheckBoxIsotkirjaimet, &QCheckBox::toggled, this,
            guarded([this] { CheckBoxIsotkirjaimetClick(CheckBoxIsotkirjaimet); }));
    connect(PanelSana, &Panel::Resize, this, guarded([this] { PanelSanaResize(PanelSana); }));
    connect(PopupVari, &QAction::triggered, this, guarded([this] { PopupVariClick(PopupVari); }));
}

void TFormTavukki::setTabOrders()
{
    const std::initializer_list<QWidget *> chain = {
        DBEditKirjain, DBEditWavNimi, DBEditBmpNimi, DBGridTavukki, MediaPlayerCD,
        ComboBoxTaso, ComboBoxTaso2, CheckBoxIsotkirjaimet, MaskEditFont, CheckBoxTietokanta,
        CheckBoxKuva, CheckBoxKuva2, CheckBoxAani, CheckBoxAani2, CheckBoxSana, CheckBoxSana2,
        CheckBoxIsoKirjain, CheckBoxIsokirjain2, CheckBoxPieniKirjain, CheckBoxPieniKirjain2,
        ButtonOptiotOK, CheckBoxValilyontiArpoo, CheckBoxKysymys, CheckBoxHyva, EditArvottavat,
        ButtonIsona, ButtonPienena, DBEditSana};
    QWidget *previous = nullptr;
    for (QWidget *w : chain) {
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }
}

// Ends, while the message loop still runs, what would otherwise be waited for after it:
// the CD reader and its sound output, whose close runs events that must find the device
// whole; the players' threads, whose video surface needs this thread's events to stop;
// and the sync of the settings that FormClose has just written.
// Ending a sound output runs events, so it is done while the window is whole.
void TFormTavukki::endSound()
{
    if (MediaPlayerCD)
        MediaPlayerCD->device()->shutDown();
    releaseMediaPlayers({MediaPlayerWav, MediaPlayerAvi}, releaseLimitMs);
}

void TFormTavukki::finishClose()
{
    endSound();
    if (!settingsSyncs_->wait(QDeadlineTimer(syncLimitMs)))
        qCWarning(lcSettings) << "The settings file was not synced within" << syncLimitMs << "ms of the close";
}

void TFormTavukki::loaded()
{
    // Without a drive the bar stays greyed out and the primer starts all the same.
    if (cdImage_.isEmpty())
        MediaPlayerCD->Open();
    else
        MediaPlayerCD->OpenImage(cdImage_);
    QueryTavukki->Open();
}
