// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV reader and writer; see Csv.h.
#include "Csv.h"
#include "platform/Cp1252.h"
#include "platform/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace csv {

namespace {

// Turns the bytes of a CSV file into numbered records, and lists of fields back into bytes.
// readFile passes the bytes through decode, detectSeparator and parse in that order: the separator
// is sought in decoded text, and parse splits by the one found. writeFile goes the other way,
// through format and UTF-8. No state outlives a call, and trouble is thrown as an Exception whose
// message is translated in the context declared here.
struct Csv
{
    Q_DECLARE_TR_FUNCTIONS(Csv)
};

const QByteArray utf8Mark = "\xEF\xBB\xBF";

// Where the bytes stop being UTF-8, and whether they hold any character beyond ASCII.
struct Utf8Scan
{
    // Stays -1 when the bytes are UTF-8 throughout, which includes plain ASCII and no bytes at
    // all.
    qsizetype firstError = -1;
    bool multibyte = false;
};

// A damaged sequence does not end the scan, because decode must also learn whether good multibyte
// characters stand elsewhere. The Windows-1252 bytes E4 69 74 69 ("äiti") show it: E4 announces
// three bytes, 69 is no continuation, so firstError becomes 0 and multibyte stays false.
Utf8Scan scanUtf8(const QByteArray &bytes)
{
    Utf8Scan scan;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const uchar lead = uchar(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        // The smallest code point that needs this many bytes; a lower result is an overlong form.
        // Bytes that cannot lead a sequence keep length 0 and fail below.
        char32_t least = 0;
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2, least = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            length = 3, least = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4, least = 0x10000;
        // The shift leaves the lead byte's payload bits: five for two bytes, four for three, three
        // for four. C3 A4 gives 3, then 3 << 6 | 0x24 = 0xE4, which is "ä".
        char32_t code = lead & (0x7F >> length);
        bool valid = length > 0 && i + length <= n;
        for (int k = 1; valid && k < length; ++k) {
            const uchar next = uchar(bytes[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = code << 6 | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are refused as decoders do.
        if (!valid || code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            if (scan.firstError < 0)
                scan.firstError = i;
            // One byte only, whatever length the lead announced, so a good character right after
            // the damage is still seen.
            ++i;
            continue;
        }
        scan.multibyte = true;
        i += length;
    }
    return scan;
}

// The line, from 1, of the byte at offset; CRLF, LF and a lone CR each end a line.
int lineOf(const QByteArray &bytes, qsizetype offset)
{
    int line = 1;
    // The CR of a CRLF is passed over and its LF counted. The byte at offset is not counted
    // itself, so a line break belongs to the line it ends.
    for (qsizetype i = 0; i < offset; ++i)
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
            ++line;
    return line;
}

bool undefinedIn1252(uchar byte)
{
    return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

} // namespace

QString decode(const QByteArray &bytes, Encoding *encoding)
{
    Encoding found = Encoding::Utf8;
    QByteArray body = bytes;
    // Looked for first, since UTF-16 text also holds zero bytes and would otherwise get the less
    // certain message below.
    if (body.startsWith("\xFF\xFE") || body.startsWith("\xFE\xFF"))
        throw Exception(Csv::tr("line 1: the file is saved as UTF-16 (\"Unicode text\"); save it as \"CSV UTF-8\""));
    if (body.startsWith(utf8Mark)) {
        body.remove(0, utf8Mark.size());
        found = Encoding::Utf8WithBom;
    }
    // A zero byte is no text in either encoding; most likely UTF-16 without its mark.
    if (const qsizetype zero = body.indexOf('\0'); zero >= 0)
        throw Exception(Csv::tr("line %1: the file holds a zero byte, so it is not text; save it as \"CSV UTF-8\"")
                            .arg(lineOf(body, zero)));

    const Utf8Scan scan = scanUtf8(body);
    if (scan.firstError < 0) {
        if (encoding)
            *encoding = found;
        return QString::fromUtf8(body);
    }
    // Counted in the body without its mark; the mark holds no line break, so the number is right
    // for the file too.
    const int utf8Line = lineOf(body, scan.firstError);
    if (found == Encoding::Utf8WithBom)
        throw Exception(Csv::tr("line %1 is not UTF-8 text, though the file begins with the UTF-8 byte order mark; "
                                "save it again as \"CSV UTF-8\"")
                            .arg(utf8Line));
    // Windows-1252 letters almost never line up into UTF-8 sequences, so a file with both
    // is UTF-8 with a damaged line, or two files joined; reading either way would garble it.
    if (scan.multibyte)
        throw Exception(Csv::tr("line %1 is not UTF-8 text, though other lines are; save the file again as \"CSV UTF-8\"")
                            .arg(utf8Line));
    // From here each byte stands for one character, so a single undefined one is enough to refuse
    // the file.
    for (qsizetype i = 0; i < body.size(); ++i)
        if (undefinedIn1252(uchar(body[i])))
            throw Exception(Csv::tr("line %1: the byte 0x%2 is no character in UTF-8 or in Windows-1252; "
                                    "save the file as \"CSV UTF-8\"")
                                .arg(lineOf(body, i))
                                .arg(QString::number(uchar(body[i]), 16).toUpper()));
    if (encoding)
        *encoding = Encoding::Windows1252;
    return cp1252::decode(body);
}

QChar detectSeparator(const QString &text)
{
    int commas = 0;
    int semicolons = 0;
    // A doubled quote flips this twice and so changes nothing. Line breaks inside quotes do not
    // end the header, and a tie, such as a header with one column, gives the comma.
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'\n' || c == u'\r')
            break;
        else if (c == u',')
            ++commas;
        else if (c == u';')
            ++semicolons;
    }
    return semicolons > commas ? u';' : u',';
}

QList<Record> parse(const QString &text, QChar separator, int *blankLines)
{
    QList<Record> records;
    Record record;
    QString field;
    bool quoted = false;     // inside a quoted field
    // Stays set after the closing quote until the field ends. It lets parse refuse text after that
    // quote, and lets a quoted empty field at the very end of the text count as a field.
    bool wasQuoted = false;  // the current field began with a quote
    int line = 1;
    int quoteLine = 0;
    record.line = 1;

    const auto endField = [&] {
        record.fields.append(field);
        field.clear();
        wasQuoted = false;
    };
    const auto endRecord = [&](int nextLine) {
        endField();
        // A line holding just "" is blank too, while a lone separator makes two empty fields and
        // is kept as a record.
        const bool blank = record.fields.size() == 1 && record.fields.front().isEmpty();
        if (!blank)
            records.append(record);
        else if (blankLines)
            ++*blankLines;
        record = Record{nextLine, {}};
    };

    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                // Two quotes stand for one: "a""b" is read as a"b. The second is skipped here so
                // that it does not close the field.
                if (i + 1 < n && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n' || (c == u'\r' && !(i + 1 < n && text[i + 1] == u'\n')))
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == separator) {
            endField();
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            ++line;
            endRecord(line);
        } else if (c == u'"' && field.isEmpty() && !wasQuoted) {
            quoted = true;
            wasQuoted = true;
            quoteLine = line;
        } else if (wasQuoted) {
            throw Exception(Csv::tr("line %1: there is text after the closing quote of a field; "
                                    "a quote inside a quoted field is written twice (\"\")")
                                .arg(line));
        } else {
            // A quote inside an unquoted field is kept as it stands, as spreadsheets read it.
            field += c;
        }
    }
    if (quoted)
        throw Exception(Csv::tr("line %1: a quoted field is not closed").arg(quoteLine));
    // The last line may lack its line break. After a final line break all three tests are false,
    // so no extra blank line is counted; a text ending in a separator still gets its empty last
    // field.
    if (!field.isEmpty() || wasQuoted || !record.fields.isEmpty())
        endRecord(line + 1);
    return records;
}

QString format(const QList<QStringList> &records, QChar separator)
{
    QString out;
    for (const QStringList &record : records) {
        for (qsizetype f = 0; f < record.size(); ++f) {
            if (f > 0)
                out += separator;
            QString value = record[f];
            if (value.contains(separator) || value.contains(u'"') || value.contains(u'\n') || value.contains(u'\r')) {
                // Inner quotes are doubled before the outer ones are added, or the outer ones
                // would be doubled as well.
                value.replace(QStringLiteral("\""), QStringLiteral("\"\""));
                value = u'"' + value + u'"';
            }
            out += value;
        }
        out += u'\n';
    }
    return out;
}

Table readFile(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(Csv::tr("%1: cannot read the file (%2)").arg(shown, file.errorString()));
    // The open error above already names the file, so it stays outside the try and does not get
    // the name twice.
    try {
        Table table;
        const QString text = decode(file.readAll(), &table.encoding);
        table.separator = detectSeparator(text);
        table.records = parse(text, table.separator, &table.blankLines);
        return table;
    } catch (const Exception &error) {
        throw Exception(shown + QStringLiteral(", ") + error.message());
    }
}

void writeFile(const QString &path, const QList<QStringList> &records, QChar separator, bool byteOrderMark)
{
    // The bytes go to a temporary file that takes the target's place at commit, so a failed write
    // leaves the old file as it was.
    QSaveFile file(path);
    const QByteArray bytes = (byteOrderMark ? utf8Mark : QByteArray()) + format(records, separator).toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit())
        throw Exception(Csv::tr("%1: cannot write the file (%2)").arg(QDir::toNativeSeparators(path), file.errorString()));
}

} // namespace csv
