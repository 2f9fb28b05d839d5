// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Showing a word's picture: what each kind of name leaves in the picture control, the
// panel and the video player, when a request is answered from the cache, and a real video
// played into the picture panel. Pictures, sounds and the video are made here.
#include "LessonFixture.h"
#include "MediaFixture.h"
#include "TestMain.h"

#include "media/Playback.h"
#include "media/ShowPicture.h"
#include "platform/Image.h"
#include "platform/MediaPlayer.h"
#include "platform/Panel.h"
#include "platform/VideoPoster.h"

#include <QPointer>
#include <QSignalSpy>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <algorithm>
#include <memory>
#include <optional>

using Mode = MediaPlayer::MPModes;

namespace {

constexpr int waitMs = 15000;
// Where the control stands before a call, so that an untouched rectangle shows.
const QRect designRect(5, 6, 70, 80);

// Records, for each paint of the panel, whether the picture control was showing then.
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget *panel, QWidget *image) : QObject(panel), image_(image) { panel->installEventFilter(this); }

    // Delivers what is pending, so that only the paints that follow are counted.
    void start()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        imageShownAtPaint.clear();
    }

    QList<bool> imageShownAtPaint;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            imageShownAtPaint.append(image_->isVisible());
        return false;
    }

private:
    QWidget *image_;
};

} // namespace

class TestShowPicture : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void outcome_data();
    void outcome();
    void cache_data();
    void cache();
    void videoPlaysInPanel();
    void largePicture_data();
    void largePicture();

private:
    void playTone();

    std::optional<LessonFixture> folder_;
    bool haveVideo_ = false;
    std::unique_ptr<QWidget> form_;
    Panel *panel_ = nullptr;
    Image *image_ = nullptr;
    MediaPlayer *player_ = nullptr;
    PaintWatch *watch_ = nullptr;
};

void TestShowPicture::initTestCase()
{
    // The working folder, with no word table.
    folder_.emplace(QList<StoredRow>{}, QString());
    if (QTest::currentTestFailed())
        return;
    mediafixture::writeWav("wav/tone.wav", 2.0);
    mediafixture::writeAvi("bmp/kala.avi", 2.0, haveVideo_);
}

void TestShowPicture::cleanupTestCase()
{
    folder_.reset();
}

void TestShowPicture::init()
{
    // Tests change and remove pictures, so each starts from the same set.
    mediafixture::writeBmp("bmp/talo.bmp", {400, 300});
    mediafixture::writeBmp("bmp/vanha.bmp", {64, 64});
    mediafixture::writeBmp("tyhjabmp.bmp", {32, 32});
    mediafixture::writeBmp("bmp/outo.xyz", {40, 30});
    mediafixture::writeBytes("bmp/rikki.bmp", QByteArray("BM") + QByteArray(200, '\x7f'));
    mediafixture::writeBytes("bmp/rikki.avi", QByteArray("RIFF\x10\0\0\0AVI LIST", 16) + QByteArray(4000, '\x55'));
    QFile::remove("bmp/puuttuu.bmp");

    // As in the main window: the picture control in its panel, and the video player
    // showing in that panel.
    form_ = std::make_unique<QWidget>();
    form_->resize(600, 400);
    panel_ = new Panel(form_.get());
    panel_->setGeometry(0, 0, 450, 353);
    image_ = new Image(panel_);
    image_->setStretch(true);
    image_->setGeometry(designRect);
    player_ = new MediaPlayer(form_.get());
    player_->setDisplay(panel_);
    player_->hide();
    watch_ = new PaintWatch(panel_, image_);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    resetPictureCache();
}

void TestShowPicture::cleanup()
{
    form_.reset();
    resetPictureCache();
}

// Keeps the video player busy, so that a call that closes it shows.
void TestShowPicture::playTone()
{
    QCOMPARE(PlaySound("tone", player_), 0);
    QCOMPARE(player_->Mode(), Mode::mpPlaying);
}

void TestShowPicture::outcome_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withPlayer");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QSize>("panelSize");
    QTest::addColumn<bool>("stretchBefore");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QSize>("graphic");
    QTest::addColumn<QString>("playerFile");
    QTest::addColumn<bool>("playerPlaying");

    const QSize panel(450, 353);
    const QSize cleared(0, 0);
    const QSize emptyPicture(32, 32);
    const QSize talo(400, 300);

    QTest::newRow("bitmap fitted after failing as a video")
        << "talo" << true << "" << panel << false << 0 << true << true << QRect(0, 8, 450, 337) << talo
        << "bmp\\talo.bmp" << false;
    QTest::newRow("bitmap fitted without a player")
        << "talo" << false << "" << panel << false << 0 << true << true << QRect(0, 8, 450, 337) << talo
        << "wav\\tone.wav" << true;
    // A failed load leaves no previous picture behind to be shown beside a new word.
    QTest::newRow("bitmap missing") << "puuttuu" << true << "" << panel << true << 1 << false << true << designRect
                                    << cleared << "bmp\\puuttuu.bmp" << false;
    QTest::newRow("bitmap unreadable") << "rikki" << true << "" << panel << true << 1 << false << true << designRect
                                       << cleared << "bmp\\rikki.bmp" << false;
    QTest::newRow("unknown extension") << "outo.xyz" << true << "" << panel << true << 1 << false << true
                                       << designRect << cleared << "bmp\\outo.xyz" << false;
    QTest::newRow("panel of client height 0") << "talo" << true << "" << QSize(450, 0) << false << 1 << false
                                              << false << designRect << talo << "bmp\\talo.bmp" << false;
    QTest::newRow("panel of client width 0") << "talo" << true << "" << QSize(0, 353) << false << 0 << true << true
                                             << QRect(0, 176, 0, 0) << talo << "bmp\\talo.bmp" << false;
    QTest::newRow("empty name") << "" << true << "" << panel << true << 0 << false << false << designRect
                                << emptyPicture << "wav\\tone.wav" << false;
    QTest::newRow("empty name without a player") << "" << false << "" << panel << true << 0 << false << false
                                                 << designRect << emptyPicture << "wav\\tone.wav" << true;
    QTest::newRow("empty picture missing") << "" << true << "tyhjabmp.bmp" << panel << true << 1 << false << false
                                           << designRect << cleared << "wav\\tone.wav" << false;
    QTest::newRow("video") << "kala.avi" << true << "" << panel << true << 0 << false << false << designRect
                           << emptyPicture << "bmp\\kala.avi" << true;
    // Refused by the player, then not readable as a picture: the panel is left bare.
    QTest::newRow("damaged video") << "rikki.avi" << true << "" << panel << true << 1 << false << true << designRect
                                   << cleared << "bmp\\rikki.avi" << false;
}

void TestShowPicture::outcome()
{
    QFETCH(QString, name);
    QFETCH(bool, withPlayer);
    QFETCH(QString, removed);
    QFETCH(QSize, panelSize);
    QFETCH(bool, stretchBefore);
    QFETCH(int, result);
    QFETCH(bool, shown);
    QFETCH(bool, stretch);
    QFETCH(QRect, rect);
    QFETCH(QSize, graphic);
    QFETCH(QString, playerFile);
    QFETCH(bool, playerPlaying);
    if (name.endsWith(".avi") && !haveVideo_)
        QSKIP("ffmpeg is not installed, so there is no video to play");

    if (!removed.isEmpty())
        QVERIFY(QFile::remove(removed));
    panel_->resize(panelSize);
    // The control shows the previous word's picture.
    image_->Picture().LoadFromFile("bmp\\vanha.bmp");
    image_->setStretch(stretchBefore);
    image_->show();
    playTone();

    watch_->start();
    QCOMPARE(ShowPicture(name, image_, withPlayer ? player_ : nullptr), result);
    QCOMPARE(!image_->isHidden(), shown);
    QCOMPARE(image_->Stretch(), stretch);
    QCOMPARE(image_->geometry(), rect);
    QCOMPARE(QSize(image_->GraphicWidth(), image_->GraphicHeight()), graphic);
    QCOMPARE(player_->FileName(), playerFile);
    QCOMPARE(player_->Mode() == Mode::mpPlaying, playerPlaying);
    // Only a video that plays shows its surface over the panel, or its still until the
    // surface has a frame.
    const auto *video = panel_->findChild<QVideoWidget *>();
    const auto *still = panel_->findChild<VideoPoster *>();
    QCOMPARE((video && video->isVisible()) || (still && still->isVisible()), name == "kala.avi");
    if (!panelSize.isEmpty()) {
        // The panel is redrawn without the picture before a file is read; a video's still,
        // painted over the whole panel when the video opened, leaves nothing of it to redraw.
        QVERIFY(!watch_->imageShownAtPaint.isEmpty() || (still && still->isVisible()));
        QVERIFY(!watch_->imageShownAtPaint.contains(true));
    }
}

void TestShowPicture::cache_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("firstResult");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("otherControl");
    QTest::addColumn<bool>("answered");

    QTest::newRow("same name and control") << "talo" << 0 << "talo" << false << true;
    QTest::newRow("same name after a failure") << "puuttuu" << 1 << "puuttuu" << false << true;
    QTest::newRow("empty name twice") << "" << 0 << "" << false << true;
    QTest::newRow("same name on another control") << "talo" << 0 << "talo" << true << false;
    QTest::newRow("name in other letter case") << "talo" << 0 << "TALO" << false << false;
}

void TestShowPicture::cache()
{
    QFETCH(QString, first);
    QFETCH(int, firstResult);
    QFETCH(QString, second);
    QFETCH(bool, otherControl);
    QFETCH(bool, answered);

    QCOMPARE(ShowPicture(first, image_, player_), firstResult);
    Image *target = otherControl ? new Image(panel_) : image_;
    const QRect rectBefore = target->geometry();
    const bool shownBefore = !target->isHidden();
    const bool stretchBefore = target->Stretch();
    const QSize graphicBefore(target->GraphicWidth(), target->GraphicHeight());

    // Every file the second call could read now holds another picture.
    const QSize changed(200, 100);
    mediafixture::writeBmp("bmp/talo.bmp", changed);
    mediafixture::writeBmp("bmp/puuttuu.bmp", changed);
    mediafixture::writeBmp("tyhjabmp.bmp", changed);
    playTone();

    watch_->start();
    QCOMPARE(ShowPicture(second, target, player_), 0);
    const QSize graphicAfter(target->GraphicWidth(), target->GraphicHeight());
    if (answered) {
        QVERIFY(watch_->imageShownAtPaint.isEmpty());
        QCOMPARE(player_->Mode(), Mode::mpPlaying);
        QCOMPARE(player_->FileName(), "wav\\tone.wav");
        QCOMPARE(graphicAfter, graphicBefore);
        QCOMPARE(target->geometry(), rectBefore);
        QCOMPARE(!target->isHidden(), shownBefore);
        QCOMPARE(target->Stretch(), stretchBefore);
    } else {
        QCOMPARE(player_->Mode(), Mode::mpNotReady);
        QCOMPARE(graphicAfter, changed);
        QVERIFY(!target->isHidden());
    }
}

void TestShowPicture::largePicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("JPEG") << "iso.jpg" << QByteArray("JPEG");
    QTest::newRow("PNG") << "iso.png" << QByteArray("PNG");
    QTest::newRow("BMP") << "iso.bmp" << QByteArray("BMP");
}

// A picture far larger than its panel: fitted by its own size, held no larger than the
// panel, and drawn with its halves where they belong, at each paint alike.
void TestShowPicture::largePicture()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QImage picture(1600, 1200, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int y = 0; y < picture.height(); ++y)
        std::fill_n(reinterpret_cast<QRgb *>(picture.scanLine(y)), 800, qRgb(255, 0, 0));
    QVERIFY(picture.save(QStringLiteral("bmp/") + name, format.constData()));

    QCOMPARE(ShowPicture(name, image_, nullptr), qint16(0));
    QCOMPARE(QSize(image_->GraphicWidth(), image_->GraphicHeight()), QSize(1600, 1200));
    QCOMPARE(image_->geometry(), QRect(0, 8, 450, 337));
    QVERIFY(image_->isVisible());
    const QSize held = image_->Picture().heldSize();
    QVERIFY2(held.width() <= 450 && held.height() <= 353 && !held.isEmpty(),
             qPrintable(QStringLiteral("%1 x %2").arg(held.width()).arg(held.height())));

    for (int paint = 0; paint < 2; ++paint) {
        const QImage shown = panel_->grab().toImage();
        for (const auto &[x, red] : {std::pair{20, true}, std::pair{215, true}, std::pair{235, false}, std::pair{430, false}}) {
            const QColor color = shown.pixelColor(x, 170);
            QVERIFY2(red ? color.red() > 200 && color.blue() < 60 : color.blue() > 200 && color.red() < 60,
                     qPrintable(QStringLiteral("x %1: %2").arg(x).arg(color.name())));
        }
    }
}

void TestShowPicture::videoPlaysInPanel()
{
    if (!haveVideo_)
        QSKIP("ffmpeg is not installed, so there is no video to play");

    // The surface, or until it has a frame the video's still, above the picture control.
    const auto above = [this](QWidget *widget) {
        const QObjectList stack = panel_->children();
        return widget && widget->isVisible() && stack.indexOf(widget) > stack.indexOf(image_);
    };
    auto playingVideo = [this, above]() -> QVideoWidget * {
        auto *video = panel_->findChild<QVideoWidget *>(QString(), Qt::FindDirectChildrenOnly);
        return above(video) || above(panel_->findChild<VideoPoster *>()) ? video : nullptr;
    };

    // The name as the word table gives it; asked for twice, it is closed and started again
    // each time rather than answered from the cache, on the one surface the player keeps.
    QPointer<QVideoWidget> first;
    for (int call = 0; call < 2; ++call) {
        QCOMPARE(ShowPicture("kala.avi", image_, player_), 0);
        QCOMPARE(player_->FileName(), "bmp\\kala.avi");
        QCOMPARE(player_->Mode(), Mode::mpPlaying);
        QVERIFY(image_->isHidden());
        QVideoWidget *video = playingVideo();
        QVERIFY2(video, "no video widget above the picture control");
        if (call == 0)
            first = video;
        QCOMPARE(video, first.data());

        // Frames of the file, not the blank that covers the previous play's last one.
        QSignalSpy frames(video->videoSink(), &QVideoSink::videoFrameChanged);
        const auto shown = [&frames] {
            return std::count_if(frames.cbegin(), frames.cend(),
                                 [](const QList<QVariant> &f) { return f.at(0).value<QVideoFrame>().isValid(); });
        };
        QTRY_VERIFY_WITH_TIMEOUT(shown() >= 2, waitMs);
        QVERIFY(above(video));
    }

    // A picture word next: the surface is hidden at once and the picture shows.
    QCOMPARE(ShowPicture("talo", image_, player_), 0);
    QVERIFY(first);
    QVERIFY(!first->isVisible());
    QVERIFY(!image_->isHidden());
    QCOMPARE(player_->Mode(), Mode::mpNotReady);
}

TAVUKKI_TEST_MAIN(TestShowPicture)
#include "tst_showpicture.moc"
