/*
 * Exercises the template record model from its default values through disk and back, in both
 * property list formats. Tests build a TemplateValues, turn it into a PlistDictionary or raw
 * bytes, write that into a temporary folder, then read it through PropertyList for the stored form
 * and through TemplateValues or DecodedTemplate for the meaning. Helpers at the top hand-encode a
 * binary list and name the stored kind of a value. Most tests share one temporary folder and avoid
 * each other by using their own record names; those on logging first create the data folder, and
 * the upgrade test compares just the log bytes added during its own run.
 */
#include "TestEnvironment.h"
#include "model/DecodedTemplate.h"
#include "model/TemplateRecord.h"
#include "model/ValueConversion.h"
#include "platform/FontCatalog.h"
#include "platform/KeyedArchive.h"
#include "platform/ResourcePaths.h"
#include "util/AtomicFile.h"
#include "util/DataPaths.h"
#include "util/DateStyle.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

using namespace TemplateKeys;

// The value types the record tests tell apart. Fonts and colours are stored as archive bytes, so
// they count as Data rather than as kinds of their own.
enum class Kind { String, Integer, Real, Boolean, Data };

// Maps by exact type id, with no conversion: a qlonglong is Integer, but an int or an invalid
// QVariant falls through to Data. A number stored under the wrong type therefore shows up as a
// mismatch in the key-by-key comparison.
Kind kindOf(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QString: return Kind::String;
    case QMetaType::LongLong: return Kind::Integer;
    case QMetaType::Double: return Kind::Real;
    case QMetaType::Bool: return Kind::Boolean;
    default: return Kind::Data;
    }
}

// The kinds a freshly written record stores, key by key.
const QHash<QString, Kind> &writtenKinds()
{
    // Built on the first call and shared afterwards. Being a hash it holds no order, so the order
    // of keys has to be checked separately against canonicalKeys().
    static const QHash<QString, Kind> kinds{
        {textKey, Kind::String},
        {textFontKey, Kind::Data},
        {textColorKey, Kind::Data},
        {locationKey, Kind::Integer},
        {offsetHKey, Kind::Integer},
        {offsetVKey, Kind::Integer},
        {rotationKey, Kind::Real},
        {transparencyKey, Kind::Real},
        {addShadowKey, Kind::Boolean},
        {shadowHKey, Kind::Integer},
        {shadowVKey, Kind::Integer},
        {shadowBlurKey, Kind::Integer},
        {shadowColorKey, Kind::Data},
        {fillTextKey, Kind::Boolean},
        {drawEdgeKey, Kind::Boolean},
        {edgeColorKey, Kind::Data},
        {edgeThicknessKey, Kind::Integer},
        {coverPageKey, Kind::Boolean},
        {picturePathKey, Kind::String},
        {pictureLocationKey, Kind::Integer},
        {pictureOffsetHKey, Kind::Integer},
        {pictureOffsetVKey, Kind::Integer},
        {pictureRotationKey, Kind::Integer},
        {pictureTransparencyKey, Kind::Real},
        {pictureWidthKey, Kind::Integer},
        {pictureHeightKey, Kind::Integer},
    };
    return kinds;
}

// Returns empty bytes when the file can't be opened, so a missing file and an empty one look
// alike. Callers that compare against real content still fail on a missing file.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Encodes an ASCII string object: the high half of the marker gives the type and the low half the
// length. "text" becomes the byte 0x54 followed by four letters. A length of 15 would mean that a
// separate length object follows, hence the limit stated below.
QByteArray ascii(const QByteArray &text)
{
    return char(0x50 | text.size()) + text;
}

// The length in the marker counts UTF-16 units, not bytes, and each unit follows with its high
// byte first. Seven units give the marker 0x67 and 14 bytes of text.
QByteArray utf16(const QString &text)
{
    QByteArray object(1, char(0x60 | text.size()));
    for (const QChar c : text)
        object.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    return object;
}

// A binary property list of one dictionary whose keys and values are given
// as encoded objects (marker and bytes, fewer than 15 units each), so a test
// can spell what no writer makes.
QByteArray binaryDictionary(const QList<std::pair<QByteArray, QByteArray>> &entries)
{
    const int count = int(entries.size());
    // After the marker come the references, first those of the keys, then those of the values. The
    // dictionary itself is object 0, so they start at 1: with two entries the keys are objects 1
    // and 2, the values 3 and 4.
    QByteArray dictionary(1, char(0xd0 | count));
    for (int i = 0; i < 2 * count; ++i)
        dictionary.append(char(1 + i));
    // The objects must be laid out in the order the references above assume, which is why the keys
    // and the values are appended in two separate loops.
    QList<QByteArray> objects{dictionary};
    for (const auto &entry : entries)
        objects.append(entry.first);
    for (const auto &entry : entries)
        objects.append(entry.second);

    QByteArray bytes("bplist00");
    QByteArray offsets;
    for (const QByteArray &object : objects) {
        // Offsets count from the start of the file, so the first object lies at 8, right after the
        // header. Each is stored in a single byte, so every object has to start below 256.
        offsets.append(char(bytes.size()));
        bytes.append(object);
    }
    // Taken before the offsets are appended, because the trailer must point at the first byte of
    // the table.
    const qsizetype table = bytes.size();
    bytes.append(offsets);
    // Fills the eight bytes from the last to the first, shifting the value down by one byte each
    // time: 5 becomes seven zero bytes and then 5.
    const auto bigEndian = [](quint64 value) {
        QByteArray number(8, 0);
        for (int i = 7; i >= 0; --i, value >>= 8)
            number[i] = char(value & 0xff);
        return number;
    };
    // Trailer: offset and reference sizes of one byte, object count, root, table.
    bytes.append(QByteArray(6, 0)).append(char(1)).append(char(1));
    // Three numbers of eight bytes complete a trailer of 32 bytes, which readers locate by
    // counting back from the end of the file. Nothing may be appended after it.
    bytes.append(bigEndian(quint64(objects.size()))).append(bigEndian(0)).append(bigEndian(quint64(table)));
    return bytes;
}

} // namespace

// Qt Test runs a slot once for each row of the slot of the same name ending in _data. The
// temporary folder lives as long as the test object, so files of one row or test are still there
// for the next unless they are overwritten.
class TestTemplateRecord : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

private Q_SLOTS:
    // Records nested deeper than any real one are refused whole, before
    // anything recurses through them; real records and archives still read.
    void deepNestingIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("readable");
        // The arrays sit inside the dictionary, so the deepest string is at depth + 1 containers.
        // The text is assembled by repetition, which keeps the test itself from recursing.
        const auto xml = [](int depth) {
            return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>text</key>"
                   + QByteArray("<array>").repeated(depth) + "<string>x</string>"
                   + QByteArray("</array>").repeated(depth) + "</dict></plist>";
        };
        const auto binary = [](int depth) {
            QVariant nested = QStringLiteral("x");
            // Wraps from the inside out: each pass puts the value so far into a new list of one
            // element.
            for (int i = 0; i < depth; ++i)
                nested = QVariantList{nested};
            PlistDictionary root;
            root.insert(QStringLiteral("text"), nested);
            return PropertyList::toData(QVariant::fromValue(root), PropertyList::Format::Binary);
        };
        // The rows pin down no exact limit. 8 levels must read in either format, while 40 in
        // binary and 20000 in XML must not.
        QTest::newRow("xml 20000 deep") << xml(20000) << false;
        QTest::newRow("xml 60000 deep") << xml(60000) << false;
        QTest::newRow("xml 8 deep") << xml(8) << true;
        QTest::newRow("binary 40 deep") << binary(40) << false;
        QTest::newRow("binary 8 deep") << binary(8) << true;
        QTest::newRow("a real record") << PropertyList::toData(
            QVariant::fromValue(TemplateRecord::demo1Values().toDictionary()), PropertyList::Format::Binary)
                                       << true;
    }

    void deepNestingIsRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, readable);
        QCOMPARE(PropertyList::fromData(bytes).isValid(), readable);
        const QString path = m_folder.filePath(QStringLiteral("deep.plist"));
        // Every row overwrites the same path, so the check after it concerns the bytes of this
        // row. The file is written raw, since it has to hold content that PropertyList refuses to
        // read.
        QVERIFY(AtomicFile::write(path, bytes));
        QCOMPARE(TemplateValues::readRecord(path).ok(), readable);
        // Read as a font archive, the same bytes are refused without harm.
        QVERIFY(!KeyedArchive::unarchiveFont(bytes));
    }

    void defaultsAreWrittenAsXmlWithTheirKinds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("fontSize");
        QTest::addColumn<QString>("text");
        QTest::newRow("new") << "New" << 35.0 << "Corvane";
        QTest::newRow("Demo 1") << "Demo 1" << 30.0 << "www.brindle.example";
        QTest::newRow("Demo 2") << "Demo 2" << 20.0 << "Brindle";
    }

    void defaultsAreWrittenAsXmlWithTheirKinds()
    {
        QFETCH(QString, name);
        QFETCH(double, fontSize);
        QFETCH(QString, text);
        // Any name other than the two demos selects the values of a new template, which is how the
        // row "New" gets its record.
        const TemplateValues values = name == QLatin1String("Demo 1")   ? TemplateRecord::demo1Values()
                                      : name == QLatin1String("Demo 2") ? TemplateRecord::demo2Values()
                                                                        : TemplateRecord::newTemplateValues();
        QVERIFY(TemplateRecord::write(m_folder.path(), name, values));

        const QString path = TemplateRecord::recordPath(m_folder.path(), name);
        QVERIFY(path.endsWith(name + QStringLiteral("_conf.plist")));
        QVERIFY(readAll(path).startsWith("<?xml"));

        const PlistDictionary record = PropertyList::readDictionary(path);
        // Compares two lists, so a missing key, an extra key and a changed order all fail here.
        QCOMPARE(record.keys(), TemplateKeys::canonicalKeys());
        // Looks at the type as it comes back from the XML, since a value like 0 could otherwise
        // change from real to integer without any comparison of numbers noticing. The failing key
        // is printed.
        for (const QString &key : record.keys())
            QVERIFY2(kindOf(record.value(key)) == writtenKinds().value(key), qPrintable(key));
        QCOMPARE(record.value(textKey).toString(), text);

        // The unarchived font is tested before it is dereferenced, because a value that is no font
        // archive yields nothing to read a size from.
        const auto font = KeyedArchive::unarchiveFont(record.value(textFontKey).toByteArray());
        QVERIFY(font);
        QCOMPARE(font->pointSize, fontSize);
        QCOMPARE(font->postScriptName, FontCatalog::systemFontPostScriptName());

        const auto red = KeyedArchive::unarchiveColor(record.value(textColorKey).toByteArray());
        const auto grey = KeyedArchive::unarchiveColor(record.value(shadowColorKey).toByteArray());
        const auto blue = KeyedArchive::unarchiveColor(record.value(edgeColorKey).toByteArray());
        QVERIFY(red && grey && blue);
        // The lists stand in parentheses because the preprocessor doesn't treat braces as
        // grouping: without them each comma inside would start a new macro argument.
        QCOMPARE((QList<double>{red->red, red->green, red->blue, red->alpha}), (QList<double>{1, 0, 0, 1}));
        QCOMPARE((QList<double>{grey->red, grey->green, grey->blue, grey->alpha}), (QList<double>{0.5, 0.5, 0.5, 1}));
        QCOMPARE((QList<double>{blue->red, blue->green, blue->blue, blue->alpha}), (QList<double>{0, 0, 1, 1}));
    }

    void demo2UsesTheResourcePictureAndItsSize()
    {
        const TemplateValues demo2 = TemplateRecord::demo2Values();
        const QString picture = demo2.picturePath.toString();
        QCOMPARE(picture, ResourcePaths::resource(QStringLiteral("watermark.png")));
        const QImage image(picture);
        QVERIFY(!image.isNull());
        QCOMPARE(demo2.pictureWidth.toLongLong(), image.width());
        QCOMPARE(demo2.pictureHeight.toLongLong(), image.height());
        QCOMPARE(demo2.location.toLongLong(), 16);
        QCOMPARE(demo2.offsetH.toLongLong(), -10);
    }

    // Binary records, unknown keys and absent keys load as they are.
    void loadingAnyForm()
    {
        PlistDictionary dictionary = TemplateRecord::newTemplateValues().toDictionary();
        dictionary.insert(QStringLiteral("future key"), QStringLiteral("kept"));
        // Replaces an integer with a real, so that the load below has to cope with a kind other
        // than the one a fresh record stores.
        dictionary.insert(offsetHKey, 12.7);
        const QString path = m_folder.filePath(QStringLiteral("binary_conf.plist"));
        QVERIFY(PropertyList::writeAtomically(path, QVariant::fromValue(dictionary), PropertyList::Format::Binary));
        QVERIFY(readAll(path).startsWith("bplist00"));

        const TemplateValues values = TemplateValues::loadRecord(path);
        QCOMPARE(values.text.toString(), QStringLiteral("Corvane"));
        // Loading keeps the stored real with its fraction. Cutting it to 12 is left to
        // ValueConversion::integerPart, so the record can be written back without loss.
        QCOMPARE(values.offsetH.toDouble(), 12.7);
        QCOMPARE(values.shadowV.toLongLong(), -3);

        const TemplateValues missing = TemplateValues::loadRecord(m_folder.filePath(QStringLiteral("none.plist")));
        // A missing file yields values in which every field is null, not the defaults of a new
        // template. The field table pairs each key with a pointer to its member, so fields added
        // to it are covered here too.
        for (const TemplateValues::Field &field : TemplateValues::fields())
            QVERIFY2((missing.*field.value).isNull(), qPrintable(*field.key));
    }

    // Records can carry a NUL inside a string or a key (raw in XML, as
    // U+0000 in a binary list's UTF-16 strings), which libplist's getters
    // answer by aborting the program. Keys and texts end at the NUL, as they
    // are written back.
    void nulInsideStrings_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("text");
        // An array and not a pointer, so that sizeof sees past the embedded NUL; one is taken off
        // for the terminator the compiler adds. The escape \0 ends before the f because f is no
        // octal digit, which leaves "Dr", a NUL and "ft".
        static const char xml[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                  "<key>text</key><string>Dr\0ft</string></dict></plist>\n";
        QTest::newRow("XML string") << QByteArray(xml, sizeof xml - 1) << QStringList{"text"} << QStringLiteral("Dr");
        // The key has 7 units (five letters, the NUL and x) and the text 9, both within the
        // encoder's limit. Each has characters beyond ASCII before or after the NUL, so both need
        // the UTF-16 form.
        QTest::newRow("UTF-16 key and string")
            << binaryDictionary(
                   {{utf16(QStringLiteral("gr\u00f6\u00dfe") + QChar(0) + QStringLiteral("x")), ascii("1")},
                    {ascii("text"), utf16(QStringLiteral("Entwurf") + QChar(0) + QStringLiteral("\u20ac"))}})
            << QStringList{QStringLiteral("gr\u00f6\u00dfe"), "text"} << QStringLiteral("Entwurf");
    }

    void nulInsideStrings()
    {
        QFETCH(QByteArray, record);
        QFETCH(QStringList, keys);
        QFETCH(QString, text);
        const QString path = m_folder.filePath(QStringLiteral("nul_conf.plist"));
        // The bytes go to disk through QFile, since they have to arrive unchanged. The file is
        // closed before the first read so that nothing remains in its buffer.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(record), qint64(record.size()));
        file.close();

        QCOMPARE(PropertyList::readDictionary(path).keys(), keys);
        const TemplateValues values = TemplateValues::loadRecord(path);
        QCOMPARE(values.text.toString(), text);
        // Writes the shortened text back and loads it again: a second trip must not change it
        // further.
        QVERIFY(PropertyList::writeAtomically(path, QVariant::fromValue(values.toDictionary())));
        QCOMPARE(TemplateValues::loadRecord(path).text.toString(), text);
    }

    // The keys beyond the 26 mean their defaults where a record lacks them
    // (every record written before them), and are written only where set.
    void optionalKeys_data()
    {
        QTest::addColumn<QVariant>("behind");
        QTest::addColumn<QVariant>("layer");
        QTest::addColumn<bool>("behindContent");
        QTest::addColumn<int>("usage");
        // A null QVariant in the first two columns means that the key is left out of the record;
        // the last two columns give what the decoded template must then report.
        QTest::newRow("absent") << QVariant() << QVariant() << false << int(LayerUsage::ViewAndPrint);
        QTest::newRow("behind") << QVariant(true) << QVariant() << true << int(LayerUsage::ViewAndPrint);
        QTest::newRow("print only") << QVariant(false) << QVariant(qlonglong(1)) << false << int(LayerUsage::PrintOnly);
        QTest::newRow("screen only, as a real") << QVariant() << QVariant(2.0) << false << int(LayerUsage::ViewOnly);
        QTest::newRow("unknown usage") << QVariant() << QVariant(qlonglong(7)) << false
                                       << int(LayerUsage::ViewAndPrint);
    }

    void optionalKeys()
    {
        QFETCH(QVariant, behind);
        QFETCH(QVariant, layer);
        QFETCH(bool, behindContent);
        QFETCH(int, usage);
        PlistDictionary dictionary = TemplateRecord::newTemplateValues().toDictionary();
        QCOMPARE(dictionary.keys(), TemplateKeys::canonicalKeys());
        // Tests for null, not for true: the row "print only" carries QVariant(false), which isn't
        // null, so its key is written with the value false.
        if (!behind.isNull())
            dictionary.insert(behindContentKey, behind);
        if (!layer.isNull())
            dictionary.insert(layerUsageKey, layer);
        const QString path = m_folder.filePath(QStringLiteral("optional_conf.plist"));
        QVERIFY(PropertyList::writeAtomically(path, QVariant::fromValue(dictionary)));

        const TemplateValues values = TemplateValues::loadRecord(path);
        const DecodedTemplate decoded(values);
        QCOMPARE(decoded.behindContent(), behindContent);
        QCOMPARE(int(decoded.layerUsage()), usage);
        // Being set means being present, whatever the value. An explicit false is written again,
        // and so is the unknown usage 7, even though it decodes to ViewAndPrint.
        const PlistDictionary written = values.toDictionary();
        QCOMPARE(written.contains(behindContentKey), !behind.isNull());
        QCOMPARE(written.contains(layerUsageKey), !layer.isNull());
        QCOMPARE(written.size(), dictionary.size());
    }

    void loadingExpandsPlaceholders()
    {
        TemplateValues values = TemplateRecord::newTemplateValues();
        values.text = QStringLiteral("{DATE_LONG}");
        QVERIFY(TemplateRecord::write(m_folder.path(), QStringLiteral("dated"), values));
        const QString path = TemplateRecord::recordPath(m_folder.path(), QStringLiteral("dated"));
        // loadRecord gives the expanded date while the raw dictionary still holds the placeholder.
        // Expansion happens on reading, so the record on disk stays usable on another day.
        QCOMPARE(TemplateValues::loadRecord(path).text.toString(), DateStyle::today(DateStyle::Long));
        QCOMPARE(PropertyList::readDictionary(path).value(textKey).toString(), QStringLiteral("{DATE_LONG}"));
    }

    void integerPartOfEitherKind_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("integer") << QVariant(qlonglong(3)) << 3;
        QTest::newRow("real") << QVariant(3.0) << 3;
        QTest::newRow("12.7") << QVariant(12.7) << 12;
        // Reals are cut toward zero, so -12.7 gives -12 and not -13 as rounding down would. Data
        // gives 0 even where its bytes spell a number, as in the last row.
        QTest::newRow("-12.7") << QVariant(-12.7) << -12;
        QTest::newRow("null") << QVariant() << 0;
        QTest::newRow("boolean") << QVariant(true) << 1;
        QTest::newRow("data") << QVariant(QByteArray("12")) << 0;
    }

    void integerPartOfEitherKind()
    {
        QFETCH(QVariant, value);
        QFETCH(int, expected);
        QCOMPARE(ValueConversion::integerPart(value), expected);
    }

    void failedWriteIsLogged()
    {
        // Made before the failing write, so that the only missing folder is the one the record is
        // meant for.
        QVERIFY(QDir().mkpath(DataPaths::dataFolder()));
        const QString missingFolder = m_folder.filePath(QStringLiteral("no/such/folder"));
        QVERIFY(!TemplateRecord::write(missingFolder, QStringLiteral("x"), TemplateRecord::newTemplateValues()));
        // Compares just the end of the log, because the text before "] " differs from run to run
        // and earlier tests may have logged lines too.
        QVERIFY(readAll(DataPaths::logFile()).endsWith("] ERROR: Writing ConfDict file failed...\n"));
    }

    // A record the disk has no room for keeps the old one, and no piece of
    // it is left: a write that stops short must never take the record's place.
    void truncatedWriteKeepsTheOldRecord()
    {
        const QString name = QStringLiteral("kept");
        QVERIFY(TemplateRecord::write(m_folder.path(), name, TemplateRecord::newTemplateValues()));
        const QByteArray old = readAll(TemplateRecord::recordPath(m_folder.path(), name));
        TemplateValues larger = TemplateRecord::newTemplateValues();
        // 8000 letters take at least 8000 bytes in the record, well over the limit of 4096, so the
        // write has to stop partway. The first record is written outside the limit.
        larger.text = QString(8000, QLatin1Char('x'));

        const Done written = TestEnvironment::withFileSizeLimit(
            4096, [&] { return TemplateRecord::write(m_folder.path(), name, larger); });
        QVERIFY(!written);
        QVERIFY(!written.reason().isEmpty());
        QCOMPARE(readAll(TemplateRecord::recordPath(m_folder.path(), name)), old);
        // Hidden files are listed as well, so a temporary file that starts with the record's name
        // would be found here.
        QCOMPARE(QDir(m_folder.path()).entryList({name + QStringLiteral("*")}, QDir::Files | QDir::Hidden),
                 QStringList{name + QStringLiteral("_conf.plist")});
    }

    // Records without the picture size get it; the first missing record stops
    // the upgrade and is logged once.
    void upgrade()
    {
        // A folder of its own keeps these records apart from those of the other tests, which share
        // the member folder.
        QTemporaryDir folder;
        QVERIFY(QDir().mkpath(DataPaths::dataFolder()));
        const QString picture = ResourcePaths::resource(QStringLiteral("watermark.png"));
        const QSize pictureSize = QImage(picture).size();

        // Makes a record of the earlier form. toDictionary() writes the size keys, so they are
        // filtered out afterwards while the other entries keep their order. QVERIFY inside leaves
        // just this lambda, not the test.
        const auto writeOld = [&](const QString &name, const QString &imagePath) {
            TemplateValues values = TemplateRecord::newTemplateValues();
            values.picturePath = imagePath;
            PlistDictionary record = values.toDictionary();
            PlistDictionary old;
            for (const auto &[key, value] : record.entries())
                if (key != pictureWidthKey && key != pictureHeightKey)
                    old.insert(key, value);
            QVERIFY(PropertyList::writeAtomically(TemplateRecord::recordPath(folder.path(), name),
                                                  QVariant::fromValue(old)));
        };
        writeOld(QStringLiteral("with picture"), picture);
        writeOld(QStringLiteral("missing picture"), folder.filePath(QStringLiteral("gone.png")));
        writeOld(QStringLiteral("no picture"), QString());
        writeOld(QStringLiteral("after the gap"), picture);

        // The log may already hold lines of other tests. Its length is noted here so that only
        // what the upgrade appends is examined.
        const QByteArray logBefore = readAll(DataPaths::logFile());
        // The order of the names matters: "gap" has no record, so the three before it are upgraded
        // and the one after it must stay untouched.
        TemplateValues current = TemplateRecord::upgradeRecords(
            folder.path(),
            {QStringLiteral("with picture"), QStringLiteral("missing picture"), QStringLiteral("no picture"),
             QStringLiteral("gap"), QStringLiteral("after the gap")},
            TemplateValues());

        // Reports problems as impossible sizes, since QVERIFY returns without a value and can't be
        // used in a function that returns one. -1 means a key is absent, -2 that the width isn't
        // stored as an integer. A size of 0 is a real result, for a picture that is missing or not
        // set.
        const auto sizeOf = [&](const QString &name) -> QSize {
            const PlistDictionary record =
                PropertyList::readDictionary(TemplateRecord::recordPath(folder.path(), name));
            if (!record.contains(pictureWidthKey) || !record.contains(pictureHeightKey))
                return QSize(-1, -1);
            if (record.value(pictureWidthKey).metaType().id() != QMetaType::LongLong)
                return QSize(-2, -2);
            return QSize(record.value(pictureWidthKey).toInt(), record.value(pictureHeightKey).toInt());
        };
        QCOMPARE(sizeOf(QStringLiteral("with picture")), pictureSize);
        QCOMPARE(sizeOf(QStringLiteral("missing picture")), QSize(0, 0));
        QCOMPARE(sizeOf(QStringLiteral("no picture")), QSize(0, 0));
        QCOMPARE(sizeOf(QStringLiteral("after the gap")), QSize(-1, -1));
        // The returned values carry the width 0 of "no picture", the last record before the gap,
        // in place of the empty set that was passed in.
        QCOMPARE(current.pictureWidth.toLongLong(), 0);

        const QByteArray added = readAll(DataPaths::logFile()).mid(logBefore.size());
        QCOMPARE(added.count('\n'), 1);
        QVERIFY(added.endsWith("] " + TemplateRecord::recordPath(folder.path(), QStringLiteral("gap")).toUtf8()
                               + " don't exist, update from v1.6.1 to v1.6.2 failed.\n"));

        // A second run finds every visited record complete and changes nothing.
        const QByteArray upgraded = readAll(TemplateRecord::recordPath(folder.path(), QStringLiteral("with picture")));
        current = TemplateRecord::upgradeRecords(folder.path(), {QStringLiteral("with picture")}, current);
        // Compares whole files, so even a change in key order or number format would count. The
        // returned values still take on the picture's width, which shows that a complete record is
        // loaded though it isn't altered.
        QCOMPARE(readAll(TemplateRecord::recordPath(folder.path(), QStringLiteral("with picture"))), upgraded);
        QCOMPARE(current.pictureWidth.toLongLong(), pictureSize.width());
    }
};

BRINDLE_TEST_MAIN(TestTemplateRecord)
#include "tst_templaterecord.moc"
