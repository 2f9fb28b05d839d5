// The colour dialog; see ColorDialog.h.
#include "platform/ColorDialog.h"

#include <QColorDialog>
#include <QWidget>

ColorDialog::ColorDialog(QWidget *parent) : QObject(parent)
{
    runner_ = [](const QColor &initial, QWidget *owner) -> std::optional<QColor> {
        QColorDialog dialog(initial, owner);
        dialog.setOption(QColorDialog::DontUseNativeDialog);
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
