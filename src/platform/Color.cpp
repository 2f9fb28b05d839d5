// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Colour values and inheritance; see Color.h. The state lives in dynamic properties so
// that any widget kind can take part without a common base class.
#include "platform/Color.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <QWidget>

namespace {

constexpr auto ownProperty = "tavukkiColor";
constexpr auto followsProperty = "tavukkiParentColor";
constexpr auto paintsProperty = "tavukkiColorPaints";
constexpr auto pinnedProperty = "tavukkiOwnBackground";

struct SystemColor
{
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Windows system colour numbers in their order, each taken from the desktop palette.
constexpr SystemColor systemColors[] = {
    {QPalette::Active, QPalette::Button},          // 0 scroll bar
    {QPalette::Active, QPalette::Dark},            // 1 desktop
    {QPalette::Active, QPalette::Highlight},       // 2 active caption
    {QPalette::Inactive, QPalette::Mid},           // 3 inactive caption
    {QPalette::Active, QPalette::Window},          // 4 menu
    {QPalette::Active, QPalette::Base},            // 5 window
    {QPalette::Active, QPalette::Shadow},          // 6 window frame
    {QPalette::Active, QPalette::WindowText},      // 7 menu text
    {QPalette::Active, QPalette::Text},            // 8 window text
    {QPalette::Active, QPalette::HighlightedText}, // 9 caption text
    {QPalette::Active, QPalette::Button},          // 10 active border
    {QPalette::Inactive, QPalette::Button},        // 11 inactive border
    {QPalette::Active, QPalette::Dark},            // 12 application workspace
    {QPalette::Active, QPalette::Highlight},       // 13 highlight
    {QPalette::Active, QPalette::HighlightedText}, // 14 highlight text
    {QPalette::Active, QPalette::Button},          // 15 button face
    {QPalette::Active, QPalette::Dark},            // 16 button shadow
    {QPalette::Disabled, QPalette::Text},          // 17 grey text
    {QPalette::Active, QPalette::ButtonText},      // 18 button text
    {QPalette::Disabled, QPalette::WindowText},    // 19 inactive caption text
    {QPalette::Active, QPalette::Light},           // 20 button highlight
    {QPalette::Active, QPalette::Shadow},          // 21 3-D dark shadow
    {QPalette::Active, QPalette::Midlight},        // 22 3-D light
    {QPalette::Active, QPalette::ToolTipText},     // 23 tooltip text
    {QPalette::Active, QPalette::ToolTipBase},     // 24 tooltip background
    {QPalette::Active, QPalette::Window},          // 25 not used by Windows
    {QPalette::Active, QPalette::Link},            // 26 hot-tracked item
    {QPalette::Active, QPalette::Highlight},       // 27 active caption gradient
    {QPalette::Inactive, QPalette::Mid},           // 28 inactive caption gradient
    {QPalette::Active, QPalette::Highlight},       // 29 menu highlight
    {QPalette::Active, QPalette::Window},          // 30 menu bar
};

const QWidget *nearestManagedAncestor(const QWidget *control)
{
    for (const QWidget *w = control->parentWidget(); w; w = w->parentWidget())
        if (color::isManaged(w))
            return w;
    return nullptr;
}

// Buttons, combo boxes and plain edits have colours of their own, but the style draws
// their frames from the background colour, which Qt would hand down from their parent.
bool keepsOwnColours(const QWidget *w)
{
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w))
        return false;
    if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QComboBox *>(w))
        return true;
    return qobject_cast<const QLineEdit *>(w) && !color::followsParent(w);
}

void pinOwnColours(QWidget *control)
{
    for (QWidget *w : control->findChildren<QWidget *>()) {
        if (w->window() != control->window() || w->property(pinnedProperty).toBool() || !keepsOwnColours(w))
            continue;
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, toQColor(clBtnFace));
        w->setPalette(palette);
        w->setProperty(pinnedProperty, true);
    }
}

void apply(QWidget *control)
{
    const auto paints = static_cast<color::Paints>(control->property(paintsProperty).toInt());
    QPalette palette = control->palette();
    const QColor c = toQColor(color::of(control));
    if (paints == color::Paints::Base) {
        palette.setColor(QPalette::Base, c);
    } else {
        palette.setColor(QPalette::Window, c);
        control->setAutoFillBackground(true);
    }
    control->setPalette(palette);
}

// Repaints the followers below a control, passing through unmanaged widgets.
void applyToFollowers(QWidget *control)
{
    for (QObject *child : control->children()) {
        auto widget = qobject_cast<QWidget *>(child);
        if (!widget || widget->isWindow())
            continue;
        if (!color::isManaged(widget)) {
            applyToFollowers(widget);
        } else if (color::followsParent(widget)) {
            apply(widget);
            applyToFollowers(widget);
        }
    }
}

} // namespace

QColor toQColor(TColor value)
{
    if (value >= 0)
        return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
    const qint64 index = -(qint64(value) + 1);
    if (index >= qint64(std::size(systemColors)))
        return QColor(Qt::black);
    const SystemColor s = systemColors[index];
    return QApplication::palette().color(s.group, s.role);
}

namespace color {

void manage(QWidget *control, Paints paints, bool parentColor, TColor own)
{
    control->setProperty(paintsProperty, int(paints));
    control->setProperty(followsProperty, parentColor);
    control->setProperty(ownProperty, own);
    pinOwnColours(control);
    apply(control);
    applyToFollowers(control);
}

bool isManaged(const QWidget *control)
{
    return control->property(paintsProperty).isValid();
}

bool followsParent(const QWidget *control)
{
    return control->property(followsProperty).toBool();
}

TColor of(const QWidget *control)
{
    if (followsParent(control)) {
        if (const QWidget *ancestor = nearestManagedAncestor(control))
            return of(ancestor);
        return clBtnFace;
    }
    return control->property(ownProperty).toInt();
}

void set(QWidget *control, TColor value)
{
    control->setProperty(followsProperty, false);
    control->setProperty(ownProperty, value);
    pinOwnColours(control);
    apply(control);
    applyToFollowers(control);
}

} // namespace color
