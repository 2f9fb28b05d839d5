// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Settings files as editors and damaged disks leave them: any bytes as the file, every key
// read, then one value written. The written key must read back as written, and every other
// key must read as it did before, however odd the file around them.
#include "FuzzSupport.h"

#include "platform/Cp1252.h"
#include "platform/Error.h"
#include "platform/IniFile.h"

#include <set>
#include <utility>

namespace {

// Values the program writes, and some that test the quoting and the code page.
const QString values[] = {
    QString(),
    QStringLiteral("1"),
    QStringLiteral("0"),
    QStringLiteral("$FFFFFFF0"),
    QStringLiteral(" 90"),
    QStringLiteral("90 "),
    QStringLiteral("\"quoted\""),
    QStringLiteral("\""),
    QStringLiteral("a=b"),
    QStringLiteral("[Options 1]"),
    QStringLiteral("; not a comment"),
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZÅÄÖ"),
    QStringLiteral("ÄÖ"),
    QString(255, u'x'),
};

// The names as a reader of the file would see them in either of its encodings; a name
// that the parser does not take as a key only reads as the default, which is checked too.
std::set<std::pair<QString, QString>> namesIn(const QByteArray &bytes)
{
    std::set<std::pair<QString, QString>> names;
    QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    const QString texts[] = {QString::fromUtf8(body), cp1252::decode(body)};
    for (const QString &text : texts) {
        QString section;
        for (const QString &raw : text.split(u'\n')) {
            const QString line = raw.trimmed();
            if (line.startsWith(u'[')) {
                const qsizetype close = line.indexOf(u']');
                section = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
                continue;
            }
            const qsizetype eq = line.indexOf(u'=');
            if (eq > 0 && !line.startsWith(u';'))
                names.emplace(section, line.left(eq).trimmed());
        }
    }
    names.emplace(QStringLiteral("Options 1"), QStringLiteral("Taso"));
    names.emplace(QStringLiteral("Colors"), QStringLiteral("form"));
    return names;
}

// Section and key names match without regard to case, over the first 127 characters.
QString folded(const QString &name)
{
    QString f = name.trimmed().left(127).trimmed().toCaseFolded();
    f.replace(QChar(0x00DF), QStringLiteral("ss"));
    return f;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024)
        return -1;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    fuzz::writeFile(QStringLiteral("TAVUK.INI"), bytes);

    IniFile ini(QStringLiteral(".\\TAVUK.INI"));
    const QString missing = QStringLiteral("\x01missing");
    const auto names = namesIn(bytes);
    std::vector<std::pair<std::pair<QString, QString>, QString>> before;
    for (const auto &name : names)
        before.push_back({name, ini.ReadString(name.first, name.second, missing)});

    // The last two bytes choose the key and the value, so that the choice mutates too.
    const unsigned pick = size >= 1 ? data[size - 1] : 0;
    const unsigned valuePick = size >= 2 ? data[size - 2] : 0;
    // The program writes names of the code page only; others are read, never written.
    std::vector<std::pair<QString, QString>> writable;
    for (const auto &name : names)
        if (cp1252::canEncode(name.first) && cp1252::canEncode(name.second))
            writable.push_back(name);
    const auto chosen = writable.begin() + pick % writable.size();
    const QString &value = values[valuePick % std::size(values)];
    const auto &[section, key] = *chosen;

    try {
        ini.WriteString(section, key, value);
    } catch (const EIniFileException &) {
        FUZZ_CHECK(false, "a write to a writable file failed");
    }

    const QString back = ini.ReadString(section, key, missing);
    FUZZ_CHECK(back == value, "[%s] %s: wrote \"%s\", read \"%s\"", fuzz::shown(section).constData(),
               fuzz::shown(key).constData(), fuzz::shown(value).constData(), fuzz::shown(back).constData());

    for (const auto &[name, old] : before) {
        if (folded(name.first) == folded(section) && folded(name.second) == folded(key))
            continue;
        const QString now = ini.ReadString(name.first, name.second, missing);
        FUZZ_CHECK(now == old, "[%s] %s read \"%s\", after writing [%s] %s it reads \"%s\"",
                   fuzz::shown(name.first).constData(), fuzz::shown(name.second).constData(),
                   fuzz::shown(old).constData(), fuzz::shown(section).constData(), fuzz::shown(key).constData(),
                   fuzz::shown(now).constData());
    }
    return 0;
}
