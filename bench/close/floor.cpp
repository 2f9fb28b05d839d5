// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the close benchmark: a bare Qt window that shows a picture, or plays a video
// on a QMediaPlayer and QVideoWidget of the window's own thread, and closes on SIGTERM or
// on the window manager's close, then ends. Its player goes as the window closes, while the
// message loop still runs: after it, the video surface's stop would wait for a loop that
// no longer runs.
//
//   bench_close_floor PICTURE|VIDEO
#include <QApplication>
#include <QAudioOutput>
#include <QLabel>
#include <QMediaPlayer>
#include <QPixmap>
#include <QSocketNotifier>
#include <QUrl>
#include <QVideoWidget>
#include <csignal>
#include <utility>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] auto n = ::write(signalPipe[1], &byte, 1);
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString file = QString::fromLocal8Bit(argv[1]);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Floor"));
    auto picture = new QLabel(&window);
    picture->setScaledContents(true);
    picture->setGeometry(0, 0, 640, 480);
    QMediaPlayer *player = nullptr;
    if (file.endsWith(QLatin1String(".avi"), Qt::CaseInsensitive)) {
        auto video = new QVideoWidget(&window);
        video->setGeometry(0, 0, 640, 480);
        player = new QMediaPlayer(&window);
        player->setAudioOutput(new QAudioOutput(player));
        player->setVideoOutput(video);
        player->setSource(QUrl::fromLocalFile(file));
        player->play();
    } else {
        picture->setPixmap(QPixmap(file));
    }

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return 2;
    QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &window, [&] {
        char byte;
        [[maybe_unused]] auto n = ::read(signalPipe[0], &byte, 1);
        window.close();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);

    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, [&player] { delete std::exchange(player, nullptr); });

    window.showMaximized();
    return app.exec();
}
