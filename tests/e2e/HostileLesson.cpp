// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The hostile lesson files and the run of keys that presses them; see HostileLesson.h.
#include "HostileLesson.h"

#include "HostileFiles.h"
#include "WmfFixture.h"
#include "WordFile.h"
#include "XInput.h"
#include "XSession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace hostilelesson {

namespace {

// A wait for what the window shows after a key; only a broken run reaches its end.
constexpr int waitMs = 15000;
// How long the other program holds the word table locked while a key is handled.
constexpr int lockMs = 100;

QString extension(Kind kind)
{
    switch (kind) {
    case Kind::Wave:
        return QStringLiteral("wav");
    case Kind::Bmp:
        return QStringLiteral("bmp");
    case Kind::Wmf:
        return QStringLiteral("wmf");
    case Kind::Svg:
    case Kind::Table:
        break;
    }
    return QStringLiteral("svg");
}

std::function<QByteArray(const QString &)> fixed(const QByteArray &bytes)
{
    return [bytes](const QString &) { return bytes; };
}

QByteArray ordinaryWave()
{
    return hostile::wave({1, 1, 16000, 16, 8000}, QByteArray(8000, '\0'));
}

QByteArray ordinarySvg()
{
    return hostile::svgSized(QSize(200, 150));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        wordfile::fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

// The V word's picture, as the word table names it.
QString vaaraPicture(const LessonFile &file)
{
    return QStringLiteral("vaara.") + extension(file.kind);
}

// The lesson folder; what failed, or nothing.
QString makeLesson(const QString &folder, const LessonFile &file)
{
    try {
        const QDir dir(folder);
        for (const QString &sub : {QStringLiteral("bmp"), QStringLiteral("wav")})
            if (!dir.mkpath(sub))
                wordfile::fail(QStringLiteral("cannot make %1").arg(dir.filePath(sub)));
        wordfile::create(dir.filePath(QString::fromLatin1(wordtable::fileName)),
                         {{QStringLiteral("K"), 1, QStringLiteral("kala"), QStringLiteral("kala.svg"), QStringLiteral("kala")},
                          {QStringLiteral("V"), 1, QStringLiteral("vaara"), vaaraPicture(file), QStringLiteral("vaara")},
                          {QStringLiteral("A"), 1, QStringLiteral("auto"), QStringLiteral("auto.svg"), QStringLiteral("auto")}});
        writeFile(dir.filePath(QStringLiteral("tyhjabmp.bmp")), hostile::bigMonoBmp(QSize(8, 8)));
        for (const QString &word : {QStringLiteral("kala"), QStringLiteral("auto")}) {
            writeFile(dir.filePath(QStringLiteral("bmp/%1.svg").arg(word)), ordinarySvg());
            writeFile(dir.filePath(QStringLiteral("wav/%1.wav").arg(word)), ordinaryWave());
        }
        if (file.fifo && ::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("bmp/putki"))).constData(), 0600) != 0)
            wordfile::fail(QStringLiteral("cannot make the FIFO"));
        const QByteArray bytes = file.content ? file.content(folder) : QByteArray();
        writeFile(dir.filePath(QStringLiteral("wav/vaara.wav")), file.kind == Kind::Wave ? bytes : ordinaryWave());
        writeFile(dir.filePath(QStringLiteral("bmp/") + vaaraPicture(file)),
                  file.kind == Kind::Wave || file.kind == Kind::Table ? ordinarySvg() : bytes);
    } catch (const std::exception &e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

// Resident memory of a process in kilobytes, now (VmRSS) or at its peak (VmHWM).
qint64 statusKb(qint64 pid, const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong();
    return 0;
}

// A program blocked opening a FIFO for reading goes on once a writer has come and gone.
struct FifoRelease
{
    QString path;
    ~FifoRelease()
    {
        if (path.isEmpty())
            return;
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Wave:
        return QStringLiteral("wave");
    case Kind::Svg:
        return QStringLiteral("svg");
    case Kind::Bmp:
        return QStringLiteral("bmp");
    case Kind::Wmf:
        return QStringLiteral("wmf");
    case Kind::Table:
        break;
    }
    return QStringLiteral("word table");
}

QList<LessonFile> hostileFiles()
{
    QList<LessonFile> files;
    for (const hostile::Case &wave : hostile::absurdWaves())
        files.append({QStringLiteral("wave, ") + QLatin1String(wave.name), Kind::Wave, fixed(wave.bytes)});
    files.append({QStringLiteral("wave of 65 MB"), Kind::Wave, [](const QString &) { return hostile::bigWave(65'000'000); },
                  false, true});
    files.append({QStringLiteral("svg naming a FIFO"), Kind::Svg,
                  [](const QString &folder) { return hostile::svgImage(QDir(folder).filePath(QStringLiteral("bmp/putki"))); },
                  true});
    files.append({QStringLiteral("svg naming /dev/zero"), Kind::Svg, fixed(hostile::svgImage(QStringLiteral("/dev/zero")))});
    files.append({QStringLiteral("svg of 100000 x 100000"), Kind::Svg, fixed(hostile::svgSized(QSize(100000, 100000)))});
    files.append({QStringLiteral("bmp of 8192 x 8192, 1 bit"), Kind::Bmp,
                  [](const QString &) { return hostile::bigMonoBmp(QSize(8192, 8192)); }});
    for (const wmffixture::DrawingWork &work : wmffixture::drawingWorkFiles())
        if (work.refused)
            files.append({QStringLiteral("wmf, ") + QString::fromLatin1(work.name), Kind::Wmf, fixed(work.content)});
    files.append({QStringLiteral("wmf, stretched pen"), Kind::Wmf, fixed(hostile::stretchedPenWmf())});
    files.append({QStringLiteral("wmf, pen off the canvas"), Kind::Wmf, fixed(hostile::offCanvasPenWmf())});
    files.append({QStringLiteral("wmf, triangle across the canvas"), Kind::Wmf, fixed(hostile::acrossCanvasWmf())});
    files.append({QStringLiteral("wmf, dashed pen wider than its ellipse"), Kind::Wmf, fixed(hostile::wideDashedPenWmf())});
    files.append({QStringLiteral("word table locked"), Kind::Table, {}});
    return files;
}

LessonFile ordinaryFile(Kind kind)
{
    switch (kind) {
    case Kind::Wave:
    case Kind::Svg:
    case Kind::Table:
        break;
    case Kind::Bmp:
        return {QStringLiteral("ordinary bmp"), kind, fixed(hostile::bigMonoBmp(QSize(200, 150)))};
    case Kind::Wmf: {
        using wmffixture::Wmf;
        return {QStringLiteral("ordinary wmf"), kind,
                fixed(Wmf()
                          .record(Wmf::SetWindowExt, {150, 200})
                          .brush(qRgb(20, 200, 60))
                          .record(Wmf::SelectObject, {0})
                          .record(Wmf::Rectangle, {150, 200, 0, 0})
                          .bytes(1))};
    }
    }
    // Its sound and picture are the V word's ordinary ones, and its word table is free.
    return {QStringLiteral("ordinary svg and wave"), Kind::Svg, fixed(ordinarySvg())};
}

PressRun pressFile(const LessonFile &file, int answerLimitMs, const QString &program)
{
    PressRun result;
    PrimerRun primer([&](const QString &folder) { return makeLesson(folder, file); }, program);
    // Let go before the program is ended, so that one blocked on it can end.
    const FifoRelease fifo{file.fifo ? primer.file(QStringLiteral("bmp/putki")) : QString()};
    const auto fail = [&](const QString &failure) {
        result.failure = failure;
        result.errors = primer.x.errors();
        return result;
    };
    if (primer.window.isEmpty())
        return fail(primer.failure);
    XInput input(primer.x.display(), primer.window);
    input.whileWaiting([&] { primer.x.drain(); });
    if (!input.ok())
        return fail(QStringLiteral("no X connection for the keys"));
    const qint64 pid = primer.x.program().processId();
    // A letter key is taken only once the start-up word's sound has ended.
    if (!primer.waitForSound(QStringLiteral("kala")))
        return fail(QStringLiteral("the start-up word's sound did not play to its end"));
    if (input.ping(answerLimitMs) < 0)
        return fail(QStringLiteral("no answer to the ping at start"));
    input.takeNewWindows();

    std::unique_ptr<SqlFile> lock;
    const auto holdLock = [&] {
        try {
            lock = std::make_unique<SqlFile>(primer.file(QString::fromLatin1(wordtable::fileName)));
            lock->setBusyTimeout(waitMs);
            lock->exec(QStringLiteral("BEGIN EXCLUSIVE"));
            return QString();
        } catch (const Exception &e) {
            return e.message();
        }
    };
    const auto releaseLock = [&] {
        if (!lock)
            return;
        try {
            lock->exec(QStringLiteral("ROLLBACK"));
        } catch (const Exception &) {
            // Closing the connection rolls back as well.
        }
        lock.reset();
    };

    // The program's error box is the one window it names "Tavukki"; each is read (Ctrl+C
    // copies its caption and text) and answered, and the window takes the focus again.
    const auto readBoxes = [&] {
        if (input.takeNewWindows() == 0)
            return;
        for (QString box; !(box = primer.x.waitForWindow(QStringLiteral("Tavukki"), 2000)).isEmpty();) {
            primer.x.run(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                                   QStringLiteral("-i"), QStringLiteral("/dev/null")});
            primer.x.activate(box);
            input.key(QStringLiteral("c"), QStringLiteral("Control_L"));
            QString text;
            for (QDeadlineTimer deadline(2000); text.isEmpty() && !deadline.hasExpired();)
                if ((text = primer.x.clipboard()).isEmpty())
                    input.ping(50);
            result.boxes << (text.isEmpty() ? QStringLiteral("(a box whose text could not be copied)")
                                            : text.replace(u'\n', QStringLiteral(": ")));
            input.key(QStringLiteral("Return"));
            if (!primer.x.waitForNoWindow(QStringLiteral("Tavukki"), 5000))
                break;
        }
        primer.x.activate(primer.window);
        input.takeNewWindows();
    };

    // A key, and the time until the window answers pings again. The toolkit answers a
    // ping that comes with the key before it hands the key on, so the key has been handled
    // only once a second ping has been answered after the first.
    const auto press = [&](const QString &step, const QString &key) {
        QElapsedTimer sinceKey;
        sinceKey.start();
        input.key(key);
        bool answered = true;
        if (lock) {
            // The other program lets go a moment after the key, as a brief write would.
            while (answered && sinceKey.elapsed() < lockMs)
                answered = input.ping(int(qMax<qint64>(1, lockMs - sinceKey.elapsed()))) >= 0;
            releaseLock();
            if (!answered)
                answered = input.awaitPing(answerLimitMs) >= 0;
        }
        for (int ping = 0; answered && ping < 2; ++ping)
            answered = input.ping(answerLimitMs) >= 0;
        const int answer = answered ? int(sinceKey.elapsed()) : -1;
        if (answer < 0 || answer > result.worstPingMs) {
            result.worstPingMs = answer;
            result.worstStep = step;
        }
        if (answer < 0)
            return false;
        readBoxes();
        return true;
    };
    const auto waitForWord = [&](const QString &word) {
        QProcess &program = primer.x.program();
        for (QDeadlineTimer deadline(waitMs);
             primer.word() != word && !deadline.hasExpired() && program.state() == QProcess::Running;)
            program.waitForReadyRead(int(qMin<qint64>(100, deadline.remainingTime())));
        return primer.word() == word;
    };
    const auto noAnswer = [&] {
        return fail(QStringLiteral("no answer to the ping within %1 ms after %2").arg(answerLimitMs).arg(result.worstStep));
    };
    const QString vaaraSound = QStringLiteral("wav/vaara.wav");
    // The V word's sound, tried once the key was handled; whether it still plays.
    bool playing = false;
    const auto vaaraSoundTried = [&]() -> QString {
        const QString tried = primer.nextSound(waitMs);
        if (tried.compare(vaaraSound, Qt::CaseInsensitive) != 0)
            return QStringLiteral("the V word's sound was not tried (%1)").arg(tried.isEmpty() ? QStringLiteral("no sound") : tried);
        // A long sound plays on; any other has ended, or failed to open, well within the wait.
        playing = !primer.soundEnded(file.longSound ? 0 : waitMs);
        if (playing && !file.longSound)
            return QStringLiteral("the V word's sound did not end within %1 ms").arg(waitMs);
        return {};
    };

    if (file.kind == Kind::Table)
        if (const QString failed = holdLock(); !failed.isEmpty())
            return fail(QStringLiteral("could not lock the word table: ") + failed);
    if (!press(QStringLiteral("the first V"), QStringLiteral("v")))
        return noAnswer();
    if (!waitForWord(QStringLiteral("VAARA")))
        return fail(QStringLiteral("the V word did not show; the word shown is '%1'").arg(primer.word()));
    if (const QString failed = vaaraSoundTried(); !failed.isEmpty())
        return fail(failed);

    // A long sound plays on, and the window ignores the letter keys meanwhile.
    if (!press(QStringLiteral("V again"), QStringLiteral("v")))
        return noAnswer();
    if (!playing)
        if (const QString failed = vaaraSoundTried(); !failed.isEmpty())
            return fail(failed);

    if (!press(QStringLiteral("the A after"), QStringLiteral("a")))
        return noAnswer();
    result.soundStillPlaying = playing;
    if (!playing)
        waitForWord(QStringLiteral("AUTO"));
    result.wordAfter = primer.word();
    if (primer.x.program().state() != QProcess::Running)
        return fail(QStringLiteral("the program ended"));
    result.residentKb = statusKb(pid, "VmRSS");
    result.peakResidentKb = statusKb(pid, "VmHWM");
    result.errors = primer.x.errors();
    return result;
}

} // namespace hostilelesson
