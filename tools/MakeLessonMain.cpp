// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// tavukki-make-lesson: builds the sample lesson folder from its CSV word list. The work
// itself is in LessonMaker.
#include "LessonMaker.h"
#include "platform/Error.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>

namespace {

// Printed word for word by --help. The options it lists are the ones main takes out with
// takeOption, so a new option has to be added in both places.
const char *const help = R"(Usage: tavukki-make-lesson [--jobs N] [--cache DIR | --artwork DIR] CSV LESSON

Makes a Tavukki lesson in the folder LESSON (created when missing) from the word list
CSV: the word table tavuk.sqlite; for each word a picture bmp/NAME.svg from Twemoji's
SVG set (or, for a picture name ending in .avi, a short video bmp/NAME.avi of that
drawing, made with ffmpeg) and its sound wav/NAME.wav spoken by espeak-ng's Finnish
voice; the quiz cues Kysymys.wav and Hyva.wav; the empty picture tyhjabmp.bmp; the
settings file TAVUK.INI, unless the folder has one; and CREDITS.txt, which credits
the artwork.

When npm cannot fetch the SVG set (no network), it says why and makes the lesson all
the same, its pictures and videos drawn from the Noto Color Emoji font; run it again
once the registry can be reached for the sharp drawings.

The CSV has the columns Kirjain,Nro,Sana,Kuva,Ääni of the word table, then emoji (what
the picture shows) and puhe (what to say, when it differs from the word).
Running it again on the same folder makes the same files again; other files in the
folder are left alone.

  --jobs N       how many speech and video encoders run at a time (default: the
                 number of processors)
  --cache DIR    where Twemoji's SVG files are kept; the first run fetches them there
                 with npm (default: ~/.cache/tavukki)
  --artwork DIR  take the SVG files from DIR instead, fetching nothing
)";

// The value after an option, removed from the arguments with it; empty when not given.
QString takeOption(QStringList &args, const QString &name, bool &bad)
{
    // Finds the first use only. A repeated option stays in args, and main then counts it among the
    // folder arguments and refuses the command line. For "--jobs 4 words.csv out" this returns "4"
    // and leaves "words.csv out".
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return QString();
    // An option at the very end has no value. It is flagged through bad because the empty result
    // alone would look like an option that was not given.
    if (at + 1 >= args.size()) {
        bad = true;
        return QString();
    }
    const QString value = args[at + 1];
    args.remove(at, 2);
    return value;
}

} // namespace

// Takes the options out of args first, so that what remains must be exactly the word list and the
// lesson folder. Then it finds the artwork and hands everything to makeLesson. The exit code is 0
// when the lesson is made or help is shown, 1 when the work fails and 2 when the command line is
// wrong.
int main(int argc, char **argv)
{
    // Pictures are drawn off screen; no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made after the platform is set, since Qt reads that variable here.
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);

    // Looked for before anything is checked, so help is shown even beside an otherwise wrong
    // command line.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        out << help;
        return 0;
    }
    int jobs = QThread::idealThreadCount();
    bool bad = false;
    // Testing bad as well sends a "--jobs" without a value into this block, where it gets the
    // message about the number and not the general one.
    if (const QString value = takeOption(args, QStringLiteral("--jobs"), bad); !value.isEmpty() || bad) {
        bool ok = false;
        jobs = value.toInt(&ok);
        if (!ok || jobs < 1) {
            err << "--jobs needs a number of at least 1\n";
            return 2;
        }
    }
    // Both calls share bad, which is looked at once below, after the last option is out.
    QString cache = takeOption(args, QStringLiteral("--cache"), bad);
    const QString artwork = takeOption(args, QStringLiteral("--artwork"), bad);
    if (cache.isEmpty())
        cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/tavukki");
    // An unknown option is not recognised as such: it stays in args, so "--foo words.csv out"
    // counts three arguments and is refused here.
    if (bad || args.size() != 2) {
        err << "Wrong command line; see tavukki-make-lesson --help\n";
        return 2;
    }

    try {
        QElapsedTimer timer;
        timer.start();
        QString pictures = artwork;
        if (pictures.isEmpty()) {
            // This inner try covers the fetch alone. A failure in makeLesson goes to the outer
            // catch and ends the run.
            try {
                pictures = lessonmaker::fetchArtwork(cache);
            } catch (const Exception &error) {
                // A lesson with plainer pictures beats no lesson: the build goes on.
                err << "tavukki-make-lesson: " << error.message() << "\n"
                    << "tavukki-make-lesson: the lesson is made with pictures drawn from the emoji font instead.\n"
                    << "  For the sharp Twemoji drawings, make it again once the npm registry can be reached\n"
                    << "  (check npm's proxy and registry settings: npm config list):\n"
                    << "    data/sample/make-lesson.sh " << QDir::toNativeSeparators(args[1]) << "\n"
                    << "  or give the unpacked files of " << lessonmaker::artworkPackage << ' '
                    << lessonmaker::artworkVersion << " with --artwork DIR.\n";
                // Puts the warning on screen before the long work starts.
                err.flush();
            }
        }
        const lessonmaker::Summary made = lessonmaker::makeLesson(args[0], args[1], pictures, jobs);
        out << "Made the lesson in " << QDir::toNativeSeparators(args[1]) << ": " << made.words << " words, "
            << made.pictures << (pictures.isEmpty() ? " stand-in pictures, " : " pictures, ") << made.videos
            << " videos, " << made.sounds << " sounds, "
            << (made.settings ? "the settings file" : "the settings file already there kept") << " ("
            << timer.elapsed() / 1000.0 << " s)\n";
        return 0;
    } catch (const Exception &error) {
        err << "tavukki-make-lesson: " << error.message() << "\n";
        return 1;
    }
}
