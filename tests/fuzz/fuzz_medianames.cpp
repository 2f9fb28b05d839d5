// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The media naming rule on any name, folder and extension, against the rule's two steps
// written out here; and a completed name in any letter case finds its file, as word sets
// authored on systems that ignore case expect.
#include "FuzzSupport.h"

#include "words/MediaNames.h"
#include "platform/Paths.h"

#include <QFileInfo>

namespace {

QString model(const QString &name, const QString &folder, const QString &extension)
{
    QString withExtension = name;
    if (name.indexOf(u'.') < 0)
        withExtension = QString(name + extension).first(qMin<qsizetype>(255, name.size() + extension.size()));
    if (withExtension.indexOf(u'\\') >= 0)
        return withExtension;
    const QString whole = folder + withExtension;
    return whole.size() > 255 ? whole.first(255) : whole;
}

// Files of the scratch lesson, as their names lie on disk.
const QString files[] = {
    QStringLiteral("bmp/Talo.BMP"), QStringLiteral("bmp/kala.avi"),  QStringLiteral("wav/ÄITI.wav"),
    QStringLiteral("Kuvat/Sub/x.Bmp"), QStringLiteral("Kysymys.wav"),
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt();
    for (const QString &file : files) {
        QDir(fuzz::scratch().path()).mkpath(QFileInfo(file).path());
        fuzz::writeFile(file, "x");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 2048)
        return -1;
    // name, folder and extension, separated by NUL bytes; a missing part is empty.
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\0');
    const auto part = [&](int i) { return i < parts.size() ? QString::fromUtf8(parts[i]) : QString(); };
    const QString name = part(0);

    const auto check = [&](const QString &folder, const QString &extension, const QString &got) {
        const QString want = model(name, folder, extension);
        FUZZ_CHECK(got == want, "\"%s\" + \"%s\" + \"%s\" completes to \"%s\", the rule gives \"%s\"",
                   fuzz::shown(name).constData(), fuzz::shown(folder).constData(), fuzz::shown(extension).constData(),
                   fuzz::shown(got).constData(), fuzz::shown(want).constData());
        // Names longer than the table's texts carry their own length through unchanged.
        FUZZ_CHECK(name.size() > 255 || got.size() <= 255, "a completed name of %lld characters",
                   qlonglong(got.size()));
    };
    check(part(1), part(2), CompleteMediaName(name, part(1), part(2)));
    check(QStringLiteral("wav\\"), QStringLiteral(".wav"), SoundFileName(name));
    check(QStringLiteral("bmp\\"), QStringLiteral(".bmp"), PictureFileName(name));

    // A known file named in letter cases chosen by the input, with backslashes.
    if (size >= 1) {
        const QString &file = files[data[0] % std::size(files)];
        QString asked = file;
        for (qsizetype i = 0; i < asked.size(); ++i)
            if (size > size_t(1 + i / 8) && (data[1 + i / 8] >> (i % 8)) & 1)
                asked[i] = asked[i].isUpper() ? asked[i].toLower() : asked[i].toUpper();
        asked.replace(u'/', u'\\');
        const QString host = paths::resolve(asked);
        FUZZ_CHECK(QFileInfo(host).isFile() && QFileInfo(host).fileName() == QFileInfo(file).fileName(),
                   "\"%s\" resolves to \"%s\", not to %s", fuzz::shown(asked).constData(),
                   fuzz::shown(host).constData(), qPrintable(file));
    }
    return 0;
}
