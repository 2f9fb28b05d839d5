// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: speaks Finnish in Qt's own dialogs, runs the message loop, shows
// the error box for an error that escapes a handler, reports a failed start-up, and turns
// the termination signals of a logout or shutdown into an ordinary close of the main window.
#pragma once

#include <QApplication>
#include <QPointer>
#include <functional>
#include <exception>

class QSocketNotifier;

class Application : public QApplication
{
    Q_OBJECT
public:
    // How an error reaches the user; tests replace it to see the box's caption and text.
    using ErrorReporter = std::function<void(const QString &caption, const QString &text)>;

    Application(int &argc, char **argv);
    ~Application() override;

    static Application *instance();

    QString title() const { return QStringLiteral("Tavukki"); }

    // Shows the error box for an error that ended a handler; the program goes on.
    void showException(const std::exception &error);
    void setErrorReporter(ErrorReporter reporter) { reporter_ = std::move(reporter); }
    // The reporter the program uses: a modal box with its OK button; Ctrl+C copies the
    // caption and, on the next lines, the text.
    static void showErrorBox(const QString &caption, const QString &text);

    // The box and the standard-error line for an error while the window is built.
    void showStartupError(const std::exception &error);

    // Runs a handler; an error escaping it is shown and goes no further, unless the
    // handler runs inside relay(), which raises it again to its caller.
    template <class F> static void guard(F &&handler)
    {
        try {
            handler();
        } catch (const std::exception &) {
            Application *app = instance();
            if (!app)
                throw;
            app->escaped(std::current_exception());
        }
    }

    // Makes a change from code (setting a control's value) whose handler's error must
    // reach the code that made it, as it would had the handler been called directly.
    template <class F> static void relay(F &&change)
    {
        Application *app = instance();
        if (!app) {
            change();
            return;
        }
        ++app->relayDepth_;
        try {
            change();
        } catch (...) {
            app->endRelay();
            throw;
        }
        if (std::exception_ptr error = app->endRelay())
            std::rethrow_exception(error);
    }

    // SIGTERM, SIGINT and SIGHUP close this window through its normal close path.
    void closeOnTerminationSignals(QWidget *window);
    bool closingOnSignal() const { return closingOnSignal_; }

    bool notify(QObject *receiver, QEvent *event) override;

private:
    void onSignal();
    void escaped(std::exception_ptr error);
    std::exception_ptr endRelay();

    ErrorReporter reporter_;
    QSocketNotifier *signalNotifier_ = nullptr;
    QPointer<QWidget> signalWindow_;
    bool closingOnSignal_ = false;
    int relayDepth_ = 0;
    std::exception_ptr relayed_;
};

// The text the error box shows for an error: its message followed by a full stop.
QString errorBoxText(const std::exception &error);
// The class name of a platform error, or the C++ type name of any other error.
QString errorClassName(const std::exception &error);
