// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The colour dialog; see ColorDialog.h.
#include "platform/ColorDialog.h"

#include <QColorDialog>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace {
// Qt saves the custom colours in a settings file of its own once one is added, and the
// program writes no file but its settings file: the dialog is shown without them.
void withoutCustomColors(QColorDialog &dialog)
{
    for (QPushButton *button : dialog.findChildren<QPushButton *>())
        if (button->text() == QColorDialog::tr("&Add to Custom Colors")) {
            button->disconnect();
            button->setEnabled(false);
            button->hide();
        }
    for (QLabel *label : dialog.findChildren<QLabel *>())
        if (label->text() == QColorDialog::tr("&Custom colors")) {
            if (label->buddy())
                label->buddy()->hide();
            label->hide();
        }
}
} // namespace

ColorDialog::ColorDialog(QWidget *parent) : QObject(parent)
{
    runner_ = [](const QColor &initial, QWidget *owner) -> std::optional<QColor> {
        QColorDialog dialog(initial, owner);
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        withoutCustomColors(dialog);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.selectedColor();
    };
}

bool ColorDialog::Execute()
{
    const auto chosen = runner_(toQColor(color_), qobject_cast<QWidget *>(parent()));
    if (!chosen)
        return false;
    color_ = rgbColor(chosen->red(), chosen->green(), chosen->blue());
    return true;
}
