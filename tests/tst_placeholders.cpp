#include "TestEnvironment.h"
#include "model/TextPlaceholders.h"
#include "util/GlobalFuncs.h"

class TestPlaceholders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void expansion_data()
    {
        const QString medium = GlobalFuncs::currentDate(GlobalFuncs::MediumStyle);
        const QString longDate = GlobalFuncs::currentDate(GlobalFuncs::LongStyle);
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
        QTest::newRow("plain") << "Confidential"
                               << "Confidential";
        QTest::newRow("empty") << ""
                               << "";
    }

    void expansion()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QString result = TextPlaceholders::textWithFormated(text);
        QCOMPARE(result, expected);
        QVERIFY(!result.isNull());
    }

    void nullStaysNull() { QVERIFY(TextPlaceholders::textWithFormated(QString()).isNull()); }
};

BRINDLE_TEST_MAIN(TestPlaceholders)
#include "tst_placeholders.moc"
