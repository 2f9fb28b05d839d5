// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The capitals rule; see TextCase.h.
#include "platform/TextCase.h"

QString upperCaseText(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        const QString upper = QString(c).toUpper();
        if (upper.size() == 1)
            c = upper.at(0);
    }
    return result;
}
