// The lesson as a child meets it, in the real program on the sample lesson: a letter key
// in browse mode, the space bar by the after choices, and a right answer in quiz mode.
// Screenshots of each step are kept for a person to look at.
#include "XSession.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <QtTest>
#include <sqlite3.h>

namespace {

struct Row
{
    QString kirjain, sana, kuva, aani;
};

QList<Row> rowsOf(const QString &database, const QString &where, const QString &value)
{
    QList<Row> rows;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *stmt = nullptr;
        const QByteArray sql = "select Kirjain, Sana, Kuva, \"Ääni\" from tavuk where " + where.toUtf8() + " = ?";
        sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, value.toUtf8().constData(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto text = [&](int c) { return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c))); };
            rows.append({text(0), text(1), text(2), text(3)});
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

// How long a PCM WAV file plays, from its header.
double wavSeconds(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 44 || !bytes.startsWith("RIFF"))
        return 0;
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    const quint32 byteRate = u32(28);
    for (qsizetype at = 12; at + 8 <= bytes.size(); at += 8 + u32(at + 4) + (u32(at + 4) & 1)) {
        if (bytes.mid(at, 4) == "data")
            return byteRate ? double(u32(at + 4)) / byteRate : 0;
    }
    return 0;
}

// The share of a region's pixels that differ from the colour at its top-left corner.
double busyShare(const QImage &shot, const QRect &region)
{
    const QRgb background = shot.pixel(region.topLeft());
    int differ = 0, all = 0;
    for (int y = region.top(); y <= region.bottom(); y += 3)
        for (int x = region.left(); x <= region.right(); x += 3, ++all)
            differ += shot.pixel(x, y) != background;
    return all ? double(differ) / all : 0;
}

class Primer
{
public:
    explicit Primer(const QString &settings)
    {
        const QString sample = sampleLessonFolder();
        if (sample.isEmpty() || !copyFolder(sample, lesson.path()))
            return;
        QFile ini(QDir(lesson.path()).filePath(QStringLiteral("TAVUK.INI")));
        if (!ini.open(QIODevice::WriteOnly))
            return;
        ini.write(settings.toLatin1());
        ini.close();
        if (!x.ok() || !x.start(QStringLiteral(TAVUKKI_BINARY), lesson.path()))
            return;
        window = x.waitForWindow(QStringLiteral("Win Tavukki"));
        if (window.isEmpty())
            return;
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && x.geometry(window).width() < x.screenSize().width() - 10)
            QThread::msleep(100);
        area = x.geometry(window);
        if (!x.activate(window)) {
            window.clear();
            return;
        }
        // Keys are not taken while the start-up word's sound plays.
        waitForSound(rowShown().aani);
    }

    QString database() const { return QDir(lesson.path()).filePath(QStringLiteral("tavuk.sqlite")); }
    QString file(const QString &relative) const { return QDir(lesson.path()).filePath(relative); }

    // The word on show, as the word field holds it.
    QString word()
    {
        x.click(area.right() - 30, area.bottom() - 30);
        x.key(QStringLiteral("ctrl+a"));
        x.key(QStringLiteral("ctrl+c"));
        return x.clipboard();
    }
    Row rowShown()
    {
        const QString shown = word();
        const auto rows = rowsOf(database(), QStringLiteral("upper(Sana)"), shown);
        return rows.isEmpty() ? Row{} : rows.first();
    }
    void waitForSound(const QString &aani)
    {
        const double seconds = wavSeconds(file(QStringLiteral("wav/") + aani + QStringLiteral(".wav")));
        QTest::qWait(int(seconds * 1000) + 1500);
    }
    void waitForCue(const QString &name) { QTest::qWait(int(wavSeconds(file(name)) * 1000) + 1500); }

    QRect pictureRegion() const { return QRect(area.left() + 342 + 4, area.top() + 4, area.width() - 342 - 8, area.height() - 225 - 8); }
    QRect upperButtonRegion() const { return QRect(area.left() + 20, area.top() + 190, 140, 160); }

    QTemporaryDir lesson;
    XSession x;
    QString window;
    QRect area;
};

const QString shots = QStringLiteral(TAVUKKI_SHOTS);

} // namespace

class TestE2ELesson : public QObject
{
    Q_OBJECT

private slots:
    void browseLetterThenSpace()
    {
        QVERIFY2(!sampleLessonFolder().isEmpty(), "no sample lesson: run the set-up first (scripts/setup.sh)");
        Primer primer(QStringLiteral("[Options 1]\r\nKuva 2=0\r\n"));
        QVERIFY2(!primer.window.isEmpty(), qPrintable(primer.x.error()));

        QVERIFY(primer.x.key(QStringLiteral("k")));
        QTest::qWait(500);
        const Row k = primer.rowShown();
        QCOMPARE(k.kirjain, QStringLiteral("K"));
        primer.waitForSound(k.aani);
        const QImage atK = primer.x.screenshot();

        QVERIFY(primer.x.key(QStringLiteral("a")));
        QTest::qWait(1500);
        const QImage atA = primer.x.screenshot(QDir(shots).filePath(QStringLiteral("browse-letter-a.png")));
        const Row a = primer.rowShown();
        QCOMPARE(a.kirjain, QStringLiteral("A"));
        QVERIFY(primer.x.geometry(primer.window).isValid());
        const QRect button = primer.upperButtonRegion();
        QVERIFY2(atK.copy(button) != atA.copy(button), "the letter buttons still show K");
        QVERIFY2(busyShare(atA, primer.pictureRegion()) > 0.05, "the picture panel is empty");
        primer.waitForSound(a.aani);

        QVERIFY(primer.x.key(QStringLiteral("space")));
        QTest::qWait(1500);
        const QImage afterSpace = primer.x.screenshot(QDir(shots).filePath(QStringLiteral("browse-space.png")));
        QVERIFY2(busyShare(afterSpace, primer.pictureRegion()) < 0.005, "the picture is still shown");
        QCOMPARE(primer.word(), a.sana.toUpper());
    }

    void quizRightAnswer()
    {
        QVERIFY2(!sampleLessonFolder().isEmpty(), "no sample lesson: run the set-up first (scripts/setup.sh)");
        Primer primer(QStringLiteral("[Options]\r\nV\xE4lily\xF6nti arpoo=1\r\n[Options 2]\r\nArvottavat=KLMN\r\n"));
        QVERIFY2(!primer.window.isEmpty(), qPrintable(primer.x.error()));

        QVERIFY(primer.x.key(QStringLiteral("space")));
        primer.waitForCue(QStringLiteral("Kysymys.wav"));
        const Row asked = primer.rowShown();
        QVERIFY2(QStringLiteral("KLMN").contains(asked.kirjain), qPrintable(asked.kirjain));
        primer.waitForSound(asked.aani);
        primer.x.screenshot(QDir(shots).filePath(QStringLiteral("quiz-asked.png")));

        QVERIFY(primer.x.key(asked.kirjain.toLower()));
        primer.waitForCue(QStringLiteral("Hyva.wav"));
        QTest::qWait(500);
        const QImage praised = primer.x.screenshot(QDir(shots).filePath(QStringLiteral("quiz-right-answer.png")));
        QVERIFY2(busyShare(praised, primer.pictureRegion()) > 0.05, "no picture after the right answer");
        QCOMPARE(primer.word(), asked.sana.toUpper());
    }
};

QTEST_GUILESS_MAIN(TestE2ELesson)
#include "tst_e2e_lesson.moc"
