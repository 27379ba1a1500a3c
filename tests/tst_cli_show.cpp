/*
 * Runs the command-line program's show command on record files and checks the JSON on standard
 * output, the exit code and the messages on standard error. Two tests write a record into the
 * shared temporary folder, one through the model and one as a binary property list with hand-made
 * values, and run the command on it. They look at the output twice: as raw text, because key order
 * and the spelling of numbers are lost in parsing, and as a parsed object for the values. A
 * data-driven test covers the input that is refused.
 */
#include "ArchiveFixtures.h"
#include "TestEnvironment.h"
#include "model/TemplateRecord.h"
#include "platform/FontCatalog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace ArchiveFixtures;

class TestCliShow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

    // Output that is not valid JSON gives an empty object, so the comparisons of the caller fail;
    // the warning puts the parser's reason and the raw output into the test log.
    static QJsonObject parse(const QByteArray &out)
    {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(out, &error);
        if (error.error != QJsonParseError::NoError)
            qWarning() << error.errorString() << out;
        return document.object();
    }

private Q_SLOTS:
    void xmlRecordInCanonicalOrder()
    {
        QVERIFY(TemplateRecord::write(m_folder.path(), QStringLiteral("Demo 1"), TemplateRecord::demo1Values()));
        const auto result =
            TestEnvironment::runCli({QStringLiteral("show"), QStringLiteral("--record"),
                                     TemplateRecord::recordPath(m_folder.path(), QStringLiteral("Demo 1"))});
        QCOMPARE(result.exitCode, 0);

        // Key order as in the record's canonical list.
        QList<qsizetype> positions;
        // The quotes and the colon belong to the search, so a key that is only part of a longer
        // key or of a value does not match.
        for (const QString &key : TemplateKeys::canonicalKeys())
            positions.append(result.out.indexOf("\"" + key.toUtf8() + "\":"));
        // Checked apart from the order: if only the first key were missing, its -1 would stand
        // before the other positions and the list would still be sorted.
        QVERIFY(!positions.contains(-1));
        QVERIFY(std::is_sorted(positions.begin(), positions.end()));
        // Looked up in the raw text, since 30.0 and 30 are the same number once parsed.
        QVERIFY(result.out.contains("\"rotation\": 30.0"));
        // Each number in the shortest form that reads back the same.
        QVERIFY2(result.out.contains("\"transparence\": 0.8,"), result.out.constData());
        // A whole-number value has no decimal part, unlike the rotation above.
        QVERIFY(result.out.contains("\"position\": 12,"));

        const QJsonObject json = parse(result.out);
        // The exact count catches a member that is added or lost even when no check here names it.
        QCOMPARE(json.size(), 26);
        QCOMPARE(json.value(QStringLiteral("text font")).toObject(),
                 (QJsonObject{{QStringLiteral("name"), FontCatalog::systemFontPostScriptName()},
                              {QStringLiteral("size"), 30.0}}));
        // A colour stored as a white level is still given with r and a, and its space is named
        // beside them.
        const QJsonObject shadow = json.value(QStringLiteral("shadow color")).toObject();
        QCOMPARE(shadow.value(QStringLiteral("r")).toDouble(), 0.5);
        QCOMPARE(shadow.value(QStringLiteral("a")).toDouble(), 1.0);
        QCOMPARE(shadow.value(QStringLiteral("space")).toString(), QStringLiteral("calibrated white"));
        QCOMPARE(json.value(QStringLiteral("add shadow")).toBool(), true);
        QCOMPARE(json.value(QStringLiteral("transparence")).toDouble(), 0.8);
    }

    // A binary record written elsewhere, with macOS archives, an unknown key
    // after the canonical ones and an archive that does not decode.
    void binaryRecordWithForeignArchives()
    {
        // The starting values supply the keys that are not replaced below; the last check of this
        // test reads one of them.
        PlistDictionary record = TemplateRecord::newTemplateValues().toDictionary();
        record.insert(QStringLiteral("zz extra"), QByteArray("\x01\x02", 2));
        // The uids name archive objects by position: 2 is the font name string and 3 the class
        // entry, so another object put before them would shift both numbers.
        record.insert(TemplateKeys::textFontKey,
                      binaryFromXml("<dict><key>NSName</key>" + uid(2)
                                    + "<key>NSSize</key><real>24</real>"
                                      "<key>NSfFlags</key><integer>16</integer><key>$class</key>"
                                    + uid(3)
                                    + "</dict>"
                                      "<string>Helvetica-Bold</string>"
                                    + classEntry("NSFont")));
        record.insert(TemplateKeys::textColorKey,
                      color("<key>NSColorSpace</key><integer>5</integer><key>NSCMYK</key>" + data("0 1 1 0 0.5")));
        // These bytes are no archive at all, which makes this the one value that cannot be
        // decoded.
        record.insert(TemplateKeys::edgeColorKey, QByteArray("broken"));
        const QString path = m_folder.filePath(QStringLiteral("mac_conf.plist"));
        QVERIFY(PropertyList::writeAtomically(path, QVariant::fromValue(record), PropertyList::Format::Binary));

        const auto result = TestEnvironment::runCli({QStringLiteral("show"), QStringLiteral("--record"), path});
        // A value that does not decode is reported inside its own member and does not fail the
        // command.
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.out.indexOf("\"image new height\"") < result.out.indexOf("\"zz extra\""));
        const QJsonObject json = parse(result.out);
        QCOMPARE(json.value(QStringLiteral("text font")).toObject().value(QStringLiteral("name")).toString(),
                 QStringLiteral("Helvetica-Bold"));
        const QJsonObject text = json.value(QStringLiteral("text color")).toObject();
        // Cyan 0, magenta 1, yellow 1 and black 0 come out as red 1 and green 0; the fifth
        // component, 0.5, is the alpha.
        QCOMPARE(text.value(QStringLiteral("r")).toDouble(), 1.0);
        QCOMPARE(text.value(QStringLiteral("g")).toDouble(), 0.0);
        QCOMPARE(text.value(QStringLiteral("a")).toDouble(), 0.5);
        QCOMPARE(text.value(QStringLiteral("space")).toString(), QStringLiteral("device CMYK"));
        QVERIFY(json.value(QStringLiteral("edge color")).toObject().contains(QStringLiteral("error")));
        // Binary data under an unknown key is printed as Base64: the two bytes 01 02 become
        // "AQI=".
        QCOMPARE(json.value(QStringLiteral("zz extra")).toObject().value(QStringLiteral("data")).toString(),
                 QStringLiteral("AQI="));
        QCOMPARE(json.value(QStringLiteral("shadow vertical")).toInt(), -3);
    }

    void badInputExitsWithTwo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("missing file") << QStringList{"show", "--record", "/nonexistent/x_conf.plist"}
                                      << QByteArray("no such record file");
        // The program's own executable serves as a file that exists but holds no property list.
        QTest::newRow("not a plist") << QStringList{"show", "--record", QStringLiteral(BRINDLE_CLI_PATH)}
                                     << QByteArray("not a property-list dictionary");
        QTest::newRow("no argument") << QStringList{"show"} << QByteArray("usage");
        QTest::newRow("name and record") << QStringList{"show", "Demo 1", "--record=/nonexistent/x_conf.plist"}
                                         << QByteArray("give one");
        // The whole path in the message shows that everything after the equals sign was taken as
        // the value.
        QTest::newRow("--record= form") << QStringList{"show", "--record=/nonexistent/x_conf.plist"}
                                        << QByteArray("no such record file: /nonexistent/x_conf.plist");
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << QByteArray("unknown command");
    }

    void badInputExitsWithTwo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, message);
        const auto result = TestEnvironment::runCli(arguments);
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.contains(message), result.err.constData());
        // Standard output may carry other text here, but nothing that starts like a JSON object.
        QVERIFY(result.out.isEmpty() || !result.out.startsWith("{"));
    }
};

BRINDLE_TEST_MAIN(TestCliShow)
#include "tst_cli_show.moc"
