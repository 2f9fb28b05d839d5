// The CSV reader and writer; see Csv.h.
#include "Csv.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace csv {

QList<Record> parse(const QString &text)
{
    QList<Record> records;
    Record record;
    QString field;
    bool quoted = false;     // inside a quoted field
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
        const bool blank = record.fields.size() == 1 && record.fields.front().isEmpty();
        if (!blank)
            records.append(record);
        record = Record{nextLine, {}};
    };

    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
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
        if (c == u',') {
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
            throw Exception(QStringLiteral("line %1: there is text after the closing quote of a field; "
                                           "a quote inside a quoted field is written twice (\"\")")
                                .arg(line));
        } else {
            // A quote inside an unquoted field is kept as it stands, as spreadsheets read it.
            field += c;
        }
    }
    if (quoted)
        throw Exception(QStringLiteral("line %1: a quoted field is not closed").arg(quoteLine));
    if (!field.isEmpty() || wasQuoted || !record.fields.isEmpty())
        endRecord(line + 1);
    return records;
}

QString format(const QList<QStringList> &records)
{
    QString out;
    for (const QStringList &record : records) {
        for (qsizetype f = 0; f < record.size(); ++f) {
            if (f > 0)
                out += u',';
            QString value = record[f];
            if (value.contains(u',') || value.contains(u'"') || value.contains(u'\n') || value.contains(u'\r')) {
                value.replace(QStringLiteral("\""), QStringLiteral("\"\""));
                value = u'"' + value + u'"';
            }
            out += value;
        }
        out += u'\n';
    }
    return out;
}

QList<Record> readFile(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("%1: cannot read the file (%2)").arg(shown, file.errorString()));
    QByteArray bytes = file.readAll();

    // Spreadsheets on Windows put a byte-order mark in front of UTF-8.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError()) {
        // Find the first line that does not decode, to point the teacher at it.
        int line = 1;
        for (const QByteArray &lineBytes : bytes.split('\n')) {
            QStringDecoder check(QStringDecoder::Utf8);
            (void)check(lineBytes);
            if (check.hasError())
                break;
            ++line;
        }
        throw Exception(QStringLiteral("%1, line %2: the file is not UTF-8 text; save it as \"CSV UTF-8\"")
                            .arg(shown)
                            .arg(line));
    }
    try {
        return parse(text);
    } catch (const Exception &error) {
        throw Exception(shown + QStringLiteral(", ") + error.message());
    }
}

void writeFile(const QString &path, const QList<QStringList> &records)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(format(records).toUtf8()) < 0 || !file.commit())
        throw Exception(QStringLiteral("%1: cannot write the file (%2)")
                            .arg(QDir::toNativeSeparators(path), file.errorString()));
}

} // namespace csv
