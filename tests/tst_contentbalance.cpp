#include "TestEnvironment.h"
#include "stamp/ContentBalance.h"

class TestContentBalance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void counting_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("extraRestores");
        QTest::addColumn<int>("netDepth");
        QTest::newRow("balanced") << QByteArray("q 1 0 0 1 5 5 cm Q q Q") << 0 << 0;
        QTest::newRow("left open") << QByteArray("q q 0.1 0 0 0.1 0 0 cm BT ET") << 0 << 2;
        QTest::newRow("restores too often") << QByteArray("q Q Q q") << 1 << 0;
        QTest::newRow("operators without spaces") << QByteArray("q[1 2]0 d Q\nq/GS1 gs Q") << 0 << 0;
        QTest::newRow("in strings and names") << QByteArray("(q) Tj <71> Tj /q Do (a\\) q (b) Q) Tj") << 0 << 0;
        QTest::newRow("in comments") << QByteArray("% q q q\nq Q") << 0 << 0;
        QTest::newRow("in dictionaries") << QByteArray("/Span << /Q 1 /q (Q) >> BDC EMC q") << 0 << 1;
        // A dictionary is no hex string, however the content is cut.
        QTest::newRow("dictionary opened across pieces")
            << QByteArray("/Span <</ActualText (1 > (2) Q)>> BDC q Q EMC <> Tj <7151> Tj") << 0 << 0;
        QTest::newRow("inline image data") << QByteArray("q BI /W 1 /H 1 ID q Q q\nEI Q Q") << 1 << -1;
        QTest::newRow("longer words") << QByteArray("qq QQ q1 Q") << 1 << -1;
    }

    void counting()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, extraRestores);
        QFETCH(int, netDepth);
        // Fed whole and fed a byte at a time: content arrives in pieces.
        for (const int piece : {int(content.size()), 1}) {
            ContentBalance balance;
            for (qsizetype at = 0; at < content.size(); at += piece)
                balance.feed(reinterpret_cast<const unsigned char *>(content.constData() + at),
                             size_t(std::min<qsizetype>(piece, content.size() - at)));
            balance.finish();
            QCOMPARE(balance.extraRestores(), extraRestores);
            QCOMPARE(balance.netDepth(), netDepth);
        }
    }
};

BRINDLE_TEST_MAIN(TestContentBalance)
#include "tst_contentbalance.moc"
