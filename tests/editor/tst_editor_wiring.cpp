// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's media and archive actions over the real dialogs and a real lesson folder:
// a picture kept from a file, the clipboard or a drop, a word said by the voice, and a
// lesson exported and imported again. The tests answer the dialogs at the window's seams.
#include "LessonFixture.h"
#include "MediaFixture.h"
#include "PrimerRead.h"
#include "TestMain.h"
#include "app/EditorWindow.h"
#include "app/Thumbnails.h"
#include "app/WordModel.h"
#include "picture/PictureDialog.h"
#include "platform/WaveSound.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QTableView>
#include <QTemporaryDir>
#include <QUrl>

using namespace mediafixture;

namespace {

const QList<StoredRow> words = {{"K", 1, "kala", "kala", "kala"}, {"A", 1, "auto", "", ""}, {"S", 1, "sika", "", ""}};

QAction *action(EditorWindow &window, const QString &text)
{
    for (QAction *a : window.findChildren<QAction *>())
        if (a->text() == text)
            return a;
    return nullptr;
}

QString photo(const QTemporaryDir &dir, QColor colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(QStringLiteral("photo-%1.jpg").arg(colour.name().mid(1)));
    if (!image.save(path, "JPEG"))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

class TestEditorWiring : public QObject
{
    Q_OBJECT

    QTemporaryDir settings;
    QTemporaryDir files;
    QStringList asked; // the captions of the file dialogs, in order
    QStringList answers;

    EditorWindow::Options options(std::function<int(QDialog &)> runDialog = {})
    {
        EditorWindow::Options o;
        o.settingsFile = settings.filePath("editor.ini");
        o.runDialog = std::move(runDialog);
        o.askFile = [this](const QString &caption, const QString &, const QString &, bool) {
            asked << caption;
            return answers.isEmpty() ? QString() : answers.takeFirst();
        };
        return o;
    }

    // Keeps whatever picture the dialog shows, as a click on its Keep button does.
    static int keep(QDialog &dialog)
    {
        dialog.accept();
        return dialog.result();
    }

private slots:
    void init()
    {
        QFile::remove(settings.filePath("editor.ini"));
        asked.clear();
        answers.clear();
    }

    // However the picture comes, keeping it points the row to a new file in bmp/, which
    // the primer reads; one Undo points it back and leaves the new file where it is.
    void pictureKeptThenUndone_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("file") << "file";
        QTest::newRow("clipboard") << "paste";
        QTest::newRow("drop on a row") << "drop";
    }
    void pictureKeptThenUndone()
    {
        QFETCH(QString, way);
        LessonFixture lesson(words);
        writeBmp(lesson.path("bmp/kala.bmp"), {32, 24});
        const QString jpeg = photo(files, Qt::red);
        bool shown = false;
        EditorWindow window(options([&](QDialog &dialog) {
            shown = true;
            auto &pictures = dynamic_cast<PictureDialog &>(dialog);
            if (way == "file")
                pictures.takeFile(jpeg);
            return keep(dialog);
        }));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(window.openLesson(lesson.path()));
        window.setCurrentRow(0);
        const int row = way == "drop" ? 2 : 0;
        const QString before = row == 0 ? QStringLiteral("kala") : QString();
        if (way == "file") {
            action(window, "C&hoose picture...")->trigger();
        } else if (way == "paste") {
            QApplication::clipboard()->setImage(QImage(jpeg));
            QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        } else {
            auto mime = new QMimeData;
            mime->setUrls({QUrl::fromLocalFile(jpeg)});
            QWidget *viewport = window.wordList()->viewport();
            const QPoint at = window.wordList()->visualRect(window.wordList()->model()->index(row, WordModel::Word)).center();
            QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent drop(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &drop);
            QVERIFY(drop.isAccepted());
            delete mime;
        }
        QTRY_VERIFY(shown);
        const QString stored = window.editor().lesson().row(row).kuva;
        QVERIFY2(stored != before && !stored.isEmpty(), qPrintable(stored));
        const QString path = window.editor().lesson().picturePath(row);
        QVERIFY2(QFileInfo(path).isFile() && path.startsWith(lesson.path("bmp/")), qPrintable(path));
        QCOMPARE(primerread::rows(lesson.path())[row][3], stored);
        QCOMPARE(window.editor().lesson().row(row == 0 ? 2 : 0).kuva, row == 0 ? QString() : QStringLiteral("kala"));
        QCOMPARE(window.editor().undoStack().count(), 1);

        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(window.editor().lesson().row(row).kuva, before);
        QCOMPARE(primerread::rows(lesson.path())[row][3], before);
        QVERIFY(QFileInfo(path).isFile());
    }

    // A cancelled dialog, and a drop of what is no picture, change nothing.
    void nothingKeptChangesNothing()
    {
        LessonFixture lesson(words);
        EditorWindow window(options([](QDialog &dialog) { return int(QDialog::Rejected) + 0 * dialog.result(); }));
        window.show();
        QVERIFY(window.openLesson(lesson.path()));
        window.setCurrentRow(1);
        QVERIFY(!window.choosePicture());
        QMimeData text;
        text.setText("kala");
        const QPoint at = window.wordList()->visualRect(window.wordList()->model()->index(1, WordModel::Word)).center();
        QDragEnterEvent enter(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.wordList()->viewport(), &enter);
        QVERIFY(!enter.isAccepted());
        QCOMPARE(window.editor().undoStack().count(), 0);
        QCOMPARE(QDir(lesson.path("bmp")).entryList(QDir::Files), QStringList());
    }

    // A media file a killed store left half written is removed when the lesson opens; a
    // kept file of the same look stays.
    void leftoversRemovedOnOpen()
    {
        LessonFixture lesson(words);
        lesson.writeFile("bmp/.tavukki-media-AbC123.tmp", "half");
        lesson.writeFile("wav/.tavukki-media-XyZ789.tmp", "half");
        lesson.writeFile("wav/tavukki-media-kept.tmp", "kept");
        EditorWindow window(options());
        QVERIFY(window.openLesson(lesson.path()));
        QVERIFY(!QFile::exists(lesson.path("bmp/.tavukki-media-AbC123.tmp")));
        QVERIFY(!QFile::exists(lesson.path("wav/.tavukki-media-XyZ789.tmp")));
        QVERIFY(QFile::exists(lesson.path("wav/tavukki-media-kept.tmp")));
    }

    // A video of the lesson shows its first frame in the list; one whose frame cannot be
    // read cheaply shows a video mark, never an empty cell.
    void videoThumbnail()
    {
        LessonFixture lesson({{"A", 1, "auto", "auto.avi", ""}, {"K", 1, "kala", "kala.mp4", ""}});
        bool made = false;
        writeAvi(lesson.path("bmp/auto.avi"), 1, made);
        if (!made)
            QSKIP("ffmpeg is not installed");
        lesson.writeFile("bmp/kala.mp4", QByteArray(4096, 'x'));
        EditorWindow window(options());
        QVERIFY(window.openLesson(lesson.path()));
        const QAbstractItemModel *model = window.wordList()->model();
        model->index(0, WordModel::Picture).data(Qt::DecorationRole);
        model->index(1, WordModel::Picture).data(Qt::DecorationRole);
        window.thumbnails().waitForDone();
        QTRY_VERIFY(model->index(0, WordModel::Picture).data(Qt::DecorationRole).typeId() == QMetaType::QImage);
        const QImage frame = model->index(0, WordModel::Picture).data(Qt::DecorationRole).value<QImage>();
        QCOMPARE(frame.size(), QSize(48, 36));
        // The test pattern's first frame is far from one colour.
        QVERIFY(frame.pixelColor(2, 18) != frame.pixelColor(45, 18));
        QTest::qWait(50);
        QCOMPARE(model->index(1, WordModel::Picture).data(Qt::DecorationRole).typeId(), QMetaType::QPixmap);
    }

    // Each cue's record dialog asks for that cue's words; the word's record dialog for the
    // word. Cancelled, none changes the lesson.
    void recordDialogsAskForTheirWords()
    {
        LessonFixture lesson(words);
        QStringList titles;
        EditorWindow window(options([&](QDialog &dialog) {
            titles << dialog.windowTitle();
            return int(QDialog::Rejected);
        }));
        QVERIFY(window.openLesson(lesson.path()));
        window.setCurrentRow(1);
        QVERIFY(!window.recordCue(true));
        QVERIFY(!window.recordCue(false));
        QVERIFY(!window.recordSound());
        QCOMPARE(titles, (QStringList{QStringLiteral("Sound for \"%1\"").arg(Lesson::questionText),
                                      QStringLiteral("Sound for \"%1\"").arg(Lesson::praiseText),
                                      QStringLiteral("Sound for \"auto\"")}));
        QCOMPARE(window.editor().undoStack().count(), 0);
    }

    // The media actions and their buttons are greyed with no word to give them to.
    void greyedWithoutAWord()
    {
        LessonFixture lesson;
        EditorWindow window(options());
        QVERIFY(window.openLesson(lesson.path()));
        for (const char *text : {"C&hoose picture...", "Pa&ste picture", "&Record sound...", "Say with the &voice"}) {
            QAction *a = action(window, text);
            QVERIFY2(a, qPrintable(text));
            QVERIFY2(!a->isEnabled(), qPrintable(text));
            QVERIFY(!a->shortcut().isEmpty());
        }
        int buttons = 0;
        for (QAbstractButton *button : window.findChildren<QAbstractButton *>())
            if (button->accessibleName() == u"Choose picture" || button->accessibleName() == u"Record sound") {
                ++buttons;
                QVERIFY(!button->isEnabled());
            }
        QCOMPARE(buttons, 2);
        QVERIFY(action(window, "&Export lesson...")->isEnabled());
    }

    // The voice says the word into a new wave file that the primer's quick path decodes;
    // Undo points the row back to its old sound, and the new file stays.
    void wordSaidByTheVoice()
    {
        LessonFixture lesson(words);
        writeWav(lesson.path("wav/kala.wav"), 0.2);
        EditorWindow window(options());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(window.openLesson(lesson.path()));
        window.setCurrentRow(0);
        QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        const QString said = window.editor().lesson().soundPath(0);
        QVERIFY2(said.startsWith(lesson.path("wav/")) && QFileInfo(said).fileName() != u"kala.wav", qPrintable(said));
        WaveSound sound;
        auto file = std::make_unique<QFile>(said);
        QVERIFY(file->open(QIODevice::ReadOnly));
        QCOMPARE(openWave(std::move(file), sound), WaveCheck::Decoded);
        QCOMPARE(window.editor().undoStack().count(), 1);
        window.editor().undoStack().undo();
        QCOMPARE(window.editor().lesson().row(0).aani, QStringLiteral("kala"));
        QVERIFY(QFileInfo(said).isFile());
    }

    // Export then import through the window's actions: the imported lesson opens with the
    // same words and files. An import into a folder that is there is refused untouched.
    void exportThenImport()
    {
        LessonFixture lesson(words);
        writeBmp(lesson.path("bmp/kala.bmp"), {32, 24});
        writeWav(lesson.path("wav/kala.wav"), 0.2);
        QStringList warnings;
        EditorWindow window(options([&](QDialog &dialog) {
            warnings << dialog.findChild<QLabel *>("qt_msgbox_label")->text();
            return int(QMessageBox::Ok);
        }));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(window.openLesson(lesson.path()));
        const QString zip = files.filePath("kala");
        answers << zip;
        QVERIFY(window.exportLesson());
        QVERIFY(QFileInfo(zip + ".zip").isFile());
        // The same name typed again: the dialog asked of "kala", not of "kala.zip", which stays
        // as it is (a byte more than it was written, to tell it from a new export).
        const qint64 exportedSize = QFileInfo(zip + ".zip").size();
        QVERIFY(QFile::resize(zip + ".zip", exportedSize + 1));
        answers << zip;
        QVERIFY(!window.exportLesson());
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(QFileInfo(zip + ".zip").size(), exportedSize + 1);
        QVERIFY(QFile::resize(zip + ".zip", exportedSize));
        warnings.clear();

        QTemporaryDir places;
        const QString there = places.filePath("there");
        QVERIFY(QDir().mkpath(there));
        answers << zip + ".zip" << there;
        QVERIFY(!window.importLesson());
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].contains("already there"), qPrintable(warnings[0]));
        QCOMPARE(QDir(there).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
        QCOMPARE(window.editor().lesson().folder(), lesson.path());

        const QString target = places.filePath("tuotu");
        answers << zip + ".zip" << target;
        asked.clear();
        // The progress dialogs of the export and import took the activation, and a shortcut
        // needs its window active.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(asked.size(), 2);
        QCOMPARE(QFileInfo(window.editor().lesson().folder()).canonicalFilePath(), QFileInfo(target).canonicalFilePath());
        QCOMPARE(primerread::words(target), primerread::words(lesson.path()));
        QCOMPARE(window.editor().lesson().count(), 3);
        QVERIFY(QFileInfo(window.editor().lesson().picturePath(0)).isFile());
        QVERIFY(QFileInfo(window.editor().lesson().soundPath(0)).isFile());
        QCOMPARE(warnings.size(), 1);
    }
};

TAVUKKI_TEST_MAIN(TestEditorWiring)
#include "tst_editor_wiring.moc"
