// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Finnish catalogues of the primer and the word tool: every message has a translation
// that keeps the message's place markers, and the database engine's own texts are
// translated with the name they carry kept in its place.
#include "TestMain.h"
#include "platform/EngineMessage.h"

#include <QFile>
#include <QRegularExpression>
#include <QTranslator>
#include <QXmlStreamReader>

namespace {

// The markers %1, %2 ... of a text, sorted; a marker used twice counts once.
QStringList markers(const QString &text)
{
    // The whole run of digits is one marker, so %12 is never taken for %1 followed by a 2.
    static const QRegularExpression marker(QStringLiteral("%\\d+"));
    QStringList found;
    for (const QRegularExpressionMatch &match : marker.globalMatch(text))
        found << match.captured();
    // Word order may change in translation: "%2 ... %1" and "%1 ... %2" both come out as the list
    // %1, %2 and compare equal.
    found.removeDuplicates();
    found.sort();
    return found;
}

} // namespace

// The catalogues are checked in two forms: the .ts sources are read as XML for gaps, and the
// compiled primer catalogue is installed to see what engineMessage() returns through it.
class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void catalogueIsComplete_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("primer") << QStringLiteral(TAVUKKI_PRIMER_TS);
        QTest::newRow("word tool") << QStringLiteral(TAVUKKI_WORDS_TS);
    }
    void catalogueIsComplete()
    {
        QFETCH(QString, file);
        QFile ts(file);
        QVERIFY2(ts.open(QIODevice::ReadOnly), qPrintable(file));
        QXmlStreamReader xml(&ts);
        QStringList faults;
        int messages = 0;
        QString source;
        // atEnd() is also true after a parse error, so a damaged file ends the loop early and is
        // told from a complete one only by hasError() below.
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"source") {
                source = xml.readElementText();
            } else if (xml.name() == u"translation") {
                // The attributes are read first, because readElementText() moves the reader on to
                // the closing tag. It accepts plain text only: a child element raises an error and
                // so fails the test.
                const QString type = xml.attributes().value(QStringLiteral("type")).toString();
                const QString translation = xml.readElementText();
                // Entries whose message has gone from the program need no translation. They are
                // skipped before the count, so a catalogue holding nothing else fails too.
                if (type == u"vanished" || type == u"obsolete")
                    continue;
                ++messages;
                if (type == u"unfinished" || translation.isEmpty())
                    faults << QStringLiteral("not translated: ") + source;
                else if (markers(translation) != markers(source))
                    faults << QStringLiteral("markers differ: ") + source + QStringLiteral(" -> ") + translation;
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QVERIFY(messages > 0);
        // Faults are gathered and shown together, one to a line, so one run names every message to
        // mend.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void engineMessages_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("finnish");
        QTest::newRow("whole") << QByteArray("file is not a database") << QStringLiteral("tiedosto ei ole tietokanta");
        QTest::newRow("locked") << QByteArray("database is locked") << QStringLiteral("tietokanta on lukittu");
        QTest::newRow("a table's name") << QByteArray("no such table: tavuk") << QStringLiteral("taulua ei ole: tavuk");
        // The name must not be taken for a place to fill in, though it looks like one.
        QTest::newRow("a name with a marker's look")
            << QByteArray("no such column: %2") << QStringLiteral("saraketta ei ole: %2");
        // Only the frame is translated; the detail after the dash stays in English, even though
        // the next row translates such a text when it stands alone.
        QTest::newRow("a schema's fault") << QByteArray("malformed database schema (tavuk) - near \"x\": syntax error")
                                          << QStringLiteral("virheellinen tietokannan rakenne (tavuk) - near \"x\": syntax error");
        QTest::newRow("a token in the middle")
            << QByteArray("near \"Kirjain\": syntax error") << QStringLiteral("lähellä kohtaa \"Kirjain\": syntaksivirhe");
        QTest::newRow("near, without a token") << QByteArray("near : syntax error") << QStringLiteral("near : syntax error");
        QTest::newRow("unknown") << QByteArray("something new in a later engine")
                                 << QStringLiteral("something new in a later engine");
        // A known text counts only as a whole, so a longer one that begins with it comes back
        // unchanged.
        QTest::newRow("a whole text's beginning only") << QByteArray("database is locked for good")
                                                       << QStringLiteral("database is locked for good");
    }
    void engineMessages()
    {
        QFETCH(QByteArray, message);
        QFETCH(QString, finnish);
        // Without a catalogue the engine's own text, byte for byte.
        QCOMPARE(engineMessage(message.constData()).toUtf8(), message);
        QTranslator catalogue;
        QVERIFY(catalogue.load(QStringLiteral(TAVUKKI_PRIMER_QM)));
        QVERIFY(QCoreApplication::installTranslator(&catalogue));
        const QString translated = engineMessage(message.constData());
        // Taken out before the comparison, which returns from the method on failure; the next
        // row's first check needs no catalogue installed.
        QCoreApplication::removeTranslator(&catalogue);
        QCOMPARE(translated, finnish);
    }
};

TAVUKKI_TEST_MAIN(TestTranslations)
#include "tst_translations.moc"
