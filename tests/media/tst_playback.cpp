// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Playing a media name on the real player: what starts, what is refused, what fails
// quietly, and which end-of-play reports follow, with WAV files made here.
#include "LessonFixture.h"
#include "MediaFixture.h"
#include "TestMain.h"

#include "media/Playback.h"
#include "platform/MediaPlayer.h"

#include <QDir>
#include <memory>
#include <optional>

using Mode = MediaPlayer::MPModes;
using Value = MediaPlayer::MPNotifyValues;

namespace {
// An upper limit in milliseconds; the wait ends as soon as the player stops playing, so a passing
// test does not spend it.
constexpr int waitMs = 15000;
}

// Each test or data row gets a new MediaPlayer from init, while the folder of sound files made in
// initTestCase serves them all. The tests call PlayMediaFile or PlaySound, then compare the result
// code with the state left in the player. End-of-play reports arrive through the notify handler
// and gather in reports_, so they are checked after waiting with the event loop running.
class TestPlayback : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void noPlayer();
    void starts_data();
    void starts();
    void nothingStarted_data();
    void nothingStarted();
    void closeDuringPlayAborts();
    void playingPlayerRefuses_data();
    void playingPlayerRefuses();

private:
    // Waits out the play, then long enough for a stray report to arrive.
    void waitForEnd();

    // Optional, so that the folder is set up in initTestCase and given up in cleanupTestCase, not
    // with the test object itself.
    std::optional<LessonFixture> folder_;
    std::unique_ptr<MediaPlayer> player_;
    // Holds the reports in order of arrival; comparing the whole list also catches a second or
    // unexpected report.
    QList<Value> reports_;
    int errorBoxes_ = 0;
};

void TestPlayback::initTestCase()
{
    // The working folder, with no word table.
    folder_.emplace(QList<StoredRow>{}, QString());
    // A failed check inside the fixture only returns from there, so the failure has to be asked
    // for here before files are written.
    if (QTest::currentTestFailed())
        return;
    QVERIFY(QDir().mkpath("Sanat"));
    mediafixture::writeWav("wav/talo.wav", 0.3);
    // Longer than the other sounds, so that it is still playing when a test closes the player or
    // makes a second call.
    mediafixture::writeWav("wav/tone.wav", 1.0);
    mediafixture::writeWav("kysy.wav", 0.3);
    // Requested as SANAT\talo, so it is found only if letter case is ignored and the extension is
    // added.
    mediafixture::writeWav("Sanat/Talo.wav", 0.3);
    // A sound whose name has no extension, so no device takes it.
    mediafixture::writeWav("talo", 0.3);
    mediafixture::writeBmp("bmp/kuva.bmp", {16, 16}, Qt::red);
    // Files that exist but cannot be decoded.
    QByteArray garbage;
    // The bytes follow a fixed formula, starting 13, 151, so the damaged files are the same on
    // every run.
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 7919 + 13) % 251));
    mediafixture::writeBytes("wav/rikki.wav", garbage);
    // The length 16 is given because the header contains zero bytes; without it the array would
    // end at the first of them.
    mediafixture::writeBytes("bmp/rikki.avi", QByteArray("RIFF\x10\0\0\0AVI LIST", 16) + garbage);

    Application::instance()->setErrorReporter([this](const QString &caption, const QString &text) {
        ++errorBoxes_;
        qWarning("error box %s: %s", qPrintable(caption), qPrintable(text));
    });
}

void TestPlayback::cleanupTestCase()
{
    folder_.reset();
}

void TestPlayback::init()
{
    player_ = std::make_unique<MediaPlayer>();
    // The value is read inside the handler, so each entry is what the player held when that report
    // came.
    player_->setOnNotify([this] { reports_.append(player_->NotifyValue()); });
}

void TestPlayback::cleanup()
{
    // The player goes before the list is cleared, so nothing it reports while closing is carried
    // into the next test.
    player_.reset();
    reports_.clear();
    errorBoxes_ = 0;
}

void TestPlayback::waitForEnd()
{
    QTRY_VERIFY_WITH_TIMEOUT(player_->Mode() != Mode::mpPlaying, waitMs);
    // Keeps handling events after the mode has changed, so a late or repeated report still lands
    // in reports_.
    QTest::qWait(300);
}

void TestPlayback::noPlayer()
{
    // Refused before the name is looked at, so even an empty name gives -1.
    QCOMPARE(PlayMediaFile("talo", nullptr, true), -1);
    QCOMPARE(PlayMediaFile("", nullptr, true), -1);
    QCOMPARE(PlaySound("talo", nullptr), -1);
}

void TestPlayback::starts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("notify");
    QTest::addColumn<bool>("viaPlaySound");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QList<Value>>("expectedReports");

    QTest::newRow("word sound, end reported") << "talo" << true << false << "wav\\talo.wav" << QList{Value::nvSuccessful};
    QTest::newRow("word sound, no report") << "talo" << false << false << "wav\\talo.wav" << QList<Value>{};
    QTest::newRow("PlaySound asks for no report") << "talo" << true << true << "wav\\talo.wav" << QList<Value>{};
    QTest::newRow("cue in the working folder")
        << ".\\kysy.wav" << true << false << ".\\kysy.wav" << QList{Value::nvSuccessful};
    QTest::newRow("own folder in other letter case")
        << "SANAT\\talo" << true << false << "SANAT\\talo.wav" << QList{Value::nvSuccessful};
}

void TestPlayback::starts()
{
    QFETCH(QString, name);
    QFETCH(bool, notify);
    QFETCH(bool, viaPlaySound);
    QFETCH(QString, fileName);
    QFETCH(QList<Value>, expectedReports);

    // PlaySound takes no notify argument, so a row that goes through it expects no report even
    // with notify set to true.
    const bool reported = notify && !viaPlaySound;
    // Starts from the opposite of the expected setting, so the Notify check below passes only if
    // the call itself set it.
    player_->setNotify(!reported);
    const qint16 result = viaPlaySound ? PlaySound(name, player_.get()) : PlayMediaFile(name, player_.get(), notify);
    QCOMPARE(result, 0);
    QCOMPARE(player_->FileName(), fileName);
    QCOMPARE(player_->Notify(), reported);
    QCOMPARE(player_->Mode(), Mode::mpPlaying);
    QVERIFY(reports_.isEmpty());

    waitForEnd();
    // Compared only after the wait; the check before it shows that starting the play reports
    // nothing by itself.
    QCOMPARE(reports_, expectedReports);
    // Played to its end, the file stays open.
    QCOMPARE(player_->Mode(), Mode::mpStopped);
}

void TestPlayback::nothingStarted_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("notify");
    QTest::addColumn<Mode>("mode");

    // An empty name is refused before the player is touched: the previous file stays open.
    QTest::newRow("empty name") << "" << "wav\\talo.wav" << true << Mode::mpStopped;
    // From here on the refused name, with any folder and extension added, stays in the player,
    // Notify is off and no file is open.
    QTest::newRow("missing file") << "puuttuu" << "wav\\puuttuu.wav" << false << Mode::mpNotReady;
    QTest::newRow("bitmap") << "bmp\\kuva.bmp" << "bmp\\kuva.bmp" << false << Mode::mpNotReady;
    // No .wav is added to this name, unlike SANAT\talo in starts_data, so the file is found but
    // cannot be opened.
    QTest::newRow("sound without extension") << ".\\talo" << ".\\talo" << false << Mode::mpNotReady;
    QTest::newRow("damaged wave") << "rikki" << "wav\\rikki.wav" << false << Mode::mpNotReady;
    QTest::newRow("damaged video") << "bmp\\rikki.avi" << "bmp\\rikki.avi" << false << Mode::mpNotReady;
}

void TestPlayback::nothingStarted()
{
    QFETCH(QString, name);
    QFETCH(QString, fileName);
    QFETCH(bool, notify);
    QFETCH(Mode, mode);

    // A good file is opened with Notify on first, so the checks can tell a player left alone
    // (empty name) from one that was given the new name and failed.
    player_->setFileName("wav\\talo.wav");
    player_->Open();
    player_->setNotify(true);

    QCOMPARE(PlayMediaFile(name, player_.get(), true), 1);
    QCOMPARE(player_->FileName(), fileName);
    QCOMPARE(player_->Notify(), notify);
    QCOMPARE(player_->Mode(), mode);

    QTest::qWait(300);
    // A failed start must stay silent on both channels: no end-of-play report and no error box.
    QVERIFY(reports_.isEmpty());
    QCOMPARE(errorBoxes_, 0);
}

void TestPlayback::closeDuringPlayAborts()
{
    QCOMPARE(PlayMediaFile("tone", player_.get(), true), 0);
    QCOMPARE(player_->Mode(), Mode::mpPlaying);
    player_->Close();
    waitForEnd();
    // The single entry shows that closing reports the abort once and that no success follows it.
    QCOMPARE(reports_, QList{Value::nvAborted});
}

void TestPlayback::playingPlayerRefuses_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("another sound") << "talo";
    // An idle player answers 1 to an empty name, but a playing one gives -1, so the playing check
    // comes before the name check.
    QTest::newRow("empty name") << "";
    QTest::newRow("missing file") << "puuttuu";
}

void TestPlayback::playingPlayerRefuses()
{
    QFETCH(QString, name);

    QCOMPARE(PlayMediaFile("tone", player_.get(), true), 0);
    // Passes false for notify, so that Notify still being true below proves the refused call
    // changed no setting.
    QCOMPARE(PlayMediaFile(name, player_.get(), false), -1);
    QCOMPARE(PlaySound(name, player_.get()), -1);
    QCOMPARE(player_->FileName(), "wav\\tone.wav");
    QCOMPARE(player_->Notify(), true);
    QCOMPARE(player_->Mode(), Mode::mpPlaying);

    // Undisturbed, the tone plays to its end and reports that once.
    waitForEnd();
    QCOMPARE(reports_, QList{Value::nvSuccessful});
}

TAVUKKI_TEST_MAIN(TestPlayback)
#include "tst_playback.moc"
