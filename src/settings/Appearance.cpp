// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The options page and the look of the window: the page switch with the key preview,
// the word's size and capitals, and the colour pop-up menu.
#include "app/TFormTavukki.h"
#include "platform/Application.h"
#include "platform/DBControls.h"
#include "platform/Dataset.h"
#include "platform/MaskEdit.h"
#include "platform/Panel.h"
#include "platform/TabbedNotebook.h"
#include "settings/Colors.h"
#include "settings/FontSize.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <cmath>

void TFormTavukki::ButtonOptiotClick(QObject *)
{
    Application::relay([this] { TabbedNotebookOhjaimet->setPageIndex(1); });
    TabbedNotebookOhjaimet->setVisible(true);
}

void TFormTavukki::ButtonOptiotOKClick(QObject *)
{
    Application::relay([this] { TabbedNotebookOhjaimet->setPageIndex(0); });
    TabbedNotebookOhjaimet->setVisible(CheckBoxTietokanta->isChecked());
}

void TFormTavukki::TabbedNotebookOhjaimetChange(QObject *, int NewTab, bool &)
{
    // Deliberately through the global rather than this: the page switch governs the key
    // preview of the program's main window, which is the one FormTavukki names.
    FormTavukki->setKeyPreview(NewTab != 1);
}

namespace {
// The pixel size whose full line height, internal leading included, is the given height.
int pixelSizeForLineHeight(QFont font, int lineHeight)
{
    font.setPixelSize(lineHeight);
    const int measured = std::max(1, QFontMetrics(font).height());
    return std::max(1, int(std::lround(double(lineHeight) * lineHeight / measured)));
}
} // namespace

QFont TFormTavukki::wordFont(int textHeight, double dpiY, const QString &fontSize)
{
    const auto size = qint16(fontSizeOf(fontSize));
    QFont font = designFontBy(textHeight, QStringLiteral("Arial"), wordDesignHeight, true);
    if (size == 0) {
        // No usable size: the face at the desktop's default height.
        font.setPointSizeF(QApplication::font().pointSizeF());
    } else {
        // Points at the screen's density, scaled like every design height of the window.
        const int height = std::max(1, scaledBy(textHeight, int(std::lround(std::abs(size) * dpiY / 72.0))));
        // A negative size stands for the full line height rather than the character height.
        font.setPixelSize(size > 0 ? height : pixelSizeForLineHeight(font, height));
    }
    return font;
}

void TFormTavukki::MaskEditFontChange(QObject *)
{
    DBEditSana->setFont(wordFont(textHeight_, logicalDpiY(), MaskEditFont->Text()));
    DBEditSana->resize(DBEditSana->width(), DBEditSana->autoSizeHeight());
    PanelSana->resize(PanelSana->width(), DBEditSana->height());
}

void TFormTavukki::PanelSanaResize(QObject *)
{
    DBEditSana->resize(PanelSana->width(), DBEditSana->height());
}

void TFormTavukki::CheckBoxIsotkirjaimetClick(QObject *)
{
    DBEditSana->setCharCase(CheckBoxIsotkirjaimet->isChecked() ? CharCase::Upper : CharCase::Normal);
    QueryTavukki->Refresh();
}

void TFormTavukki::PopupVariClick(QObject *)
{
    ChooseControlColor(PopupComponent(), ColorDialogVari);
}
