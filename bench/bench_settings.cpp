// Benchmarks of the settings routines on a 10 MB settings file: the start-up's reads and
// the close's writes, each against a floor run in the same process on the same file (one
// QFile::readAll for the reads, one QSaveFile write for the writes). Ratios are printed,
// since the machines are shared. Run by hand: build/bench/bench_settings (with
// TAVUKKI_BENCH_TINY set, on a 64 KB file, once).
#include "BenchSize.h"
#include "LessonFixture.h"
#include "TestMain.h"
#include "app/TFormTavukki.h"

#include <QElapsedTimer>
#include <QSaveFile>
#include <algorithm>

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

void put(const QByteArray &bytes)
{
    QFile file(QStringLiteral("TAVUK.INI"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The best of a few runs, in milliseconds; each run starts from the same file.
template<typename F>
double bestMs(const QByteArray &file, F run)
{
    double best = 1e9;
    for (int i = 0, runs = benchSize(3, 1); i < runs; ++i) {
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

    void close()
    {
        LessonFixture lesson;
        TFormTavukki form;
        const QByteArray file = bigSettingsFile(false);
        const double floor = bestMs(file, [&] {
            QSaveFile out(QStringLiteral("TAVUK.INI"));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file);
            QVERIFY(out.commit());
        });
        CloseAction action = CloseAction::Free;
        const double ms = bestMs(file, [&] { form.FormClose(&form, action); });
        report("FormClose (20 writes)", ms, "one QSaveFile write", floor);
    }
};

TAVUKKI_TEST_MAIN(BenchSettings)
#include "bench_settings.moc"
