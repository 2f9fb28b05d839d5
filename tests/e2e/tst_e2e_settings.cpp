// The settings file in the real program: a stored window colour and font size show at
// start, a mode switch made on the options page is kept, and a close through the window
// manager writes what was shown.
#include "XSession.h"

#include <QtTest>

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Rows from the bottom of the window that are the word panel's pale yellow, at one column.
int yellowRows(const QImage &shot, int x, int bottom)
{
    int rows = 0;
    for (int y = bottom; y >= 0; --y) {
        const QRgb c = shot.pixel(x, y);
        if (qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 128)
            ++rows;
        else if (rows > 0)
            break;
    }
    return rows;
}

} // namespace

class TestE2ESettings : public QObject
{
    Q_OBJECT

private slots:
    void storedColourAndFontThenModeSwitch()
    {
        PrimerRun primer("[Colors]\r\nform=$FF8000\r\n[Options 1]\r\nFont=90\r\n");
        QVERIFY2(!primer.window.isEmpty(), qPrintable(primer.failure));
        XSession &x = primer.x;
        const QString window = primer.window;
        const QString ini = primer.settingsFile();
        const QRect area = primer.area;
        QTest::qWait(800);

        const QImage shot = x.screenshot(QDir(QStringLiteral(TAVUKKI_SHOTS)).filePath(QStringLiteral("settings-colour-font.png")));
        // $FF8000 is blue 255, green 128, red 0: the window and the panels that follow it.
        const QRgb below = shot.pixel(area.left() + 100, area.top() + 370);
        QCOMPARE(qRed(below), 0);
        QCOMPARE(qGreen(below), 128);
        QCOMPARE(qBlue(below), 255);
        // A 90-point word makes a word panel lower than the design's 225 pixels.
        const int wordPanel = yellowRows(shot, area.right() - 20, area.bottom() - 2);
        QVERIFY2(wordPanel > 100 && wordPanel < 200, qPrintable(QString::number(wordPanel)));

        // To quiz mode on the options page, and back to the database page.
        QVERIFY(x.click(area.left() + 115, area.top() + 12));
        QTest::qWait(300);
        QVERIFY(x.click(area.left() + 5 + 135 + 8, area.top() + 26 + 108 + 8));
        QTest::qWait(300);
        x.screenshot(QDir(QStringLiteral(TAVUKKI_SHOTS)).filePath(QStringLiteral("settings-options-page.png")));
        QVERIFY(x.key(QStringLiteral("Return")));
        QTest::qWait(300);

        QVERIFY(x.activate(window));
        QVERIFY(x.key(QStringLiteral("alt+F4")));
        QCOMPARE(x.waitForExit(), 0);

        const QByteArray written = readFile(ini);
        QVERIFY2(written.contains("[Options]\r\nV\xE4lily\xF6nti arpoo=1\r\n"), written.constData());
        QVERIFY2(written.contains("form=$FF8000\r\n"), written.constData());
        // The browse set was saved by the switch with the size shown; the quiz set at close.
        const qsizetype browse = written.indexOf("[Options 1]");
        const qsizetype quiz = written.indexOf("[Options 2]");
        QVERIFY2(browse >= 0 && quiz >= 0, written.constData());
        const QByteArray browseSet = written.mid(browse, quiz > browse ? quiz - browse : -1);
        QVERIFY2(browseSet.contains("Font=\"90 \"\r\n") || browseSet.contains("Font=90\r\n"), browseSet.constData());
        QVERIFY2(browseSet.contains("Kuva=1\r\n"), browseSet.constData());
    }
};

QTEST_GUILESS_MAIN(TestE2ESettings)
#include "tst_e2e_settings.moc"
