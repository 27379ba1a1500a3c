#include "TestEnvironment.h"
#include "platform/FileNames.h"

// Names as bytes: which survive Qt's trip through a QString, and how the
// others are shown.
class TestFileNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesAsShown_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("carried");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ASCII") << QByteArray("report 1.pdf") << true << "report 1.pdf";
        QTest::newRow("UTF-8 accents") << QByteArray("r\xc3\xa9sum\xc3\xa9.pdf") << true << "résumé.pdf";
        QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x93\x84.pdf") << true << "📄.pdf";
        QTest::newRow("Latin-1") << QByteArray("r\xe9sum\xe9.pdf") << false << "r\\xE9sum\\xE9.pdf";
        QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf.pdf") << false << "a\\xC0\\xAF.pdf";
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80.pdf") << false << "\\xED\\xA0\\x80.pdf";
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false << "\\xF4\\x90\\x80\\x80";
        QTest::newRow("cut short, then valid") << QByteArray("\xe2\x82\xc3\xa9") << false << "\\xE2\\x82é";
        QTest::newRow("in a folder") << QByteArray("/tmp/caf\xe9/a.pdf") << false << "/tmp/caf\\xE9/a.pdf";
    }

    void namesAsShown()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, carried);
        QFETCH(QString, shown);
        QCOMPARE(FileNames::isCarriedThrough(name), carried);
        QCOMPARE(FileNames::readable(name), shown);
        QCOMPARE(FileNames::isMisnamed(shown), !carried);
    }

    // The name as Qt decodes it passes for a name that is not misnamed,
    // even where it reads like one that is.
    void onlyNamesGivenAreMisnamed()
    {
        QVERIFY(!FileNames::isMisnamed(QStringLiteral("/tmp/other\\xE9.pdf")));
        FileNames::readable("/tmp/caf\xe9/b.pdf");
        QVERIFY(FileNames::isMisnamed(QStringLiteral("/tmp/caf\\xE9/c.pdf")));
        QVERIFY(!FileNames::isMisnamed(QStringLiteral("/tmp/cafe/b.pdf")));
    }
};

BRINDLE_TEST_MAIN(TestFileNames)
#include "tst_filenames.moc"
