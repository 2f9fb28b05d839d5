// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The font-size rule; see FontSize.h.
#include "settings/FontSize.h"

int fontSizeOf(const QString &text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    const int digitsStart = i;
    qint64 value = 0;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > 32767)
            return 0;
        ++i;
    }
    if (i == digitsStart)
        return 0;
    // "90 " is what typing 90 from the left leaves in the field.
    while (i < n && text[i] == u' ')
        ++i;
    if (i != n)
        return 0;
    return int(negative ? -value : value);
}
