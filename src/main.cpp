// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and end: builds the main window, runs the message loop until it closes. An
// error while the window is built ends the program with an error box and exit code 1.
#include "app/TFormTavukki.h"
#include "platform/Application.h"
#include "platform/MediaPlayer.h"

#include <memory>
#include <utility>

int main(int argc, char **argv)
{
    selectMediaBackend();
    Application app(argc, argv);
    TFormTavukki::Options options;
    // The launcher's full-screen mode; without it the window is maximised.
    options.shownAs = qgetenv("TAVUKKI_KOKO_NAYTTO") == "1" ? Qt::WindowFullScreen : Qt::WindowMaximized;
    // The window shows before it has finished loading: a signal from then on waits, and
    // closes the window normally once the message loop runs.
    app.closeOnTerminationSignals(nullptr);
    std::unique_ptr<TFormTavukki> form;
    try {
        form = std::make_unique<TFormTavukki>(std::move(options));
    } catch (const std::exception &error) {
        app.showStartupError(error);
        return 1;
    }
    app.closeOnTerminationSignals(form.get());
    app.exec();
    return 0;
}
