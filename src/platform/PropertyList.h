#pragma once

#include "util/Result.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

// A property-list dictionary that keeps the order of its entries, so records
// are written in their canonical key order and unknown keys survive a save.
class PlistDictionary
{
public:
    bool isEmpty() const { return m_entries.isEmpty(); }
    qsizetype size() const { return m_entries.size(); }
    bool contains(const QString &key) const;
    // A null QVariant when the key is absent.
    QVariant value(const QString &key) const;
    // Replaces the value of an existing key in place, or appends the entry.
    void insert(const QString &key, const QVariant &value);
    QStringList keys() const;
    const QList<std::pair<QString, QVariant>> &entries() const { return m_entries; }
    bool operator==(const PlistDictionary &) const = default;

private:
    QList<std::pair<QString, QVariant>> m_entries;
};
Q_DECLARE_METATYPE(PlistDictionary)

// Reading and writing property lists through libplist. Values map to QVariant
// as: string QString, integer qlonglong, real double, boolean bool, data
// QByteArray, date QDateTime, array QVariantList, dictionary PlistDictionary.
namespace PropertyList {

enum class Format { Xml, Binary };

// Any property-list form (XML or binary). Empty when the bytes are no plist,
// or nest deeper than any record or keyed archive does.
QVariant fromData(const QByteArray &bytes);
// False for bytes nesting deeper than any record or keyed archive does, told
// before libplist builds (and recurses through) their tree.
bool withinNestingLimit(QByteArrayView bytes);
// No real record or template list comes near this; a larger file is none.
constexpr qint64 maximumFileSize = 8 * 1024 * 1024;
// The root value of the file, read through the guarded reader (a regular
// file of at most maximumFileSize), or why it cannot be read; a null value
// when the bytes are no property list.
Result<QVariant> load(const QString &path);
// The dictionary at the root of the file, or why there is none: the file is
// missing, is no regular file, is too large for a record, is no property
// list or holds something else.
Result<PlistDictionary> loadDictionary(const QString &path);
// The same, empty where there is none.
PlistDictionary readDictionary(const QString &path);

QByteArray toData(const QVariant &root, Format format);
// Writes through a temporary file in the same folder, renamed over the target
// only when complete: the bytes written. On failure the old file is kept and
// the reason is the system's.
Result<QByteArray> writeAtomically(const QString &path, const QVariant &root, Format format = Format::Xml);

// The text of a libplist string node (a plist_t), up to its first NUL, as
// it is written back; empty for another node. plist_get_string_val aborts
// the process on a string with a NUL inside, which XML and binary property
// lists can both hold.
QString nodeText(void *stringNode);

} // namespace PropertyList
