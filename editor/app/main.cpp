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
    // The editor speaks the user's language throughout: Qt's own Finnish, which the
    // primer's Application always loads, only beside the editor's own.
    if (QLocale::system().language() != QLocale::Finnish)
        for (QTranslator *finnish : app.findChildren<QTranslator *>())
            app.removeTranslator(finnish);
    auto texts = new QTranslator(&app);
    if (texts->load(QLocale::system(), QStringLiteral("tavukki-editor"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        app.installTranslator(texts);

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
