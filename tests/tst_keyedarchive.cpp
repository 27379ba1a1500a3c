/*
 * Checks that font and colour archives survive writing and reading, that hand-built archives in
 * other layouts decode to the expected values, and that unusable input gives an error with a
 * reason. Qt Test runs the private slots; a slot ending in _data fills a table, and the slot of
 * the same name without the suffix runs once for each row. The hand-built archives refer to
 * objects by position: 0 is "$null", 1 the root, and further objects count from 2 in the order
 * they are written. Decoders return a value or a reason, so a result is tested before it is
 * dereferenced.
 */
#include "ArchiveFixtures.h"
#include "TestEnvironment.h"
#include "platform/KeyedArchive.h"

using namespace ArchiveFixtures;
using KeyedArchive::ColorSpace;

class TestKeyedArchive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What we write is a genuine NSKeyedArchiver binary plist.
    void writtenArchivesAreKeyedArchives()
    {
        // The three fields are the PostScript name, the point size and the font flags; size and
        // flags are looked up again below under NSSize and NSfFlags.
        const QByteArray archive = KeyedArchive::archiveFont({QStringLiteral("DejaVuSans"), 35, 16});
        QVERIFY(archive.startsWith("bplist00"));
        const PlistDictionary root = PropertyList::fromData(archive).value<PlistDictionary>();
        QCOMPARE(root.value(QStringLiteral("$archiver")).toString(), QStringLiteral("NSKeyedArchiver"));
        QCOMPARE(root.value(QStringLiteral("$version")).toLongLong(), 100000);
        // References in the archive are positions in this list, so the test pins the layout as
        // well: "$null" at 0, the font at 1, its class description at 3. QList::value() gives an
        // empty variant for a missing position, so a short list fails a comparison instead of
        // reading out of bounds.
        const QVariantList objects = root.value(QStringLiteral("$objects")).toList();
        QCOMPARE(objects.value(0).toString(), QStringLiteral("$null"));
        const PlistDictionary font = objects.value(1).value<PlistDictionary>();
        QCOMPARE(font.value(QStringLiteral("NSSize")).toDouble(), 35.0);
        QCOMPARE(font.value(QStringLiteral("NSfFlags")).toLongLong(), 16);
        const PlistDictionary classInfo = objects.value(3).value<PlistDictionary>();
        QCOMPARE(classInfo.value(QStringLiteral("$classname")).toString(), QStringLiteral("NSFont"));
        QCOMPARE(classInfo.value(QStringLiteral("$classes")).toList().value(0).toString(), QStringLiteral("NSFont"));
    }

    // Writes and reads back one font and three colours. QCOMPARE on doubles allows a tiny relative
    // difference, which lets 0.3 pass through a textual form; against 0.0 that tolerance vanishes
    // and the value must match exactly.
    void roundTrips()
    {
        const auto font =
            KeyedArchive::unarchiveFont(KeyedArchive::archiveFont({QStringLiteral("Nimbus-Sans"), 12.5, 16}));
        // A failed check returns from the slot here, so the dereferences below are reached only
        // with a decoded font.
        QVERIFY2(font, qPrintable(font.reason()));
        QCOMPARE(font->postScriptName, QStringLiteral("Nimbus-Sans"));
        QCOMPARE(font->pointSize, 12.5);

        // No alpha is passed, and the colour must come back fully opaque.
        const auto red = KeyedArchive::unarchiveColor(KeyedArchive::archiveColor(ColorSpace::CalibratedRGB, 1, 0, 0));
        QVERIFY(red);
        QCOMPARE(red->red, 1.0);
        QCOMPARE(red->green, 0.0);
        QCOMPARE(red->alpha, 1.0);

        // A white colour space has a single brightness, passed here as three equal channels.
        // Checking blue shows that the last channel is filled on reading too.
        const auto grey =
            KeyedArchive::unarchiveColor(KeyedArchive::archiveColor(ColorSpace::CalibratedWhite, 0.5, 0.5, 0.5));
        QVERIFY(grey);
        QCOMPARE(grey->space, ColorSpace::CalibratedWhite);
        QCOMPARE(grey->blue, 0.5);

        const auto translucent =
            KeyedArchive::unarchiveColor(KeyedArchive::archiveColor(ColorSpace::DeviceRGB, 0.25, 0.5, 0.75, 0.3));
        QVERIFY(translucent);
        QCOMPARE(translucent->space, ColorSpace::DeviceRGB);
        QCOMPARE(translucent->alpha, 0.3);
    }

    // Only a reference to the first object, the archiver's "$null", is nil:
    // a font may be called "$null" and still round-trip.
    void nilIsTheFirstObjectOnly()
    {
        // The name is an object of its own further down the list, so the reference to it is not 0
        // although its text equals that of object 0. Testing the text instead of the position
        // would turn this font into a nameless one.
        const auto named = KeyedArchive::unarchiveFont(KeyedArchive::archiveFont({QStringLiteral("$null"), 12, 16}));
        QVERIFY2(named, qPrintable(named.reason()));
        QCOMPARE(named->postScriptName, QStringLiteral("$null"));

        // The font is object 1 and its class object 2. NSName refers to object 0, so the key is
        // present but its value is nil, and the reader has to report a missing name rather than
        // return the text "$null".
        const QByteArray nilName =
            binaryFromXml("<dict><key>NSName</key>" + uid(0) + "<key>NSSize</key><real>12</real><key>$class</key>"
                          + uid(2) + "</dict>" + classEntry("NSFont"));
        const auto unnamed = KeyedArchive::unarchiveFont(nilName);
        QVERIFY(!unnamed);
        QCOMPARE(unnamed.reason(), QStringLiteral("NSFont without a name"));
    }

    // Archives in the shapes macOS applications write.
    void foreignColors_data()
    {
        // Values are streamed into a row in the order of these columns: archive, four channels,
        // then the colour space as an int.
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("g");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("a");
        QTest::addColumn<int>("space");

        // The explicit length 6 keeps the NUL after the five visible characters; without it
        // QByteArray would stop at the NUL and the case would test nothing special. Three numbers
        // carry no alpha, so 1.0 is expected.
        QTest::newRow("calibrated RGB, NUL-terminated")
            << color("<key>NSColorSpace</key><integer>1</integer><key>NSRGB</key>" + data(QByteArray("1 0 0\0", 6)))
            << 1.0 << 0.0 << 0.0 << 1.0 << int(ColorSpace::CalibratedRGB);
        // A fourth number in NSRGB is the alpha.
        QTest::newRow("device RGB with alpha")
            << color("<key>NSColorSpace</key><integer>2</integer><key>NSRGB</key>" + data("0.2 0.4 0.6 0.5")) << 0.2
            << 0.4 << 0.6 << 0.5 << int(ColorSpace::DeviceRGB);
        // The last argument is the position of the colour's own class entry: the colour space
        // object is 2 and its class 3, so the colour's class moves to 4. NSColorSpace 2 decides
        // the reported space even though a custom space object is present.
        QTest::newRow("sRGB from a colour well, components and custom space")
            << color("<key>NSColorSpace</key><integer>2</integer>"
                     "<key>NSRGB</key>"
                         + data(QByteArray("0 0.5 1\0", 8)) + "<key>NSComponents</key>" + data("0 0.5 1 1")
                         + "<key>NSCustomColorSpace</key>" + uid(2) + "<key>NSLinearExposure</key>" + data("1"),
                     "<dict><key>NSID</key><integer>7</integer><key>$class</key>" + uid(3) + "</dict>"
                         + classEntry("NSColorSpace"),
                     4)
            << 0.0 << 0.5 << 1.0 << 1.0 << int(ColorSpace::DeviceRGB);
        // Without an NSColorSpace number the reader has to follow NSCustomColorSpace to object 2
        // and take the model from there. Model 1 makes the first three components red, green and
        // blue and the fourth alpha.
        QTest::newRow("components only, RGB model")
            << color("<key>NSComponents</key>" + data("0.1 0.2 0.3 0.4") + "<key>NSCustomColorSpace</key>" + uid(2),
                     "<dict><key>NSModel</key><integer>1</integer><key>$class</key>" + uid(3) + "</dict>"
                         + classEntry("NSColorSpace"),
                     4)
            << 0.1 << 0.2 << 0.3 << 0.4 << int(ColorSpace::Components);
        // One number fills all three channels: "0.5" gives 0.5, 0.5, 0.5 with an alpha of 1. The
        // length 4 again keeps the closing NUL.
        QTest::newRow("calibrated white, no alpha")
            << color("<key>NSColorSpace</key><integer>3</integer><key>NSWhite</key>" + data(QByteArray("0.5\0", 4)))
            << 0.5 << 0.5 << 0.5 << 1.0 << int(ColorSpace::CalibratedWhite);
        // In a white space the second number is the alpha, not a second channel: "1 0.25" is white
        // at a quarter opacity.
        QTest::newRow("device white with alpha")
            << color("<key>NSColorSpace</key><integer>4</integer><key>NSWhite</key>" + data("1 0.25")) << 1.0 << 1.0
            << 1.0 << 0.25 << int(ColorSpace::DeviceWhite);
        // No cyan and no black leave red at 1, while full magenta and full yellow take green and
        // blue to 0.
        QTest::newRow("device CMYK") << color("<key>NSColorSpace</key><integer>5</integer><key>NSCMYK</key>"
                                              + data("0 1 1 0"))
                                     << 1.0 << 0.0 << 0.0 << 1.0 << int(ColorSpace::DeviceCMYK);
        // Objects 2 and 3 are the two names and 4 is a complete colour of its own, sharing class
        // entry 5 with the outer one. The channels come from that inner colour, "0 1" being opaque
        // black, while the space still reads Catalog.
        QTest::newRow("catalog colour with fallback")
            << color("<key>NSColorSpace</key><integer>6</integer>"
                     "<key>NSCatalogName</key>"
                         + uid(2) + "<key>NSColorName</key>" + uid(3) + "<key>NSColor</key>" + uid(4),
                     "<string>System</string><string>controlTextColor</string>"
                     "<dict><key>NSColorSpace</key><integer>3</integer><key>NSWhite</key>"
                         + data("0 1") + "<key>$class</key>" + uid(5) + "</dict>",
                     5)
            << 0.0 << 0.0 << 0.0 << 1.0 << int(ColorSpace::Catalog);
    }

    void foreignColors()
    {
        QFETCH(QByteArray, archive);
        QFETCH(double, r);
        QFETCH(double, g);
        QFETCH(double, b);
        QFETCH(double, a);
        QFETCH(int, space);
        const auto decoded = KeyedArchive::unarchiveColor(archive);
        QVERIFY2(decoded, qPrintable(decoded.reason()));
        QCOMPARE(decoded->red, r);
        QCOMPARE(decoded->green, g);
        QCOMPARE(decoded->blue, b);
        QCOMPARE(decoded->alpha, a);
        QCOMPARE(int(decoded->space), space);
    }

    // The size is a real in the first archive and an integer in the second; both must arrive as a
    // double.
    void foreignFonts()
    {
        // NSName as a plain string object and as an archived NSString.
        const QByteArray plainName = binaryFromXml("<dict><key>NSName</key>" + uid(2)
                                                   + "<key>NSSize</key><real>24</real>"
                                                     "<key>NSfFlags</key><integer>16</integer><key>$class</key>"
                                                   + uid(3)
                                                   + "</dict>"
                                                     "<string>Helvetica-Bold</string>"
                                                   + classEntry("NSFont"));
        const auto first = KeyedArchive::unarchiveFont(plainName);
        QVERIFY2(first, qPrintable(first.reason()));
        QCOMPARE(first->postScriptName, QStringLiteral("Helvetica-Bold"));
        QCOMPARE(first->pointSize, 24.0);

        // The name is one step further away here: NSName leads to object 2, whose NS.string holds
        // the text. Object 3 is the class of that string and 4 the class of the font. NSfFlags is
        // left out, so the reader must cope without it.
        const QByteArray objectName =
            binaryFromXml("<dict><key>NSName</key>" + uid(2)
                          + "<key>NSSize</key><integer>13</integer>"
                            "<key>$class</key>"
                          + uid(4)
                          + "</dict>"
                            "<dict><key>NS.string</key><string>LucidaGrande</string><key>$class</key>"
                          + uid(3) + "</dict>" + classEntry("NSMutableString") + classEntry("NSFont"));
        const auto second = KeyedArchive::unarchiveFont(objectName);
        QVERIFY2(second, qPrintable(second.reason()));
        QCOMPARE(second->postScriptName, QStringLiteral("LucidaGrande"));
        QCOMPARE(second->pointSize, 13.0);
    }

    // An archive in XML form may hold a NUL inside a string: the name ends
    // there, and the program does not abort inside libplist.
    void nulInsideAName()
    {
        // An array rather than a pointer, so that sizeof counts the text beyond the embedded NUL.
        // The escape ends after the zero because "B" is no octal digit. The font has no $class
        // entry, and it has to decode all the same.
        static const char xml[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                  "<key>$archiver</key><string>NSKeyedArchiver</string>"
                                  "<key>$objects</key><array><string>$null</string>"
                                  "<dict><key>NSName</key><dict><key>CF$UID</key><integer>2</integer></dict>"
                                  "<key>NSSize</key><real>12</real></dict>"
                                  "<string>Helvetica\0Bold</string></array>"
                                  "<key>$top</key><dict><key>root</key>"
                                  "<dict><key>CF$UID</key><integer>1</integer></dict></dict></dict></plist>\n";
        // One is subtracted for the NUL that ends the literal. A length taken with strlen would
        // cut the document in the middle of the name.
        const auto font = KeyedArchive::unarchiveFont(QByteArray(xml, sizeof xml - 1));
        QVERIFY2(font, qPrintable(font.reason()));
        QCOMPARE(font->postScriptName, QStringLiteral("Helvetica"));
        QCOMPARE(font->pointSize, 12.0);
    }

    // Numbers no integer can hold never reach a conversion: a colour space
    // or colour model of 1e17 is unknown, font flags of 1e300 are ignored,
    // and the largest integer flags are kept exactly.
    void wholeNumbersOutOfRange()
    {
        // The reason must show the number with all its digits, which a value squeezed into a
        // smaller integer type could not give.
        const auto farSpace = KeyedArchive::unarchiveColor(
            color("<key>NSColorSpace</key><real>3.8e17</real><key>NSRGB</key>" + data("1 0 0")));
        QVERIFY(!farSpace);
        QVERIFY2(farSpace.reason().contains("380000000000000000"), qPrintable(farSpace.reason()));

        // The model cannot be used, so what remains is the number of components: three of them are
        // read as red, green and blue.
        const auto guessed = KeyedArchive::unarchiveColor(
            color("<key>NSComponents</key>" + data("0 1 0") + "<key>NSCustomColorSpace</key>" + uid(2),
                  "<dict><key>NSModel</key><real>-1e300</real><key>$class</key>" + uid(3) + "</dict>"
                      + classEntry("NSColorSpace"),
                  4));
        QVERIFY2(guessed, qPrintable(guessed.reason()));
        // The additional parentheses keep the preprocessor from splitting the macro's arguments at
        // the commas inside the braces.
        QCOMPARE((QList<double>{guessed->red, guessed->green, guessed->blue}), (QList<double>{0, 1, 0}));

        // Builds a font that differs only in its NSfFlags element, passed as XML so that a test
        // can choose between a real and an integer. The name is object 2 and the class object 3.
        const auto font = [](const QString &flags) {
            return KeyedArchive::unarchiveFont(binaryFromXml(
                "<dict><key>NSName</key>" + uid(2) + "<key>NSSize</key><real>12</real><key>NSfFlags</key>" + flags
                + "<key>$class</key>" + uid(3) + "</dict>" + "<string>Helvetica</string>" + classEntry("NSFont")));
        };
        // Flags that are ignored leave the value at 16.
        const auto hugeReal = font("<real>1e300</real>");
        QVERIFY2(hugeReal, qPrintable(hugeReal.reason()));
        QCOMPARE(hugeReal->flags, qint64(16));
        // This is 2^63 - 1. Converting it through a double would round it up to 2^63, so the
        // comparison also shows that integers are not read as floating point.
        const auto largest = font("<integer>9223372036854775807</integer>");
        QVERIFY2(largest, qPrintable(largest.reason()));
        QCOMPARE(largest->flags, std::numeric_limits<qint64>::max());
    }

    // A damaged or foreign archive is an error value, never a crash.
    void damagedArchives_data()
    {
        QTest::addColumn<QByteArray>("archive");
        const QByteArray good = KeyedArchive::archiveColor(ColorSpace::CalibratedRGB, 1, 0, 0);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("not an archive at all");
        // The first half keeps the "bplist00" header but loses the trailer at the end, where a
        // binary property list says how to find its objects.
        QTest::newRow("truncated") << good.left(good.size() / 2);
        // The last eight bytes of the trailer give the position of the offset table, highest byte
        // first. Setting the third from the end to 0xff moves that position to at least 0xff0000,
        // over sixteen million bytes in, far past the end.
        QTest::newRow("bit flipped trailer") << QByteArray(good).replace(good.size() - 3, 1, "\xff");
        QTest::newRow("no $top") << binaryFromXml(QStringLiteral("<string>x</string>"), QString());
        // The root refers to object 40 in a list that has only a few.
        QTest::newRow("root out of range") << binaryFromXml(QString(), "<key>root</key>" + uid(40));
        // This archive is intact; it is the kind of its root object that makes it unusable as a
        // colour.
        QTest::newRow("a font, not a colour") << KeyedArchive::archiveFont({QStringLiteral("X"), 1, 16});
        QTest::newRow("unparsable components")
            << color("<key>NSColorSpace</key><integer>1</integer><key>NSRGB</key>" + data("red green blue"));
        QTest::newRow("too few components")
            << color("<key>NSColorSpace</key><integer>1</integer><key>NSRGB</key>" + data("1"));
        QTest::newRow("pattern colour space") << color("<key>NSColorSpace</key><integer>9</integer>");
        // Object 1 is the colour itself, so a reader that followed the fallback without a limit
        // would never come back.
        QTest::newRow("catalog refers to itself")
            << color("<key>NSColorSpace</key><integer>6</integer><key>NSColor</key>" + uid(1));
    }

    // A failure without a reason counts as a failed test too, since callers show that text.
    void damagedArchives()
    {
        QFETCH(QByteArray, archive);
        const auto decoded = KeyedArchive::unarchiveColor(archive);
        QVERIFY(!decoded);
        QVERIFY(!decoded.reason().isEmpty());
    }

    void fontArchiveErrors()
    {
        QVERIFY(!KeyedArchive::unarchiveFont(QByteArray("junk")));
        QVERIFY(!KeyedArchive::unarchiveFont(KeyedArchive::archiveColor(ColorSpace::CalibratedRGB, 0, 0, 1)));
        // Here the NSName key is absent, whereas the nil name tested above has the key and a
        // reference to object 0. Both must be refused.
        const QByteArray nameless = binaryFromXml("<dict><key>NSSize</key><real>12</real><key>$class</key>" + uid(2)
                                                  + "</dict>" + classEntry("NSFont"));
        QVERIFY(!KeyedArchive::unarchiveFont(nameless));
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
BRINDLE_TEST_MAIN(TestKeyedArchive)
#include "tst_keyedarchive.moc"
