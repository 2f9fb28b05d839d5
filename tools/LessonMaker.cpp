// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The sample lesson's generator; see LessonMaker.h.
#include "LessonMaker.h"
#include "WordTool.h"

#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "words/MediaNames.h"
#include "words/WordTable.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTimer>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace lessonmaker {

namespace {

// Builds a complete sample lesson in a folder from a CSV word list: pictures, videos, spoken
// sounds, credits, settings and the word table. makeLesson drives it: it checks the tools and the
// whole list before writing, then writes the pictures, queues videos and sounds as jobs for
// outside programs, runs them side by side, and puts the word table in place near the end.
// Pictures are SVG files from artworkDir, laid out as in the folder fetchArtwork returns, or drawn
// from the emoji font when artworkDir is empty. Failures are thrown as Exceptions with a message
// for the person running the tool.
const QString emojiFamily = QStringLiteral("Noto Color Emoji");
const QColor background(255, 255, 255);
const QString speaker = QStringLiteral("espeak-ng");
const QString encoder = QStringLiteral("ffmpeg");
// A little slower than the voice's default, for children.
const QString speechRate = QStringLiteral("140");

// The registry's sha512 digest of the artwork package's tarball.
const QByteArray artworkIntegrity =
    "ZSPef2B6nBaYnfgdTbAy4jgW95o7pi2xPGwGCU+WMTxo7J6B1lMPTWwSq/wTuiMq+N0khQ90CcvYp1wFoQpo/w==";

const QString creditsHeading = QStringLiteral(R"(Tavukki's sample lesson: where its pictures, videos and sounds come from
=========================================================================

)");

// Used when the pictures are copied from the package. writeCredits fills in the package's name and
// version here and in fontCredits.
const QString artworkCredits = QStringLiteral(R"(Pictures (bmp/*.svg)
    Twemoji, copyright Twitter, Inc and other contributors, licensed under the
    Creative Commons Attribution 4.0 International licence (CC-BY 4.0):
    https://creativecommons.org/licenses/by/4.0/
    The files are those of the npm package %1 %2, unchanged; that package's own
    licence follows at the end of this file.

Videos (bmp/*.avi)
    Made from the same Twemoji drawings, under the same licence.

)");

const QString fontCredits = QStringLiteral(R"(Pictures (bmp/*.svg) and videos (bmp/*.avi)
    Drawn from the Noto Color Emoji font, copyright Google Inc., licensed under the
    SIL Open Font License 1.1. They stand in for the Twemoji drawings (the npm
    package %1 %2), which could not be fetched when the lesson was made.

)");

const QString soundCredits = QStringLiteral(R"(Sounds (wav/*.wav, Kysymys.wav, Hyva.wav)
    Spoken by espeak-ng's Finnish voice.
)");

const QString licenceHeading = QStringLiteral(R"(
The licence of the package
--------------------------

)");

const QString questionText = QStringLiteral("Millä kirjaimella sana alkaa?");
const QString praiseText = QStringLiteral("Hyvä!");

// One run of an outside program. runJobs keeps references to the jobs while their processes run,
// so the list must stay unchanged until it returns.
struct Job
{
    QString what; // for the error message
    QString program;
    QStringList arguments;
    // Written to the program's standard input, which is closed afterwards even when this is empty.
    QByteArray input;
};

QString processFailure(const Job &job, QProcess &process)
{
    // Can be read only once per process, as reading takes the text out of its buffer. A silent
    // program gets a message without the colon.
    const QString output = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return QStringLiteral("%1 failed while making %2%3")
        .arg(job.program, job.what, output.isEmpty() ? QString() : QStringLiteral(": ") + output);
}

// Runs the jobs, at most `parallel` at a time; throws with the first failure's message
// once the running ones have ended.
void runJobs(const QList<Job> &jobs, int parallel)
{
    // The processes report through signals in this thread's event loop, so the counters below need
    // no lock. parallel must be at least 1: with 0 the loop would end at once with no job run.
    QEventLoop loop;
    qsizetype next = 0;
    int running = 0;
    QString failure;

    // Declared ahead of its body because done refers to it and its body refers to done.
    std::function<void()> startMore;
    const auto done = [&](const QString &error) {
        --running;
        // Later failures are dropped; the first is the one reported.
        if (failure.isEmpty())
            failure = error;
        // Posted, not called, so that new processes are started and the loop is ended outside the
        // signal handler of the process that just reported.
        QTimer::singleShot(0, &loop, startMore);
    };
    // Declared last, so the processes go before the handlers that their signals reach.
    std::vector<std::unique_ptr<QProcess>> processes;
    startMore = [&] {
        // A failure stops new starts but lets the running jobs end. With five jobs and parallel 2,
        // two start at first, and then one more each time one ends.
        while (failure.isEmpty() && running < parallel && next < jobs.size()) {
            const Job &job = jobs[next++];
            processes.push_back(std::make_unique<QProcess>());
            QProcess *process = processes.back().get();
            process->setProgram(job.program);
            process->setArguments(job.arguments);
            QObject::connect(process, &QProcess::finished, &loop,
                             [&done, process, &job](int code, QProcess::ExitStatus status) {
                                 done(status == QProcess::NormalExit && code == 0 ? QString()
                                                                                  : processFailure(job, *process));
                             });
            // A process that never started sends no finished signal, so it is reported here. Other
            // errors are ignored: a crash also sends finished, and calling done twice for one job
            // would make running too low.
            QObject::connect(process, &QProcess::errorOccurred, &loop, [&done, process, &job](QProcess::ProcessError error) {
                if (error == QProcess::FailedToStart)
                    done(QStringLiteral("%1 could not be started for %2: %3")
                             .arg(job.program, job.what, process->errorString()));
            });
            // Counted before start, because a failure to start may be reported from inside that
            // call and done then takes the job off again.
            ++running;
            process->start();
            if (!job.input.isEmpty())
                process->write(job.input);
            // Takes effect once the input has been written. Without it a program that reads to the
            // end of its input would wait for ever.
            process->closeWriteChannel();
        }
        // Reached with nothing running either when the jobs are used up or when the last one has
        // ended after a failure.
        if (running == 0)
            loop.quit();
    };
    // Posted so that it runs inside exec: with an empty list it quits the loop straight away, and
    // a quit before exec would be lost.
    QTimer::singleShot(0, &loop, startMore);
    loop.exec();
    if (!failure.isEmpty())
        throw Exception(failure);
}

QString requireProgram(const QString &program, const QString &package)
{
    // Searches the PATH. The package name serves only the message.
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        throw Exception(QStringLiteral("The program %1 was not found; install the Debian package %2 "
                                       "(scripts/install-deps.sh does)")
                            .arg(program, package));
    return path;
}

QFont emojiFont(int pixels)
{
    QFont font(emojiFamily);
    // Set in pixels, not points, so the drawing does not depend on the screen's resolution.
    font.setPixelSize(pixels);
    return font;
}

// The number of clearly coloured pixels: a monochrome or outline glyph has none.
int colouredPixels(const QImage &image)
{
    // Saturation runs from 0 to 255, and white, grey and black have none, so neither the
    // background nor a grey glyph adds to the count.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).hsvSaturation() > 128)
                ++count;
    return count;
}

void savePicture(const QImage &image, const QString &path)
{
    // The target is replaced at commit only, so a failed write does not leave half a picture under
    // its name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "BMP") || !file.commit())
        throw Exception(QStringLiteral("Cannot write the picture %1 (%2)")
                            .arg(QDir::toNativeSeparators(path), file.errorString()));
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot read %1 (%2)").arg(QDir::toNativeSeparators(path), file.errorString()));
    return file.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    // A short write counts as a failure too, and without commit the former file stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Exception(QStringLiteral("Cannot write %1 (%2)").arg(QDir::toNativeSeparators(path), file.errorString()));
}

// Copied byte for byte, so the lesson holds the artwork exactly as its makers gave it.
void copyFile(const QString &from, const QString &to)
{
    writeAll(to, readAll(from));
}

void writeCredits(const QString &artworkDir, const QString &path)
{
    if (artworkDir.isEmpty()) {
        writeAll(path, (creditsHeading + fontCredits.arg(artworkPackage, artworkVersion) + soundCredits).toUtf8());
        return;
    }
    // The licence is appended as raw bytes after the UTF-8 text, so its own wording is not decoded
    // or altered.
    const QString licence = QDir(artworkDir).filePath(QStringLiteral("license"));
    writeAll(path, (creditsHeading + artworkCredits.arg(artworkPackage, artworkVersion) + soundCredits +
                    licenceHeading)
                           .toUtf8() +
                       (QFileInfo(licence).isFile() ? readAll(licence) : QByteArray()));
}

QByteArray rawFrames(const QList<QImage> &frames)
{
    // Rows are joined without the padding that QImage adds to reach a multiple of four bytes: a
    // row of 10 pixels takes 30 bytes of a 32-byte line. The frames must be in Format_RGB888,
    // three bytes to a pixel.
    QByteArray data;
    for (const QImage &frame : frames)
        for (int y = 0; y < frame.height(); ++y)
            data.append(reinterpret_cast<const char *>(frame.constScanLine(y)), frame.width() * 3);
    return data;
}

Job speechJob(const QString &text, const QString &path, const QString &what)
{
    // The text goes in on standard input, so no word can be taken for an option.
    return {what, speaker, {QStringLiteral("-v"), QStringLiteral("fi"), QStringLiteral("-s"), speechRate,
                            QStringLiteral("-w"), path, QStringLiteral("--stdin")},
            text.toUtf8()};
}

Job videoJob(const QList<QImage> &frames, const QString &path, const QString &what)
{
    // Raw frames carry no header, so the size, pixel format and rate given before -i are all the
    // encoder knows of them; they must agree with what videoFrames makes. The single argument
    // fills both places: a side of 100 would give 100x100.
    const QString size = QStringLiteral("%1x%1").arg(videoSide);
    return {what,
            encoder,
            {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
             QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pixel_format"), QStringLiteral("rgb24"),
             QStringLiteral("-video_size"), size, QStringLiteral("-framerate"), QString::number(videoFramesPerSecond),
             QStringLiteral("-i"), QStringLiteral("pipe:0"), QStringLiteral("-c:v"), QStringLiteral("mjpeg"),
             QStringLiteral("-q:v"), QStringLiteral("3"), QStringLiteral("-pix_fmt"), QStringLiteral("yuvj420p"),
             QStringLiteral("-an"), QStringLiteral("-map_metadata"), QStringLiteral("-1"),
             // No encoder version or other varying bytes in the file.
             QStringLiteral("-fflags"), QStringLiteral("+bitexact"), QStringLiteral("-flags:v"),
             QStringLiteral("+bitexact"), QStringLiteral("-f"), QStringLiteral("avi"), path},
            rawFrames(frames)};
}

// A program's complaint without what is meant for its makers: npm's stack traces and the
// dump of its error object.
QString reasonOf(const QByteArray &errorOutput)
{
    // Drops npm lines that are empty, hold a lone brace, begin with "at", or are indented by two
    // or more spaces. "npm error code E404" has one space before its text and is kept.
    static const QRegularExpression noise(QStringLiteral("^npm (error|ERR!)(\\s+at |\\s{2,}\\S|\\s*[{}]\\s*$|\\s*$)"));
    QStringList kept;
    for (const QString &line : QString::fromLocal8Bit(errorOutput).split(u'\n'))
        if (!line.trimmed().isEmpty() && !noise.match(line).hasMatch())
            kept << line.trimmed();
    return kept.isEmpty() ? QStringLiteral("(it said nothing)") : kept.join(QStringLiteral("\n  "));
}

QString hostPath(const QString &dir, QString dataPath)
{
    // The names completed by PictureFileName and SoundFileName use backslashes: bmp\talo.svg
    // becomes bmp/talo.svg below dir.
    return QDir(dir).filePath(dataPath.replace(u'\\', u'/'));
}

} // namespace

// Called before anything is written, so a missing tool is found before the lesson folder is
// touched. The font checks draw text and so need a running QGuiApplication.
void checkTools()
{
    requireProgram(speaker, QStringLiteral("espeak-ng"));
    requireProgram(encoder, QStringLiteral("ffmpeg"));

    QProcess voices;
    voices.start(speaker, {QStringLiteral("--voices=fi")});
    voices.waitForFinished();
    bool finnish = false;
    for (const QString &line : QString::fromUtf8(voices.readAllStandardOutput()).split(u'\n')) {
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        // The second column of the voice list is the language. If the program gives no output, no
        // line matches and the voice counts as missing.
        finnish = finnish || (words.size() > 1 && words[1] == u"fi");
    }
    if (!finnish)
        throw Exception(QStringLiteral("espeak-ng has no Finnish voice (fi); install the Debian package espeak-ng-data"));

    if (!QFontDatabase::families().contains(emojiFamily))
        throw Exception(QStringLiteral("The font %1 is missing; install the Debian package fonts-noto-color-emoji")
                            .arg(emojiFamily));
    // An installed font may still be drawn without its colours, so one emoji is drawn as a trial
    // and its coloured pixels are counted.
    if (colouredPixels(drawPicture(QStringLiteral("🍎"))) < 1000)
        throw Exception(QStringLiteral("The font %1 draws no colour here, so the pictures would be grey outlines")
                            .arg(emojiFamily));
}

namespace {

// The emoji from the colour font in a square of side pixels, on the fill given.
QImage drawEmoji(const QString &emoji, int side, QPointF offset, int glyphPixels, const QColor &fill)
{
    const QFont font = emojiFont(glyphPixels);
    const QFontMetrics metrics(font);
    // Drawing text quietly takes a character from another font when this one lacks it, which would
    // mix styles or give an outline, so the characters are looked up first.
    for (const char32_t c : emoji.toUcs4()) {
        // Joiners and presentation selectors are not drawn themselves.
        if (c == 0x200D || c == 0xFE0E || c == 0xFE0F)
            continue;
        if (!metrics.inFontUcs4(c))
            throw Exception(QStringLiteral("The font %1 has no picture for \"%2\" (U+%3)")
                                .arg(emojiFamily, emoji, QString::number(c, 16).toUpper()));
    }

    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    {
        // The block ends the painter before the image is compared and returned.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setFont(font);
        painter.drawText(QRectF(image.rect()).translated(offset), Qt::AlignCenter, emoji);
    }
    // A font can list a character and still paint nothing for it. An image equal to its bare fill
    // shows that.
    QImage blank(image.size(), image.format());
    blank.fill(fill);
    if (image == blank)
        throw Exception(QStringLiteral("The font %1 drew nothing for \"%2\"").arg(emojiFamily, emoji));
    return image;
}

} // namespace

QImage drawPicture(const QString &emoji, QPointF offset, int glyphPixels)
{
    // The background is opaque, so dropping the alpha channel loses nothing.
    return drawEmoji(emoji, pictureSide, offset, glyphPixels, background).convertToFormat(QImage::Format_RGB888);
}

// With an SVG file the drawing is swung and bobbed; without one the emoji comes from the font and
// is only shifted, not turned. Both ways give Format_RGB888 frames, as rawFrames needs.
QList<QImage> videoFrames(const QString &emoji, const QString &svgFile)
{
    QSvgRenderer drawing;
    if (!svgFile.isEmpty() && !drawing.load(svgFile))
        throw Exception(QStringLiteral("Cannot draw %1").arg(QDir::toNativeSeparators(svgFile)));
    // A slow sway and a little bob, one whole swing in the video, so that it loops smoothly.
    constexpr double swayDegrees = 6;
    constexpr double bob = videoSide * 0.04;
    constexpr double drawn = videoSide * 0.8;
    QList<QImage> frames;
    for (int i = 0; i < videoFrameCount; ++i) {
        // Runs from 0 to just short of a full turn. The frame at a full turn would equal the first
        // and make the loop pause; four frames would have phases of 0, 90, 180 and 270 degrees.
        const double phase = 2 * std::numbers::pi * i / videoFrameCount;
        // Twice the phase makes two bobs in each swing. A quarter of the way through, the sway is
        // at its full 6 degrees while the lift is back at 0.
        const double lift = bob * std::sin(2 * phase);
        if (svgFile.isEmpty()) {
            // Rounded so that the glyph moves by whole pixels.
            const QPointF offset(std::round(videoSide * 0.05 * std::sin(phase)), std::round(lift));
            frames << drawEmoji(emoji, videoSide, offset, videoSide / 2, background)
                          .convertToFormat(QImage::Format_RGB888);
            continue;
        }
        QImage frame(videoSide, videoSide, QImage::Format_ARGB32_Premultiplied);
        frame.fill(background);
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Swung about the foot of the drawing, as a thing that rocks where it stands.
        painter.translate(videoSide / 2.0, videoSide / 2.0 + drawn / 2 + lift);
        // Turned after the move, so the turn is about the new origin. With a side of 100 and no
        // lift the origin lies at 50 + 40 = 90, and the drawing reaches from there up to 10.
        painter.rotate(swayDegrees * std::sin(phase));
        drawing.render(&painter, QRectF(-drawn / 2, -drawn, drawn, drawn));
        // The painter must let go of the frame before it is converted.
        painter.end();
        frames << frame.convertToFormat(QImage::Format_RGB888);
    }
    return frames;
}

// Wraps a PNG of the font's emoji in an SVG, so the file suits the .svg name that the word list
// gives it. The ground is transparent, unlike that of the video frames.
QByteArray fallbackSvg(const QString &emoji)
{
    const QImage picture =
        drawEmoji(emoji, fallbackSide, {}, fallbackSide * 3 / 4, Qt::transparent).convertToFormat(QImage::Format_ARGB32);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        throw Exception(QStringLiteral("Cannot hold the picture of \"%1\" as PNG").arg(emoji));
    // The viewBox has the same size as the embedded image, so the picture fills the drawing at
    // whatever size it is shown.
    const QByteArray side = QByteArray::number(fallbackSide);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" viewBox=\"0 0 " +
           side + ' ' + side + "\"><image width=\"" + side + "\" height=\"" + side +
           "\" xlink:href=\"data:image/png;base64," + png.toBase64() + "\"/></svg>\n";
}

QString artworkFileName(const QString &emoji)
{
    QList<uint> codes = emoji.toUcs4();
    // The package's file names leave out the presentation selector FE0F unless the emoji is joined
    // with 200D. U+2764 U+FE0F gives 2764.svg, while U+2764 U+FE0F U+200D U+1F525 gives
    // 2764-fe0f-200d-1f525.svg.
    if (!codes.contains(0x200D))
        codes.removeAll(0xFE0F);
    QStringList hex;
    for (const uint c : codes)
        hex << QString::number(c, 16);
    return hex.join(u'-') + QStringLiteral(".svg");
}

// Takes the first that serves: the folder unpacked earlier, a tarball in the cache with the right
// digest, or a fresh one from npm. Returns the folder that holds the package's files.
QString fetchArtwork(const QString &cacheDir)
{
    const QDir cache(cacheDir);
    const QString folder = cache.filePath(QStringLiteral("twemoji-svg-%1").arg(artworkVersion));
    const QString files = folder + QStringLiteral("/package");
    // The folder gets its final name only after unpacking, so this file's presence there means an
    // earlier run got through.
    if (QFileInfo(files + QStringLiteral("/package.json")).isFile())
        return files;

    if (!QDir().mkpath(cacheDir))
        throw Exception(QStringLiteral("Cannot make the folder %1").arg(QDir::toNativeSeparators(cacheDir)));
    // Must be the name npm pack gives its file, since the digest is taken from this path after npm
    // has run.
    const QString tarball = cache.filePath(QStringLiteral("twemoji-svg-%1.tgz").arg(artworkVersion));
    // Reads the file anew at each call, once before npm and once after. A tarball that is missing
    // or cannot be read counts as a wrong one.
    const auto digestOk = [&] {
        QFile file(tarball);
        return file.open(QIODevice::ReadOnly) &&
               QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha512).toBase64() == artworkIntegrity;
    };
    const auto run = [](const QString &program, const QStringList &arguments, const QString &what, int seconds) {
        QProcess process;
        process.start(program, arguments);
        const bool ended = process.waitForFinished(seconds * 1000);
        // The wait also returns false for a program that could not start. That one is no longer
        // running and is left to the test below, so only a real timeout is handled here.
        if (!ended && process.state() != QProcess::NotRunning) {
            process.kill();
            // Waits for the killed process to be gone before its last output is read and the
            // QProcess is destroyed.
            process.waitForFinished();
            throw Exception(QStringLiteral("%1 had not ended after %2 s while %3: %4")
                                .arg(program)
                                .arg(seconds)
                                .arg(what, reasonOf(process.readAllStandardError())));
        }
        if (!ended || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            throw Exception(QStringLiteral("%1 failed while %2: %3")
                                .arg(program, what,
                                     process.error() == QProcess::FailedToStart
                                         ? process.errorString()
                                         : reasonOf(process.readAllStandardError())));
    };
    // Each request may take a third of fetchSeconds. With a limit of 90 seconds, a try and its one
    // retry give up after about 60, so npm can usually state its own reason before run kills it.
    if (!digestOk()) {
        // Asked for only now: with a good tarball in the cache npm is not needed.
        requireProgram(QStringLiteral("npm"), QStringLiteral("npm"));
        // From npm's own cache when it holds the package, without asking the registry; one
        // retry, and a request that hangs (a dead proxy) is given up.
        run(QStringLiteral("npm"),
            {QStringLiteral("pack"), QStringLiteral("--prefer-offline"), QStringLiteral("--fetch-retries=1"),
             QStringLiteral("--fetch-timeout=%1").arg(fetchSeconds * 1000 / 3), QStringLiteral("--no-progress"),
             QStringLiteral("--no-fund"), QStringLiteral("--no-update-notifier"), QStringLiteral("--pack-destination"),
             cacheDir, artworkPackage + u'@' + artworkVersion},
            QStringLiteral("fetching the pictures (%1 %2)").arg(artworkPackage, artworkVersion), fetchSeconds);
        // Checked before unpacking, so no file of an unexpected package is used. The tarball is
        // removed and the next run fetches afresh.
        if (!digestOk()) {
            QFile::remove(tarball);
            throw Exception(QStringLiteral("The package %1 %2 that npm fetched is not the one expected (its digest "
                                           "differs); nothing was used")
                                .arg(artworkPackage, artworkVersion));
        }
    }
    // Unpacked beside the final folder and renamed into place, so a broken run leaves no half set.
    const QString partial = folder + QStringLiteral(".partial");
    // Clears what a broken run may have left, which would otherwise mix with the new files.
    QDir(partial).removeRecursively();
    QDir().mkpath(partial);
    run(QStringLiteral("tar"), {QStringLiteral("-xzf"), tarball, QStringLiteral("-C"), partial},
        QStringLiteral("unpacking %1").arg(QDir::toNativeSeparators(tarball)), 300);
    // A rename cannot replace a folder that has content. Only a folder without package.json gets
    // this far, so no complete set is lost.
    QDir(folder).removeRecursively();
    if (!QDir().rename(partial, folder) || !QFileInfo(files + QStringLiteral("/package.json")).isFile())
        throw Exception(QStringLiteral("The pictures could not be unpacked into %1").arg(QDir::toNativeSeparators(folder)));
    return files;
}

// Returns whether the file was written. Settings already there are kept, so making the lesson
// again does not undo a user's choices.
bool writeSettings(const QString &dir)
{
    const QString path = QDir(dir).filePath(settingsFileName);
    const QFileInfo existing(paths::resolve(path));
    // A link whose target is gone does not count as existing, so links are tested for separately
    // and left alone as well.
    if (existing.exists() || existing.isSymLink())
        return false;
    // Through the primer's own writer, in the order its options page saves them.
    const QList<std::pair<const char16_t *, const char16_t *>> texts = {
        {u"Taso", u"1"}, {u"Taso 2", u"9"}, {u"Font", u"140"}, {u"Arvottavat", u""}};
    const QList<const char16_t *> flags = {u"Isot kirjaimet", u"Tietokanta",    u"Kuva",   u"Ääni",
                                           u"Sana",           u"Iso kirjain",   u"Pieni kirjain",
                                           u"Kuva 2",         u"Ääni 2",        u"Sana 2",
                                           u"Iso kirjain 2",  u"Pieni kirjain 2", u"Kysymys", u"Hyvä"};
    // What a quiz keeps hidden until the answer: the word starts with the letter asked.
    const QStringList hiddenInQuiz = {QStringLiteral("Tietokanta"), QStringLiteral("Sana"),
                                      QStringLiteral("Iso kirjain"), QStringLiteral("Pieni kirjain")};
    try {
        IniFile file(path);
        for (const QString &section : {QStringLiteral("Options 1"), QStringLiteral("Options 2")}) {
            for (const auto &[key, value] : texts)
                file.WriteString(section, QString::fromUtf16(key), QString::fromUtf16(value));
            // "Options 1" gets every flag on. In "Options 2" the four hidden ones are off: "Kuva"
            // is on in both sections, "Sana" only in the first, and "Sana 2" in both, as its name
            // is not in the list.
            for (const char16_t *key : flags)
                file.WriteBool(section, QString::fromUtf16(key),
                               section == u"Options 1" || !hiddenInQuiz.contains(QString::fromUtf16(key)));
        }
        file.WriteBool(QStringLiteral("Options"), QStringLiteral("Välilyönti arpoo"), false);
    } catch (const Exception &error) {
        throw Exception(QStringLiteral("Cannot write the settings file %1 (%2)")
                            .arg(QDir::toNativeSeparators(path), error.message()));
    }
    return true;
}

// The rows are checked in full before the first folder is made, so a list with mistakes changes
// nothing in dir. Calling it again for the same folder replaces the media and the word table but
// keeps the settings.
Summary makeLesson(const QString &csvPath, const QString &dir, const QString &artworkDir, int jobs)
{
    checkTools();
    const wordtool::WordList list = wordtool::readWords(csvPath);
    const QString csvName = QDir::toNativeSeparators(csvPath);
    if (!list.extraColumns.contains(QStringLiteral("emoji"), Qt::CaseInsensitive))
        throw Exception(QStringLiteral("%1: the header lacks the column emoji, which says what each picture shows")
                            .arg(csvName));

    // Plain lower-case names keep the lesson the same on every file system.
    static const QRegularExpression pictureName(QStringLiteral("^[a-z0-9_-]+\\.(svg|avi)$"));
    static const QRegularExpression soundName(QStringLiteral("^[a-z0-9_-]+(\\.wav)?$"));
    QHash<QString, QString> pictures; // file -> emoji
    QHash<QString, QString> artwork;  // emoji -> its SVG file
    QHash<QString, QString> sounds;   // file -> text
    // The hashes have no fixed order, so these keep the files in the order of the list for the
    // work below.
    QStringList pictureOrder, soundOrder;
    // Mistakes are gathered from all rows and thrown together, so they can be put right in one go.
    QStringList refused;
    for (const wordtool::CsvWord &row : list.rows) {
        const auto where = QStringLiteral("line %1: ").arg(row.line);
        const QString emoji = list.extra(row, QStringLiteral("emoji")).trimmed();
        QString speech = list.extra(row, QStringLiteral("puhe")).trimmed();
        // The column puhe gives the text to speak where it should differ from the written word.
        if (speech.isEmpty())
            speech = row.sana;
        if (!row.kuva.isEmpty()) {
            if (!pictureName.match(row.kuva).hasMatch())
                refused << where + QStringLiteral("the picture name \"%1\" must be lower-case letters a-z, digits, "
                                                  "'-' or '_', with .svg for a picture or .avi for a video")
                                       .arg(row.kuva);
            else if (emoji.isEmpty())
                refused << where + QStringLiteral("the picture \"%1\" has no emoji to draw").arg(row.kuva);
            else if (!artworkDir.isEmpty() && !QFileInfo(QDir(artworkDir).filePath(artworkFileName(emoji))).isFile())
                refused << where + QStringLiteral("the pictures have no %1 for \"%2\"")
                                       .arg(artworkFileName(emoji), emoji);
            else {
                const QString file = PictureFileName(row.kuva);
                // Rows may share a picture, which is then made once, but only if they agree on the
                // emoji.
                if (!pictures.contains(file))
                    pictureOrder << file;
                else if (pictures[file] != emoji)
                    refused << where + QStringLiteral("the picture \"%1\" is given another emoji on an earlier line")
                                           .arg(row.kuva);
                pictures.insert(file, emoji);
            }
        }
        if (!row.aani.isEmpty()) {
            if (!soundName.match(row.aani).hasMatch())
                refused << where + QStringLiteral("the sound name \"%1\" must be lower-case letters a-z, digits, "
                                                  "'-' or '_', with no extension or .wav")
                                       .arg(row.aani);
            else {
                // Compared by completed name: "aiti" and "aiti.wav" both become wav\aiti.wav and
                // so must have the same text.
                const QString file = SoundFileName(row.aani);
                if (!sounds.contains(file))
                    soundOrder << file;
                else if (sounds[file] != speech)
                    refused << where + QStringLiteral("the sound \"%1\" is given another text on an earlier line")
                                           .arg(row.aani);
                sounds.insert(file, speech);
            }
        }
    }
    if (!refused.isEmpty())
        throw Exception(QStringLiteral("%1: the lesson cannot be made:\n  %2").arg(csvName, refused.join(QStringLiteral("\n  "))));

    for (const QString &folder : {QStringLiteral("bmp"), QStringLiteral("wav")})
        if (!QDir().mkpath(QDir(dir).filePath(folder)))
            throw Exception(QStringLiteral("Cannot make the folder %1")
                                .arg(QDir::toNativeSeparators(QDir(dir).filePath(folder))));

    Summary summary;
    // Counts rows, while the other totals count distinct files. The two cues and the empty picture
    // are in none of them.
    summary.words = int(list.rows.size());
    QList<Job> work;
    for (const QString &file : pictureOrder) {
        const QString path = hostPath(dir, file);
        const QString drawing =
            artworkDir.isEmpty() ? QString() : QDir(artworkDir).filePath(artworkFileName(pictures[file]));
        if (file.endsWith(QStringLiteral(".avi"))) {
            // The frames are drawn now and held in the job until the encoder runs; SVG pictures
            // need no program and are written at once.
            work << videoJob(videoFrames(pictures[file], drawing), path, QDir::toNativeSeparators(path));
            ++summary.videos;
        } else {
            if (drawing.isEmpty())
                writeAll(path, fallbackSvg(pictures[file]));
            else
                copyFile(drawing, path);
            ++summary.pictures;
        }
    }
    writeCredits(artworkDir, hostPath(dir, QStringLiteral("CREDITS.txt")));
    for (const QString &file : soundOrder) {
        const QString path = hostPath(dir, file);
        work << speechJob(sounds[file], path, QDir::toNativeSeparators(path));
        ++summary.sounds;
    }
    // The cues go in the lesson folder itself, not in wav, and are made for every lesson whatever
    // the list holds.
    work << speechJob(questionText, hostPath(dir, QStringLiteral("Kysymys.wav")), QStringLiteral("the question cue"));
    work << speechJob(praiseText, hostPath(dir, QStringLiteral("Hyva.wav")), QStringLiteral("the praise cue"));

    QImage empty(pictureSide, pictureSide, QImage::Format_RGB888);
    empty.fill(background);
    savePicture(empty, hostPath(dir, QStringLiteral("tyhjabmp.bmp")));

    // Done before the settings and the word table, so a failed job leaves an existing table as it
    // was. At least one job must run at a time or none would start.
    runJobs(work, std::max(1, jobs));
    summary.settings = writeSettings(dir);

    // A fresh file each time: an old table updated in place would not give the same bytes.
    const QString table = hostPath(dir, QString::fromLatin1(wordtable::fileName));
    const QString fresh = table + QStringLiteral(".new");
    // A leftover from a broken run would keep the new table from starting empty.
    QFile::remove(fresh);
    wordtool::writeTable(fresh, list.rows, wordtool::Existing::Refuse);
    // QFile::rename does not overwrite, so the old table is removed first, and only once the new
    // one is completely written.
    if ((QFileInfo::exists(table) && !QFile::remove(table)) || !QFile::rename(fresh, table))
        throw Exception(QStringLiteral("Cannot replace the word table %1").arg(QDir::toNativeSeparators(table)));

    // A last check of the finished folder. The message names just the first missing file.
    const QList<wordtool::MissingFile> missing = wordtool::checkLesson(dir);
    if (!missing.isEmpty())
        throw Exception(QStringLiteral("The lesson was made but files are missing:\n  %1")
                            .arg(wordtool::describe(missing.front())));
    return summary;
}

} // namespace lessonmaker
