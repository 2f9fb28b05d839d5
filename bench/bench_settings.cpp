// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmarks of the settings routines on a 10 MB settings file: the start-up's reads and
// the close's writes, each against a floor run in the same process on the same file (one
// QFile::readAll for the reads, one QSaveFile write for the writes); one settings read of a
// lesson's own small file, plain and through a link in its folder, against QFile::readAll
// of it, where the checks made before a read would show; and the mode switch
// on the window's thread, on a plain settings file, with the disk idle and busy with
// other writers, against one QSaveFile write of the same file. Ratios are printed, since
// the machines are shared. Run by hand: build/bench/bench_settings (with
// TAVUKKI_BENCH_TINY set, on a 64 KB file, once).
#include "BenchSize.h"
#include "LessonFixture.h"
#include "TestMain.h"
#include "app/TFormTavukki.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QSaveFile>
#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Another program's sections first, the primer's after them: every lookup walks the lot.
QByteArray bigSettingsFile(bool quiz)
{
    QByteArray bytes;
    const qsizetype size = benchSize(10 * 1024 * 1024, 64 * 1024);
    for (int pupil = 0; bytes.size() < size; ++pupil)
        bytes += "[Oppilas " + QByteArray::number(pupil) + "]\r\nNimi=Oppilas numero " + QByteArray::number(pupil)
                 + "\r\nTaso=3\r\nArvottavat=AEIOU\xC4\xD6\r\nViimeksi=2026-12-24 17:00\r\n\r\n";
    bytes += "[Options]\r\nV\xE4lily\xF6nti arpoo=" + QByteArray(quiz ? "1" : "0")
             + "\r\n[Colors]\r\nform=$FF\r\n[Options 1]\r\nTaso=2\r\nFont=120\r\n[Options 2]\r\nTaso=3\r\n";
    return bytes;
}

// The file a first close makes, as a lesson holds it.
QByteArray smallSettingsFile()
{
    QByteArray bytes = "[Options]\r\nV\xE4lily\xF6nti arpoo=0\r\n\r\n[Colors]\r\nform=$FFFFFFF0\r\n\r\n"
                       "[Options 1]\r\n";
    for (const char *key :
         {"Taso=1", "Taso 2=9", "Font=140", "Arvottavat=", "Isot kirjaimet=1", "Tietokanta=1", "Kuva=1", "\xC4\xE4ni=1",
          "Sana=1", "Iso kirjain=1", "Pieni kirjain=1", "Kuva 2=1", "\xC4\xE4ni 2=1", "Sana 2=1", "Iso kirjain 2=1",
          "Pieni kirjain 2=1", "Kysymys=1", "Hyv\xE4=1"})
        bytes += QByteArray(key) + "\r\n";
    return bytes;
}

void put(const QByteArray &bytes, const QString &name = QStringLiteral("TAVUK.INI"))
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The best of a few runs, in milliseconds; each run starts from the same file.
template<typename F>
double bestMs(const QByteArray &file, F run, int runs = benchSize(3, 1))
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        put(file);
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

void report(const char *what, double ms, const char *floorName, double floorMs)
{
    qInfo("%s: %.1f ms; floor (%s) %.1f ms; ratio %.1f", what, ms, floorName, floorMs, ms / floorMs);
}

// Other programs writing large files in the same folder, as on a busy machine: the pages
// they leave dirty are what a sync of the settings file waits behind.
class DiskLoad
{
public:
    explicit DiskLoad(bool on)
    {
        if (on)
            for (int i = 0; i < writers; ++i)
                threads_.emplace_back([this, i] { run(i); });
    }
    ~DiskLoad()
    {
        stop_ = true;
        for (std::thread &thread : threads_)
            thread.join();
        for (int i = 0; i < writers; ++i)
            ::unlink(name(i).c_str());
    }

private:
    static constexpr int writers = 2;
    static std::string name(int i) { return "load" + std::to_string(i) + ".bin"; }

    void run(int i)
    {
        const std::vector<char> chunk(16 << 20, 'x');
        const int fd = ::open(name(i).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        // At most 512 MB each, written over and over.
        for (int round = 0; !stop_; ++round) {
            if (::pwrite(fd, chunk.data(), chunk.size(), off_t(round % 32) * off_t(chunk.size())) < 0)
                break;
        }
        ::close(fd);
    }

    std::atomic<bool> stop_ = false;
    std::vector<std::thread> threads_;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

class BenchSettings : public QObject
{
    Q_OBJECT

private slots:
    void startUp_data()
    {
        QTest::addColumn<bool>("quiz");
        QTest::newRow("browse mode") << false;
        QTest::newRow("quiz mode") << true;
    }
    void startUp()
    {
        QFETCH(bool, quiz);
        LessonFixture lesson;
        TFormTavukki form;
        const QByteArray file = bigSettingsFile(quiz);
        const double floor = bestMs(file, [] {
            QFile in(QStringLiteral("TAVUK.INI"));
            QVERIFY(in.open(QIODevice::ReadOnly));
            QVERIFY(in.readAll().size() > 0);
        });
        const double ms = bestMs(file, [&] { form.FormCreate(&form); });
        QCOMPARE(form.findChild<QWidget *>(QStringLiteral("MaskEditFont"))->property("text").toString().trimmed(),
                 quiz ? QStringLiteral("140") : QStringLiteral("120"));
        report(quiz ? "FormCreate, quiz mode (writes Options 1)" : "FormCreate, browse mode", ms, "readAll", floor);
    }

    // One object's read of one value, as LoadOptions starts: the file opened, checked, read
    // and parsed. The best of several rounds of many reads.
    void oneRead_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("plain file") << false;
        QTest::newRow("a link to a file in the folder") << true;
    }
    void oneRead()
    {
        QFETCH(bool, link);
        LessonFixture lesson;
        const QByteArray file = smallSettingsFile();
        if (link) {
            QVERIFY(QDir().mkdir(QStringLiteral("sub")));
            put(file, QStringLiteral("sub/real.ini"));
            QVERIFY(QFile::link(QStringLiteral("sub/real.ini"), QStringLiteral("TAVUK.INI")));
        } else {
            put(file);
        }
        const int reads = benchSize(2000, 20);
        const auto bestUs = [&](auto run) {
            double best = 1e9;
            for (int round = 0; round < benchSize(5, 1); ++round) {
                QElapsedTimer timer;
                timer.start();
                for (int i = 0; i < reads; ++i)
                    run();
                best = std::min(best, timer.nsecsElapsed() / 1e3 / reads);
            }
            return best;
        };
        const double floor = bestUs([] {
            QFile in(QStringLiteral("TAVUK.INI"));
            QVERIFY(in.open(QIODevice::ReadOnly));
            QVERIFY(in.readAll().size() > 0);
        });
        const double us = bestUs([] {
            const IniFile ini(QStringLiteral(".\\TAVUK.INI"));
            const QString font = ini.ReadString(QStringLiteral("Options 1"), QStringLiteral("Font"), QString());
            QCOMPARE(font, QStringLiteral("140"));
        });
        qInfo("one settings read, %s: %.1f us; floor (readAll) %.1f us; ratio %.2f",
              link ? "through a link" : "plain file", us, floor, us / floor);
    }

    void close_data()
    {
        QTest::addColumn<bool>("big");
        QTest::newRow("10 MB file") << true;
        QTest::newRow("a lesson's own file") << false;
    }
    void close()
    {
        QFETCH(bool, big);
        LessonFixture lesson;
        TFormTavukki form;
        const QByteArray file = big ? bigSettingsFile(false) : smallSettingsFile();
        // A small file's close takes a millisecond or so: more runs, for a steady best.
        const int runs = big ? benchSize(3, 1) : benchSize(50, 1);
        const double floor = bestMs(
            file,
            [&] {
                QSaveFile out(QStringLiteral("TAVUK.INI"));
                QVERIFY(out.open(QIODevice::WriteOnly));
                out.write(file);
                QVERIFY(out.commit());
            },
            runs);
        CloseAction action = CloseAction::Free;
        const double ms = bestMs(file, [&] { form.FormClose(&form, action); }, runs);
        report(big ? "FormClose (20 writes), 10 MB file" : "FormClose (20 writes), a lesson's own file", ms,
               "one QSaveFile write", floor);
    }

    // What the window's thread spends on a mode switch: the one set written, the other
    // read. The median of several switches, and the slowest.
    void modeSwitch_data()
    {
        QTest::addColumn<bool>("busyDisk");
        QTest::newRow("idle disk") << false;
        QTest::newRow("busy disk") << true;
    }
    void modeSwitch()
    {
        QFETCH(bool, busyDisk);
        const int switches = benchSize(15, 2);
        LessonFixture lesson;
        TFormTavukki form;
        auto mode = form.findChild<QCheckBox *>(QStringLiteral("CheckBoxValilyontiArpoo"));
        QVERIFY(mode);
        mode->toggle();
        mode->toggle();
        QFile written(QStringLiteral("TAVUK.INI"));
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        written.close();

        const DiskLoad load(busyDisk);
        QTest::qWait(busyDisk ? benchSize(2000, 100) : 0);
        std::vector<double> floors, times;
        for (int i = 0; i < switches; ++i) {
            QElapsedTimer timer;
            timer.start();
            QSaveFile out(QStringLiteral("FLOOR.INI"));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
            QVERIFY(out.commit());
            floors.push_back(timer.nsecsElapsed() / 1e6);
            timer.restart();
            mode->toggle();
            times.push_back(timer.nsecsElapsed() / 1e6);
            // The syncs asked for go on meanwhile, as they would between a child's clicks.
            QTest::qWait(50);
        }
        const double floor = median(floors);
        report(busyDisk ? "mode switch, busy disk (median)" : "mode switch, idle disk (median)", median(times),
               "one QSaveFile write", floor);
        report(busyDisk ? "mode switch, busy disk (slowest)" : "mode switch, idle disk (slowest)",
               *std::max_element(times.begin(), times.end()), "slowest QSaveFile write",
               *std::max_element(floors.begin(), floors.end()));
    }
};

TAVUKKI_TEST_MAIN(BenchSettings)
#include "bench_settings.moc"
