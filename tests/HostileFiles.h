// Lesson files made to do harm, kept to a few bytes each where the harm allows: wave
// headers that declare absurd sizes, pictures that declare huge sizes or name other files. Shared by the loaders'
// tests, the window's end-to-end test and the benchmarks, so that each case is written once.
#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QtEndian>

namespace hostile {

inline void put16(QByteArray &bytes, quint16 value)
{
    char field[2];
    qToLittleEndian(value, field);
    bytes.append(field, 2);
}

inline void put32(QByteArray &bytes, quint32 value)
{
    char field[4];
    qToLittleEndian(value, field);
    bytes.append(field, 4);
}

// What a wave file's format chunk declares.
struct WaveHeader
{
    quint16 tag = 1; // PCM
    quint16 channels = 1;
    quint32 rate = 16000;
    quint16 bits = 16;
    // Of the data chunk as declared; the data held may be shorter.
    quint32 dataBytes = 16;
};

// A wave file whose header says what it is told to, followed by the data given (by
// default a few silent bytes).
inline QByteArray wave(const WaveHeader &h, const QByteArray &data = QByteArray(16, '\0'))
{
    const quint16 align = quint16(qMax(1, h.channels * (h.bits / 8)));
    QByteArray file("RIFF");
    put32(file, quint32(4 + 8 + 16 + 8 + data.size()));
    file.append("WAVEfmt ");
    put32(file, 16);
    put16(file, h.tag);
    put16(file, h.channels);
    put32(file, h.rate);
    put32(file, h.rate * align);
    put16(file, align);
    put16(file, h.bits);
    file.append("data");
    put32(file, h.dataBytes);
    file.append(data);
    return file;
}

struct Case
{
    const char *name;
    QByteArray bytes;
};

// Headers of a few bytes whose sizes, taken at their word, ask for terabytes or wrap
// negative inside Qt's audio format.
inline QList<Case> absurdWaves()
{
    return {
        {"rate 2^31", wave({1, 1, 0x80000000u, 16, 16})},
        {"rate 2^32-1", wave({1, 1, 0xFFFFFFFFu, 16, 16})},
        {"rate 2^31-1, stereo 16-bit", wave({1, 2, 0x7FFFFFFFu, 16, 16})},
        {"rate 100 MHz, stereo 16-bit", wave({1, 2, 100000000u, 16, 16})},
        {"32768 channels", wave({1, 32768, 16000, 16, 16})},
        {"65535 channels", wave({1, 65535, 16000, 16, 16})},
        {"rate 0", wave({1, 1, 0, 16, 16})},
        {"no channels", wave({1, 0, 16000, 16, 16})},
        {"65535 bits", wave({1, 1, 16000, 65535, 16})},
        {"data of 4 GB declared", wave({1, 1, 16000, 16, 0xFFFFFFF0u})},
        {"float, rate 2^31", wave({3, 1, 0x80000000u, 32, 16})},
        {"mu-law, 65535 channels", wave({7, 65535, 8000, 8, 16})},
        {"PCM of 0 bits", wave({1, 1, 16000, 0, 16})},
        {"PCM of 40 bits", wave({1, 1, 16000, 40, 16})},
        {"float of 16 bits", wave({3, 1, 16000, 16, 16})},
        {"float of 65535 bits", wave({3, 2, 16000, 65535, 16})},
        {"MP3, rate 2^31", wave({0x55, 2, 0x80000000u, 0, 16})},
        {"MP3, 65535 bits", wave({0x55, 2, 44100, 65535, 16})},
        {"an encoding nothing decodes", wave({0x1234, 1, 16000, 16, 16})},
    };
}

// A wave file of an encoding that only the general player decodes (MPEG layer 3), whose
// data is not that encoding: the header is all a check of it may read, at any size.
inline QByteArray undecodableWave(qint64 dataBytes)
{
    QByteArray cycle;
    for (int i = 0; i < 251; ++i)
        cycle.append(char((i * 7919 + 13) % 251));
    const QByteArray data = cycle.repeated(dataBytes / cycle.size() + 1).left(dataBytes);
    return wave({0x55, 2, 44100, 0, quint32(dataBytes)}, data);
}

// A good PCM sound of the given size in bytes: one that is big but honest.
inline QByteArray bigWave(qint64 dataBytes)
{
    return wave({1, 1, 16000, 16, quint32(dataBytes)}, QByteArray(dataBytes, '\0'));
}

// An SVG picture that draws an image from the given reference.
inline QByteArray svgImage(const QString &href)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                          "width=\"200\" height=\"200\"><rect width=\"200\" height=\"200\" fill=\"green\"/>"
                          "<image x=\"0\" y=\"0\" width=\"200\" height=\"200\" xlink:href=\"%1\"/></svg>")
        .arg(href)
        .toUtf8();
}

// An SVG picture whose declared size is the given one.
inline QByteArray svgSized(const QSize &size)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
                          "<rect width=\"100%\" height=\"100%\" fill=\"green\"/></svg>")
        .arg(size.width())
        .arg(size.height())
        .toUtf8();
}

// A 1-bit BMP of the given size: 8 MB for 8192 x 8192, but 64 million pixels to decode.
inline QByteArray bigMonoBmp(const QSize &size)
{
    const quint32 stride = quint32((size.width() + 31) / 32 * 4);
    const quint32 pixels = stride * quint32(size.height());
    QByteArray file("BM");
    put32(file, 14 + 40 + 8 + pixels);
    put32(file, 0);
    put32(file, 14 + 40 + 8);
    put32(file, 40);
    put32(file, quint32(size.width()));
    put32(file, quint32(size.height()));
    put16(file, 1);
    put16(file, 1);
    put32(file, 0);
    put32(file, pixels);
    put32(file, 2835);
    put32(file, 2835);
    put32(file, 2);
    put32(file, 0);
    put32(file, 0x00FFFFFF);
    put32(file, 0x00208020);
    file.append(QByteArray(qsizetype(pixels), '\x55'));
    return file;
}

} // namespace hostile
