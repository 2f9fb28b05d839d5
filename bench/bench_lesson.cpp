// Benchmarks of the paths a key press takes: the lesson query on a large word table, and
// a repeated picture request, which the picture cache must answer at no cost. Run by hand:
//   build/bench/bench_lesson            (add -iterations N or -callgrind as Qt Test allows)
#include "LessonFixture.h"
#include "TestMain.h"
#include "app/TFormTavukki.h"
#include "media/PictureFit.h"
#include "media/ShowPicture.h"
#include "platform/Image.h"
#include "platform/Panel.h"

#include <QImage>

class BenchLesson : public QObject
{
    Q_OBJECT

private slots:
    void selectLetterOnALargeTable_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("100 rows") << 100;
        QTest::newRow("10000 rows") << 10000;
    }
    void selectLetterOnALargeTable()
    {
        QFETCH(int, rows);
        LessonFixture lesson;
        lesson.exec(QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i < %1) "
                                   "insert into tavuk select 'K', 1 + i % 3, 'sana' || i, '', '' from n")
                        .arg(rows - 1));
        TFormTavukki form;
        form.seedRandom(1);
        QBENCHMARK {
            form.SelectLetter('k');
        }
    }

    void repeatedPictureRequest()
    {
        LessonFixture lesson;
        QImage picture(400, 300, QImage::Format_RGB888);
        picture.fill(Qt::red);
        QVERIFY(picture.save(lesson.path(QStringLiteral("bmp/talo.bmp")), "BMP"));
        Panel panel(nullptr);
        panel.resize(450, 353);
        Image image(&panel);
        resetPictureCache();
        QCOMPARE(ShowPicture(QStringLiteral("talo"), &image, nullptr), qint16(0));
        QBENCHMARK {
            ShowPicture(QStringLiteral("talo"), &image, nullptr);
        }
        resetPictureCache();
    }

    void fit()
    {
        int sum = 0;
        QBENCHMARK {
            for (int w = 1; w < 1000; ++w)
                sum += FitPicture(w, 300, 450, 353)->height;
        }
        QVERIFY(sum > 0);
    }
};

TAVUKKI_TEST_MAIN(BenchLesson)
#include "bench_lesson.moc"
