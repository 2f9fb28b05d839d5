// The settings file: parsing of editor-made files, in-place updates that leave every other
// line alone, and the integer rule for flags and colours; see IniFile.h.
#include "platform/IniFile.h"

#include "platform/Cp1252.h"
#include "platform/Error.h"
#include "platform/Paths.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <vector>

namespace {

constexpr qsizetype nameLimit = 127;
constexpr qsizetype valueLimit = 255;

enum class LineKind { Other, Section, Key };

struct Line
{
    QByteArray raw; // as on disk, without its line end
    QString text;
    LineKind kind = LineKind::Other;
    QString name;  // section or key as written in the file, blanks trimmed
    QString value; // of a key line, blanks trimmed, quotes kept
    bool changed = false;
};

struct Document
{
    std::vector<Line> lines;
    bool utf8 = false;
    QByteArray eol = "\r\n";
};

void classify(Line &line)
{
    const QString t = line.text.trimmed();
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']', 1);
        line.kind = LineKind::Section;
        line.name = t.mid(1, close < 0 ? -1 : close - 1).trimmed();
        return;
    }
    if (t.startsWith(u';'))
        return;
    const qsizetype eq = t.indexOf(u'=');
    if (eq < 0)
        return;
    line.kind = LineKind::Key;
    line.name = t.left(eq).trimmed();
    line.value = t.mid(eq + 1).trimmed();
}

Line newLine(const QString &text)
{
    Line line;
    line.text = text;
    line.changed = true;
    return line;
}

// Blanks left at the end by the cut would be trimmed from the line when it is read again.
QString writtenName(const QString &name)
{
    return name.trimmed().left(nameLimit).trimmed();
}

// Names compare by full case folding; ß is the one letter of the code page whose full
// folding differs from the simple one.
QString matchName(const QString &name)
{
    QString folded = writtenName(name).toCaseFolded();
    folded.replace(QChar(0x00DF), QStringLiteral("ss"));
    return folded;
}

bool quoted(const QString &text)
{
    return text.size() >= 2 && text.front() == u'"' && text.back() == u'"';
}

// Quotes keep the blanks at the ends that a read would trim, and a value that is itself
// quoted from losing its quotes.
QString storedValue(QString value)
{
    // A line break would end the line in the file.
    for (qsizetype i = 0; i < value.size(); ++i)
        if (value[i] == u'\r' || value[i] == u'\n') {
            value.truncate(i);
            break;
        }
    if (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace() || quoted(value)))
        return u'"' + value + u'"';
    return value;
}

QString readValue(const QString &value)
{
    return quoted(value) ? value.mid(1, value.size() - 2) : value;
}

// False when a file exists but could not be read; a missing file is empty.
bool loadFile(const QString &hostPath, QByteArray &bytes)
{
    bytes.clear();
    QFile file(hostPath);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

// A line is UTF-8 when it is valid UTF-8 and not plain ASCII, else the code page. Deciding
// line by line keeps a line reading the same when a write changes the lines around it.
QString decodeLine(const QByteArray &raw)
{
    for (char c : raw)
        if (static_cast<unsigned char>(c) >= 0x80) {
            QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
            const QString text = decoder.decode(raw);
            if (!decoder.hasError())
                return text;
            break;
        }
    return cp1252::decode(raw);
}

// The code page wherever it holds the line and reads back as it; otherwise UTF-8, so that
// no line of the file changes its meaning.
QByteArray encodeLine(const QString &text)
{
    const QByteArray bytes = cp1252::encode(text);
    return decodeLine(bytes) == text ? bytes : text.toUtf8();
}

// Files saved by today's editors are often UTF-8; they are read as such and the next
// write turns them into the code page.
Document parse(QByteArray bytes)
{
    Document doc;
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    if (bom)
        bytes.remove(0, 3);
    bool nonAscii = false;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            nonAscii = true;
            break;
        }
    if (bom || nonAscii) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        // The decoder runs when its result becomes a QString, and reports errors after that.
        const QString decoded = decoder.decode(bytes);
        doc.utf8 = !decoder.hasError();
    }

    const qsizetype firstBreak = bytes.indexOf('\n');
    if (firstBreak >= 0 && (firstBreak == 0 || bytes.at(firstBreak - 1) != '\r'))
        doc.eol = "\n";

    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype brk = bytes.indexOf('\n', start);
        const qsizetype end = brk < 0 ? bytes.size() : brk;
        Line line;
        line.raw = bytes.mid(start, end - start);
        if (line.raw.endsWith('\r'))
            line.raw.chop(1);
        line.text = decodeLine(line.raw);
        classify(line);
        doc.lines.push_back(std::move(line));
        start = end + 1;
    }
    return doc;
}

QByteArray serialize(const Document &doc)
{
    QByteArray bytes;
    for (const Line &line : doc.lines) {
        // Untouched lines of a code-page file go back byte for byte, undefined bytes too.
        bytes += (line.changed || doc.utf8) ? encodeLine(line.text) : line.raw;
        bytes += doc.eol;
    }
    return bytes;
}

struct Hit
{
    qsizetype section = -1; // first header of the section
    qsizetype key = -1;
};

Hit find(const Document &doc, const QString &section, const QString &key)
{
    Hit hit;
    bool inSection = false;
    for (qsizetype i = 0; i < qsizetype(doc.lines.size()); ++i) {
        const Line &line = doc.lines[i];
        if (line.kind == LineKind::Section) {
            inSection = matchName(line.name) == section;
            if (inSection && hit.section < 0)
                hit.section = i;
        } else if (inSection && line.kind == LineKind::Key && matchName(line.name) == key) {
            hit.key = i;
            break;
        }
    }
    return hit;
}

bool saveAtomically(const QString &hostPath, const QByteArray &bytes)
{
    QSaveFile file(hostPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

IniFile::IniFile(QString fileName, Writer writer)
    : fileName_(std::move(fileName)), writer_(writer ? std::move(writer) : Writer(saveAtomically))
{
}

const QString &IniFile::FileName() const
{
    return fileName_;
}

QString IniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    QByteArray bytes;
    if (!loadFile(paths::resolve(fileName_), bytes))
        bytes.clear();
    const Document doc = parse(bytes);
    const Hit hit = find(doc, matchName(section), matchName(key));
    const QString value = hit.key >= 0 ? readValue(doc.lines[hit.key].value) : defaultValue;
    return value.left(valueLimit);
}

void IniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    const QString hostPath = paths::resolve(fileName_);
    QByteArray bytes;
    // Rewriting a file that could not be read would lose its contents.
    if (!loadFile(hostPath, bytes))
        raiseWriteError();
    Document doc = parse(bytes);

    const Hit hit = find(doc, matchName(section), matchName(key));
    const QString stored = storedValue(value);
    if (hit.key >= 0) {
        Line &line = doc.lines[hit.key];
        line.text = line.name + u'=' + stored;
        line.changed = true;
    } else if (hit.section >= 0) {
        qsizetype after = hit.section;
        for (qsizetype i = hit.section + 1;
             i < qsizetype(doc.lines.size()) && doc.lines[i].kind != LineKind::Section; ++i)
            if (doc.lines[i].kind == LineKind::Key)
                after = i;
        doc.lines.insert(doc.lines.begin() + after + 1, newLine(writtenName(key) + u'=' + stored));
    } else {
        if (!doc.lines.empty() && !doc.lines.back().text.trimmed().isEmpty())
            doc.lines.push_back(newLine(QString()));
        doc.lines.push_back(newLine(u'[' + writtenName(section) + u']'));
        doc.lines.push_back(newLine(writtenName(key) + u'=' + stored));
    }

    if (!writer_(hostPath, serialize(doc)))
        raiseWriteError();
}

qint32 IniFile::ReadInteger(const QString &section, const QString &key, qint32 defaultValue) const
{
    return readProfileInteger(ReadString(section, key, QString())).value_or(defaultValue);
}

bool IniFile::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::raiseWriteError() const
{
    throw EIniFileException(QStringLiteral("Unable to write to ") + fileName_);
}

namespace {
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}
} // namespace

std::optional<qint32> readProfileInteger(const QString &text)
{
    QString s = text;
    // Only the very first two characters: " 0x1" and "-0x1" do not convert.
    if (s.size() >= 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X'))
        s.replace(0, 2, QStringLiteral("$"));

    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n && s[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }

    quint32 bits = 0;
    const qsizetype digitsStart = i + (i < n && s[i] == u'$' ? 1 : 0);
    if (digitsStart > i) {
        // Any 32-bit pattern; leading zeros do not count towards the eight digits.
        int significant = 0;
        for (i = digitsStart; i < n; ++i) {
            const int d = hexDigit(s[i]);
            if (d < 0)
                break;
            if (significant > 0 || d != 0)
                ++significant;
            if (significant > 8)
                return std::nullopt;
            bits = (bits << 4) | quint32(d);
        }
        if (negative)
            bits = 0u - bits;
    } else {
        const quint64 limit = negative ? 2147483648ull : 2147483647ull;
        quint64 value = 0;
        for (; i < n && s[i] >= u'0' && s[i] <= u'9'; ++i) {
            value = value * 10 + (s[i].unicode() - u'0');
            if (value > limit)
                return std::nullopt;
        }
        bits = negative ? quint32(0u - quint32(value)) : quint32(value);
    }
    if (i == digitsStart || i != n)
        return std::nullopt;
    return static_cast<qint32>(bits);
}
