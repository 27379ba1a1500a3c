/*
 * Checks how text typed into the font fields, and lengths, become values of a template record.
 * Font sizes and names are table-driven: a row gives the typed text and its setting, a locale for
 * sizes and the current font for names, and the test body makes one call to RecordEdits and
 * compares. Lengths go through an EditedRecord instead, written by key and read back by the same
 * key.
 */
#include "TestEnvironment.h"
#include "model/EditedRecord.h"
#include "model/RecordEdits.h"

#include <QLocale>

using namespace TemplateKeys;

class TestRecordEdits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The user's notation first, then C's: a German user may type either
    // comma or point. The bounds are part of the rule, not of the field.
    void parseFontSize_data()
    {
        // Rows that are refused carry 0.0 as size only to fill the column; the test compares the
        // size for accepted rows alone.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("size");
        QTest::newRow("whole") << " 20 "
                               << "C" << true << 20.0;
        // The upper bound belongs to the range and zero does not: 1000 is accepted, 1001 and 0 are
        // refused.
        QTest::newRow("largest") << "1000"
                                 << "C" << true << 1000.0;
        QTest::newRow("beyond") << "1001"
                                << "C" << false << 0.0;
        QTest::newRow("zero") << "0"
                              << "C" << false << 0.0;
        QTest::newRow("negative") << "-5"
                                  << "C" << false << 0.0;
        QTest::newRow("German comma") << "12,5"
                                      << "de_DE" << true << 12.5;
        // In German the point groups thousands, so "12.5" is no German number and gets its value
        // from the second reading, in C's notation.
        QTest::newRow("German user, C point") << "12.5"
                                              << "de_DE" << true << 12.5;
        QTest::newRow("comma in C") << "12,5"
                                    << "C" << false << 0.0;
        // QLocale reads "nan" and "inf" as numbers, so a successful conversion is not enough. NaN
        // also fails every comparison: a check written as "refuse if too small or too large" would
        // let it through.
        QTest::newRow("nan") << "nan"
                             << "C" << false << 0.0;
        QTest::newRow("inf") << "inf"
                             << "C" << false << 0.0;
        QTest::newRow("empty") << ""
                               << "C" << false << 0.0;
    }

    void parseFontSize()
    {
        QFETCH(QString, typed);
        QFETCH(QString, locale);
        QFETCH(bool, accepted);
        QFETCH(double, size);
        const std::optional<double> parsed = RecordEdits::parseFontSize(typed, QLocale(locale));
        QCOMPARE(parsed.has_value(), accepted);
        if (accepted)
            QCOMPARE(*parsed, size);
    }

    // A size entered with the name field emptied keeps a font name.
    void typedFontName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("name");
        QTest::newRow("typed") << " DejaVuSerif "
                               << "DejaVuSans"
                               << "DejaVuSerif";
        QTest::newRow("emptied") << "  "
                                 << "DejaVuSans"
                                 << "DejaVuSans";
        QTest::newRow("no current font") << ""
                                         << ""
                                         << "Tahoma";
    }

    void typedFontName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, current);
        QFETCH(QString, name);
        // The current font has size 0, so the 20 found below can only be the typed size.
        const KeyedArchive::Font font = RecordEdits::typedFont(typed, 20, {current, 0});
        QCOMPARE(font.postScriptName, name);
        QCOMPARE(font.pointSize, 20.0);
    }

    // Lengths keep the single precision records have always held them in.
    void lengthsAreStoredAsFloats()
    {
        EditedRecord record;
        RecordEdits::setFloat(record, offsetHKey, 12.7);
        QCOMPARE(record.value(offsetHKey).toDouble(), double(12.7f));
        // Shows that 12.7 is a fit sample: as a float it becomes about 12.6999998, while a value
        // such as 12.5 is exact in both types and could not tell them apart.
        QVERIFY(record.value(offsetHKey).toDouble() != 12.7);
    }
};

BRINDLE_TEST_MAIN(TestRecordEdits)
#include "tst_recordedits.moc"
