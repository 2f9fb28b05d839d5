// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The picture control: formats chosen by extension, data paths, damaged files, short
// colour tables, the metafile player's drawing, and how the control draws over its panel.
#include "HostileFiles.h"
#include "TestMain.h"
#include "WmfFixture.h"
#include "platform/Error.h"
#include "platform/Image.h"
#include "platform/WmfReader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace wmffixture;

// Appends the value high byte first, the order PNG uses for chunk lengths, checksums and image
// sizes. BMP, GIF and WMF fields are little-endian, so they go through put32 and put16 instead.
void putBig32(QByteArray &bytes, quint32 value)
{
    char field[4];
    qToBigEndian<quint32>(value, field);
    bytes.append(field, 4);
}

// Puts the 14-byte BMP file header before the bitmap from dib24. The claimed sizes are passed on
// to dib24, while the file size field below counts the bytes really present, so a false claim does
// not make the two agree.
QByteArray bmp24(int width, int height, const std::function<QRgb(int, int)> &pixel, int claimedWidth = 0,
                 int claimedHeight = 0)
{
    const QByteArray dib = dib24(width, height, pixel, claimedWidth, claimedHeight);
    QByteArray bytes("BM");
    put32(bytes, 14 + dib.size());
    put32(bytes, 0);
    // Pixel data starts at 54: 14 bytes of file header and 40 of info header. A 24-bit bitmap
    // needs no colour table in between.
    put32(bytes, 14 + 40);
    return bytes + dib;
}

// An 8 x 2 indexed bitmap whose left half uses index 0 and right half the highest index
// its depth allows, over a colour table of tableSize entries, all red. Without the file
// header; compression 1 and 2 store the rows run-length encoded.
QByteArray dibIndexed(int depth, int tableSize, int compression = 0)
{
    constexpr int width = 8;
    constexpr int height = 2;
    // The highest index the depth can hold: 1 for 1 bit, 15 for 4 bits, 255 for 8 bits. With a
    // shorter table this index has no entry, which is the case under test.
    const int top = (1 << depth) - 1;
    QByteArray bits;
    for (int y = 0; y < height; ++y) {
        if (compression == 1) {
            // 8-bit runs are a count and an index: four pixels of index 0, four of the highest
            // index, then 0 0 to end the row. The lengths are given because the literals hold zero
            // bytes that would otherwise end them.
            bits.append("\x04\x00\x04", 3).append(char(top)).append("\0\0", 2);
        } else if (compression == 2) {
            // In 4-bit runs the second byte holds two indices used in turn, so 4 and FF mean four
            // pixels of index 15.
            bits.append("\x04\x00\x04\xFF\0\0", 6);
        } else {
            // Rows are padded to whole 32-bit words. Eight pixels at 1 or 4 bits take 4 bytes, at
            // 8 bits they take 8.
            QByteArray row(((width * depth + 31) / 32) * 4, '\0');
            for (int x = width / 2; x < width; ++x) {
                const int bit = x * depth;
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 5 starts at bit 20,
                // so it lands in byte 2 with a shift of 8 - 4 - 4 = 0, the low half of the byte.
                row[bit / 8] = char(uchar(row[bit / 8]) | top << (8 - depth - bit % 8));
            }
            bits.append(row);
        }
    }
    // Run-length data closes with 0 1, the end-of-bitmap mark, after the end-of-row marks.
    if (compression)
        bits.append("\0\x01", 2);
    QByteArray bytes;
    put32(bytes, 40);
    put32(bytes, width);
    put32(bytes, height);
    put16(bytes, 1);
    put16(bytes, depth);
    put32(bytes, compression);
    // Compressed rows have no size that follows from width and height, so a reader needs this byte
    // count.
    put32(bytes, bits.size());
    put32(bytes, 2835);
    put32(bytes, 2835);
    // The number of colours in use. A zero here would mean the full table for the depth, so a
    // short table has to be declared.
    put32(bytes, tableSize);
    put32(bytes, 0);
    // Each entry is stored as blue, green, red and a zero byte: 14 14 DC 00 is the red (220, 20,
    // 20) that shortColourTables expects on the left half.
    for (int i = 0; i < tableSize; ++i)
        put32(bytes, 0x00DC1414);
    return bytes + bits;
}

// Makes a file of an indexed bitmap by moving the pixel offset past the colour table: with four
// entries it is 14 + 40 + 16 = 70. The tableSize must match the one the bitmap was built with, or
// the offset points into the wrong bytes.
QByteArray bmpOf(const QByteArray &dib, int tableSize)
{
    QByteArray bytes("BM");
    put32(bytes, 14 + dib.size());
    put32(bytes, 0);
    put32(bytes, 14 + 40 + tableSize * 4);
    return bytes + dib;
}

QByteArray solidBmp(int width, int height, QRgb color = qRgb(200, 30, 30))
{
    return bmp24(width, height, [color](int, int) { return color; });
}

// Encodes one plain colour through Qt's own image writers. A missing writer ends the run with
// qFatal, so that rows are not built from empty content that would be refused for the wrong
// reason.
QByteArray qtEncoded(int width, int height, const char *format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(30, 160, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        qFatal("cannot encode %s", format);
    return bytes;
}

// Qt writes no GIF: one colour, a clear code before every pixel keeps every code 3 bits.
QByteArray solidGif(int width, int height)
{
    QByteArray bytes("GIF89a");
    put16(bytes, width);
    put16(bytes, height);
    bytes.append(char(0x80)).append('\0').append('\0'); // 2-entry global table
    // Entry 0 is the one colour the pixels use. Entry 1 only fills the table up to its two
    // entries.
    bytes.append("\x20\x40\xC0\0\0\0", 6);
    bytes.append(',');
    put16(bytes, 0);
    put16(bytes, 0);
    put16(bytes, width);
    put16(bytes, height);
    // The second byte is the minimum code size, 2. It fixes the clear code at 4, the end code at 5
    // and the first code width at 3 bits.
    bytes.append('\0').append(char(2));
    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    // Packs 3-bit codes from the low bit up and moves out each full byte. Codes 4, 0, 4 give the
    // nine bits 0x104: byte 04 is written, and one bit of value 1 stays for the next code.
    auto code = [&](int value) {
        bits |= quint32(value) << count;
        count += 3;
        while (count >= 8) {
            data.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    for (int i = 0; i < width * height; ++i) {
        code(4);
        code(0);
    }
    code(5);
    // Writes the last partial byte, whose unused high bits are zero.
    if (count > 0)
        data.append(char(bits & 0xFF));
    // A GIF data block has a one-byte length, so it holds at most 255 bytes. The 30 x 15 picture
    // needs 450 * 6 + 3 = 2703 bits, or 338 bytes, split into blocks of 255 and 83.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        bytes.append(char(block.size())).append(block);
    }
    // A block of length zero ends the image data, and the semicolon ends the file.
    bytes.append('\0').append(';');
    return bytes;
}

// The checksum that PNG requires, computed bit by bit without a table. It has to be right, so that
// a PNG made here is refused for the size it claims and not for a bad chunk.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char c : bytes) {
        crc ^= uchar(c);
        // The subtraction gives a mask of all ones when the low bit is set and zero otherwise, so
        // the polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// The length counts the data alone, while the checksum covers the type and the data.
void putChunk(QByteArray &png, const QByteArray &type, const QByteArray &data)
{
    putBig32(png, quint32(data.size()));
    png.append(type + data);
    putBig32(png, crc32(type + data));
}

// A well-formed PNG whose header claims the given size over a few rows of data.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray header;
    putBig32(header, width);
    putBig32(header, height);
    // Eight bits a channel, colour type 2 for plain RGB, then zeros for compression, filter and no
    // interlacing.
    header.append("\x08\x02\0\0\0", 5);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    putChunk(png, "IHDR", header);
    // qCompress puts a four-byte length before the zlib stream. PNG wants the bare stream, so
    // those bytes are cut off.
    putChunk(png, "IDAT", qCompress(QByteArray(300, '\0')).mid(4));
    putChunk(png, "IEND", {});
    return png;
}

// One rectangle fills the whole 4 x 3 view box. A size of the same proportions, such as 40 x 30,
// is therefore covered completely, and its middle pixel is opaque.
QByteArray svg(int width, int height)
{
    return QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='%1' height='%2' viewBox='0 0 4 3'>"
                          "<rect width='4' height='3' fill='#1e3cc8'/></svg>")
        .arg(width)
        .arg(height)
        .toUtf8();
}

// Fills up to 600 bytes from a fixed seed, so each run sees the same noise. A start that carries a
// format's signature gets the content past the first check and into the real parsing.
QByteArray garbage(const QByteArray &start = {})
{
    QByteArray bytes = start;
    quint32 state = 12345;
    while (bytes.size() < 600) {
        state = state * 1103515245 + 12345;
        // The low bits of such a generator repeat after a short period, so the byte is taken from
        // higher up.
        bytes.append(char(state >> 16));
    }
    return bytes;
}

constexpr QRgb red = qRgb(220, 20, 20);
constexpr QRgb blue = qRgb(20, 40, 220);
constexpr QRgb green = qRgb(20, 200, 60);
constexpr QRgb yellow = qRgb(250, 230, 0);
constexpr QRgb magenta = qRgb(230, 0, 200);

// The two rows differ so that a bitmap drawn upside down is noticed. The pixel function counts y
// from the top row.
QByteArray dibTopYellowBottomMagenta()
{
    return dib24(2, 2, [](int, int y) { return y == 0 ? yellow : magenta; });
}

// Logical box (100,100)-(1100,600) at 500 units per inch: 192 x 96 pixels, 0.192 px a unit.
Wmf drawingRecords()
{
    // Metafile parameters are stored last one first, so the origin is given as y, x and the extent
    // as height 500, width 1000.
    Wmf wmf;
    wmf.record(Wmf::SetWindowOrg, {100, 100}).record(Wmf::SetWindowExt, {500, 1000});
    // A solid black pen 20 units wide, about 3.84 pixels here. It takes object slot 0, the lowest
    // free one, and the select that follows refers to it by that number.
    wmf.record(Wmf::CreatePen, {0, 20, 0, 0, 0}).record(Wmf::SelectObject, {0});
    wmf.record(Wmf::MoveTo, {500, 450}).record(Wmf::LineTo, {500, 1050});
    // Deleting the wide pen frees slot 0, which the next pen takes. Its style 5 draws nothing, so
    // the shapes below have no outline and their edges come from the fill alone. Brushes then take
    // turns in slot 1.
    wmf.record(Wmf::DeleteObject, {0}).record(Wmf::CreatePen, {5, 0, 0, 0, 0}).record(Wmf::SelectObject, {0});
    // Bottom, right, top, left: the square from (150, 150) to (400, 400), which covers pixels 9.6
    // to 57.6 both ways.
    wmf.brush(red).record(Wmf::SelectObject, {1}).record(Wmf::Rectangle, {400, 400, 150, 150});
    wmf.record(Wmf::DeleteObject, {1}).brush(blue).record(Wmf::SelectObject, {1});
    wmf.record(Wmf::Ellipse, {400, 700, 150, 450});
    wmf.record(Wmf::DeleteObject, {1}).brush(green).record(Wmf::SelectObject, {1});
    // Unlike the other records, a polygon lists its points in reading order after the count: (750,
    // 150), (1050, 150) and (900, 400).
    wmf.record(Wmf::Polygon, {3, 750, 150, 1050, 150, 900, 400});
    // The first two words are the low and high halves of the plain copy operation 0x00CC0020.
    // After the source size and position come height 130, width 250, top 450 and left 150.
    wmf.record(Wmf::StretchDib, {0x0020, 0x00CC, 0, 2, 2, 0, 0, 130, 250, 450, 150}, dibTopYellowBottomMagenta());
    return wmf;
}

QByteArray drawingWmf()
{
    // Two object slots are enough, since at most one pen and one brush exist at a time.
    return drawingRecords().bytes(2, QRect(100, 100, 1000, 500), 500);
}

QByteArray wmfWithRecords(const QByteArray &records, int objects = 1)
{
    // The window extent gives the file a size of 50 x 40, so that a refusal comes from the records
    // under test and not from a missing size. The objects argument is the number of slots the
    // header declares.
    return Wmf().record(Wmf::SetWindowExt, {40, 50}).raw(records).bytes(objects);
}

QByteArray wmfRecord(quint16 function, const QList<int> &words, const QByteArray &tail = {})
{
    QByteArray bytes = Wmf().record(function, words, tail).bytes(0);
    // Cuts off the 18-byte header in front and the 6-byte end record behind, leaving the bare
    // record for wmfWithRecords to embed.
    return bytes.mid(18, bytes.size() - 18 - 6);
}

// Draws at the picture's own size on a transparent canvas, so a pixel that the picture did not
// paint keeps alpha 0 and can be told from a white one.
QImage drawn(const Picture &picture)
{
    QImage image(picture.GraphicWidth(), picture.GraphicHeight(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    picture.draw(painter, image.rect());
    return image;
}

QByteArray redPng()
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// What a load in a child process ended with: the picture's own size, the size held, and
// the colour at the middle of the picture drawn small; or the error's message.
struct Outcome
{
    bool finished = false; // else the child was stopped at the deadline, or died
    QString how;            // how the child ended, when it did not finish
    bool loaded = false;
    QString error;
    QSize own;
    QSize held;
    QRgb middle = 0;
};

// One write may take only part of the bytes, so the loop goes on from where the last one stopped.
bool writeAll(int fd, const QByteArray &bytes)
{
    for (qsizetype at = 0; at < bytes.size();) {
        const ssize_t wrote = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
        if (wrote <= 0)
            return false;
        at += wrote;
    }
    return true;
}

// A message on a pipe: its length, then its bytes.
bool sendMessage(int fd, const QByteArray &message)
{
    // The length is in the machine's own byte order, which is enough because both ends of the pipe
    // run on the same machine.
    const quint32 length = quint32(message.size());
    return writeAll(fd, QByteArray(reinterpret_cast<const char *>(&length), 4)) && writeAll(fd, message);
}

// Returns an empty array both for a closed pipe and for a message without content. The callers
// rely on this: serve ends on an empty request, and load counts an empty report as a failed child.
QByteArray receiveMessage(int fd)
{
    auto readExactly = [fd](qsizetype size) {
        QByteArray bytes(size, '\0');
        for (qsizetype at = 0; at < size;) {
            const ssize_t got = ::read(fd, bytes.data() + at, size_t(size - at));
            if (got <= 0)
                return QByteArray();
            at += got;
        }
        return bytes;
    };
    const QByteArray length = readExactly(4);
    if (length.size() != 4)
        return QByteArray();
    return readExactly(qFromUnaligned<quint32>(length.constData()));
}

// Loads the file into a control on a 280 x 267 panel and describes what came of it.
QByteArray loadAndDescribe(const QString &dataPath)
{
    // Runs in the child, where no exception can reach the test, so each result becomes one line of
    // text. A success is the word loaded and five numbers that Loader::load takes apart again.
    try {
        QWidget panel;
        panel.resize(280, 267);
        Image image(&panel);
        image.Picture().LoadFromFile(dataPath);
        const ::Picture &picture = image.Picture();
        // The whole picture is squeezed into 20 x 20 pixels, so the pixel read at (10, 10) shows
        // its middle whatever its own size.
        const QImage small = picture.render(QRect(0, 0, picture.GraphicWidth(), picture.GraphicHeight()), QSize(20, 20));
        return "loaded " + QByteArray::number(picture.GraphicWidth()) + ' ' + QByteArray::number(picture.GraphicHeight()) +
               ' ' + QByteArray::number(picture.heldSize().width()) + ' ' + QByteArray::number(picture.heldSize().height()) +
               ' ' + QByteArray::number(small.isNull() ? 0u : small.pixel(10, 10));
    } catch (const EInvalidGraphic &error) {
        // The tests check for this prefix. Any other exception, such as the allocator's, is
        // reported under a different one and so fails them.
        return "invalid " + error.message().toUtf8();
    } catch (const std::exception &error) {
        return QByteArray("other ") + error.what();
    }
}

// Runs loads each in a child process that a deadline stops, so that a load that hangs (a
// FIFO opened for reading) fails the test instead of hanging it. The children are forked
// from a process forked before any test ran: a child of the test process itself would
// inherit Qt's thread pools without their threads, and wait for them for ever.
class Loader
{
public:
    // Forks the server and leaves each process one end of each pipe. It has to run before anything
    // in the test starts a thread, hence from initTestCase.
    void start()
    {
        int requests[2];
        int replies[2];
        if (pipe(requests) != 0 || pipe(replies) != 0)
            qFatal("no pipe");
        server_ = fork();
        if (server_ == 0) {
            // If the server kept its copy of the writing end, it would not see end of file when
            // stop closes the test's end, and stop would wait without end.
            close(requests[1]);
            close(replies[0]);
            // Does not return, so the lines below run in the test process alone.
            serve(requests[0], replies[1]);
        }
        close(requests[0]);
        close(replies[1]);
        requests_ = requests[1];
        replies_ = replies[0];
    }
    void stop()
    {
        // Closing the request pipe is the signal to finish: the server reads an empty request,
        // leaves its loop and exits. The wait must therefore come after the close.
        close(requests_);
        close(replies_);
        waitpid(server_, nullptr, 0);
    }

    // memoryLimit, when given, bounds the child's address space by that much more than it uses.
    Outcome load(const QString &dataPath, int deadlineSeconds, qint64 memoryLimit = 0) const
    {
        Outcome outcome;
        // The data path is read in the working folder of the test.
        if (!sendMessage(requests_, QByteArray::number(deadlineSeconds) + ' ' + QByteArray::number(memoryLimit) + ' ' +
                                        QDir::currentPath().toUtf8() + '\n' + dataPath.toUtf8())) {
            outcome.how = QStringLiteral("the loader is gone");
            return outcome;
        }
        // The status comes before the report, in the order serve sends them. Both are read before
        // either is judged, so the pipe holds nothing left over for the next load.
        const QByteArray status = receiveMessage(replies_);
        const QByteArray report = receiveMessage(replies_);
        outcome.finished = status == "done" && !report.isEmpty();
        if (!outcome.finished) {
            // For a load that ran into its deadline on Linux this begins with "stopped by signal
            // 14", the alarm signal.
            outcome.how = QString::fromUtf8(status + ": " + report);
            return outcome;
        }
        if (report.startsWith("loaded ")) {
            const QList<QByteArray> fields = report.split(' ');
            outcome.loaded = true;
            outcome.own = QSize(fields.value(1).toInt(), fields.value(2).toInt());
            outcome.held = QSize(fields.value(3).toInt(), fields.value(4).toInt());
            // The colour travels as a decimal number and includes its alpha byte. Opaque green
            // #008000 is 4278222848, too large for an int, so it is read as unsigned.
            outcome.middle = fields.value(5).toUInt();
        } else {
            outcome.error = QString::fromUtf8(report);
        }
        return outcome;
    }

private:
    // Answers one request at a time, each with a fresh child. A load that crashes, hangs or hits
    // its memory bound takes down that child alone, and the next request starts from the same
    // clean state.
    [[noreturn]] static void serve(int requests, int replies)
    {
        for (QByteArray request; !(request = receiveMessage(requests)).isEmpty();) {
            const QList<QByteArray> fields = request.split(' ');
            const int deadline = fields.value(0).toInt();
            const qint64 memoryLimit = fields.value(1).toLongLong();
            // Only the first two fields are split at spaces, so the folder and the path may
            // contain them. In "10 0 /tmp/a b" and so on, the numbers and their spaces take 2 + 1
            // + 2 = 5 bytes, and the rest is split at the line break.
            const QList<QByteArray> places =
                request.mid(fields.value(0).size() + fields.value(1).size() + 2).split('\n');
            const QString folder = QString::fromUtf8(places.value(0));
            const QString dataPath = QString::fromUtf8(places.value(1));
            int channel[2];
            if (pipe(channel) != 0)
                _exit(3);
            const pid_t child = fork();
            if (child == 0) {
                close(channel[0]);
                // The alarm's default action ends the process, even while it is blocked opening a
                // FIFO. It is set before anything else that could block.
                alarm(unsigned(deadline));
                // The server was forked before init chose a temporary folder, so the child has to
                // move there itself for a relative path to be found.
                QDir::setCurrent(folder);
                if (memoryLimit > 0) {
                    QFile statm(QStringLiteral("/proc/self/statm"));
                    statm.open(QIODevice::ReadOnly);
                    // The first number in statm is the address space in use, counted in memory
                    // pages.
                    const qint64 pages = statm.readAll().split(' ').value(0).toLongLong();
                    // The bound is what the child uses already plus the allowance. With 50000
                    // pages of 4096 bytes and 16 MB to spare it is 204800000 + 16777216 =
                    // 221577216 bytes. A fixed bound would depend on how much the libraries happen
                    // to map.
                    const rlim_t limit = rlim_t(pages * sysconf(_SC_PAGESIZE) + memoryLimit);
                    const rlimit bound{limit, limit};
                    setrlimit(RLIMIT_AS, &bound);
                }
                // _exit skips the exit handlers and buffered output inherited from the test
                // process, which would otherwise run or be written a second time. Code 2 means
                // that the report could not be sent.
                _exit(writeAll(channel[1], loadAndDescribe(dataPath)) ? 0 : 2);
            }
            // The server's own copy of the writing end has to go, or the read loop below would not
            // see end of file after the child ends.
            close(channel[1]);
            QByteArray report;
            char buffer[512];
            // The pipe is emptied before the wait. In the other order, a child with a report
            // larger than the pipe holds would block on writing while the server waited for it.
            for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
                report.append(buffer, got);
            close(channel[0]);
            int status = 0;
            waitpid(child, &status, 0);
            // Only a normal exit with code 0 counts as done. A signal or another exit code is put
            // into words for the test's failure message.
            const QByteArray how = WIFEXITED(status) && WEXITSTATUS(status) == 0
                                       ? QByteArray("done")
                                   : WIFSIGNALED(status) ? "stopped by signal " + QByteArray::number(WTERMSIG(status))
                                                         : "exit " + QByteArray::number(WEXITSTATUS(status));
            if (!sendMessage(replies, how) || !sendMessage(replies, report))
                break;
        }
        _exit(0);
    }

    // The server's process id, the end that requests are written to and the end that replies are
    // read from. All are -1 until start has run.
    pid_t server_ = -1;
    int requests_ = -1;
    int replies_ = -1;
};

} // namespace

// Each row of each test runs in a temporary folder of its own, made the working folder by init,
// because data paths are relative to it. The loader outlives the rows: it is started once before
// the first and stopped after the last.
class TestImage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { loader_.start(); }
    void cleanupTestCase() { loader_.stop(); }
    void init();
    void cleanup();

    void loads_data();
    void loads();
    void rejects_data();
    void rejects();
    void shortColourTables_data();
    void shortColourTables();
    void metafileDrawing_data();
    void metafileDrawing();
    void drawingWork_data();
    void drawingWork();
    void drawsOverItsPanel_data();
    void drawsOverItsPanel();
    void hostilePictures_data();
    void hostilePictures();
    void bigBitmapsAtShownSize_data();
    void bigBitmapsAtShownSize();
    void noMemoryIsDamaged();

private:
    void write(const QString &path, const QByteArray &bytes);

    std::unique_ptr<QTemporaryDir> dir_;
    // Files that hostile pictures name, there for every row.
    QTemporaryDir referenced_;
    Loader loader_;
    // Taken when the object is made, before init first changes the working folder, so that cleanup
    // can return there.
    QString startFolder_ = QDir::currentPath();
};

void TestImage::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir::setCurrent(dir_->path()));
}

void TestImage::cleanup()
{
    // Leaves the folder before it is removed, so the process does not stand in a folder that is
    // gone.
    QDir::setCurrent(startFolder_);
    dir_.reset();
}

// Relative paths land in the row's temporary folder, absolute ones where they say, and missing
// folders are made. A QVERIFY that fails here returns from this helper only; the row is marked as
// failed, but its test function goes on.
void TestImage::write(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

void TestImage::loads_data()
{
    // The name on disk and the data path are separate columns because they differ: data paths use
    // backslashes and may differ in case, and must still find the file.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("dataPath");
    QTest::addColumn<QSize>("size");

    QTest::newRow("bmp") << "bmp/talo.bmp" << solidBmp(10, 8) << "bmp\\talo.bmp" << QSize(10, 8);
    QTest::newRow("bmp, name in other case") << "bmp/talo.bmp" << solidBmp(10, 8) << "BMP\\TALO.BMP" << QSize(10, 8);
    QTest::newRow("empty picture in working folder") << "tyhjabmp.bmp" << solidBmp(1, 1) << ".\\tyhjabmp.bmp" << QSize(1, 1);
    QTest::newRow("ico") << "bmp/kuva.ico" << qtEncoded(24, 16, "ico") << "bmp\\kuva.ico" << QSize(24, 16);
    QTest::newRow("png, mixed-case extension") << "bmp/kuva.Png" << qtEncoded(20, 10, "png") << "bmp\\kuva.Png" << QSize(20, 10);
    QTest::newRow("jpg") << "bmp/kuva.jpg" << qtEncoded(24, 12, "jpeg") << "bmp\\kuva.jpg" << QSize(24, 12);
    QTest::newRow("jpeg") << "bmp/kuva.jpeg" << qtEncoded(24, 12, "jpeg") << "bmp\\kuva.jpeg" << QSize(24, 12);
    QTest::newRow("gif") << "bmp/kuva.gif" << solidGif(30, 15) << "bmp\\kuva.gif" << QSize(30, 15);
    QTest::newRow("svg") << "bmp/kuva.svg" << svg(40, 30) << "bmp\\kuva.svg" << QSize(40, 30);
    QTest::newRow("wmf, placeable at 500 units an inch") << "bmp/kuva.wmf" << drawingWmf() << "bmp\\kuva.WMF" << QSize(192, 96);
    // The extent {-40, 50} is height -40 and width 50, so y runs upwards and the size is the
    // absolute 50 x 40. The rectangle spans x 10 to 40 and y -10 to -30, which covers the middle
    // pixel that the test reads.
    QTest::newRow("wmf, size from a flipped window extent")
        << "bmp/kuva.wmf" << Wmf().record(Wmf::SetWindowExt, {-40, 50}).record(Wmf::Rectangle, {-30, 40, -10, 10}).bytes(0)
        << "bmp\\kuva.wmf" << QSize(50, 40);
}

void TestImage::loads()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, dataPath);
    QFETCH(QSize, size);

    write(file, content);
    Image image;
    image.Picture().LoadFromFile(dataPath);
    QVERIFY(image.Picture().HasGraphic());
    QCOMPARE(QSize(image.Picture().GraphicWidth(), image.Picture().GraphicHeight()), size);

    // Something opaque is drawn, not an empty canvas of the right size.
    const QImage result = drawn(image.Picture());
    QCOMPARE(result.pixelColor(size.width() / 2, size.height() / 2).alpha(), 255);
}

void TestImage::rejects_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("dataPath");

    // Sound files to start from. Each row below changes one thing about them, such as the
    // extension or the length, so that this one thing is what causes the refusal.
    const QByteArray bmp = solidBmp(10, 8);
    const QByteArray png = qtEncoded(20, 10, "png");
    const QByteArray ico = qtEncoded(16, 16, "ico");
    const QByteArray jpeg = qtEncoded(8, 8, "jpeg");

    // An empty file name tells the test to write nothing.
    QTest::newRow("missing file") << QString() << QByteArray() << "bmp\\puuttuu.bmp";
    QTest::newRow(".jpe is not a known extension") << "bmp/kuva.jpe" << jpeg << "bmp\\kuva.jpe";
    QTest::newRow(".tiff") << "bmp/kuva.tiff" << png << "bmp\\kuva.tiff";
    QTest::newRow(".bmpx, four letters") << "bmp/kuva.bmpx" << bmp << "bmp\\kuva.bmpx";
    QTest::newRow("no extension") << "bmp/kuva" << bmp << "bmp\\kuva";
    // The extension chooses the format, so content of another format is refused even though it is
    // a sound picture.
    QTest::newRow("png content named .bmp") << "bmp/kuva.bmp" << png << "bmp\\kuva.bmp";
    QTest::newRow("bmp content named .png") << "bmp/kuva.png" << bmp << "bmp\\kuva.png";

    // Rows of ten 24-bit pixels take 32 bytes, so cutting 40 removes one whole row and part of
    // another.
    QTest::newRow("bmp, truncated pixels") << "bmp/kuva.bmp" << bmp.left(bmp.size() - 40) << "bmp\\kuva.bmp";
    // Thirty bytes hold the 14-byte file header and only 16 of the 40 bytes of the info header.
    QTest::newRow("bmp, truncated header") << "bmp/kuva.bmp" << bmp.left(30) << "bmp\\kuva.bmp";
    QTest::newRow("bmp, claims 8000 x 8000 over a few bytes")
        << "bmp/kuva.bmp" << bmp24(10, 8, [](int, int) { return red; }, 8000, 8000) << "bmp\\kuva.bmp";
    // 10 000 000 000 pixels do not fit in 32 bits, so a size computed in an int would wrap round
    // to a wrong number.
    QTest::newRow("bmp, claims 100000 x 100000")
        << "bmp/kuva.bmp" << bmp24(10, 8, [](int, int) { return red; }, 100000, 100000) << "bmp\\kuva.bmp";
    QTest::newRow("bmp, garbage") << "bmp/kuva.bmp" << garbage("BM") << "bmp\\kuva.bmp";
    QTest::newRow("ico, truncated") << "bmp/kuva.ico" << ico.left(ico.size() / 2) << "bmp\\kuva.ico";
    // The prefix is a valid icon header that announces one image, so the noise begins in the
    // directory entry.
    QTest::newRow("ico, garbage") << "bmp/kuva.ico" << garbage(QByteArray("\0\0\1\0\1\0", 6)) << "bmp\\kuva.ico";
    QTest::newRow("png, truncated") << "bmp/kuva.png" << png.left(png.size() / 2) << "bmp\\kuva.png";
    QTest::newRow("png, claims 100000 x 100000") << "bmp/kuva.png" << pngClaiming(100000, 100000) << "bmp\\kuva.png";
    QTest::newRow("png, garbage") << "bmp/kuva.png" << garbage("\x89PNG\r\n\x1a\n") << "bmp\\kuva.png";
    QTest::newRow("svg, garbage") << "bmp/kuva.svg" << garbage("<svg") << "bmp\\kuva.svg";
    QTest::newRow("svg, 100000 pixels wide") << "bmp/kuva.svg" << svg(100000, 30) << "bmp\\kuva.svg";

    const QByteArray wmf = drawingWmf();
    const QByteArray dib = dibTopYellowBottomMagenta();
    // The parameters of a StretchDIBits record that draws a 2 x 2 bitmap at 10 x 10 units. The
    // rows below pair it with damaged bitmaps, so that the record is sound and only its bitmap is
    // not.
    const QList<int> stretch = {0x0020, 0x00CC, 0, 2, 2, 0, 0, 10, 10, 0, 0};
    auto row = [](const char *name, const QByteArray &content) {
        QTest::newRow(name) << "bmp/kuva.wmf" << content << "bmp\\kuva.wmf";
    };
    // The last 6 bytes are the end record, so a cut of 30 reaches 24 bytes into the bitmap record
    // before it.
    row("wmf, truncated inside a record", wmf.left(wmf.size() - 30));
    row("wmf, no end record", drawingRecords().bytes(2, QRect(100, 100, 1000, 500), 500, false));
    // A record starts with its size in 16-bit words. Going forward by a size of 0 would read the
    // same record for ever.
    row("wmf, record of size 0", wmfWithRecords(QByteArray("\0\0\0\0\x13\x02\0\0\0\0", 10)));
    // E8 03 is 1000 words, or 2000 bytes, far more than the file holds.
    row("wmf, record size past the end", wmfWithRecords(QByteArray("\xE8\x03\0\0\x13\x02\0\0\0\0", 10)));
    row("wmf, record shorter than its parameters", wmfWithRecords(wmfRecord(Wmf::Rectangle, {10, 10})));
    row("wmf, polygon count beyond the record", wmfWithRecords(wmfRecord(Wmf::Polygon, {30000, 1, 1, 5, 5})));
    row("wmf, negative polygon count", wmfWithRecords(wmfRecord(Wmf::Polygon, {-1, 1, 1})));
    row("wmf, selects an object that was never made", wmfWithRecords(wmfRecord(Wmf::SelectObject, {7})));
    row("wmf, deletes an empty slot", wmfWithRecords(wmfRecord(Wmf::DeleteObject, {0})));
    // The file declares one slot, so the second brush has nowhere to go.
    row("wmf, more objects than declared",
        wmfWithRecords(wmfRecord(Wmf::CreateBrush, {0, 0, 0, 0}) + wmfRecord(Wmf::CreateBrush, {0, 0, 0, 0})));
    row("wmf, 30000 pixels wide", Wmf().bytes(0, QRect(0, 0, 30000, 10), 96));
    // The pixel size is the box divided by the units per inch, so zero must be caught before the
    // division.
    row("wmf, zero units per inch", Wmf().bytes(0, QRect(0, 0, 100, 100), 0));
    // There is neither a placeable header nor a window extent to take a size from.
    row("wmf, no size anywhere", Wmf().record(Wmf::Rectangle, {30, 40, 10, 10}).bytes(0));
    row("wmf, embedded bitmap truncated",
        wmfWithRecords(wmfRecord(Wmf::StretchDib, stretch, dib.left(dib.size() - 8))));
    row("wmf, embedded bitmap claims 100000 x 100000",
        wmfWithRecords(wmfRecord(Wmf::StretchDib, stretch,
                                 dib24(2, 2, [](int, int) { return red; }, 100000, 100000))));
    // The four bytes mark a placeable metafile, so the noise is read as the rest of that header.
    row("wmf, garbage", garbage(QByteArray("\xD7\xCD\xC6\x9A", 4)));
}

void TestImage::rejects()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, dataPath);

    if (!file.isEmpty())
        write(file, content);
    // A good picture is loaded first. Without it, the checks at the end would pass on a control
    // that had been empty all along.
    write("bmp/hyva.bmp", solidBmp(10, 8));
    Image image;
    image.Picture().LoadFromFile("bmp\\hyva.bmp");
    QVERIFY(image.Picture().HasGraphic());

    QVERIFY_THROWS_EXCEPTION(EInvalidGraphic, image.Picture().LoadFromFile(dataPath));
    // A failed load leaves no picture behind, not the one before it.
    QVERIFY(!image.Picture().HasGraphic());
    QCOMPARE(image.Picture().GraphicWidth(), 0);
    QCOMPARE(image.Picture().GraphicHeight(), 0);
}

// A bitmap may declare fewer colours than its pixels use; those pixels draw black, and no
// draw reads past the table (the sanitizer and valgrind runs see such a read).
void TestImage::shortColourTables_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");

    struct Bitmap
    {
        const char *name;
        int depth;
        int tableSize;
        int compression;
    };
    // In each case the table is shorter than the highest index: depth 4 with two colours, for
    // example, uses index 15 where only 0 and 1 exist.
    const Bitmap bitmaps[] = {
        {"1-bit, 1 colour", 1, 1, 0},
        {"4-bit, 2 colours", 4, 2, 0},
        {"8-bit, 1 colour", 8, 1, 0},
        {"8-bit, 16 colours", 8, 16, 0},
        {"4-bit run-length, 2 colours", 4, 2, 2},
        {"8-bit run-length, 2 colours", 8, 2, 1},
    };
    const int rop[] = {0x0020, 0x00CC};
    // Height 2 and width 8, so that one unit is one pixel and the bitmap covers the canvas
    // exactly.
    const Wmf canvas = Wmf().record(Wmf::SetWindowExt, {2, 8});
    // Each bitmap is tried as a file of its own, in three kinds of bitmap record and as a brush
    // pattern: five rows for each.
    for (const Bitmap &b : bitmaps) {
        const QByteArray dib = dibIndexed(b.depth, b.tableSize, b.compression);
        auto wmf = [&](const char *record, const Wmf &records, int objects = 0) {
            QTest::newRow(qPrintable(QStringLiteral("%1 in %2").arg(QLatin1String(b.name), QLatin1String(record))))
                << "bmp/kuva.wmf" << records.bytes(objects);
        };
        QTest::newRow(qPrintable(QStringLiteral("%1 .bmp").arg(QLatin1String(b.name))))
            << "bmp/kuva.bmp" << bmpOf(dib, b.tableSize);
        // This record has a colour usage word after the operation that the next two lack, hence
        // the extra 0.
        wmf("StretchDIBits", Wmf(canvas).record(Wmf::StretchDib, {rop[0], rop[1], 0, 2, 8, 0, 0, 2, 8, 0, 0}, dib));
        wmf("DIBStretchBlt", Wmf(canvas).record(Wmf::DibStretchBlt, {rop[0], rop[1], 2, 8, 0, 0, 2, 8, 0, 0}, dib));
        wmf("DIBBitBlt", Wmf(canvas).record(Wmf::DibBitBlt, {rop[0], rop[1], 0, 0, 2, 8, 0, 0}, dib));
        // The pen of style 5 takes slot 0 and the pattern brush slot 1. With no outline, each
        // pixel of the rectangle comes from the pattern.
        wmf("a pattern brush",
            Wmf(canvas)
                .record(Wmf::CreatePen, {5, 0, 0, 0, 0})
                .record(Wmf::SelectObject, {0})
                .record(Wmf::DibCreatePatternBrush, {5, 0}, dib)
                .record(Wmf::SelectObject, {1})
                .record(Wmf::Rectangle, {2, 8, 0, 0}),
            2);
    }
}

void TestImage::shortColourTables()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);

    write(file, content);
    Picture picture;
    picture.LoadFromFile(QString(file).replace(u'/', u'\\'));
    const QImage result = drawn(picture);
    QCOMPARE(result.size(), QSize(8, 2));
    // Column 1 lies in the left half, which uses index 0 and is red by the table. Column 6 uses
    // the highest index, beyond the table, and must be black.
    for (const int y : {0, 1}) {
        QCOMPARE(result.pixel(1, y), qRgb(220, 20, 20));
        QCOMPARE(result.pixel(6, y), qRgb(0, 0, 0));
    }
}

void TestImage::metafileDrawing_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QColor>("color");

    // Pixels follow from the logical units as (unit - 100) * 0.192. The square's middle is at 275,
    // which gives 33.6, so pixel 33.
    QTest::newRow("rectangle") << QPoint(33, 33) << QColor(red);
    QTest::newRow("ellipse") << QPoint(91, 33) << QColor(blue);
    // Inside the ellipse's box, which starts at (67.2, 9.6), but outside its curve. A rectangle
    // drawn in its place would colour this pixel.
    QTest::newRow("corner of the ellipse's box") << QPoint(69, 11) << QColor(Qt::transparent);
    QTest::newRow("polygon") << QPoint(153, 20) << QColor(green);
    QTest::newRow("beside the polygon") << QPoint(128, 50) << QColor(Qt::transparent);
    // The line at y = 500 runs along 76.8. A pen 3.84 pixels wide covers 74.9 to 78.7, so row 76
    // is fully black with no blending at the edge.
    QTest::newRow("wide pen line") << QPoint(120, 76) << QColor(Qt::black);
    // The bitmap covers rows 67.2 to 92.2 and its two colours meet near 79.7. Rows 71 and 88 are
    // well clear of that border.
    QTest::newRow("bitmap, top row") << QPoint(33, 71) << QColor(yellow);
    QTest::newRow("bitmap, bottom row") << QPoint(33, 88) << QColor(magenta);
    QTest::newRow("between the shapes") << QPoint(62, 33) << QColor(Qt::transparent);
    QTest::newRow("bottom-right corner") << QPoint(190, 94) << QColor(Qt::transparent);
}

void TestImage::metafileDrawing()
{
    QFETCH(QPoint, pixel);
    QFETCH(QColor, color);

    write("bmp/kuva.wmf", drawingWmf());
    Picture picture;
    picture.LoadFromFile("bmp\\kuva.wmf");
    const QImage result = drawn(picture);
    QCOMPARE(result.size(), QSize(192, 96));
    QCOMPARE(result.pixelColor(pixel).rgba(), color.rgba());
}

// Files that ask for far more drawing than a picture needs are refused as files that cannot
// be read, before their drawing goes past the budget; a busy but ordinary picture is still
// drawn, with half the budget to spare. The work is the reader's own count, in pixels of a
// plain fill, so the bounds hold on a slow machine too; bench_picture times it.
void TestImage::drawingWork_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("refused");
    for (const DrawingWork &file : drawingWorkFiles())
        QTest::newRow(file.name.constData()) << file.content << file.refused;
}

void TestImage::drawingWork()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, refused);

    write("bmp/kuva.wmf", content);
    write("bmp/hyva.bmp", solidBmp(10, 8));
    Picture picture;
    // Gives the control a picture to lose, so that HasGraphic being false after a refusal means
    // something.
    picture.LoadFromFile("bmp\\hyva.bmp");
    if (refused) {
        QVERIFY_THROWS_EXCEPTION(EInvalidGraphic, picture.LoadFromFile("bmp\\kuva.wmf"));
        QVERIFY(!picture.HasGraphic());
    } else {
        picture.LoadFromFile("bmp\\kuva.wmf");
        QCOMPARE(QSize(picture.GraphicWidth(), picture.GraphicHeight()), QSize(4096, 4096));
        // Shown at a sixteenth of the size, so pixel 12 stands for about pixel 192 to 207 of the
        // picture.
        QImage shown(256, 256, QImage::Format_ARGB32);
        shown.fill(Qt::transparent);
        QPainter painter(&shown);
        picture.draw(painter, shown.rect());
        painter.end();
        QCOMPARE(shown.pixelColor(12, 12).alpha(), 255); // inside the first rectangle
    }

    // The same content goes straight to the reader, since the count of work comes out through
    // render's argument.
    const WmfReader reader(content);
    // A value that render cannot leave behind as a count: if it reported nothing, the check for
    // work > 0 below would fail.
    double work = -1;
    if (refused)
        QVERIFY_THROWS_EXCEPTION(EInvalidGraphic, reader.render(&work));
    else
        reader.render(&work);
    const QByteArray share = QByteArray::number(work / WmfReader::drawingBudget, 'f', 3) + " of the budget";
    // Holds for refused files too: the count must be filled in although render throws, and must
    // not exceed the budget.
    QVERIFY2(work > 0 && work <= WmfReader::drawingBudget, share.constData());
    if (!refused)
        QVERIFY2(work < WmfReader::drawingBudget / 2, share.constData());
}

void TestImage::drawsOverItsPanel_data()
{
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QColor>("color");

    // A 4 x 2 picture, left half red and right half blue, in a 40 x 20 control at (10, 5).
    QTest::newRow("stretched, left") << true << QPoint(15, 15) << QColor(red);
    // Stretched tenfold, the picture fills x 10 to 49 and y 5 to 24, with the colours meeting at x
    // = 30.
    QTest::newRow("stretched, right") << true << QPoint(45, 15) << QColor(blue);
    QTest::newRow("own size, left") << false << QPoint(10, 5) << QColor(red);
    // The picture's last pixel: four columns from x = 10 and two rows from y = 5 end at (13, 6).
    QTest::newRow("own size, right") << false << QPoint(13, 6) << QColor(blue);
    // Inside the control but beside the 4 x 2 picture, where the control must leave the panel's
    // colour alone.
    QTest::newRow("own size, panel shows beside it") << false << QPoint(30, 15) << QColor(Qt::green);
    QTest::newRow("outside the control") << true << QPoint(55, 15) << QColor(Qt::green);
}

void TestImage::drawsOverItsPanel()
{
    QFETCH(bool, stretch);
    QFETCH(QPoint, pixel);
    QFETCH(QColor, color);

    write("bmp/puolet.bmp", bmp24(4, 2, [](int x, int) { return x < 2 ? red : blue; }));
    QWidget panel;
    panel.resize(60, 30);
    QPalette palette = panel.palette();
    // Any pixel that the control leaves unpainted shows this green, a colour the picture does not
    // hold.
    palette.setColor(QPalette::Window, Qt::green);
    panel.setPalette(palette);
    panel.setAutoFillBackground(true);

    Image image(&panel);
    image.setLeft(10);
    image.setTop(5);
    image.setWidth(40);
    image.setHeight(20);
    image.setStretch(stretch);
    image.Picture().LoadFromFile("bmp\\puolet.bmp");

    QCOMPARE(image.geometry(), QRect(10, 5, 40, 20));
    // Grabbing the panel renders it together with the control on top, so the pixel tells what the
    // user would see at that place.
    QCOMPARE(panel.grab().toImage().pixelColor(pixel).rgb(), color.rgb());
}

// Pictures made to do harm, through the real loader of a control on its panel: each is
// refused as damaged or shown within the panel's bound, promptly, with no message but a
// picture's, and nothing it names outside itself is read: a FIFO named would hang the load,
// and a picture named would show in place of the green that the file draws itself.
void TestImage::hostilePictures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("damaged");
    // The picture's own size, which a row for a damaged file leaves empty because the test returns
    // before comparing it.
    QTest::addColumn<QSize>("own");

    // What the references name, by absolute path: a FIFO that no one writes, and a red
    // picture; and the red picture by a path relative to the working folder.
    const QString fifo = referenced_.filePath("fifo");
    // The folder lasts for the whole run, so a FIFO already there is accepted. Opening it for
    // reading blocks until someone writes.
    QVERIFY(QFileInfo::exists(fifo) || mkfifo(qPrintable(fifo), 0600) == 0);
    write(referenced_.filePath("red.png"), redPng());
    const QSize square(200, 200);

    QTest::newRow("wmf, dashed pen under a window one unit wide")
        << "bmp/kuva.wmf" << hostile::stretchedPenWmf() << false << QSize(2000, 2000);
    QTest::newRow("wmf, pen under a window one unit tall")
        << "bmp/kuva.wmf" << hostile::offCanvasPenWmf() << false << QSize(2000, 2000);
    QTest::newRow("wmf, a triangle across the canvas from far outside it")
        << "bmp/kuva.wmf" << hostile::acrossCanvasWmf() << false << QSize(2000, 1754);
    QTest::newRow("wmf, dashed pen far wider than its ellipse")
        << "bmp/kuva.wmf" << hostile::wideDashedPenWmf() << true << QSize();
    // Each way an SVG can refer to another file is tried with each target. The FIFO shows up as a
    // load that does not end, the red pictures as a wrong colour in the middle.
    for (const auto &[kind, use] : hostile::svgReferenceKinds()) {
        const QPair<const char *, QString> targets[] = {
            {"a FIFO", fifo}, {"a picture by absolute path", referenced_.filePath("red.png")}, {"a picture nearby", "red.png"}};
        for (const auto &[what, target] : targets) {
            QTest::newRow(qPrintable(QStringLiteral("svg, %1 of %2").arg(QLatin1String(kind), QLatin1String(what))))
                << "bmp/kuva.svg" << hostile::svgReferring(use, target) << false << square;
        }
    }
    QTest::newRow("svg, image href to the FIFO by file: URL")
        << "bmp/kuva.svg" << hostile::svgImage("file://" + fifo) << false << square;
    // The embedded picture claims far more than it holds, yet the drawing around it is still
    // expected to show.
    QTest::newRow("svg, holding a PNG that claims 5000 x 5000")
        << "bmp/kuva.svg" << hostile::svgHoldingPng(pngClaiming(5000, 5000)) << false << square;
    // The one SVG row that must come out red: a picture held inside the file is drawn, unlike one
    // that it names.
    QTest::newRow("svg, holding a small PNG") << "bmp/kuva.svg" << hostile::svgHoldingPng(redPng()) << false << square;
    // A document type without entities is accepted, in contrast to the two rows with entities that
    // follow.
    QTest::newRow("svg, the bare document type of SVG 1.1")
        << "bmp/kuva.svg"
        << "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">" +
               hostile::svgImage(fifo)
        << false << square;
    QTest::newRow("svg, entities a billion characters long") << "bmp/kuva.svg" << hostile::svgEntities() << true << QSize();
    QTest::newRow("svg, an entity of the FIFO")
        << "bmp/kuva.svg" << hostile::svgEntities(true, fifo) << true << QSize();
    QTest::newRow("svg, groups 100000 deep") << "bmp/kuva.svg" << hostile::svgDeep(100000) << true << QSize();
    QTest::newRow("svg, 100000 pixels wide") << "bmp/kuva.svg" << hostile::svgSized(QSize(100000, 100)) << true << QSize();
    QTest::newRow("svg, 8192 pixels square")
        << "bmp/kuva.svg" << hostile::svgSized(QSize(8192, 8192)).replace("100%", "8192") << false << QSize(8192, 8192);
    QTest::newRow("bmp, 1-bit 8192 x 8192") << "bmp/kuva.bmp" << hostile::bigMonoBmp(QSize(8192, 8192)) << false
                                             << QSize(8192, 8192);
    // This row and the next enclose the limit on a bitmap's size: 81 megapixels are accepted, 108
    // are refused.
    QTest::newRow("bmp, 1-bit 9000 x 9000, 81 megapixels")
        << "bmp/kuva.bmp" << hostile::bigMonoBmp(QSize(9000, 9000)) << false << QSize(9000, 9000);
    QTest::newRow("bmp, 1-bit 12000 x 9000, 108 megapixels")
        << "bmp/kuva.bmp" << hostile::bigMonoBmp(QSize(12000, 9000)) << true << QSize();
    QTest::newRow("png, claims 12000 x 9000") << "bmp/kuva.png" << pngClaiming(12000, 9000) << true << QSize();
    QTest::newRow("jpeg, 4000 x 3000 from a phone")
        << "bmp/kuva.jpg" << qtEncoded(4000, 3000, "jpeg") << false << QSize(4000, 3000);
}

void TestImage::hostilePictures()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(bool, damaged);
    QFETCH(QSize, own);

    write(file, content);
    // The target of the "picture nearby" rows. It is written here and not with the rows, because
    // init gives each row a new, empty folder.
    write("red.png", redPng());
    // A hang guard, not a timing: the loads take milliseconds.
    const Outcome outcome = loader_.load(QString(file).replace(u'/', u'\\'), 10);
    QVERIFY2(outcome.finished, qPrintable("the load did not end: " + outcome.how));
    if (damaged) {
        QVERIFY2(!outcome.loaded, "a hostile picture was shown");
        // The message has to name the picture by its data path, which shows that the refusal came
        // as a picture error and not as some other exception.
        QVERIFY2(outcome.error.startsWith(u"invalid The picture file bmp\\kuva."), qPrintable(outcome.error));
        return;
    }
    QVERIFY2(outcome.loaded, qPrintable(outcome.error));
    QCOMPARE(outcome.own, own);
    // Held no larger than the panel shows it.
    QVERIFY2(outcome.held.width() <= 280 && outcome.held.height() <= 267,
             qPrintable(QStringLiteral("held at %1 x %2").arg(outcome.held.width()).arg(outcome.held.height())));
    // What the file holds itself is drawn; nothing it names is.
    if (file.endsWith(u".svg"))
        QCOMPARE(QColor(outcome.middle).name(), QColor(QTest::currentDataTag() == QByteArray("svg, holding a small PNG")
                                                               ? "red" : "green").name());
}

// A bitmap larger than its panel is decoded at the panel's size from the nearest pixels, for
// every depth, bottom-up and top-down alike, and reports its own size.
void TestImage::bigBitmapsAtShownSize_data()
{
    QTest::addColumn<QByteArray>("content");

    // Quadrants: red above left, blue above right, green below.
    auto quadrants = [](int x, int y) { return y < 300 ? (x < 400 ? red : blue) : green; };
    QTest::newRow("24-bit, bottom-up") << bmp24(800, 600, quadrants);
    // bmp24 stores the bottom row first. Turning the content upside down puts the picture's top
    // row first in the file, as a top-down bitmap needs.
    QByteArray topDown = bmp24(800, 600, [&](int x, int y) { return quadrants(x, 599 - y); });
    // The height is at offset 22: 14 bytes of file header and 8 into the info header. A negative
    // height marks the rows as stored from the top.
    qToLittleEndian<qint32>(-600, topDown.data() + 22);
    QTest::newRow("24-bit, top-down") << topDown;
    // 4-bit: index 1 red, 2 blue, 3 green.
    QByteArray indexed;
    put32(indexed, 40);
    put32(indexed, 800);
    put32(indexed, 600);
    put16(indexed, 1);
    put16(indexed, 4);
    // No compression, no stated data size, the resolution both ways, four colours in use and none
    // marked as important.
    for (const quint32 field : {0u, 0u, 2835u, 2835u, 4u, 0u})
        put32(indexed, field);
    // The mask clears the alpha byte, since the fourth byte of a table entry is reserved and zero.
    for (const QRgb c : {qRgb(0, 0, 0), red, blue, green})
        put32(indexed, c & 0xFFFFFF);
    // Rows go from the bottom up, as the positive height says. Each takes 400 bytes, already a
    // multiple of four, so no padding is needed.
    for (int y = 599; y >= 0; --y) {
        for (int x = 0; x < 800; x += 2) {
            auto index = [&](int at) { return quadrants(at, y) == red ? 1 : quadrants(at, y) == blue ? 2 : 3; };
            // The left pixel of a pair goes into the high half of the byte: two red pixels give
            // 0x11.
            indexed.append(char(index(x) << 4 | index(x + 1)));
        }
    }
    QTest::newRow("4-bit") << bmpOf(indexed, 4);
}

void TestImage::bigBitmapsAtShownSize()
{
    QFETCH(QByteArray, content);

    write("bmp/iso.bmp", content);
    QWidget panel;
    // A tenth of the picture's size both ways, so the bitmap has to be reduced, and pixel (x, y)
    // shown stands for about (10x, 10y) in the file.
    panel.resize(80, 60);
    Image image(&panel);
    image.Picture().LoadFromFile("bmp\\iso.bmp");
    QCOMPARE(QSize(image.GraphicWidth(), image.GraphicHeight()), QSize(800, 600));
    QVERIFY(image.Picture().heldSize().width() <= 80 && image.Picture().heldSize().height() <= 60);
    const QImage shown = image.Picture().render(QRect(0, 0, 800, 600), QSize(80, 60));
    // The four points lie in the four quarters, well away from the borders at 400 and 300. A
    // flipped picture would show green at the top.
    QCOMPARE(shown.pixel(10, 10), red);
    QCOMPARE(shown.pixel(70, 10), blue);
    QCOMPARE(shown.pixel(10, 50), green);
    QCOMPARE(shown.pixel(70, 50), green);
}

// A picture whose reading runs out of memory is a damaged picture, not an error box with the
// allocator's words: here a 48 MB metafile read with 16 MB to spare.
void TestImage::noMemoryIsDamaged()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address sanitizer reserves more address space than any limit leaves");
#endif
    // A small, sound metafile with the padding after its end record, so the size and not the
    // content is what stops the reading.
    QByteArray big = Wmf().record(Wmf::SetWindowExt, {10, 10}).bytes(0);
    big.append(QByteArray(48 * 1024 * 1024, '\0'));
    write("bmp/iso.wmf", big);
    big.clear();
    // The child starts with 16 MB to spare, which 48 MB of content cannot fit into.
    const Outcome outcome = loader_.load("bmp\\iso.wmf", 30, 16 * 1024 * 1024);
    QVERIFY2(outcome.finished, qPrintable("the load did not end: " + outcome.how));
    QVERIFY2(outcome.error.startsWith(u"invalid The picture file bmp\\iso.wmf cannot be read"), qPrintable(outcome.error));
}

TAVUKKI_TEST_MAIN(TestImage)
#include "tst_image.moc"
