// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: parsing of editor-made files, updates that leave every other line's
// bytes alone, and the integer rule for flags and colours; see IniFile.h.
#include "platform/IniFile.h"

#include "platform/Cp1252.h"
#include "platform/Error.h"
#include "platform/Logging.h"
#include "platform/Paths.h"
#include "platform/SyncQueue.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr qsizetype nameLimit = 127;
constexpr qsizetype valueLimit = 255;

enum class LineKind { Other, Section, Key };

struct Parsed
{
    LineKind kind = LineKind::Other;
    QString name;  // section or key as written in the file, blanks trimmed
    QString value; // of a key line, blanks trimmed, quotes kept
};

Parsed classify(const QString &text)
{
    Parsed p;
    const QString t = text.trimmed();
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']', 1);
        p.kind = LineKind::Section;
        p.name = t.mid(1, close < 0 ? -1 : close - 1).trimmed();
        return p;
    }
    if (t.startsWith(u';'))
        return p;
    const qsizetype eq = t.indexOf(u'=');
    if (eq < 0)
        return p;
    p.kind = LineKind::Key;
    p.name = t.left(eq).trimmed();
    p.value = t.mid(eq + 1).trimmed();
    return p;
}

// A line with bytes above ASCII that form valid UTF-8 was saved by one of today's editors;
// any other line is in the code page. Deciding line by line means no write can change how
// another line reads.
bool readsAsUtf8(QByteArrayView bytes)
{
    bool high = false;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        high = true;
        int extra;
        char32_t min;
        if ((b & 0xE0) == 0xC0) {
            extra = 1;
            min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            min = 0x10000;
        } else {
            return false;
        }
        char32_t c = b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= n)
                return false;
            const auto cont = static_cast<unsigned char>(bytes[i + k]);
            if ((cont & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (cont & 0x3F);
        }
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return high;
}

QString decodeLine(QByteArrayView bytes)
{
    return readsAsUtf8(bytes) ? QString::fromUtf8(bytes) : cp1252::decode(bytes.toByteArray());
}

// The code page where it carries the text faithfully; UTF-8 for a text with characters the
// code page lacks, or whose code-page bytes would read as UTF-8.
QByteArray encodeLine(const QString &text)
{
    const QByteArray bytes = cp1252::encode(text);
    if (!readsAsUtf8(bytes) && cp1252::decode(bytes) == text)
        return bytes;
    return text.toUtf8();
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

// A larger file is no settings file: it is not read, and so never rewritten, which would
// lose what it holds.
constexpr off_t sizeLimit = 16 * 1024 * 1024;

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray realPath(const QByteArray &path)
{
    char *resolved = ::realpath(path.constData(), nullptr);
    if (!resolved)
        return {};
    QByteArray result(resolved);
    std::free(resolved);
    return result;
}

// Where a link in the settings file's place leads, when that is inside the folder the link
// lives in; both are taken canonically, so a link through a linked subfolder counts by
// where it ends. Empty for a link that leads out of the folder, or nowhere.
QByteArray targetInFolder(const QByteArray &link)
{
    const QByteArray target = realPath(link);
    QByteArray folder = realPath(folderOf(link));
    if (target.isEmpty() || folder.isEmpty())
        return {};
    if (!folder.endsWith('/'))
        folder += '/';
    return target.startsWith(folder) ? target : QByteArray();
}

struct Opened
{
    int fd = -1;
    int error = 0;        // of a failed open
    bool outside = false; // a link out of the folder, or to nothing: not opened
    QByteArray path;      // what was opened: for a link, its target
};

// Opens the settings file without waiting on it (a plain open of a FIFO waits for a writer
// for ever) and without following a link out of its folder. What was opened is judged
// by its descriptor, never by a look at the name beforehand that could be out of date.
Opened openSettings(const QByteArray &path, int access)
{
    const int flags = access | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC;
    Opened opened;
    opened.path = path;
    opened.fd = ::open(path.constData(), flags);
    if (opened.fd < 0 && errno == ELOOP) {
        opened.path = targetInFolder(path);
        if (opened.path.isEmpty()) {
            opened.outside = true;
            return opened;
        }
        opened.fd = ::open(opened.path.constData(), flags);
    }
    if (opened.fd < 0)
        opened.error = errno;
    return opened;
}

// False when a file is there but is not read: one that cannot be opened, anything but a
// regular file (a FIFO, a device, a folder), or one too large for a settings file. A
// missing file is empty, and so is what a link out of the folder leads to.
bool loadFile(const QString &hostPath, QByteArray &bytes)
{
    bytes.clear();
    const Opened file = openSettings(QFile::encodeName(hostPath), O_RDONLY);
    if (file.outside) {
        qCWarning(lcSettings) << hostPath << "links out of its folder or to nothing: not read, and replaced by a write";
        return true;
    }
    if (file.fd < 0) {
        if (file.error == ENOENT || file.error == ENOTDIR)
            return true;
        qCWarning(lcSettings) << "Cannot read" << hostPath << ":" << std::strerror(file.error);
        return false;
    }
    const auto closeFile = qScopeGuard([&] { ::close(file.fd); });
    struct stat st;
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        qCWarning(lcSettings) << hostPath << "is not a regular file: not read, and not rewritten";
        return false;
    }
    const auto tooLarge = [&] {
        qCWarning(lcSettings) << hostPath << "is larger than" << sizeLimit << "bytes: not read, and not rewritten";
        return false;
    };
    if (st.st_size > sizeLimit)
        return tooLarge();
    // To the end, and never past the limit: the file may grow while it is read.
    QByteArray data(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        if (got == data.size()) {
            if (got > sizeLimit)
                break;
            data.resize(std::min<qsizetype>(2 * got, sizeLimit + 1));
        }
        const ssize_t n = ::read(file.fd, data.data() + got, size_t(data.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            qCWarning(lcSettings) << "Cannot read" << hostPath << ":" << std::strerror(errno);
            return false;
        }
        if (n == 0)
            break;
        got += n;
    }
    if (got > sizeLimit)
        return tooLarge();
    data.truncate(got);
    bytes = std::move(data);
    return true;
}

bool asciiBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

// The file's bytes as they are on disk, split into lines, with the section headers found.
// Key lines are decoded only in the sections that are looked up.
struct IniFile::Document
{
    // What identifies the file's state on disk: a write by anyone else changes one of these.
    struct Stamp
    {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{}, changed{};

        static Stamp of(const QString &hostPath)
        {
            Stamp stamp;
            struct stat st;
            if (::stat(QFile::encodeName(hostPath).constData(), &st) != 0)
                return stamp;
            stamp = {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
            return stamp;
        }
        bool operator==(const Stamp &o) const
        {
            return exists == o.exists && device == o.device && inode == o.inode && size == o.size
                && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec
                && changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
        }
    };

    struct Span
    {
        qsizetype start; // offset in bytes
        qsizetype size;  // without the line end
        qint8 eol;       // 0, 1 (LF) or 2 (CRLF): each line keeps its own
    };
    struct Key
    {
        QString name; // folded
        qsizetype line;
    };
    struct Header
    {
        qsizetype line;
        size_t name; // hash of the folded name
        std::optional<std::vector<Key>> keys; // in file order, once looked up
    };

    QString hostPath;
    Stamp stamp;
    bool readable = true;
    QByteArray bytes;
    std::vector<Span> lines;
    std::vector<Header> headers;
    QHash<QString, QList<qsizetype>> sections; // folded name -> headers, once looked up
    QByteArray eol = "\r\n"; // of the first line break, for lines with no neighbour to follow

    Document(const QString &path, const QByteArray &content) : hostPath(path), bytes(content) { split(); }

    QByteArrayView text(qsizetype line) const
    {
        QByteArrayView view(bytes.constData() + lines[line].start, lines[line].size);
        // A byte order mark belongs to the file, not to its first line.
        if (line == 0 && view.startsWith("\xEF\xBB\xBF"))
            view = view.sliced(3);
        return view;
    }
    QString decoded(qsizetype line) const { return decodeLine(text(line)); }
    qsizetype end(qsizetype line) const { return lines[line].start + lines[line].size + lines[line].eol; }
    static QByteArray eolBytes(int eol) { return eol == 2 ? "\r\n" : eol == 1 ? "\n" : ""; }

    void split()
    {
        const char *data = bytes.constData();
        const qsizetype n = bytes.size();
        const qsizetype firstBreak = bytes.indexOf('\n');
        if (firstBreak >= 0 && (firstBreak == 0 || data[firstBreak - 1] != '\r'))
            eol = "\n";
        for (qsizetype start = 0; start < n;) {
            const void *found = memchr(data + start, '\n', size_t(n - start));
            const qsizetype brk = found ? static_cast<const char *>(found) - data : n;
            Span span{start, brk - start, qint8(found ? 1 : 0)};
            if (found && span.size > 0 && data[brk - 1] == '\r') {
                --span.size;
                span.eol = 2;
            }
            lines.push_back(span);
            const qsizetype line = qsizetype(lines.size()) - 1;
            // Only a line whose first non-blank is '[' (or not ASCII) can be a header.
            qsizetype i = start;
            while (i < span.start + span.size && asciiBlank(data[i]))
                ++i;
            if (i < span.start + span.size && (data[i] == '[' || static_cast<unsigned char>(data[i]) >= 0x80))
                addHeader(line);
            start = brk + 1;
        }
    }

    // FNV-1a over the folded name's UTF-8 bytes; ASCII is folded on the way.
    static size_t nameHash(QByteArrayView bytes)
    {
        quint64 hash = 14695981039346656037ull;
        for (const char c : bytes) {
            const char folded = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
            hash = (hash ^ static_cast<unsigned char>(folded)) * 1099511628211ull;
        }
        return size_t(hash);
    }

    // A large file holds many sections of other programs: their headers are hashed from the
    // bytes where they are ASCII, which most are, and decoded only where they are not.
    void addHeader(qsizetype line)
    {
        const QByteArrayView t = text(line);
        bool ascii = true;
        for (const char c : t)
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (!ascii) {
            const Parsed p = classify(decodeLine(t));
            if (p.kind == LineKind::Section)
                headers.push_back({line, nameHash(matchName(p.name).toUtf8()), std::nullopt});
            return;
        }
        qsizetype i = 0;
        while (i < t.size() && asciiBlank(t[i]))
            ++i;
        if (i == t.size() || t[i] != '[')
            return;
        qsizetype begin = i + 1, end = t.indexOf(']', begin);
        if (end < 0)
            end = t.size();
        while (begin < end && asciiBlank(t[begin]))
            ++begin;
        while (end > begin && asciiBlank(t[end - 1]))
            --end;
        headers.push_back({line, nameHash(t.sliced(begin, std::min(end - begin, nameLimit))), std::nullopt});
    }

    // The headers of a section, in file order.
    const QList<qsizetype> &sectionHeaders(const QString &section)
    {
        auto it = sections.find(section);
        if (it == sections.end()) {
            QList<qsizetype> found;
            const size_t hash = nameHash(section.toUtf8());
            for (qsizetype h = 0; h < qsizetype(headers.size()); ++h)
                if (headers[h].name == hash && matchName(classify(decoded(headers[h].line)).name) == section)
                    found.append(h);
            it = sections.insert(section, found);
        }
        return *it;
    }

    const std::vector<Key> &keysOf(qsizetype header)
    {
        Header &h = headers[header];
        if (!h.keys) {
            std::vector<Key> keys;
            const qsizetype stop =
                header + 1 < qsizetype(headers.size()) ? headers[header + 1].line : qsizetype(lines.size());
            for (qsizetype line = h.line + 1; line < stop; ++line) {
                const Parsed p = classify(decoded(line));
                if (p.kind == LineKind::Key)
                    keys.push_back({matchName(p.name), line});
            }
            h.keys = std::move(keys);
        }
        return *h.keys;
    }

    struct Hit
    {
        qsizetype header = -1; // first header of the section
        qsizetype line = -1;   // of the key
    };
    Hit find(const QString &section, const QString &key)
    {
        Hit hit;
        const QList<qsizetype> &found = sectionHeaders(section);
        if (found.isEmpty())
            return hit;
        hit.header = found.first();
        for (const qsizetype header : found)
            for (const Key &k : keysOf(header))
                if (k.name == key) {
                    hit.line = k.line;
                    return hit;
                }
        return hit;
    }

    // Takes the new bytes, with lines [first, first + removed) replaced by `added`: the
    // offsets of the lines after them move, and so do their indexes.
    void commit(QByteArray newBytes, qsizetype first, qsizetype removed, const std::vector<Span> &added)
    {
        const qsizetype delta = newBytes.size() - bytes.size();
        const qsizetype shift = qsizetype(added.size()) - removed;
        bytes = std::move(newBytes);
        lines.erase(lines.begin() + first, lines.begin() + first + removed);
        lines.insert(lines.begin() + first, added.begin(), added.end());
        for (auto i = first + qsizetype(added.size()); i < qsizetype(lines.size()); ++i)
            lines[i].start += delta;
        if (shift == 0)
            return;
        for (Header &h : headers) {
            if (h.line >= first + removed)
                h.line += shift;
            if (h.keys)
                for (Key &k : *h.keys)
                    if (k.line >= first + removed)
                        k.line += shift;
        }
    }
};

namespace {

enum class Atomic { Written, NotPossible, Failed };

// The whole of bytes from the file's start.
bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// When this program started, by the coarse clock that files are stamped with: taken while
// the program loads, before main.
const timespec programStart = [] {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}();

// Temp files are named apart from any name a user gives a copy ("TAVUK.INI.backup"), so that
// the leftovers of killed writes can be told from them.
constexpr char temporaryMark[] = ".new-";

// A name mkstemp makes of the template base + "XXXXXX".
bool temporaryName(const char *name, const QByteArray &base)
{
    const size_t length = std::strlen(name);
    if (length != size_t(base.size()) + 6 || std::memcmp(name, base.constData(), size_t(base.size())) != 0)
        return false;
    for (size_t i = size_t(base.size()); i < length; ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Removes what writes killed before their rename left beside the file: files of our
// temporary names, our own, regular, and last changed before this program started (a
// younger one may be another running primer's write). A second of leeway covers a file
// system whose clock is not quite ours. An entry is looked at and removed as it is,
// never through a link.
void removeLeftovers(const QByteArray &path)
{
    const QByteArray base = path.mid(path.lastIndexOf('/') + 1) + temporaryMark;
    DIR *folder = ::opendir(folderOf(path).constData());
    if (!folder)
        return;
    const auto closeFolder = qScopeGuard([&] { ::closedir(folder); });
    const int fd = ::dirfd(folder);
    const uid_t self = ::geteuid();
    const time_t before = programStart.tv_sec - 1;
    while (const dirent *entry = ::readdir(folder)) {
        if (!temporaryName(entry->d_name, base))
            continue;
        struct stat st;
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != self)
            continue;
        if (st.st_mtim.tv_sec > before || (st.st_mtim.tv_sec == before && st.st_mtim.tv_nsec >= programStart.tv_nsec))
            continue;
        if (::unlinkat(fd, entry->d_name, 0) == 0)
            qCInfo(lcSettings) << "Removed" << entry->d_name << ", left by a write that was killed";
        else
            qCWarning(lcSettings) << "Cannot remove the left-over" << entry->d_name << ":" << std::strerror(errno);
    }
}

// A new file beside the old one, renamed over it once complete; an existing file's owner,
// group and mode are given to the new one first. Not synced to the disk here: a routine
// writes a key at a time, and a sync for each of its writes cost the window up to a second
// apiece on a busy disk. The file is synced once its routine is done (SyncQueue). The
// leftovers of killed writes beside it are removed once for each writer, at its first
// write there (`swept`).
Atomic saveAtomically(const QByteArray &path, const QByteArray &bytes, const struct stat *old, QByteArray &swept)
{
    if (swept != path) {
        removeLeftovers(path);
        swept = path;
    }
    QByteArray temporary = path + temporaryMark + "XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return Atomic::NotPossible;
    const auto giveUp = [&](Atomic why) {
        ::close(fd);
        ::unlink(temporary.constData());
        return why;
    };
    mode_t mode = 0;
    if (old) {
        if (::fchown(fd, old->st_uid, old->st_gid) != 0)
            return giveUp(Atomic::NotPossible);
        mode = old->st_mode & 07777;
    } else {
        // A new file gets what the user's mask allows, as any other file the user makes.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0)
        return giveUp(Atomic::NotPossible);
    if (!writeAll(fd, bytes))
        return giveUp(Atomic::Failed);
    if (::close(fd) != 0) {
        ::unlink(temporary.constData());
        return Atomic::Failed;
    }
    if (::rename(temporary.constData(), path.constData()) != 0) {
        ::unlink(temporary.constData());
        return Atomic::Failed;
    }
    return Atomic::Written;
}

bool saveInPlace(int fd, const QByteArray &bytes)
{
    return writeAll(fd, bytes) && ::ftruncate(fd, off_t(bytes.size())) == 0;
}

// The default writer. Atomic where it can be, and where it keeps what the file was: a
// lesson folder the user cannot write may hold a settings file the user can, and a file
// shared by the pupils' accounts must keep its owner, group and mode. Where a new file
// cannot have them, the old one is rewritten in place, as the old program always did.
bool saveSettings(const QString &hostPath, const QByteArray &bytes, QByteArray &swept)
{
    const QByteArray name = QFile::encodeName(hostPath);
    // A file the user may not write is not replaced either.
    const Opened file = openSettings(name, O_WRONLY);
    if (file.fd < 0) {
        // A link out of the folder is never written through: a file of our own replaces it.
        if (file.outside || file.error == ENOENT)
            return saveAtomically(name, bytes, nullptr, swept) == Atomic::Written;
        return false;
    }
    // A link inside the folder stays a link: its target is written.
    struct stat old;
    bool written = false;
    if (::fstat(file.fd, &old) != 0 || !S_ISREG(old.st_mode)) {
        qCWarning(lcSettings) << hostPath << "is not a regular file: not written";
    } else {
        switch (saveAtomically(file.path, bytes, &old, swept)) {
        case Atomic::Written:
            written = true;
            break;
        case Atomic::NotPossible:
            written = saveInPlace(file.fd, bytes);
            break;
        case Atomic::Failed:
            break;
        }
    }
    return ::close(file.fd) == 0 && written;
}

// One writer for each object, so that the leftovers are looked for once, not at each key.
IniFile::Writer defaultWriter()
{
    return [swept = QByteArray()](const QString &hostPath, const QByteArray &bytes) mutable {
        return saveSettings(hostPath, bytes, swept);
    };
}

} // namespace

IniFile::IniFile(QString fileName, Writer writer, SyncQueue *syncs)
    : fileName_(std::move(fileName)), writer_(writer ? std::move(writer) : defaultWriter()), syncs_(syncs)
{
}

IniFile::~IniFile()
{
    if (!written_ || !doc_)
        return;
    if (syncs_)
        syncs_->request(doc_->hostPath);
    else
        SyncQueue::syncFile(doc_->hostPath);
}

const QString &IniFile::FileName() const
{
    return fileName_;
}

// The file is parsed once; it is parsed again only when it is no longer the file that was
// parsed or last written, as after another object's write to it.
IniFile::Document &IniFile::document() const
{
    const QString hostPath = paths::resolve(fileName_);
    const Document::Stamp stamp = Document::Stamp::of(hostPath);
    if (!doc_ || doc_->hostPath != hostPath || !(doc_->stamp == stamp)) {
        QByteArray bytes;
        const bool readable = loadFile(hostPath, bytes);
        doc_ = std::make_unique<Document>(hostPath, readable ? bytes : QByteArray());
        doc_->readable = readable;
        doc_->stamp = stamp;
    }
    return *doc_;
}

QString IniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    Document &doc = document();
    const Document::Hit hit = doc.find(matchName(section), matchName(key));
    const QString value = hit.line >= 0 ? readValue(classify(doc.decoded(hit.line)).value) : defaultValue;
    return value.left(valueLimit);
}

void IniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    Document &doc = document();
    // Rewriting a file that could not be read would lose its contents.
    if (!doc.readable)
        raiseWriteError();

    const Document::Hit hit = doc.find(matchName(section), matchName(key));
    // A read gives at most the limit, so only that much is written: it reads back unchanged.
    const QString stored = storedValue(value.left(valueLimit));

    // The change as bytes [from, to) of the file replaced by `insert`, and lines
    // [first, first + removed) replaced by `added`.
    qsizetype from = 0, to = 0, first = 0, removed = 0;
    QByteArray insert;
    std::vector<Document::Span> added;
    // Lines put after `line` end as it does; a last line without an end gets the file's first.
    const auto appendAfter = [&](qsizetype line, const QStringList &texts) {
        Document::Span last = doc.lines[line];
        from = to = doc.end(line);
        first = line + 1;
        QByteArray eol = Document::eolBytes(last.eol);
        if (last.eol == 0) {
            eol = doc.eol;
            insert = eol;
            last.eol = qint8(eol.size());
            // The line is put back with its new end.
            first = line;
            removed = 1;
            added.push_back(last);
        }
        for (const QString &text : texts) {
            const QByteArray bytes = encodeLine(text);
            added.push_back({from + insert.size(), bytes.size(), qint8(eol.size())});
            insert += bytes + eol;
        }
    };

    if (hit.line >= 0) {
        const Document::Span span = doc.lines[hit.line];
        insert = encodeLine(classify(doc.decoded(hit.line)).name + u'=' + stored);
        from = span.start;
        to = span.start + span.size;
        first = hit.line;
        removed = 1;
        added.push_back({from, insert.size(), span.eol});
    } else if (hit.header >= 0) {
        const auto &keys = doc.keysOf(hit.header);
        appendAfter(keys.empty() ? doc.headers[hit.header].line : keys.back().line,
                    {writtenName(key) + u'=' + stored});
    } else if (doc.lines.empty()) {
        from = to = first = 0;
        for (const QString &text : {u'[' + writtenName(section) + u']', writtenName(key) + u'=' + stored}) {
            const QByteArray bytes = encodeLine(text);
            added.push_back({insert.size(), bytes.size(), qint8(doc.eol.size())});
            insert += bytes + doc.eol;
        }
    } else {
        const qsizetype last = qsizetype(doc.lines.size()) - 1;
        QStringList texts;
        if (!doc.decoded(last).trimmed().isEmpty())
            texts << QString();
        texts << u'[' + writtenName(section) + u']' << writtenName(key) + u'=' + stored;
        appendAfter(last, texts);
    }

    QByteArray bytes;
    bytes.reserve(doc.bytes.size() - (to - from) + insert.size());
    bytes.append(QByteArrayView(doc.bytes).first(from)).append(insert).append(QByteArrayView(doc.bytes).sliced(to));
    if (!writer_(doc.hostPath, bytes))
        raiseWriteError();
    written_ = true;

    const qsizetype newLine = first + qsizetype(added.size()) - 1;
    const bool newKey = hit.line < 0;
    const bool newSection = hit.header < 0;
    doc.commit(std::move(bytes), first, removed, added);
    if (newSection) {
        doc.addHeader(newLine - 1);
        doc.headers.back().keys.emplace();
        doc.sections.clear();
    }
    if (newKey) {
        const qsizetype header = newSection ? qsizetype(doc.headers.size()) - 1 : hit.header;
        doc.keysOf(header);
        doc.headers[header].keys->push_back({matchName(classify(doc.decoded(newLine)).name), newLine});
    }
    doc.stamp = Document::Stamp::of(doc.hostPath);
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
    throw EIniFileException(QCoreApplication::translate("IniFile", "Unable to write to %1").arg(fileName_));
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
