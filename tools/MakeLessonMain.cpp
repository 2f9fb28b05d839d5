// tavukki-make-lesson: builds the sample lesson folder from its CSV word list. The work
// itself is in LessonMaker.
#include "LessonMaker.h"
#include "platform/Error.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextStream>
#include <QThread>

namespace {

const char *const help = R"(Usage: tavukki-make-lesson [--jobs N] CSV DIR

Makes a Tavukki lesson in the folder DIR (created when missing) from the word list CSV:
the word table tavuk.sqlite; for each word a picture bmp/NAME.bmp drawn from the Noto
Color Emoji font (or, for a picture name ending in .avi, a short video bmp/NAME.avi made
with ffmpeg) and its sound wav/NAME.wav spoken by espeak-ng's Finnish voice; the quiz
cues Kysymys.wav and Hyva.wav; and the empty picture tyhjabmp.bmp.

The CSV has the columns Kirjain,Nro,Sana,Kuva,Ääni of the word table, then emoji (what
the picture shows) and puhe (what to say, when it differs from the word).
Running it again on the same folder makes the same files again; other files in the
folder are left alone. --jobs sets how many speech and video encoders run at a time
(default: the number of processors).
)";

} // namespace

int main(int argc, char **argv)
{
    // Pictures are drawn off screen; no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);

    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        out << help;
        return 0;
    }
    int jobs = QThread::idealThreadCount();
    if (const qsizetype at = args.indexOf(QStringLiteral("--jobs")); at >= 0) {
        bool ok = false;
        jobs = at + 1 < args.size() ? args[at + 1].toInt(&ok) : 0;
        if (!ok || jobs < 1) {
            err << "--jobs needs a number of at least 1\n";
            return 2;
        }
        args.remove(at, 2);
    }
    if (args.size() != 2) {
        err << "Wrong command line; see tavukki-make-lesson --help\n";
        return 2;
    }

    try {
        QElapsedTimer timer;
        timer.start();
        const lessonmaker::Summary made = lessonmaker::makeLesson(args[0], args[1], jobs);
        out << "Made the lesson in " << QDir::toNativeSeparators(args[1]) << ": " << made.words << " words, "
            << made.pictures << " pictures, " << made.videos << " videos, " << made.sounds << " sounds ("
            << timer.elapsed() / 1000.0 << " s)\n";
        return 0;
    } catch (const Exception &error) {
        err << "tavukki-make-lesson: " << error.message() << "\n";
        return 1;
    }
}
