// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The lesson editor: opens the lesson named on the command line, else the last one opened,
// else the user's lesson folder that the launcher starts the primer in.
//   tavukki-editor [LESSON_FOLDER]
#include "app/EditorWindow.h"
#include "platform/Application.h"
#include "platform/Error.h"
#include "sound/Speech.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

int main(int argc, char **argv)
{
    Application app(argc, argv);
    app.setApplicationName(QStringLiteral("tavukki-editor"));
    auto texts = new QTranslator(&app);
    if (texts->load(QLocale::system(), QStringLiteral("tavukki-editor"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        app.installTranslator(texts);

    // Qt's own Finnish for the standard dialogs is loaded by Application, as for the primer.
    EditorWindow::Options options;
    options.writeCue = [](const QString &wavPath, const QString &text) { speech::speakToWav(text, wavPath); };
    EditorWindow window(std::move(options));
    const QStringList args = app.arguments();
    QString folder;
    if (args.size() > 1) {
        folder = args[1];
    } else {
        const QStringList recent = QSettings(QStringLiteral("Tavukki"), QStringLiteral("tavukki-editor"))
                                       .value(QStringLiteral("recent"))
                                       .toStringList();
        folder = !recent.isEmpty() && QFileInfo(recent.first()).isDir() ? recent.first() : EditorWindow::defaultLessonFolder();
    }
    window.show();
    if (QFileInfo(QDir(folder).filePath(QStringLiteral("tavuk.sqlite"))).exists() || args.size() > 1)
        window.openLesson(folder);
    return app.exec();
}
