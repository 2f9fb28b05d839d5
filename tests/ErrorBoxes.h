// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Catches the application's error boxes for a test instead of showing them: from the call
// on, each box goes into the list given, which is emptied first and must outlive the catch.
#pragma once

#include "platform/Application.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Each box as its caption and text.
inline void catchErrorBoxes(QList<QPair<QString, QString>> &boxes)
{
    boxes.clear();
    Application::instance()->setErrorReporter(
        [&boxes](const QString &caption, const QString &text) { boxes.append({caption, text}); });
}

// Each box as its text alone.
inline void catchErrorTexts(QStringList &texts)
{
    texts.clear();
    Application::instance()->setErrorReporter([&texts](const QString &, const QString &text) { texts.append(text); });
}
