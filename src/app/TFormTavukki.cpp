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

} // namespace

TFormTavukki::TFormTavukki(Options options)
    : textHeight_(options.textHeight.value_or(measuredTextHeight())), iniWriter_(std::move(options.iniWriter)),
      cdImage_(std::move(options.cdImage))
{
    FormTavukki = this;
    try {
        build();
        wire();
        setTabOrders();
        loaded();
    } catch (...) {
        FormTavukki = nullptr;
        throw;
    }
    Application::guard([this] { FormCreate(this); });
}

TFormTavukki::~TFormTavukki()
{
    if (FormTavukki == this)
        FormTavukki = nullptr;
}

int TFormTavukki::scaled(int designValue) const
{
    if (textHeight_ == designTextHeight)
        return designValue;
    return int(std::lround(double(designValue) * textHeight_ / designTextHeight));
}

QFont TFormTavukki::designFont(const QString &face, int pixelHeight, bool bold) const
{
    QFont font(hostFace(face));
    font.setPixelSize(std::max(1, scaled(pixelHeight)));
    font.setBold(bold);
    return font;
}

void TFormTavukki::place(QWidget *control, int left, int top, int width, int height) const
{
    control->setGeometry(scaled(left), scaled(top), scaled(width), scaled(height));
}

void TFormTavukki::build()
{
    setObjectName(QStringLiteral("FormTavukki"));
    setWindowTitle(QStringLiteral("Win Tavukki"));
    // No system menu and no minimise or maximise box; the window manager's frame and
    // caption stay.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(designFont(QStringLiteral("MS Sans Serif"), 11));
    resize(scaled(800), scaled(600));
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    const auto name = [](QObject *o, const char *n) { o->setObjectName(QString::fromLatin1(n)); };
    // A control with its component name and its design place and size.
    const auto designed = [&](auto *control, const char *n, int left, int top, int width, int height) {
        name(control, n);
        place(control, left, top, width, height);
        return control;
    };
    const QPalette::ColorRole text = QPalette::WindowText;
    const auto black = [text](QWidget *w) {
        QPalette p = w->palette();
        p.setColor(text, Qt::black);
        p.setColor(QPalette::Text, Qt::black);
        p.setColor(QPalette::ButtonText, Qt::black);
        w->setPalette(p);
    };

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

    // Created after the Options button so that it lies above it.
    TabbedNotebookOhjaimet = new TabbedNotebook(PanelOhjaimet);
    name(TabbedNotebookOhjaimet, "TabbedNotebookOhjaimet");
    TabbedNotebookOhjaimet->setFont(designFont(QStringLiteral("Arial"), 11));
    TabbedNotebookOhjaimet->setTabFont(designFont(QStringLiteral("MS Sans Serif"), 11));
    TabbedNotebookOhjaimet->setPageInsets(scaled(5), scaled(26), scaled(5), scaled(5));
    TabbedNotebookOhjaimet->setFocusPolicy(Qt::NoFocus);
    black(TabbedNotebookOhjaimet);
    setAlign(TabbedNotebookOhjaimet, Align::Client);
    QWidget *page0 = TabbedNotebookOhjaimet->addPage(QStringLiteral("Tietokanta"));
    QWidget *page1 = TabbedNotebookOhjaimet->addPage(QStringLiteral("Optiot"));

    PanelTietokanta = designed(new Panel(page0), "PanelTietokanta", 0, 0, 332, 146);

    const auto smallEdit = [&](const char *n, int left, int width, int maxLength) {
        auto edit = designed(new DBEdit(PanelTietokanta), n, left, 3, width, 19);
        edit->setFrame(false);
        edit->setMaxLength(maxLength);
        edit->setFocusPolicy(Qt::ClickFocus);
        color::manage(edit, color::Paints::Base, true);
        return edit;
    };
    DBEditKirjain = smallEdit("DBEditKirjain", 8, 17, 3);
    DBEditWavNimi = smallEdit("DBEditWavNimi", 32, 65, 20);
    DBEditBmpNimi = smallEdit("DBEditBmpNimi", 97, 65, 20);

    DBGridTavukki = designed(new DBGrid(PanelTietokanta), "DBGridTavukki", -1, 16, 177, 127);
    DBGridTavukki->setFrameShape(QFrame::NoFrame);
    DBGridTavukki->setFont(designFont(QStringLiteral("MS Sans Serif"), 11));
    DBGridTavukki->verticalHeader()->setFont(designFont(QStringLiteral("System"), 13));
    black(DBGridTavukki);
    color::manage(DBGridTavukki, color::Paints::Base, true);

    MediaPlayerCD = designed(new CDPlayerBar(PanelTietokanta), "MediaPlayerCD", 192, 1, 141, 20);
    // The bar's hint is kept for assistive tools but never pops up: hints are off for the
    // bar and the window, and a tool tip would show at every hover.
    MediaPlayerCD->setAccessibleDescription(QStringLiteral("Tästä voit laittaa CD-levyn soimaan"));

    PanelOptiot = designed(new Panel(page1), "PanelOptiot", 0, 0, 332, 146);
    PanelOptiot->setFont(designFont(QStringLiteral("MS Sans Serif"), 11));
    black(PanelOptiot);

    GroupBoxNakyy = designed(new QGroupBox(QStringLiteral("Näkyy"), PanelOptiot), "GroupBoxNakyy", 0, 0, 121, 145);

    const auto groupLabel = [&](const char *n, const QString &caption, int left, int width) {
        return designed(new Label(caption, GroupBoxNakyy), n, left, 16, width, 13);
    };
    const auto checkBox = [&](QWidget *parent, const char *n, const QString &caption, int left, int top, int width,
                              bool checked) {
        auto box = designed(new QCheckBox(caption, parent), n, left, top, width, 17);
        box->setChecked(checked);
        return box;
    };
    const auto groupBox = [&](const char *n, const QString &caption, int left, int top, int width) {
        return checkBox(GroupBoxNakyy, n, caption, left, top, width, true);
    };
    LabelEnsin = groupLabel("LabelEnsin", QStringLiteral("Ensin"), 8, 26);
    CheckBoxKuva = groupBox("CheckBoxKuva", QStringLiteral("&Kuva"), 8, 32, 105);
    CheckBoxAani = groupBox("CheckBoxAani", QStringLiteral("&Ääni"), 8, 48, 105);
    CheckBoxSana = groupBox("CheckBoxSana", QStringLiteral("&Sana"), 8, 64, 105);
    CheckBoxIsoKirjain = groupBox("CheckBoxIsoKirjain", QStringLiteral("Iso kir&jain"), 8, 80, 105);
    CheckBoxPieniKirjain = groupBox("CheckBoxPieniKirjain", QStringLiteral("&Pieni kirjain"), 8, 96, 105);
    LabelJalkeen = groupLabel("LabelJalkeen", QStringLiteral("Jälkeen"), 80, 37);
    CheckBoxKuva2 = groupBox("CheckBoxKuva2", QStringLiteral(" "), 88, 32, 25);
    CheckBoxAani2 = groupBox("CheckBoxAani2", QStringLiteral(" "), 89, 49, 25);
    CheckBoxSana2 = groupBox("CheckBoxSana2", QStringLiteral(" "), 88, 64, 25);
    CheckBoxIsokirjain2 = groupBox("CheckBoxIsokirjain2", QStringLiteral(" "), 88, 80, 25);
    CheckBoxPieniKirjain2 = groupBox("CheckBoxPieniKirjain2", QStringLiteral(" "), 88, 96, 25);

    const QFont optionFont = designFont(QStringLiteral("MS Sans Serif"), 11);
    const auto levelBox = [&](const char *n, int left, const QString &value) {
        auto combo = designed(new QComboBox(PanelOptiot), n, left, 0, 49, 21);
        combo->setEditable(true);
        for (int level = 1; level <= 20; ++level)
            combo->addItem(QString::number(level));
        combo->setEditText(value);
        combo->setFont(optionFont);
        black(combo);
        return combo;
    };
    LabelTasoText = designed(new Label(QStringLiteral("Tas&o"), PanelOptiot), "LabelTasoText", 131, 4, 24, 13);
    LabelTasoText->setFont(optionFont);
    ComboBoxTaso = levelBox("ComboBoxTaso", 174, QStringLiteral("1"));
    LabelTasoText->setFocusControl(ComboBoxTaso);

    Label_ = designed(new Label(QStringLiteral("-"), PanelOptiot), "Label_", 230, -2, 17, 25);
    Label_->setFont(designFont(QStringLiteral("MS Sans Serif"), 19, true));
    ComboBoxTaso2 = levelBox("ComboBoxTaso2", 254, QStringLiteral("9"));

    CheckBoxIsotkirjaimet = checkBox(PanelOptiot, "CheckBoxIsotkirjaimet", QStringLiteral("&Isot kirjaimet"), 134, 30, 81, true);

    LabelFont = designed(new Label(QStringLiteral("&Fonttikoko"), PanelOptiot), "LabelFont", 240, 34, 50, 13);
    MaskEditFont = designed(new MaskEdit(PanelOptiot), "MaskEditFont", 296, 30, 33, 21);
    MaskEditFont->setText(QStringLiteral("140"));
    LabelFont->setFocusControl(MaskEditFont);

    const auto optionBox = [&](const char *n, const QString &caption, int left, int top, int width, bool checked) {
        return checkBox(PanelOptiot, n, caption, left, top, width, checked);
    };
    CheckBoxTietokanta = optionBox("CheckBoxTietokanta", QStringLiteral("&Tietokanta"), 134, 46, 81, true);
    CheckBoxKysymys = optionBox("CheckBoxKysymys", QStringLiteral("Sanotaan k&ysymys"), 134, 62, 113, true);
    CheckBoxHyva = optionBox("CheckBoxHyva", QStringLiteral("Sanotaan &hyvä"), 134, 80, 106, true);
    CheckBoxValilyontiArpoo =
        optionBox("CheckBoxValilyontiArpoo", QStringLiteral("&Välilyönti arpoo"), 135, 108, 112, false);

    EditArvottavat = designed(new Edit(PanelOptiot), "EditArvottavat", 133, 125, 130, 21);
    EditArvottavat->setUpperCase(true);
    EditArvottavat->setText(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZÅÄÖ"));

    ButtonOptiotOK = designed(new QPushButton(QStringLiteral("OK"), PanelOptiot), "ButtonOptiotOK", 271, 121, 57, 25);
    setDefaultButton(ButtonOptiotOK);

    PanelNappulat = designed(new Panel(PanelTiedot), "PanelNappulat", 0, 177, 342, 176);

    const auto letterButton = [&](const char *n, const QString &caption, int left) {
        auto button = designed(new QPushButton(caption, PanelNappulat), n, left, 0, 161, 177);
        button->setFont(designFont(QStringLiteral("Arial"), 147, true));
        button->setFocusPolicy(Qt::ClickFocus);
        button->setAutoDefault(false);
        black(button);
        return button;
    };
    ButtonPienena = letterButton("ButtonPienena", QStringLiteral("k"), 170);
    ButtonIsona = letterButton("ButtonIsona", QStringLiteral("K"), 10);

    PanelImage = designed(new Panel(PanelMuut), "PanelImage", 342, 0, 450, 353);

    ImageTavukki = designed(new Image(PanelImage), "ImageTavukki", 0, 0, 280, 267);
    ImageTavukki->setStretch(true);

    PanelSana = designed(new Panel(this), "PanelSana", 0, 353, 792, 225);

    DBEditSana = designed(new DBEdit(PanelSana), "DBEditSana", 0, 2, 780, 221);
    DBEditSana->setFont(designFont(QStringLiteral("Arial"), 187, true));
    DBEditSana->setCharCase(CharCase::Upper);
    DBEditSana->setMaxLength(20);
    DBEditSana->setFocusPolicy(Qt::ClickFocus);
    black(DBEditSana);
    color::manage(DBEditSana, color::Paints::Base, false, paleYellow);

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

    PopupMenuVari = new QMenu(this);
    PopupMenuVari->setObjectName(QStringLiteral("PopupMenuVari"));
    PopupVari = PopupMenuVari->addAction(QStringLiteral("&Väri"));
    PopupVari->setObjectName(QStringLiteral("PopupVari"));
    ColorDialogVari = new ColorDialog(this);
    ColorDialogVari->setObjectName(QStringLiteral("ColorDialogVari"));

    // References between components.
    MediaPlayerWav->setDisplay(PanelImage);
    MediaPlayerAvi->setDisplay(PanelImage);
    DBEditKirjain->setDataSource(DataSourceTavukki, QueryTavukkiKirjain->FieldName());
    DBEditWavNimi->setDataSource(DataSourceTavukki, QueryTavukkiAani->FieldName());
    DBEditBmpNimi->setDataSource(DataSourceTavukki, QueryTavukkiKuva->FieldName());
    DBEditSana->setDataSource(DataSourceTavukki, QueryTavukkiSana->FieldName());
    DBGridTavukki->setDataSource(DataSourceTavukki);
    for (QWidget *carrier : std::initializer_list<QWidget *>{this, PanelImage, PanelNappulat, DBEditSana})
        setPopupMenu(carrier, PopupMenuVari);
    // Labels and check boxes grow to their captions, which this desktop may draw wider.
    // The after set's boxes keep their size: their blank captions only pad the box.
    const auto growToCaption = [](QWidget *control) {
        control->resize(std::max(control->width(), control->sizeHint().width()), control->height());
    };
    for (Label *label : {LabelEnsin, LabelJalkeen, LabelTasoText, Label_, LabelFont})
        growToCaption(label);
    for (QCheckBox *box : {CheckBoxKuva, CheckBoxAani, CheckBoxSana, CheckBoxIsoKirjain, CheckBoxPieniKirjain,
                           CheckBoxIsotkirjaimet, CheckBoxTietokanta, CheckBoxKysymys, CheckBoxHyva,
                           CheckBoxValilyontiArpoo})
        growToCaption(box);

    setAlign(PanelMuut, Align::Client);
    setAlign(PanelTiedot, Align::Left);
    setAlign(PanelOhjaimet, Align::Top);
    setAlign(PanelNappulat, Align::Client);
    setAlign(PanelImage, Align::Client);
    setAlign(PanelSana, Align::Bottom);
    setAlign(PanelTietokanta, Align::Client);
    setAlign(PanelOptiot, Align::Client);
}

void TFormTavukki::wire()
{
    const auto guarded = [](auto handler) {
        return [handler] { Application::guard(handler); };
    };
    connect(this, &Form::KeyPress, this, [this](char &key) { FormKeyPress(this, key); });
    connect(this, &Form::Close, this, [this](CloseAction &action) { FormClose(this, action); });
    connect(this, &Form::Click, this, guarded([this] { ButtonIsonaClick(this); }));
    connect(ButtonIsona, &QPushButton::clicked, this, guarded([this] { ButtonIsonaClick(ButtonIsona); }));
    connect(ButtonPienena, &QPushButton::clicked, this, guarded([this] { ButtonIsonaClick(ButtonPienena); }));
    connect(DBGridTavukki, &DBGrid::DblClick, this, guarded([this] { DBGridTavukkiDblClick(DBGridTavukki); }));
    connect(DataSourceTavukki, &DataSource::DataChange, this,
            [this](Field *field) { Application::guard([&] { DataSourceTavukkiDataChange(DataSourceTavukki, field); }); });
    connect(CheckBoxValilyontiArpoo, &QCheckBox::toggled, this,
            guarded([this] { CheckBoxValilyontiArpooClick(CheckBoxValilyontiArpoo); }));
    connect(ButtonOptiot, &QPushButton::clicked, this, guarded([this] { ButtonOptiotClick(ButtonOptiot); }));
    connect(ButtonOptiotOK, &QPushButton::clicked, this, guarded([this] { ButtonOptiotOKClick(ButtonOptiotOK); }));
    connect(TabbedNotebookOhjaimet, &TabbedNotebook::Exit, this,
            guarded([this] { ButtonOptiotOKClick(TabbedNotebookOhjaimet); }));
    connect(TabbedNotebookOhjaimet, &TabbedNotebook::Change, this, [this](int newTab, bool &allowChange) {
        TabbedNotebookOhjaimetChange(TabbedNotebookOhjaimet, newTab, allowChange);
    });
    connect(MaskEditFont, &MaskEdit::Change, this, [this] { MaskEditFontChange(MaskEditFont); });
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

void TFormTavukki::loaded()
{
    // Without a drive the bar stays greyed out and the primer starts all the same.
    if (cdImage_.isEmpty())
        MediaPlayerCD->Open();
    else
        MediaPlayerCD->OpenImage(cdImage_);
    QueryTavukki->Open();
}
