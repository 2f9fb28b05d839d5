// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The installed primer as a desktop starts it: cmake --install into a temporary prefix,
// then the installed launcher in a real X window with a home of its own. It makes the
// user's lesson folder from the installed sample, starts the primer there, and leaves
// the folder alone at every later start.
#include "XSession.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A file that cannot be opened gives the same empty array as an empty one, so a contains() check
// on the result fails for a missing file without a separate test.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Resolves symbolic links, so that a folder under a linked temporary directory compares equal to
// the path /proc reports. The result is empty while the path does not exist.
QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

} // namespace

// QtTest runs initTestCase() first and skips the other tests if it fails, so each of them can
// count on a filled prefix. They share only that installed tree; each test that starts the
// launcher makes a user folder of its own.
class TestE2EInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void installsWhereDesktopsLook_data();
    void installsWhereDesktopsLook();
    void desktopEntryStartsTheLauncher();
    void launcherOpensUsersLesson_data();
    void launcherOpensUsersLesson();
    void laterStartsKeepUsersFiles();

private:
    // QDir::filePath() returns an absolute argument unchanged, so the install directories must be
    // relative for the result to lie inside the prefix.
    QString installed(const QString &relative) const { return QDir(prefix.path()).filePath(relative); }
    QString bin(const QString &name) const { return installed(QStringLiteral(TAVUKKI_INSTALL_BINDIR "/") + name); }
    QString sample() const { return installed(QStringLiteral(TAVUKKI_INSTALL_DATADIR "/tavukki/lesson")); }
    // Starts the launcher with a home and data folder inside user, in a folder of no
    // lesson; closes the window again and returns the primer's working folder then.
    QString runLauncher(const QString &user, const QStringList &arguments = {});

    QTemporaryDir prefix;
};

void TestE2EInstall::initTestCase()
{
    QVERIFY(prefix.isValid());
    QProcess install;
    install.start(QStringLiteral(CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(TAVUKKI_BUILD_DIR), QStringLiteral("--prefix"), prefix.path()});
    // False also when cmake could not be started; the exit code below means something only after a
    // finished run.
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
}

// Paths are relative to the prefix. The second column is the expected executable bit, true for the
// programs and false for data files.
void TestE2EInstall::installsWhereDesktopsLook_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("program");

    const QString bindir = QStringLiteral(TAVUKKI_INSTALL_BINDIR "/");
    const QString datadir = QStringLiteral(TAVUKKI_INSTALL_DATADIR "/");
    for (const char *name : {"tavukki", "tavukki-launch", "tavukki-words", "tavukki-editor"})
        QTest::newRow(name) << bindir + QLatin1String(name) << true;
    QTest::newRow("desktop entry") << datadir + "applications/fi.tavukki.Tavukki.desktop" << false;
    QTest::newRow("icon") << datadir + "icons/hicolor/scalable/apps/fi.tavukki.Tavukki.svg" << false;
    QTest::newRow("metadata") << datadir + "metainfo/fi.tavukki.Tavukki.metainfo.xml" << false;
    QTest::newRow("editor's desktop entry") << datadir + "applications/fi.tavukki.Editor.desktop" << false;
    QTest::newRow("editor's icon") << datadir + "icons/hicolor/scalable/apps/fi.tavukki.Editor.svg" << false;
    QTest::newRow("editor's metadata") << datadir + "metainfo/fi.tavukki.Editor.metainfo.xml" << false;
    QTest::newRow("sample word table") << datadir + "tavukki/lesson/tavuk.sqlite" << false;
    QTest::newRow("sample picture") << datadir + "tavukki/lesson/bmp/talo.svg" << false;
    QTest::newRow("sample video") << datadir + "tavukki/lesson/bmp/kala.avi" << false;
    QTest::newRow("sample cue") << datadir + "tavukki/lesson/Kysymys.wav" << false;
    QTest::newRow("artwork credits") << datadir + "tavukki/lesson/CREDITS.txt" << false;
    QTest::newRow("sample settings") << datadir + "tavukki/lesson/TAVUK.INI" << false;
    QTest::newRow("licences") << datadir + "doc/tavukki/copyright" << false;
}

void TestE2EInstall::installsWhereDesktopsLook()
{
    QFETCH(QString, path);
    QFETCH(bool, program);
    const QFileInfo file(installed(path));
    QVERIFY2(file.isFile(), qPrintable(file.filePath()));
    // Compared in both directions: a program without the executable bit fails, and so does a data
    // file that has it.
    QCOMPARE(file.isExecutable(), program);
}

void TestE2EInstall::desktopEntryStartsTheLauncher()
{
    QHash<QString, QString> entry;
    // Decoded as UTF-8 because the Finnish comment checked below holds letters outside ASCII.
    const QString text = QString::fromUtf8(
        contents(installed(QStringLiteral(TAVUKKI_INSTALL_DATADIR "/applications/fi.tavukki.Tavukki.desktop"))));
    // Group headers have no equals sign and drop out. Only the first equals sign splits a line:
    // "Exec=a --b=c" gives the key "Exec" and the value "a --b=c". A key that comes twice keeps
    // its last value.
    for (const QString &line : text.split(u'\n'))
        if (line.contains(u'=') && !line.startsWith(u'#'))
            entry.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    // Only the program's name is kept, without arguments or placeholders such as %F, since bin()
    // puts the install directory before it.
    const QString exec = entry.value(QStringLiteral("Exec")).section(u' ', 0, 0);
    QVERIFY2(QFileInfo(bin(exec)).isExecutable(), qPrintable(exec));
    const QString icon = entry.value(QStringLiteral("Icon"));
    QVERIFY(QFileInfo::exists(
        installed(QStringLiteral(TAVUKKI_INSTALL_DATADIR "/icons/hicolor/scalable/apps/") + icon + QStringLiteral(".svg"))));
    // The names a translated menu shows.
    QVERIFY(entry.value(QStringLiteral("GenericName[fi]")).contains(QStringLiteral("Aapinen")));
    QVERIFY(entry.value(QStringLiteral("Comment[fi]")).contains(QStringLiteral("äänten")));
}

// An empty result means that some step failed, so callers must test for it. Each call has a new X
// session but keeps what is in the user folder, which is how a second call becomes a later start.
QString TestE2EInstall::runLauncher(const QString &user, const QStringList &arguments)
{
    XSession x;
    if (!x.ok()) {
        qWarning("%s", qPrintable(x.error()));
        return QString();
    }
    // The home must exist before the launcher starts with it; the data folder is left for the
    // launcher to make.
    QDir().mkpath(user + QStringLiteral("/home"));
    if (!x.start(bin(QStringLiteral("tavukki-launch")), user, arguments,
                 {QStringLiteral("HOME=") + user + QStringLiteral("/home"),
                  QStringLiteral("XDG_DATA_HOME=") + user + QStringLiteral("/data")}))
        return QString();
    const QString window = x.waitForWindow(QStringLiteral("Win Tavukki"));
    if (window.isEmpty()) {
        qWarning("no window: %s", qPrintable(x.errors()));
        return QString();
    }
    // The launcher has become the primer; its working folder is the lesson it shows.
    const QString folder = QFileInfo(QStringLiteral("/proc/%1/cwd").arg(x.program().processId())).canonicalFilePath();
    // The picture's region below is computed from the window's geometry, so the window should
    // first have grown to within 10 pixels of the screen's width. The result is not checked here.
    x.waitForScreen([&](const QImage &) { return x.geometry(window).width() >= x.screenSize().width() - 10; }, 10000);
    const QRect picture = pictureRegion(x.geometry(window));
    const QImage shot = x.waitForScreen([&](const QImage &s) { return busyShare(s, picture) >= 0.05; });
    // Saved before the check, so that a failed run leaves its picture too. Each later run writes
    // over it.
    shot.save(QDir(QStringLiteral(TAVUKKI_SHOTS)).filePath(QStringLiteral("installed.png")));
    if (busyShare(shot, picture) < 0.05) {
        qWarning("no picture on show");
        return QString();
    }
    if (!x.close(window)) {
        qWarning("the window could not be closed");
        return QString();
    }
    // Callers read the lesson folder after this returns, so the primer must have ended and written
    // its settings by then.
    if (const int code = x.waitForExit(); code != 0) {
        qWarning("the primer ended with %d: %s", code, qPrintable(x.errors()));
        return QString();
    }
    return folder;
}

void TestE2EInstall::launcherOpensUsersLesson_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("lesson");

    QTest::newRow("the user's own folder") << QStringList() << "data/tavukki/lesson";
    // The @ stands for the user folder, which does not exist yet when the rows are made. With
    // /tmp/u as that folder the argument becomes /tmp/u/luokka/2b.
    QTest::newRow("a folder given") << QStringList{"@luokka/2b"} << "luokka/2b";
}

void TestE2EInstall::launcherOpensUsersLesson()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, lesson);
    QTemporaryDir user;
    for (QString &argument : arguments)
        argument.replace(u'@', user.path() + u'/');
    const QString folder = user.filePath(lesson);

    const QString shown = runLauncher(user.path(), arguments);
    QVERIFY(!shown.isEmpty());
    // The expected path is resolved only after the run, because the launcher makes the folder and
    // canonical() is empty before that.
    QCOMPARE(shown, canonical(folder));
    QCOMPARE(contents(folder + "/tavuk.sqlite"), contents(sample() + "/tavuk.sqlite"));
    QCOMPARE(contents(folder + "/bmp/talo.svg"), contents(sample() + "/bmp/talo.svg"));
    // The settings are the user's: started from the sample's, with its quiz set, and
    // written in the user's folder, never in the installed one.
    const QByteArray shipped = contents(QStringLiteral(TAVUKKI_SAMPLE_LESSON "/TAVUK.INI"));
    QVERIFY(shipped.contains("[Options 2]\r\n"));
    QCOMPARE(contents(sample() + "/TAVUK.INI"), shipped);
    const QByteArray users = contents(folder + "/TAVUK.INI");
    const qsizetype quiz = users.indexOf("[Options 2]\r\n");
    // Both searches start at the section's header, so the order of the two keys does not matter.
    // The leading line break makes a key match only at the start of a line; the header's own
    // break, 11 bytes after quiz, serves for a key directly below it.
    QVERIFY2(quiz >= 0 && users.indexOf("\r\nSana=0\r\n", quiz) > quiz &&
                 users.indexOf("\r\nTietokanta=0\r\n", quiz) > quiz,
             users.constData());
}

void TestE2EInstall::laterStartsKeepUsersFiles()
{
    QTemporaryDir user;
    const QString folder = user.filePath("data/tavukki/lesson");
    QVERIFY(!runLauncher(user.path()).isEmpty());

    // The user's changes: settings, a credits file written over, a sound taken away.
    QByteArray settings = contents(folder + "/TAVUK.INI");
    // Makes sure the replacement below has something to change.
    QVERIFY(settings.contains("Isot kirjaimet=1"));
    settings.replace("Isot kirjaimet=1", "Isot kirjaimet=0");
    QFile ini(folder + "/TAVUK.INI");
    QVERIFY(ini.open(QIODevice::WriteOnly) && ini.write(settings) == settings.size());
    ini.close();
    QFile credits(folder + "/CREDITS.txt");
    QVERIFY(credits.open(QIODevice::WriteOnly) && credits.write("mine\n") == 5);
    credits.close();
    // Removal fails if the file is absent, so this also shows that the first start copied the
    // sound.
    QVERIFY(QFile::remove(folder + "/wav/talo.wav"));

    QCOMPARE(runLauncher(user.path()), canonical(folder));
    // Only the one setting is looked for, since the primer writes this file again when it closes.
    QVERIFY(contents(folder + "/TAVUK.INI").contains("Isot kirjaimet=0"));
    QCOMPARE(contents(folder + "/CREDITS.txt"), QByteArray("mine\n"));
    QVERIFY(!QFile::exists(folder + "/wav/talo.wav"));
}

TAVUKKI_E2E_MAIN(TestE2EInstall)
#include "tst_e2e_install.moc"
