// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The application object; see Application.h.
#include "platform/Application.h"
#include "platform/Error.h"

#include <QClipboard>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QShortcut>
#include <QSocketNotifier>
#include <QTranslator>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <typeinfo>
#include <unistd.h>

namespace {
int signalPipe[2] = {-1, -1};

void writeSignal(int sig)
{
    const char byte = char(sig);
    // Nothing useful can be done if the pipe is full: a close is already on its way.
    [[maybe_unused]] auto n = ::write(signalPipe[1], &byte, 1);
}
} // namespace

QString errorClassName(const std::exception &error)
{
    if (auto platformError = dynamic_cast<const Exception *>(&error))
        return QString::fromLatin1(platformError->className());
    return QString::fromLatin1(typeid(error).name());
}

static QString errorMessage(const std::exception &error)
{
    if (auto platformError = dynamic_cast<const Exception *>(&error))
        return platformError->message();
    return QString::fromLocal8Bit(error.what());
}

QString errorBoxText(const std::exception &error)
{
    QString text = errorMessage(error);
    if (!text.endsWith(u'.'))
        text += u'.';
    return text;
}

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(title());
    // The program is Finnish throughout, whatever the user's locale: so are Qt's own
    // dialogs and buttons. Without the catalogue they stay in English.
    auto qtTexts = new QTranslator(this);
    if (qtTexts->load(QStringLiteral("qt_fi"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTexts);
    // The program's own messages are written in English; a user whose language is Finnish
    // reads them in Finnish. The catalogue is built into the program, so the libraries'
    // tests, which have none, see the English texts under any locale.
    auto ownTexts = new QTranslator(this);
    if (ownTexts->load(QLocale::system(), QStringLiteral("tavukki"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        installTranslator(ownTexts);
    reporter_ = &Application::showErrorBox;
}

void Application::showErrorBox(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    // Ctrl+C copies the caption and the text, as a desktop message box does, so that the
    // message can be passed on as it stands.
    auto copy = new QShortcut(QKeySequence::Copy, &box);
    connect(copy, &QShortcut::activated, &box,
            [&] { QGuiApplication::clipboard()->setText(caption + u'\n' + text); });
    box.exec();
}

Application::~Application()
{
    if (signalNotifier_) {
        ::close(signalPipe[0]);
        ::close(signalPipe[1]);
        signalPipe[0] = signalPipe[1] = -1;
    }
}

Application *Application::instance()
{
    return qobject_cast<Application *>(QCoreApplication::instance());
}

void Application::showException(const std::exception &error)
{
    const QString text = errorBoxText(error);
    if (closingOnSignal_) {
        // Nobody is there to dismiss a box during a logout.
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return;
    }
    reporter_(title(), text);
}

void Application::escaped(std::exception_ptr error)
{
    if (relayDepth_ > 0) {
        if (!relayed_)
            relayed_ = error;
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        showException(e);
    }
}

std::exception_ptr Application::endRelay()
{
    --relayDepth_;
    return std::exchange(relayed_, nullptr);
}

void Application::showStartupError(const std::exception &error)
{
    const QString module = QFileInfo(applicationFilePath()).fileName();
    const QString text = tr("Exception %1 in module %2: %3")
                             .arg(errorClassName(error), module, errorBoxText(error));
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    reporter_(tr("Application Error"), text);
}

void Application::closeOnTerminationSignals(QWidget *window)
{
    signalWindow_ = window;
    if (signalNotifier_)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    signalNotifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(signalNotifier_, &QSocketNotifier::activated, this, &Application::onSignal);
    struct sigaction action = {};
    action.sa_handler = writeSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &action, nullptr);
}

void Application::onSignal()
{
    char byte;
    [[maybe_unused]] auto n = ::read(signalPipe[0], &byte, 1);
    closingOnSignal_ = true;
    if (signalWindow_)
        signalWindow_->close();
    quit();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    // Handlers are guarded where they are wired; this catches what an event override lets
    // escape, so that one failing event does not end the program.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        showException(error);
        return false;
    }
}
