/*
 * Turns property lists into QVariant trees and back, with libplist parsing and serialising. Bytes
 * read from a file pass withinNestingLimit before libplist sees them, since its parser recurses;
 * toVariant then copies the node tree into Qt values, and loadDictionary narrows the root to a
 * dictionary. Writing runs the other way: toNode builds a tree, toData serialises it, and
 * writeAtomically hands the bytes to AtomicFile. Both directions hold the tree in a PlistHandle,
 * so it is freed on every return.
 */
#include "platform/PropertyList.h"

#include "platform/PlistHandle.h"
#include "util/AtomicFile.h"
#include "util/RegularFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTimeZone>
#include <cstdlib>
#include <cstring>
#include <limits>

bool PlistDictionary::contains(const QString &key) const
{
    // A linear search, as the list is kept in file order. insert never adds a key twice, so the
    // first match is the only one.
    for (const auto &entry : m_entries)
        if (entry.first == key)
            return true;
    return false;
}

QVariant PlistDictionary::value(const QString &key) const
{
    for (const auto &entry : m_entries)
        if (entry.first == key)
            return entry.second;
    return {};
}

void PlistDictionary::insert(const QString &key, const QVariant &value)
{
    // Replacing in place keeps the key's position: setting "a" again in [a, b] leaves it ahead of
    // b.
    for (auto &entry : m_entries) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    m_entries.append({key, value});
}

QStringList PlistDictionary::keys() const
{
    QStringList result;
    result.reserve(m_entries.size());
    for (const auto &entry : m_entries)
        result.append(entry.first);
    return result;
}

namespace PropertyList {
namespace {

// Seconds between the Unix epoch and the property-list epoch, 2001-01-01.
constexpr qint64 plistEpochOffset = 978307200;

// Deeper than any record or archive; deeper input is refused whole.
constexpr int maximumNesting = 32;
// A record has a few dozen objects, an archive fewer; libplist recurses
// once for each level a binary list nests, at most once for each object.
constexpr quint64 maximumObjects = 10000;

// A dictionary key's text, up to its first NUL. libplist's key getters abort
// the process on a key with a NUL inside, which a binary list can spell in
// UTF-16; its key comparison stops at the NUL like strncmp, so the key is
// read through it, each byte found by bisection.
QString keyText(plist_t key)
{
    // text holds the bytes found so far plus one probe byte. For a key starting with "H" (72) the
    // probes are 128, 64, 96, 80 and 72; a negative order means the key sorts below the probe. At
    // the key's end every probe is too large, so high sinks to 0 and order stays non-zero.
    QByteArray text;
    for (;;) {
        text.append('\1');
        int low = 1;
        int high = 255;
        int order = -1;
        while (low <= high) {
            const int middle = (low + high) / 2;
            text.back() = static_cast<char>(middle);
            order = plist_key_val_compare_with_size(key, text.constData(), static_cast<size_t>(text.size()));
            if (order == 0)
                break;
            if (order < 0)
                high = middle - 1;
            else
                low = middle + 1;
        }
        if (order != 0) {
            // No byte from 1 to 255 continues the key: it ends here.
            text.chop(1);
            return QString::fromUtf8(text);
        }
    }
}

// tooDeep is set, and the value is unusable, past maximumNesting.
QVariant toVariant(plist_t node, bool &tooDeep, int depth = 0)
{
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return QVariant(value != 0);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return QVariant(static_cast<qlonglong>(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return QVariant(value);
    }
    case PLIST_STRING: return QVariant(nodeText(node));
    case PLIST_DATA: {
        char *value = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &value, &length);
        // libplist hands out an allocated copy, which QByteArray copies again; hence the free that
        // follows.
        QByteArray bytes(value, static_cast<qsizetype>(length));
        std::free(value);
        return QVariant(bytes);
    }
    case PLIST_DATE: {
        // Seconds count from 2001, so sec 0 becomes 978307200 s in Unix time. The offset is
        // 64-bit, which widens the sum before it is multiplied by 1000. Microseconds are cut to
        // whole milliseconds.
        int32_t sec = 0;
        int32_t usec = 0;
        plist_get_date_val(node, &sec, &usec);
        return QVariant(
            QDateTime::fromMSecsSinceEpoch((sec + plistEpochOffset) * 1000 + usec / 1000, QTimeZone::utc()));
    }
    case PLIST_ARRAY: {
        // depth counts the containers around this one, with the root at 0: 32 nested containers
        // pass and the 33rd sets the flag. This matches the count in withinNestingLimit.
        if (depth >= maximumNesting) {
            tooDeep = true;
            return {};
        }
        QVariantList list;
        const uint32_t count = plist_array_get_size(node);
        for (uint32_t i = 0; i < count; ++i)
            list.append(toVariant(plist_array_get_item(node, i), tooDeep, depth + 1));
        return list;
    }
    case PLIST_DICT: {
        if (depth >= maximumNesting) {
            tooDeep = true;
            return {};
        }
        PlistDictionary dict;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            plist_t value = nullptr;
            // No key is requested here; keyText reads it from the value's key node instead. Keys
            // that agree up to a NUL become one entry, and the later value wins.
            plist_dict_next_item(node, it, nullptr, &value);
            if (!value)
                break;
            dict.insert(keyText(plist_dict_item_get_key(value)), toVariant(value, tooDeep, depth + 1));
        }
        std::free(it);
        return QVariant::fromValue(dict);
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return QVariant(static_cast<qlonglong>(value));
    }
    // Other node types give an invalid QVariant, which toNode in turn leaves out of its container.
    default: return {};
    }
}

// The caller owns the returned tree; a child belongs to its container once added. Null means the
// value has no property-list form: inside a container that item is skipped and the rest is kept,
// while at the root toData gives empty bytes.
plist_t toNode(const QVariant &value)
{
    // Compared before the switch because a registered type gets its id at run time and cannot be a
    // case label.
    if (value.metaType() == QMetaType::fromType<PlistDictionary>()) {
        plist_t dict = plist_new_dict();
        // A named copy, since entries() returns a reference into it that must last through the
        // loop.
        const PlistDictionary dictionary = value.value<PlistDictionary>();
        for (const auto &[key, item] : dictionary.entries()) {
            if (plist_t child = toNode(item))
                plist_dict_set_item(dict, key.toUtf8().constData(), child);
        }
        return dict;
    }
    switch (value.metaType().id()) {
    case QMetaType::Bool: return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    // A negative number goes in as its 64-bit pattern: -1 becomes 2^64 - 1, which the cast in
    // toVariant turns back into -1.
    case QMetaType::ULongLong: return plist_new_uint(static_cast<uint64_t>(value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float: return plist_new_real(value.toDouble());
    case QMetaType::QString: return plist_new_string(value.toString().toUtf8().constData());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), static_cast<uint64_t>(bytes.size()));
    }
    case QMetaType::QDateTime: {
        // The reverse of toVariant's date: 1500 ms after the start of 2001 becomes 1 s and 500000
        // µs. Before 2001 both parts are negative and still add up when read.
        const qint64 msecs = value.toDateTime().toMSecsSinceEpoch() - plistEpochOffset * 1000;
        return plist_new_date(static_cast<int32_t>(msecs / 1000), static_cast<int32_t>((msecs % 1000) * 1000));
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        plist_t array = plist_new_array();
        for (const QVariant &item : value.toList()) {
            if (plist_t child = toNode(item))
                plist_array_append_item(array, child);
        }
        return array;
    }
    default: return nullptr;
    }
}

} // namespace

bool withinNestingLimit(QByteArrayView bytes)
{
    if (bytes.startsWith("bplist")) {
        // Every level of nesting is an object of its own: the object count
        // in the trailer bounds the depth libplist recurses to.
        constexpr qsizetype trailerSize = 32;
        // Too short to hold a trailer, so there is no count to test; libplist gets to judge the
        // bytes.
        if (bytes.size() < trailerSize)
            return true;
        // Bytes 8 to 15 of the trailer hold the object count, big-endian: a final 0x01 0x02 gives
        // 258. A flat list with more than maximumObjects objects is refused too.
        const QByteArrayView count = bytes.sliced(bytes.size() - trailerSize + 8, 8);
        quint64 objects = 0;
        for (const char byte : count)
            objects = (objects << 8) | static_cast<unsigned char>(byte);
        return objects <= maximumObjects;
    }
    // XML: the deepest run of open arrays and dictionaries, before libplist
    // builds (and recurses through) the tree.
    int depth = 0;
    for (qsizetype at = bytes.indexOf('<'); at >= 0; at = bytes.indexOf('<', at + 1)) {
        // Eight bytes are enough for the longest tag compared, "/array>"; the minimum keeps the
        // slice inside the bytes near the end. An empty "<array/>" matches neither test and needs
        // no closing tag to balance it.
        const QByteArrayView tag = bytes.sliced(at + 1, std::min<qsizetype>(8, bytes.size() - at - 1));
        if (tag.startsWith("array>") || tag.startsWith("dict>")) {
            if (++depth > maximumNesting)
                return false;
        } else if (tag.startsWith("/array>") || tag.startsWith("/dict>")) {
            --depth;
        }
    }
    return true;
}

QString nodeText(void *stringNode)
{
    uint64_t length = 0;
    const char *text = plist_get_string_ptr(stringNode, &length);
    if (!text)
        return {};
    // The pointer belongs to the node, so nothing is freed. strnlen stops at a NUL or at length,
    // whichever comes first.
    return QString::fromUtf8(text, static_cast<qsizetype>(strnlen(text, static_cast<size_t>(length))));
}

QVariant fromData(const QByteArray &bytes)
{
    // libplist takes a 32-bit length, so a larger size would be cut by the cast below.
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<uint32_t>::max() || !withinNestingLimit(bytes))
        return {};
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
    if (!root)
        return {};
    PlistHandle owner(root);
    bool tooDeep = false;
    QVariant value = toVariant(root, tooDeep);
    // One branch that is too deep discards the whole value, so no caller gets a tree with nulls
    // where the branches were cut.
    return tooDeep ? QVariant() : value;
}

Result<QVariant> load(const QString &path)
{
    const Result<QByteArray> bytes = RegularFile::read(path, maximumFileSize);
    if (!bytes)
        return bytes.failure();
    // Bytes that do not parse are a success holding a null value; only a failed read is a failure.
    return fromData(*bytes);
}

Result<PlistDictionary> loadDictionary(const QString &path)
{
    const Result<QVariant> loaded = load(path);
    if (!loaded)
        return loaded.failure();
    const QVariant &root = *loaded;
    // A null value from load fails this test as well, so unparsable bytes and a root of another
    // type give the same message.
    if (root.metaType() != QMetaType::fromType<PlistDictionary>())
        return failure(
            Failure::Kind::Unreadable,
            QCoreApplication::translate("PropertyList", "\"%1\" is not a property list of settings.").arg(path));
    return root.value<PlistDictionary>();
}

PlistDictionary readDictionary(const QString &path)
{
    Result<PlistDictionary> dictionary = loadDictionary(path);
    // The reason is dropped here: a missing file and an empty dictionary look the same to the
    // caller.
    return dictionary ? std::move(*dictionary) : PlistDictionary();
}

QByteArray toData(const QVariant &root, Format format)
{
    PlistHandle node(toNode(root));
    if (!node)
        return {};
    // If libplist leaves these untouched, the result is an empty array, which writeAtomically
    // treats as a failure.
    char *buffer = nullptr;
    uint32_t length = 0;
    if (format == Format::Xml)
        plist_to_xml(node.get(), &buffer, &length);
    else
        plist_to_bin(node.get(), &buffer, &length);
    QByteArray bytes(buffer, static_cast<qsizetype>(length));
    std::free(buffer);
    return bytes;
}

Result<QByteArray> writeAtomically(const QString &path, const QVariant &root, Format format)
{
    QByteArray bytes = toData(root, format);
    // Checked before the write, so a root that cannot be stored never replaces the existing file.
    if (bytes.isEmpty())
        return failure(Failure::Kind::Invalid,
                       QCoreApplication::translate("PropertyList", "the values cannot be stored as a property list"));
    if (const Done written = AtomicFile::write(path, bytes); !written)
        return written.failure();
    return bytes;
}

} // namespace PropertyList
