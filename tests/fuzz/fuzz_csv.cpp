// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The word tool's import on any bytes as a CSV file. A file is refused with the tool's
// error or imported; what is imported exports back as the same words, and that export
// imports again to the same table, so a teacher's round trip through a spreadsheet loses
// nothing.
#include "FuzzSupport.h"

#include "Csv.h"
#include "WordTool.h"
#include "platform/Error.h"

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray describe(const wordtable::WordRow &row)
{
    return fuzz::shown(QStringList{row.kirjain, QString::number(row.nro, 'g', 17), row.sana, row.kuva, row.aani}
                           .join(u'|'));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 16 * 1024)
        return -1;
    const QString in = fuzz::writeFile(QStringLiteral("in.csv"), QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QString dir = fuzz::scratch().path();
    const QString table = QDir(dir).filePath(QStringLiteral("tavuk.sqlite"));
    const QString out = QDir(dir).filePath(QStringLiteral("out.csv"));
    const QString table2 = QDir(dir).filePath(QStringLiteral("again.sqlite"));
    const QString out2 = QDir(dir).filePath(QStringLiteral("again.csv"));

    wordtool::WordList imported;
    try {
        imported = wordtool::readWords(in);
    } catch (const Exception &) {
        return 0;
    }

    wordtool::writeTable(table, imported.rows, wordtool::Existing::Replace);
    const int exported = wordtool::exportCsv(table, out);
    FUZZ_CHECK(exported == imported.rows.size(), "%lld rows imported, %d exported", qlonglong(imported.rows.size()),
               exported);

    wordtool::WordList back;
    try {
        back = wordtool::readWords(out);
    } catch (const Exception &error) {
        FUZZ_CHECK(false, "the tool refuses its own export: %s", error.what());
    }
    FUZZ_CHECK(back.rows.size() == imported.rows.size(), "%lld rows exported, %lld read back",
               qlonglong(imported.rows.size()), qlonglong(back.rows.size()));
    for (qsizetype r = 0; r < back.rows.size(); ++r) {
        const wordtable::WordRow &a = imported.rows[r], &b = back.rows[r];
        FUZZ_CHECK(a.kirjain == b.kirjain && a.nro == b.nro && a.sana == b.sana && a.kuva == b.kuva && a.aani == b.aani,
                   "row %lld imported as %s, exported as %s", qlonglong(r + 1), describe(a).constData(),
                   describe(b).constData());
    }

    wordtool::writeTable(table2, back.rows, wordtool::Existing::Replace);
    wordtool::exportCsv(table2, out2);
    FUZZ_CHECK(readAll(out2) == readAll(out), "the export imported again exports differently");
    return 0;
}
