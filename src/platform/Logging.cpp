// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The logging categories. Only critical messages show unless the rules turn a category on,
// so the swallowed faults logged as warnings stay quiet in normal use.
#include "platform/Logging.h"

Q_LOGGING_CATEGORY(lcMedia, "tavukki.media", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcCd, "tavukki.cd", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcSettings, "tavukki.settings", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcData, "tavukki.data", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcPicture, "tavukki.picture", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcEditor, "tavukki.editor", QtCriticalMsg)
