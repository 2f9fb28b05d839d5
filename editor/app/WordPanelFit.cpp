// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The word panel's measure; see WordPanelFit.h.
#include "app/WordPanelFit.h"

#include "app/TFormTavukki.h"
#include "platform/DBControls.h"

#include <QFontMetrics>

namespace wordpanelfit {

lessonchecks::WordFit measure(const QString &fontSize, int screenWidth)
{
    DBEdit edit(nullptr);
    edit.setFont(TFormTavukki::wordFont(TFormTavukki::desktopTextHeight(), edit.logicalDpiY(), fontSize));
    // The panel spans the window, and the window the screen.
    edit.resize(screenWidth, edit.autoSizeHeight());
    const QFontMetrics metrics = edit.fontMetrics();
    // The edit keeps one pixel for the cursor beside the text.
    return {[metrics](const QString &word) { return metrics.horizontalAdvance(word) + 1; }, edit.textRoom()};
}

} // namespace wordpanelfit
