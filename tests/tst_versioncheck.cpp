/*
 * Tests the VersionCheck functions with tables of plain values, without network or widgets:
 * comparing two versions, splitting one into numbers, and reading the published one from an XML
 * document. A test takes its rows from the function of the same name ending in _data. The tables
 * belong together: the parts explain the comparisons, and since the reader keeps blanks around a
 * version, the comparison has rows with blanks too.
 */
#include "TestEnvironment.h"
#include "util/VersionCheck.h"

using Outcome = VersionCheck::Outcome;
// Needed for the outcome column, whose values are stored in a QVariant.
Q_DECLARE_METATYPE(VersionCheck::Outcome)

class TestVersionCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void compare_data()
    {
        QTest::addColumn<QString>("published");
        QTest::addColumn<QString>("running");
        QTest::addColumn<Outcome>("outcome");

        // The outcome is told from the published side: NewerAvailable means that published is
        // greater than running.
        QTest::newRow("newer") << "1.7.0"
                               << "1.6.2" << Outcome::NewerAvailable;
        QTest::newRow("equal") << "1.6.2"
                               << "1.6.2" << Outcome::VersionsEqual;
        QTest::newRow("older") << "1.6.1"
                               << "1.6.2" << Outcome::RunningNewer;
        // The first part that differs decides: 0 is less than 1, so the 9 against 6 that follows
        // no longer matters.
        QTest::newRow("older major, newer minor") << "0.9.9"
                                                  << "1.6.2" << Outcome::RunningNewer;
        // Only as many parts as the published version has are compared.
        QTest::newRow("fewer parts") << "1.6"
                                     << "1.6.2" << Outcome::VersionsEqual;
        // Here 7 against 6 decides in the second part, before the missing third one could play a
        // role.
        QTest::newRow("fewer parts, newer") << "1.7"
                                            << "1.6.2" << Outcome::NewerAvailable;
        // A part ours lacks counts as 0.
        QTest::newRow("more parts, newer") << "1.6.2.1"
                                           << "1.6.2" << Outcome::NewerAvailable;
        // The extra 0 equals the 0 assumed for the missing part, so no update is offered.
        QTest::newRow("more parts, zero") << "1.6.2.0"
                                          << "1.6.2" << Outcome::VersionsEqual;
        // Numbers, not text.
        QTest::newRow("two digits") << "1.10"
                                    << "1.9" << Outcome::NewerAvailable;
        QTest::newRow("leading zero") << "1.06.2"
                                      << "1.6.2" << Outcome::VersionsEqual;
        // Leading digits only: "2.0b" is 2.0.
        QTest::newRow("letter after digits") << "2.0b"
                                             << "1.9" << Outcome::NewerAvailable;
        // The parts are 1 and 0; the second is less than 6.
        QTest::newRow("letters only are 0") << "1.beta"
                                            << "1.6.2" << Outcome::RunningNewer;
        QTest::newRow("text is 0") << "abc"
                                   << "1.6.2" << Outcome::RunningNewer;
        QTest::newRow("between blanks and line breaks") << "\n   1.6.3  \n"
                                                        << "1.6.2" << Outcome::NewerAvailable;
        QTest::newRow("blanks, equal") << "\t1.6.2\r\n"
                                       << "1.6.2" << Outcome::VersionsEqual;
        // A sign belongs to the number: this is 2, and the next row's -2 is less than 1.
        QTest::newRow("plus sign") << "+2.0"
                                   << "1.9" << Outcome::NewerAvailable;
        QTest::newRow("minus sign") << "-2.0"
                                    << "1.9" << Outcome::RunningNewer;
        // Empty parts are skipped.
        QTest::newRow("leading, doubled, trailing dots") << ".1..7."
                                                         << "1.6.2" << Outcome::NewerAvailable;
        // With no parts there is nothing to compare, so an empty published version counts as equal
        // and not as older.
        QTest::newRow("no parts") << ""
                                  << "1.6.2" << Outcome::VersionsEqual;
        QTest::newRow("dots only") << "..."
                                   << "1.6.2" << Outcome::VersionsEqual;
        // Huge numbers clamp instead of wrapping into negatives.
        QTest::newRow("overflowing part") << "99999999999999999999"
                                          << "1.6.2" << Outcome::NewerAvailable;
        // Clamped to the smallest int, it stays below 1; wrapped, it could turn up as a large
        // positive number.
        QTest::newRow("overflowing negative") << "-99999999999999999999"
                                              << "1.6.2" << Outcome::RunningNewer;
        // The last running part, "2-rc1", is read as 2, so a version with such a suffix equals the
        // plain one.
        QTest::newRow("running has text") << "1.6.2"
                                          << "1.6.2-rc1" << Outcome::VersionsEqual;
    }

    void compare()
    {
        QFETCH(QString, published);
        QFETCH(QString, running);
        QFETCH(Outcome, outcome);
        // The order of the arguments matters: swapped, NewerAvailable and RunningNewer would
        // change places.
        QCOMPARE(VersionCheck::compare(published, running), outcome);
    }

    void versionParts_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QList<int>>("parts");
        QTest::newRow("plain") << "1.6.2" << QList<int>{1, 6, 2};
        // Letters end a number: "3b" gives 3, and "12rc1" gives 12 without the 1 behind the
        // letters.
        QTest::newRow("suffixes") << "3b.12rc1" << QList<int>{3, 12};
        // A part holding a blank is not empty, so it counts as 0 instead of being skipped as in
        // "1..2".
        QTest::newRow("blank part") << "1. .2" << QList<int>{1, 0, 2};
        // The smallest int is written as a difference because 2147483648 does not fit an int, so
        // negating it would not give an int either.
        QTest::newRow("clamped") << "99999999999.-99999999999" << QList<int>{2147483647, -2147483647 - 1};
    }

    void versionParts()
    {
        QFETCH(QString, version);
        QFETCH(QList<int>, parts);
        QCOMPARE(VersionCheck::versionParts(version), parts);
    }

    void publishedVersion_data()
    {
        QTest::addColumn<QByteArray>("document");
        // When this is false, the version column is not looked at; a reason must be given instead.
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("version");

        QTest::newRow("plain") << QByteArray("<?xml version=\"1.0\"?><data><availableVersion>1.7.0</availableVersion>"
                                             "</data>")
                               << true << "1.7.0";
        // As written: the comparison copes with the blanks.
        QTest::newRow("blanks kept") << QByteArray(
            "<data>\n  <availableVersion>\n  1.6.3\n  </availableVersion>\n</data>")
                                     << true << "\n  1.6.3\n  ";
        QTest::newRow("CDATA") << QByteArray("<data><availableVersion><![CDATA[2.0]]></availableVersion></data>")
                               << true << "2.0";
        // The string value of the element: the text of everything inside.
        QTest::newRow("markup inside") << QByteArray("<data><availableVersion>1.<b>7</b></availableVersion></data>")
                                       << true << "1.7";
        QTest::newRow("escaped markup") << QByteArray("<data><availableVersion>&lt;b&gt;9&lt;/b&gt;</availableVersion>"
                                                      "</data>")
                                        << true << "<b>9</b>";
        // The later, higher 9.9 must not win over the first element.
        QTest::newRow("first of two") << QByteArray("<data><availableVersion>1.8</availableVersion>"
                                                    "<availableVersion>9.9</availableVersion></data>")
                                      << true << "1.8";
        QTest::newRow("other children") << QByteArray("<data><note>x</note><availableVersion>1.8</availableVersion>"
                                                      "</data>")
                                        << true << "1.8";
        // An element without text is read successfully as an empty version; the comparison then
        // finds it equal.
        QTest::newRow("empty element") << QByteArray("<data><availableVersion/></data>") << true << "";

        QTest::newRow("empty body") << QByteArray() << false << "";
        QTest::newRow("not XML") << QByteArray("<html><body>502 Bad Gateway") << false << "";
        QTest::newRow("malformed") << QByteArray("<data><availableVersion>1.7</data>") << false << "";
        QTest::newRow("no such element") << QByteArray("<data><version>1.7</version></data>") << false << "";
        // Only a child of the root element "data" counts.
        QTest::newRow("other root") << QByteArray("<info><availableVersion>1.7</availableVersion></info>") << false
                                    << "";
        QTest::newRow("too deep") << QByteArray("<data><x><availableVersion>1.7</availableVersion></x></data>") << false
                                  << "";
        // The document itself is small, so the 65 characters of the version are what is refused.
        QTest::newRow("version too long")
            << QByteArray("<data><availableVersion>" + QByteArray(65, '9') + "</availableVersion></data>") << false
            << "";
        // The 65,536 blanks stand outside the element, so the version is still a plain 1.7 and
        // only the size of the document is at fault.
        QTest::newRow("document too large")
            << QByteArray("<data><availableVersion>1.7</availableVersion>" + QByteArray(64 * 1024, ' ') + "</data>")
            << false << "";
    }

    void publishedVersion()
    {
        QFETCH(QByteArray, document);
        QFETCH(bool, read);
        QFETCH(QString, version);
        const Result<QString> published = VersionCheck::publishedVersion(document);
        // Comes first because the value may be taken only from a successful result; on a mismatch
        // the test returns here.
        QCOMPARE(published.ok(), read);
        if (read)
            QCOMPARE(*published, version);
        else
            QVERIFY(!published.reason().isEmpty());
    }
};

BRINDLE_TEST_MAIN(TestVersionCheck)
#include "tst_versioncheck.moc"
