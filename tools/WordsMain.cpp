// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// tavukki-words: imports a word list from CSV into the word table, exports it back, and
// checks a lesson folder for missing media files. The work itself is in WordTool; the
// messages are Finnish when the user's language is.
#include "WordTool.h"
#include "platform/Error.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTextStream>
#include <QTranslator>

namespace {

// Never instantiated: it only gives the free functions below a tr() whose translation context is
// "WordsMain". Translations are stored under that name, so renaming the struct without updating
// them makes the messages fall back to English.
struct WordsMain
{
    Q_DECLARE_TR_FUNCTIONS(WordsMain)
};

// The whole text is one translation entry, looked up by its exact source. Changing even one
// character here needs the same change in the translation's source text, or the help appears in
// English.
QString help()
{
    // The raw string ends at the first closing parenthesis followed directly by a double quote, so
    // that pair can't be used within the text.
    return WordsMain::tr(R"(Usage:
  tavukki-words import [--replace] CSV DB
  tavukki-words export [--semicolon] DB CSV
  tavukki-words check DIR
  tavukki-words --help

The word table of a Tavukki lesson is the file tavuk.sqlite in the lesson folder.

import [--replace] CSV DB
    Reads the CSV file and writes its rows as the word table of DB, creating DB when it
    does not exist. The first row names the columns Kirjain, Nro, Sana, Kuva and Ääni, in
    any order; other columns are ignored. Fields are separated by commas or by semicolons,
    as the first row shows. The file may be "CSV UTF-8" (with or without a byte order
    mark) or plain "CSV" in Windows-1252, with CRLF or LF line ends.
    A row with no value in any field (such as the ";;;;" rows a spreadsheet saves after
    the last row used) is skipped, as is an empty line; the skipped rows are counted.
    A row is refused, with its line number, when its letter (Kirjain) is empty, not in
    capitals or longer than 3 characters, its level (Nro) is not a number, its word
    (Sana), picture (Kuva) or sound (Ääni) name is longer than 20 characters, or it has
    more or fewer fields than the header. If any row is refused, nothing is written.
    When DB already has a word table, import refuses and changes nothing, unless
    --replace is given: then the whole table is replaced by the CSV's rows.

export [--semicolon] DB CSV
    Writes the word table of DB to CSV in UTF-8, in stored order, with the five columns
    Kirjain,Nro,Sana,Kuva,Ääni. With --semicolon the fields are separated by semicolons,
    levels have a decimal comma and the file begins with a byte order mark, as Excel and
    LibreOffice in Finnish read and write it. An existing CSV file is overwritten.

check DIR
    Opens DIR/tavuk.sqlite as the primer does and lists every picture or sound file that
    the primer would not find there (letter case does not matter), and a missing
    question cue (Kysymys.wav), praise cue (Hyva.wav) or empty picture (tyhjabmp.bmp).
    An empty sound name means no sound; an empty picture name shows the empty picture.

Exit status: 0 when all went well; 1 when check found a missing file or a command failed
(the message says why); 2 when the command line is wrong.
)");
}

// Writes to the error stream, keeping standard output for results, and returns the exit status so
// that main can end with "return usage(err)".
int usage(QTextStream &err)
{
    err << WordsMain::tr("Wrong command line; see tavukki-words --help") << "\n";
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Must outlive every tr() call, since the application keeps only a pointer to it.
    QTranslator translator;
    // For a Finnish locale this tries names such as tavukki-words_fi in the resources. When
    // nothing loads, no translator is installed and tr() returns the English source text.
    if (translator.load(QLocale(), QStringLiteral("tavukki-words"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        QCoreApplication::installTranslator(&translator);

    // Both streams buffer and are flushed when main returns; leaving through exit() would skip
    // their destructors and could lose output.
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);

    if (args.isEmpty())
        return usage(err);
    // Taking the command off leaves only options and operands, which the size checks below rely
    // on. The list must not be empty here.
    const QString command = args.takeFirst();
    if (command == u"--help" || command == u"-h" || command == u"help") {
        out << help();
        return 0;
    }

    try {
        if (command == u"import") {
            // Removes the option wherever it stands, so it must run before the operands are
            // counted: "import --replace a.csv b.sqlite" leaves three arguments, then two.
            // Repeating the option has no further effect.
            const bool replace = args.removeAll(QStringLiteral("--replace")) > 0;
            if (args.size() != 2)
                return usage(err);
            int emptyRows = 0;
            const int rows = wordtool::importCsv(args[0], args[1],
                                                 replace ? wordtool::Existing::Replace : wordtool::Existing::Refuse,
                                                 &emptyRows);
            // The number is filled in first because it can't contain a place marker; a file name
            // put in before it could hold "%2", which the next arg() would replace.
            out << WordsMain::tr("Imported %1 words into %2").arg(rows).arg(args[1]) << "\n";
            if (emptyRows == 1)
                out << WordsMain::tr("1 empty row was skipped.") << "\n";
            else if (emptyRows > 1)
                out << WordsMain::tr("%1 empty rows were skipped.").arg(emptyRows) << "\n";
            return 0;
        }
        if (command == u"export") {
            // Counted as for import, but the operands are the other way round: database first, CSV
            // second.
            const bool semicolon = args.removeAll(QStringLiteral("--semicolon")) > 0;
            if (args.size() != 2)
                return usage(err);
            const int rows = wordtool::exportCsv(args[0], args[1], semicolon ? u';' : u',');
            out << WordsMain::tr("Exported %1 words to %2").arg(rows).arg(args[1]) << "\n";
            return 0;
        }
        if (command == u"check") {
            if (args.size() != 1)
                return usage(err);
            const QList<wordtool::MissingFile> missing = wordtool::checkLesson(args[0]);
            for (const wordtool::MissingFile &file : missing)
                out << wordtool::describe(file) << "\n";
            if (missing.isEmpty())
                out << WordsMain::tr("Every picture, sound and cue of the lesson in %1 is there.").arg(args[0]) << "\n";
            else if (missing.size() == 1)
                out << WordsMain::tr("1 file is missing.") << "\n";
            else
                out << WordsMain::tr("%1 files are missing.").arg(missing.size()) << "\n";
            // Missing files share status 1 with failures, but their list goes to standard output
            // while a failure's message goes to the error stream.
            return missing.isEmpty() ? 0 : 1;
        }
    } catch (const Exception &error) {
        err << error.message() << "\n";
        return 1;
    }
    // Reached only by an unknown command, as each known one returns inside the try block.
    return usage(err);
}
