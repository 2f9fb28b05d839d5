// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop launcher's arguments: the lesson folder the primer starts in and whether it
// is asked for full screen, or the usage and no primer for anything else. A stand-in
// beside the launcher takes the primer's place and writes down what it was given.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The launcher is copied into a temporary install folder, with a shell script in the primer's
// place and a sample word table in the data folder. initTestCase builds this once and the tests
// share it, while each data row gets a fresh user folder. run starts the launcher there, returns
// what the script wrote and leaves the exit code and error output in members, so these are read
// after run and describe the latest finished launch.
bool writeFile(const QString &path, const QByteArray &bytes, bool program = false)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A short write counts as a failure too, so no test goes on with half a file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    // The execute permission is added to those the file already has, and only when a program was
    // asked for.
    return !program || file.setPermissions(file.permissions() | QFile::ExeOwner);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Compared with the whole error output, so a change to the launcher's usage text has to be made
// here as well.
const QString usage = QStringLiteral("Usage: tavukki-launch [--koko-naytto] [LESSON_FOLDER]");

} // namespace

class TestLauncher : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before the other slots and skips them if a check here fails.
    void initTestCase()
    {
        QVERIFY(install.isValid());
        QVERIFY(QDir().mkpath(bin(QString())));
        QVERIFY(QFile::copy(QStringLiteral(TAVUKKI_LAUNCHER), bin(QStringLiteral("tavukki-launch"))));
        // Set outright, so the copy can be run whatever permissions came with the source file.
        QVERIFY(QFile(bin(QStringLiteral("tavukki-launch"))).setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        QVERIFY(writeFile(bin(QStringLiteral("tavukki")),
                          "#!/bin/sh\n"
                          "{ pwd -P; printf '%s\\n' \"${TAVUKKI_KOKO_NAYTTO-unset}\"; } > \"$LAUNCHED\"\n",
                          true));
        // The content is no real database; it only has to be recognised again in the lesson
        // folder.
        QVERIFY(writeFile(QDir(bin(QStringLiteral(TAVUKKI_BIN_TO_DATA))).filePath(QStringLiteral("tavukki/lesson/tavuk.sqlite")),
                          "sample"));
    }

    void startsThePrimer_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("fullScreen");
        // Where the lesson goes when no folder is named: below the data folder that run sets
        // through XDG_DATA_HOME.
        const QString own = QStringLiteral("data/tavukki/lesson");
        QTest::newRow("no arguments") << QStringList() << own << "unset";
        QTest::newRow("a folder") << QStringList{"@luokka"} << "luokka" << "unset";
        QTest::newRow("full screen") << QStringList{"--koko-naytto"} << own << "1";
        QTest::newRow("full screen, a folder") << QStringList{"--koko-naytto", "@luokka"} << "luokka" << "1";
        QTest::newRow("a folder, full screen") << QStringList{"@luokka", "--koko-naytto"} << "luokka" << "1";
        // The leading ./ keeps the name from looking like an option. It is relative to the working
        // directory, which run sets to the user's folder.
        QTest::newRow("a folder named with a dash") << QStringList{"./-b"} << "-b" << "unset";
    }
    void startsThePrimer()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, folder);
        QFETCH(QString, fullScreen);
        QTemporaryDir user;
        const QString output = run(user.path(), arguments);
        QCOMPARE(exitCode, 0);
        QCOMPARE(errors, QByteArray());
        // Resolved after the run, when the folder should exist, and with links followed as pwd -P
        // does. A folder that was not made gives an empty path, so the comparison fails.
        const QString lesson = QFileInfo(user.filePath(folder)).canonicalFilePath();
        QCOMPARE(output, lesson + u'\n' + fullScreen + u'\n');
        // The sample table must have been copied, into a named folder as well as into the user's
        // own.
        QCOMPARE(contents(lesson + QStringLiteral("/tavuk.sqlite")), QByteArray("sample"));
    }

    void refusesOtherArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("two folders") << QStringList{"@a", "@b"};
        QTest::newRow("full screen, two folders") << QStringList{"--koko-naytto", "@a", "@b"};
        QTest::newRow("full screen twice") << QStringList{"--koko-naytto", "--koko-naytto"};
        QTest::newRow("help") << QStringList{"--help"};
        QTest::newRow("short help") << QStringList{"-h"};
        QTest::newRow("an unknown option") << QStringList{"--fullscreen"};
        // The folder comes first here, so the launcher has to look at all its arguments before it
        // acts on one.
        QTest::newRow("an unknown option, a folder") << QStringList{"@a", "-f"};
    }
    void refusesOtherArguments()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir user;
        QCOMPARE(run(user.path(), arguments), QString());
        QCOMPARE(exitCode, 2);
        QCOMPARE(QString::fromLocal8Bit(errors).trimmed(), usage);
        // Nothing was made: neither the user's own folder nor one named.
        QVERIFY(!QFileInfo::exists(user.filePath(QStringLiteral("data"))));
        QVERIFY(!QFileInfo::exists(user.filePath(QStringLiteral("a"))));
    }

private:
    QString bin(const QString &name) const { return QDir(install.filePath(QStringLiteral("bin"))).filePath(name); }

    // Runs the launcher in the user's folder, with a home and data folder there and no
    // full-screen variable of the test's own; what the stand-in wrote, or nothing.
    QString run(const QString &user, QStringList arguments)
    {
        // The list is the function's own copy, so the test data stays as it was. With a user
        // folder /tmp/x, "@luokka" becomes /tmp/x/luokka; arguments without the sign pass
        // unchanged.
        for (QString &argument : arguments)
            if (argument.startsWith(u'@'))
                argument = user + u'/' + argument.mid(1);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("TAVUKKI_KOKO_NAYTTO"));
        env.insert(QStringLiteral("HOME"), user + QStringLiteral("/home"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), user + QStringLiteral("/data"));
        const QString launched = user + QStringLiteral("/launched");
        env.insert(QStringLiteral("LAUNCHED"), launched);
        QProcess launcher;
        launcher.setProcessEnvironment(env);
        launcher.setWorkingDirectory(user);
        launcher.start(bin(QStringLiteral("tavukki-launch")), arguments);
        // Also taken when the launcher could not be started. The text matches no expected output,
        // and exitCode and errors keep their earlier values.
        if (!launcher.waitForFinished(20000))
            return QStringLiteral("the launcher did not end");
        // An exit code means something only after a normal end; a crash becomes -1, which no test
        // expects.
        exitCode = launcher.exitStatus() == QProcess::NormalExit ? launcher.exitCode() : -1;
        errors = launcher.readAllStandardError();
        return QString::fromLocal8Bit(contents(launched));
    }

    QTemporaryDir install;
    int exitCode = -1;
    QByteArray errors;
};

// Runs without a GUI application object, so the test itself needs no display.
QTEST_GUILESS_MAIN(TestLauncher)
#include "tst_launcher.moc"
