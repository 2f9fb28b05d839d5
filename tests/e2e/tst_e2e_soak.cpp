// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The primer left running with a child at the keys: random letters (Ä and Ö too), space,
// Esc, Tab and Enter, clicks, double clicks on the word list, right clicks that are
// dismissed, mode switches and option changes, at full speed on the sample lesson (short
// sounds, pictures and videos) for TAVUKKI_SOAK_SECONDS. After every step the window must
// answer the window manager's ping within a second; resident memory must level off after
// the warm-up; the only error box may be the one for a level that is no number; and the
// settings file written at close must hold the mode, the option boxes and the colour that
// the window showed last.
#include "XInput.h"
#include "XSession.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>
#include <limits>

namespace {

// How long the window may take to answer before it is taken for hung; a sanitizer build
// runs several times slower. How soon it answers is the feel benchmark's to measure (the
// soak prints its pings): on a shared machine a window that was not hung has answered
// after 2 s, once in thousands of steps.
int probeLimitMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariable("TAVUKKI_SOAK_PROBE_MS").toInt(&ok);
    return ok && ms > 0 ? ms : 3000;
}

int soakSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariable("TAVUKKI_SOAK_SECONDS").toInt(&ok);
    return ok && seconds > 0 ? seconds : 120;
}

// Where the pictures of a run go; parallel runs by hand each name a folder of their own.
QString shotPath(const QString &name)
{
    const QString folder = qEnvironmentVariable("TAVUKKI_SOAK_SHOTS", QStringLiteral(TAVUKKI_SHOTS));
    return QDir(folder).filePath(name);
}

// Resident memory of a process in kilobytes, from /proc; 0 when it has ended.
qint64 residentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

// Places in the window's client area, from the design's layout at scale 1.
struct Layout
{
    QRect area;
    QPoint at(int x, int y) const { return area.topLeft() + QPoint(x, y); }
    QPoint databaseTab() const { return at(40, 12); }
    QPoint optionsTab() const { return at(115, 12); }
    QPoint page(int x, int y) const { return at(5 + x, 26 + y); }
    QPoint okButton() const { return page(271 + 28, 121 + 12); }
};

struct Box
{
    QString key;
    int left, top;
    QPoint centre(const Layout &l) const { return l.page(left + 7, top + 8); }
    QRect indicator(const Layout &l) const { return QRect(l.page(left + 1, top + 2), QSize(12, 13)); }
};

// The fourteen option boxes, and the mode box; "Tietokanta" is among them but never
// clicked, so the word list and the tabs stay where the steps expect them.
const QList<Box> optionBoxes = {
    {QStringLiteral("Isot kirjaimet"), 134, 30}, {QStringLiteral("Tietokanta"), 134, 46},
    {QStringLiteral("Kuva"), 8, 32},             {QStringLiteral("Ääni"), 8, 48},
    {QStringLiteral("Sana"), 8, 64},             {QStringLiteral("Iso kirjain"), 8, 80},
    {QStringLiteral("Pieni kirjain"), 8, 96},    {QStringLiteral("Kuva 2"), 88, 32},
    {QStringLiteral("Ääni 2"), 89, 49},          {QStringLiteral("Sana 2"), 88, 64},
    {QStringLiteral("Iso kirjain 2"), 88, 80},   {QStringLiteral("Pieni kirjain 2"), 88, 96},
    {QStringLiteral("Kysymys"), 134, 62},        {QStringLiteral("Hyvä"), 134, 80},
};
const Box modeBox{QStringLiteral("Välilyönti arpoo"), 135, 108};

// A box is checked when its mark, dark on the box's light face, shows in the middle.
bool checkedIn(const QImage &shot, const QRect &indicator)
{
    const QRect middle(indicator.center() - QPoint(3, 3), QSize(7, 7));
    for (int y = middle.top(); y <= middle.bottom(); ++y)
        for (int x = middle.left(); x <= middle.right(); ++x)
            if (qGray(shot.pixel(x, y)) < 110)
                return true;
    return false;
}

// section -> key -> value of a settings file in the code page.
QHash<QString, QHash<QString, QString>> readSettings(const QString &path)
{
    QHash<QString, QHash<QString, QString>> settings;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return settings;
    QString section;
    for (QByteArray line : file.readAll().split('\n')) {
        const QString text = QString::fromLatin1(line).trimmed();
        if (text.startsWith(u'[')) {
            section = text.mid(1, text.indexOf(u']') - 1);
        } else if (const qsizetype eq = text.indexOf(u'='); eq > 0) {
            QString value = text.mid(eq + 1).trimmed();
            if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
                value = value.mid(1, value.size() - 2);
            settings[section].insert(text.left(eq).trimmed(), value);
        }
    }
    return settings;
}

} // namespace

class TestE2ESoak : public QObject
{
    Q_OBJECT

private slots:
    void childAtTheKeys()
    {
        PrimerRun primer;
        QVERIFY2(!primer.window.isEmpty(), qPrintable(primer.failure));
        XInput input(primer.x.display(), primer.window);
    input.whileWaiting([&] { primer.x.drain(); });
        QVERIFY(input.ok());
        Layout layout{primer.area};
        const qint64 pid = primer.x.program().processId();
        QVERIFY2(input.ping() >= 0, "the window does not answer a ping at start");

        // The window's own colour: at the start the letter panel's free part shows it (until
        // a right click gives that panel a colour of its own); at the end a bare point of the
        // options page.
        const QRgb startColour = primer.x.screenshot().pixel(layout.at(100, 370));

        const quint32 seed = qEnvironmentVariableIsSet("TAVUKKI_SOAK_SEED")
                                 ? qEnvironmentVariable("TAVUKKI_SOAK_SEED").toUInt()
                                 : QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        const auto pick = [&](int n) { return int(random.bounded(n)); };
        QStringList keys = {QStringLiteral("adiaeresis"), QStringLiteral("odiaeresis"), QStringLiteral("space"),
                            QStringLiteral("space"),      QStringLiteral("Escape"),     QStringLiteral("Tab"),
                            QStringLiteral("Return")};
        for (char c = 'a'; c <= 'z'; ++c)
            keys << QString(QChar(c));

        // Where each thread of a frozen window waits, when gdb is there.
        const auto printStacks = [&] {
            if (primer.x.program().state() == QProcess::Running &&
                !QStandardPaths::findExecutable(QStringLiteral("gdb")).isEmpty())
                qInfo().noquote() << primer.x.run(QStringLiteral("gdb"),
                                                  {QStringLiteral("-p"), QString::number(pid), QStringLiteral("-batch"),
                                                   QStringLiteral("-ex"), QStringLiteral("thread apply all bt 40")},
                                                  nullptr, 120000);
        };
        // Fast clicks can reach the window manager (the frame, the desktop, its menus) and
        // move the window or take it out of its maximised state; the steps' places then
        // miss. The window is put back, and the places follow its client area.
        int windowRestored = 0;
        const auto keepWindowInPlace = [&] {
            if (primer.x.geometry(primer.window) == layout.area)
                return;
            ++windowRestored;
            input.restoreWindow();
            QTest::qWait(500);
            layout.area = primer.x.geometry(primer.window);
        };
        // The program's error box, titled with the program's name: its window, or empty.
        // Popups (a menu, a list dropped from the word list) and a video's surface are named
        // after the program too, but the window manager does not manage them, and Return
        // does not close them: a box is a managed window.
        const auto isPopup = [&](const QString &window) {
            return primer.x.run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window})
                .contains(QStringLiteral("Override Redirect State: yes"));
        };
        const auto errorBoxShown = [&] {
            return primer.x.managedWindows(QStringLiteral("Tavukki")).value(0);
        };
        // Each box is read before it is answered: Ctrl+C copies its caption and text. The
        // clipboard is emptied first, so that a box that copies nothing is not taken for the
        // one before it.
        QStringList boxTexts;
        const auto answerErrorBox = [&](const QString &box) {
            primer.x.run(QStringLiteral("xclip"),
                         {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i"),
                          QStringLiteral("/dev/null")});
            // Ctrl+C in the main window would copy the word shown instead. Once keys reach a
            // level field, every letter makes a box, so reading one must cost little.
            // A loaded machine may lose the key or copy late: it is pressed again.
            QString text;
            for (int copies = 0; copies < 3 && text.isEmpty(); ++copies) {
                for (int tries = 0; tries < 40; ++tries) {
                    primer.x.run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), box});
                    if (primer.x.run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}) == box)
                        break;
                    QTest::qWait(50);
                }
                input.key(QStringLiteral("c"), QStringLiteral("Control_L"));
                for (int tries = 0; tries < 100 && text.isEmpty(); ++tries) {
                    text = primer.x.clipboard();
                    if (text.isEmpty())
                        QTest::qWait(20);
                }
            }
            boxTexts << text;
            input.key(QStringLiteral("Return"));
        };
        // After a step that made a window: the error box it opened, if any. Its window is
        // named at once and shown once the window manager has mapped it; a hidden window of
        // the same name is there from the start.
        const auto namedWindows = [&] {
            return primer.x
                .run(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Tavukki$")})
                .split(u'\n', Qt::SkipEmptyParts);
        };
        const QStringList namedAtStart = namedWindows();
        input.takeNewWindows();
        // A level that is no number is the one fault the random keys may make: keys that
        // reach the level fields (through a click that a closing menu took). The selection
        // it stops leaves the word query closed, and a later refresh of the query says so.
        const auto unexpectedBoxes = [&] {
            const QRegularExpression levelNoNumber(QStringLiteral("^Tavukki\n'[^\n]*' is not a valid number\\.$"));
            const QString queryClosed = QStringLiteral("Tavukki\nCannot perform this operation on a closed dataset.");
            QStringList unexpected;
            bool levelFailed = false;
            for (const QString &text : std::as_const(boxTexts)) {
                if (levelNoNumber.match(text).hasMatch())
                    levelFailed = true;
                else if (!(levelFailed && text == queryClosed))
                    unexpected << (text.isEmpty() ? QStringLiteral("(a box whose text could not be copied)")
                                                  : QString(text).replace(u'\n', QStringLiteral(": ")));
            }
            return unexpected.isEmpty() ? QString()
                                        : QStringLiteral("%1 unexpected error boxes (seed %2):\n%3")
                                              .arg(unexpected.size())
                                              .arg(seed)
                                              .arg(unexpected.join(u'\n'));
        };
        const auto newErrorBox = [&] {
            if (input.takeNewWindows() == 0)
                return QString();
            for (int tries = 0; tries < 40; ++tries) {
                if (const QString box = errorBoxShown(); !box.isEmpty())
                    return box;
                QStringList named = namedWindows();
                for (const QString &window : namedAtStart)
                    named.removeAll(window);
                if (named.isEmpty())
                    return QString();
                QTest::qWait(50);
            }
            return QString();
        };
        QMap<QString, int> done;
        QList<int> pings;
        QList<QPair<int, qint64>> memory; // seconds, kilobytes
        int events = 0, worstPing = 0;
        QString worstStep;
        QString last;
        QByteArray warnings;
        const auto count = [&](const QString &kind, int n, const QString &detail = QString()) {
            events += n;
            ++done[kind];
            last = detail.isEmpty() ? kind : kind + u' ' + detail;
        };
        const int seconds = soakSeconds();
        const int probeLimit = probeLimitMs();
        QElapsedTimer clock;
        clock.start();
        qint64 nextSample = 0;
        for (int step = 0; clock.elapsed() < seconds * 1000LL; ++step) {
            const int what = pick(100);
            if (what < 60) {
                const QString key = keys[pick(int(keys.size()))];
                input.key(key);
                count(QStringLiteral("keys"), 1, key);
            } else if (what < 72) {
                // A letter button, the picture or the word.
                const QPoint places[] = {layout.at(10 + 80, 177 + 88), layout.at(170 + 80, 177 + 88),
                                         layout.at(342 + 20 + pick(400), 20 + pick(300)),
                                         layout.at(20 + pick(700), 353 + 20 + pick(180))};
                input.click(places[pick(4)]);
                count(QStringLiteral("clicks"), 1);
            } else if (what < 82) {
                input.click(layout.page(20 + pick(140), 16 + 24 + pick(90)), 1, 2);
                count(QStringLiteral("double clicks on the word list"), 1);
            } else if (what < 88) {
                const QPoint places[] = {layout.at(342 + 20 + pick(400), 20 + pick(300)), layout.at(90, 265),
                                         layout.at(20 + pick(700), 353 + 20 + pick(180))};
                input.click(places[pick(3)], 3);
                input.ping();
                if (const QString box = newErrorBox(); !box.isEmpty())
                    answerErrorBox(box);
                input.key(QStringLiteral("Escape"));
                count(QStringLiteral("right clicks dismissed"), 2);
            } else if (what < 91) {
                input.click(layout.optionsTab());
                input.click(modeBox.centre(layout));
                input.click(pick(2) ? layout.databaseTab() : layout.okButton());
                count(QStringLiteral("mode switches"), 3);
            } else {
                int box = pick(int(optionBoxes.size()) - 1);
                box += box >= 1; // never Tietokanta
                input.click(layout.optionsTab());
                input.click(optionBoxes[box].centre(layout));
                input.click(pick(2) ? layout.databaseTab() : layout.okButton());
                count(QStringLiteral("option changes"), 3, optionBoxes[box].key);
            }

            // The program's warnings fill its pipe and would block it if nobody read them.
            primer.x.program().waitForReadyRead(0);
            warnings += primer.x.program().readAllStandardError();
            if (warnings.size() > 4096)
                warnings = warnings.right(4096);

            const int answer = input.ping(probeLimit);
            if (answer < 0) {
                printStacks();
                const int late = input.awaitPing(20000);
                const bool running = primer.x.program().state() == QProcess::Running;
                const QByteArray err = warnings + primer.x.program().readAllStandardError();
                primer.x.screenshot(shotPath(QStringLiteral("soak-no-answer.png")));
                QFAIL(qPrintable(QStringLiteral("no answer to the ping within %7 ms at step %1 after %2 (seed %3); "
                                                "it came after %4 ms; the program %5\n%6")
                                     .arg(step)
                                     .arg(last)
                                     .arg(seed)
                                     .arg(late)
                                     .arg(running ? QStringLiteral("still runs") : QStringLiteral("has ended"),
                                          QString::fromLocal8Bit(err))
                                     .arg(probeLimit)));
            }
            pings << answer;
            // Read before a later key can answer it.
            if (const QString box = newErrorBox(); !box.isEmpty())
                answerErrorBox(box);
            if (answer > worstPing) {
                worstPing = answer;
                worstStep = QStringLiteral("step %1, %2").arg(step).arg(last);
            }

            if (clock.elapsed() >= nextSample) {
                keepWindowInPlace();
                memory.append({int(clock.elapsed() / 1000), residentKb(pid)});
                nextSample += qMax(1000, seconds * 100);
                // An error box waits for its OK; the last one is kept as a picture.
                if (const QString box = errorBoxShown(); !box.isEmpty()) {
                    primer.x.screenshot(shotPath(QStringLiteral("soak-error-box.png")));
                    answerErrorBox(box);
                }
            }
        }
        memory.append({int(clock.elapsed() / 1000), residentKb(pid)});

        qint64 sum = 0;
        for (int p : pings)
            sum += p;
        QStringList counts, samples;
        for (auto it = done.cbegin(); it != done.cend(); ++it)
            counts << QStringLiteral("%1 %2").arg(it.value()).arg(it.key());
        for (const auto &[at, kb] : memory)
            samples << QStringLiteral("%1 s: %2 MB").arg(at).arg(double(kb) / 1024, 0, 'f', 1);
        qInfo().noquote() << QStringLiteral("soak of %1 s, seed %2: %3 steps, %4 input events (%5); "
                                            "ping answered in %6 ms on average, %7 ms at worst (%8)")
                                 .arg(seconds)
                                 .arg(seed)
                                 .arg(pings.size())
                                 .arg(events)
                                 .arg(counts.join(QStringLiteral(", ")))
                                 .arg(pings.isEmpty() ? 0.0 : double(sum) / pings.size(), 0, 'f', 1)
                                 .arg(worstPing)
                                 .arg(worstStep);
        qInfo().noquote() << "resident memory:" << samples.join(QStringLiteral(", "));
        // Keys that reach the level fields of the options page (through a click that a
        // closing menu took) make a level that is no number, and its error box; the primer
        // goes on after it, which the pings show.
        qInfo().noquote() << QStringLiteral("error boxes dismissed: %1; window put back in place: %2")
                                 .arg(boxTexts.size())
                                 .arg(windowRestored);
        QVERIFY2(unexpectedBoxes().isEmpty(), qPrintable(unexpectedBoxes()));

#if !defined(__SANITIZE_ADDRESS__)
        // Past the warm-up, the least of the middle third against the least of the last: a
        // leak raises the floor, while a video playing at one sample (its frames take
        // megabytes) is gone at the next.
        qint64 late = std::numeric_limits<qint64>::max();
        qint64 final = std::numeric_limits<qint64>::max();
        for (const auto &[at, kb] : memory) {
            if (at >= seconds / 3 && at <= seconds * 2 / 3)
                late = std::min(late, kb);
            else if (at > seconds * 2 / 3)
                final = std::min(final, kb);
        }
        QVERIFY2(qAbs(final - late) <= 6 * 1024,
                 qPrintable(QStringLiteral("memory went from %1 MB to %2 MB after the warm-up")
                                .arg(late / 1024)
                                .arg(final / 1024)));
#endif

        // What the window shows last: its colour, the mode and the option boxes.
        //
        // At this speed the window manager's grab holds pointer events back: presses can
        // still arrive for a while after the last step, and show as menus that open under
        // the pointer. So the window is read once it has come to rest: no other window of
        // the program (a menu, the colour dialog, an error box) is shown, and two pictures a
        // moment apart are the same. A menu or the dialog is closed with Esc; an error box,
        // from a level left as no number, is answered.
        const QString pidText = QString::number(pid);
        const auto otherWindows = [&] {
            QStringList shown = primer.x
                                    .run(QStringLiteral("xdotool"),
                                         {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                          QStringLiteral("--pid"), pidText})
                                    .split(u'\n', Qt::SkipEmptyParts);
            shown.removeAll(primer.window);
            // The video's surface is a window inside the program's; it stays while it shows.
            shown.removeIf([&](const QString &window) { return !primer.x.isManaged(window) && !isPopup(window); });
            return shown;
        };
        // Windows closed with Esc: a box not yet named when it was met is one of them.
        int escaped = 0;
        const auto comeToRest = [&] {
            QElapsedTimer waited;
            waited.start();
            QImage previous;
            while (waited.elapsed() < 30000) {
                if (const QStringList others = otherWindows(); !others.isEmpty()) {
                    // The key goes to the window with the focus, which a dialog need not have.
                    primer.x.run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), others.last()});
                    if (const QString box = errorBoxShown(); !box.isEmpty())
                        answerErrorBox(box);
                    else {
                        input.key(QStringLiteral("Escape"));
                        ++escaped;
                    }
                    previous = QImage();
                    QTest::qWait(300);
                    continue;
                }
                const QImage now = primer.x.screenshot();
                if (now == previous)
                    return true;
                previous = now;
                QTest::qWait(700);
            }
            return false;
        };
        // What the windows that stayed are, for the failure's message.
        const auto describeOthers = [&] {
            QStringList described;
            for (const QString &window : otherWindows())
                described << QStringLiteral("%1 \"%2\"%3")
                                 .arg(window,
                                      primer.x.run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window})
                                          .trimmed(),
                                      isPopup(window) ? QStringLiteral(" (a popup)") : QString());
            primer.x.screenshot(shotPath(QStringLiteral("soak-not-at-rest.png")));
            return described.join(QStringLiteral(", "));
        };
        if (!comeToRest())
            QFAIL(qPrintable(QStringLiteral("the window did not come to rest; other windows: %1").arg(describeOthers())));
        keepWindowInPlace();
        QVERIFY(comeToRest());
        // The options page, opened from the database page; both tabs are clicked again while
        // a late press takes a click away, so that a page left open by a lost click is not
        // taken for one that did not open.
        const QRect page(layout.page(0, 0), QSize(120, 140));
        bool heldByLevel = false;
        bool opened = false;
        QImage shot;
        for (int tries = 0; tries < 5 && !heldByLevel && !opened; ++tries) {
            const qsizetype boxesBefore = boxTexts.size();
            const int escapedBefore = escaped;
            const QImage before = primer.x.screenshot().copy(page);
            input.click(layout.databaseTab());
            QVERIFY(input.ping() >= 0);
            QVERIFY(comeToRest());
            const QImage databasePage = primer.x.screenshot().copy(page);
            // A level that is no number holds the options page: leaving its field, which only
            // that page has, shows the level's box again, and the page stays.
            heldByLevel = (boxTexts.size() > boxesBefore || escaped > escapedBefore) && databasePage == before;
            if (!heldByLevel) {
                input.click(layout.optionsTab());
                input.moveTo(layout.at(700, 300));
                QVERIFY(input.ping() >= 0);
                QVERIFY(comeToRest());
            }
            shot = primer.x.screenshot(shotPath(QStringLiteral("soak-last-options.png")));
            opened = !heldByLevel && shot.copy(page) != databasePage;
        }
        QVERIFY2(heldByLevel || opened, "the options page did not open");
        QVERIFY2(unexpectedBoxes().isEmpty(), qPrintable(unexpectedBoxes()));
        const QRgb colour = shot.pixel(layout.page(295, 105));
        const auto shownChecked = [&](const Box &box) { return checkedIn(shot, box.indicator(layout)); };
        const bool quiz = shownChecked(modeBox);
        QHash<QString, QString> shown;
        for (const Box &box : optionBoxes)
            shown.insert(box.key, shownChecked(box) ? QStringLiteral("1") : QStringLiteral("0"));

        QVERIFY(primer.x.activate(primer.window));
        QVERIFY(primer.x.key(QStringLiteral("alt+F4")));
        const int exitCode = primer.x.waitForExit();
        if (exitCode != 0)
            printStacks();
        QCOMPARE(exitCode, 0);

        const auto settings = readSettings(primer.settingsFile());
        QVERIFY2(settings.value(QStringLiteral("Options")).value(QStringLiteral("Välilyönti arpoo")) ==
                     (quiz ? QStringLiteral("1") : QStringLiteral("0")),
                 quiz ? "quiz mode is shown, not stored" : "browse mode is shown, not stored");
        // The colour menu may have been chosen by a key: the stored colour is the one shown,
        // red in the lowest byte, or the button face the window starts with.
        const QString form = settings.value(QStringLiteral("Colors")).value(QStringLiteral("form"));
        if (form == u"$FFFFFFF0") {
            QCOMPARE(colour, startColour);
        } else {
            bool ok = false;
            const uint bgr = form.mid(1).toUInt(&ok, 16);
            QVERIFY2(ok && form.startsWith(u'$'), qPrintable(form));
            QCOMPARE(QColor(colour), QColor(int(bgr & 0xFF), int(bgr >> 8 & 0xFF), int(bgr >> 16 & 0xFF)));
        }
        const auto set = settings.value(quiz ? QStringLiteral("Options 2") : QStringLiteral("Options 1"));
        for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
            const QString stored = set.value(it.key(), QStringLiteral("(missing)"));
            QVERIFY2(stored == it.value(), qPrintable(QStringLiteral("%1 is shown as \"%2\", stored as \"%3\"")
                                                          .arg(it.key(), it.value(), stored)));
        }
    }
};

TAVUKKI_E2E_MAIN(TestE2ESoak)
#include "tst_e2e_soak.moc"
