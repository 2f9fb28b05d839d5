// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The colour routines; see Colors.h.
#include "settings/Colors.h"
#include "platform/ColorDialog.h"
#include "platform/Controls.h"
#include "platform/DBControls.h"
#include "platform/Form.h"
#include "platform/IniFile.h"
#include "platform/Panel.h"

namespace {
bool hasColorKind(QWidget *control)
{
    // qobject_cast also accepts subclasses of these four, so a class derived from Form counts as a
    // form.
    return qobject_cast<Form *>(control) || qobject_cast<DBEdit *>(control) || qobject_cast<Label *>(control) ||
           qobject_cast<Panel *>(control);
}
} // namespace

TColor GetControlColor(QWidget *control)
{
    return control && hasColorKind(control) ? color::of(control) : clNone;
}

void SetControlColor(QWidget *control, TColor value)
{
    if (control && hasColorKind(control))
        color::set(control, value);
}

void ChooseControlColor(QWidget *control, ColorDialog *dialog)
{
    const TColor current = GetControlColor(control);
    // clNone covers a null control as well as one of another kind; the dialog then never opens.
    if (current == clNone)
        return;
    dialog->setColor(current);
    if (dialog->Execute())
        SetControlColor(control, dialog->Color());
}

QString colorText(TColor value)
{
    // The unsigned cast keeps a minus sign out of the text: -2 becomes $FFFFFFFE. Digits are not
    // padded, so 255 gives $FF.
    return QStringLiteral("$") + QString::number(quint32(value), 16).toUpper();
}

void LoadColor(const IniFile &file, const QString &section, const QString &key, QWidget *control)
{
    // clNone as the default marks a missing key, so the control keeps the colour it already has.
    const TColor value = file.ReadInteger(section, key, clNone);
    if (value != clNone)
        SetControlColor(control, value);
}

void SaveColor(IniFile &file, const QString &section, const QString &key, QWidget *control)
{
    // A control without a colour is still written, as the text of clNone.
    file.WriteString(section, key, colorText(GetControlColor(control)));
}
