/*
 * Checks how TextPlaceholders replaces names in braces, in two separate steps: withDates puts in
 * today's date, withPage the page numbers, file name and Bates number. Each step must leave the
 * other's placeholders alone, along with unknown names, other letter case and unclosed braces. The
 * data slots give a text and its expected result for each row, and a null string must come back
 * null from both steps.
 */
#include "TestEnvironment.h"
#include "model/TextPlaceholders.h"
#include "util/DateStyle.h"

class TestPlaceholders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void expansion_data()
    {
        // Taken from DateStyle at run time, so the rows hold on any day and in any date format.
        const QString medium = DateStyle::today(DateStyle::Medium);
        const QString longDate = DateStyle::today(DateStyle::Long);
        // If both styles gave the same text, mixing up the two placeholders would go unnoticed.
        QVERIFY(medium != longDate);

        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("words around") << "Printed  {DATE_MEDIUM} , ok"
                                      << "Printed  " + medium + " , ok";
        QTest::newRow("twice the same") << "{DATE_MEDIUM}/{DATE_MEDIUM}" << medium + "/" + medium;
        QTest::newRow("both") << "{DATE_LONG} {DATE_MEDIUM}" << longDate + " " + medium;
        QTest::newRow("other case") << "{date_medium} {Date_Long}"
                                    << "{date_medium} {Date_Long}";
        QTest::newRow("no closing brace") << "{DATE_MEDIUM {DATE_LONG"
                                          << "{DATE_MEDIUM {DATE_LONG";
        QTest::newRow("other name") << "{DATE_SHORT} {TIME}"
                                    << "{DATE_SHORT} {TIME}";
        // Expanded page by page, never when the record is loaded.
        QTest::newRow("page placeholders") << "{PAGE} of {PAGES} {FILENAME}"
                                           << "{PAGE} of {PAGES} {FILENAME}";
        QTest::newRow("plain") << "Confidential"
                               << "Confidential";
        // Empty but not null: the result must keep that difference, which expansion() checks for
        // each row.
        QTest::newRow("empty") << ""
                               << "";
    }

    void expansion()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QString result = TextPlaceholders::withDates(text);
        QCOMPARE(result, expected);
        // QCOMPARE takes a null and an empty QString as equal, so this needs a check of its own.
        QVERIFY(!result.isNull());
    }

    void nullStaysNull()
    {
        QVERIFY(TextPlaceholders::withDates(QString()).isNull());
        QVERIFY(TextPlaceholders::withPage(QString(), {}).isNull());
    }

    // Page 2 of 3 of "report {PAGE}.pdf", Bates number "ACME-{PAGE}": a file
    // name and a number are inserted as they are, never expanded in their turn.
    void pageExpansion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("page of pages") << "{PAGE} of {PAGES}"
                                       << "2 of 3";
        // {PAGES} gives 3 and each {PAGE} gives 2. The name must match up to its closing brace, as
        // PAGE is also the start of PAGES.
        QTest::newRow("adjacent") << "{PAGES}{PAGE}{PAGE}"
                                  << "322";
        QTest::newRow("file name") << "[{FILENAME}] {PAGE}"
                                   << "[report {PAGE}.pdf] 2";
        QTest::newRow("dates stay") << "{DATE_LONG} {PAGE}"
                                    << "{DATE_LONG} 2";
        QTest::newRow("other case") << "{page} {Pages} {FileName}"
                                    << "{page} {Pages} {FileName}";
        QTest::newRow("unclosed") << "{PAGE {PAGES"
                                  << "{PAGE {PAGES";
        // Only the inner pair belongs to the placeholder; the outer braces stay as plain text
        // around the 2.
        QTest::newRow("brace inside") << "{{PAGE}}"
                                      << "{2}";
        QTest::newRow("bates number") << "{BATES}/{PAGE}"
                                      << "ACME-{PAGE}/2";
        QTest::newRow("bates other case") << "{Bates}"
                                          << "{Bates}";
    }

    void pageExpansion()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // In order: the page, the number of pages, the file name and the Bates number. The last
        // two contain {PAGE} themselves, so replacing one name after another over the whole text
        // could expand them again.
        QCOMPARE(TextPlaceholders::withPage(text,
                                            {2, 3, QStringLiteral("report {PAGE}.pdf"), QStringLiteral("ACME-{PAGE}")}),
                 expected);
        // A text has page placeholders exactly when withPage changes it. "{DATE_LONG} {PAGE}"
        // counts because of {PAGE} alone. This holds only while no row's replacement equals the
        // placeholder it stands for.
        QCOMPARE(TextPlaceholders::hasPagePlaceholders(text), text != expected);
    }
};

BRINDLE_TEST_MAIN(TestPlaceholders)
#include "tst_placeholders.moc"
