/*
 * Builds binary NSKeyedArchiver data for tests out of XML fragments. The small string helpers
 * write single objects as markup, binaryFromXml joins them into one archive, and withUids rebuilds
 * the parsed tree with real references before it is serialised. References are positions in
 * $objects, where $null holds place 0, so the first object passed in is number 1 and the order of
 * the fragments decides what a reference points to.
 */
#pragma once

#include "platform/PropertyList.h"

#include <QByteArray>
#include <QString>
#include <plist/plist.h>

// Keyed archives of the shapes macOS applications write, given as XML
// property lists ($objects with CF$UID references) and turned into the
// binary form the platform stores inside records.
namespace ArchiveFixtures {

// Replaces every {"CF$UID": n} dictionary by a real UID node, as the
// platform's binary writer stores references.
inline plist_t withUids(plist_t node)
{
    if (plist_get_node_type(node) == PLIST_DICT) {
        // A reference has CF$UID as its sole key; a dictionary with further keys is copied as an
        // ordinary one.
        plist_t ref = plist_dict_get_size(node) == 1 ? plist_dict_get_item(node, "CF$UID") : nullptr;
        if (ref) {
            uint64_t index = 0;
            plist_get_uint_val(ref, &index);
            return plist_new_uid(index);
        }
        plist_t copy = plist_new_dict();
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char *key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            if (!key)
                break;
            // The dictionary takes ownership of the new node but copies the key, so the key is
            // freed here.
            plist_dict_set_item(copy, key, withUids(value));
            free(key);
        }
        free(it);
        return copy;
    }
    if (plist_get_node_type(node) == PLIST_ARRAY) {
        plist_t copy = plist_new_array();
        for (uint32_t i = 0; i < plist_array_get_size(node); ++i)
            plist_array_append_item(copy, withUids(plist_array_get_item(node, i)));
        return copy;
    }
    return plist_copy(node);
}

inline QByteArray binaryFromXml(
    const QString &objectsXml,
    const QString &topXml = QStringLiteral("<key>root</key><dict><key>CF$UID</key><integer>1</integer></dict>"))
{
    // Both arguments go in at once, so a %2 inside the objects' markup stays as it is. Neither is
    // escaped.
    const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<plist version=\"1.0\"><dict>"
                                       "<key>$archiver</key><string>NSKeyedArchiver</string>"
                                       "<key>$objects</key><array><string>$null</string>%1</array>"
                                       "<key>$top</key><dict>%2</dict>"
                                       "<key>$version</key><integer>100000</integer>"
                                       "</dict></plist>")
                            .arg(objectsXml, topXml);
    const QByteArray bytes = xml.toUtf8();
    plist_t root = nullptr;
    plist_from_xml(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
    plist_t converted = withUids(root);
    // The converted tree shares no node with the parsed one, so the two are freed separately.
    plist_free(root);
    root = converted;
    char *bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bin, &length);
    QByteArray result(bin, static_cast<qsizetype>(length));
    free(bin);
    plist_free(root);
    return result;
}

inline QString uid(int index)
{
    return QStringLiteral("<dict><key>CF$UID</key><integer>%1</integer></dict>").arg(index);
}

inline QString data(const QByteArray &bytes)
{
    return QStringLiteral("<data>%1</data>").arg(QString::fromLatin1(bytes.toBase64()));
}

inline QString classEntry(const QString &name)
{
    return QStringLiteral("<dict><key>$classes</key><array><string>%1</string><string>NSObject</string></array>"
                          "<key>$classname</key><string>%1</string></dict>")
        .arg(name);
}

// An NSColor with the given members; its class description follows it.
inline QByteArray color(const QString &members, const QString &extraObjects = {}, int classIndex = 2)
{
    // The colour is object 1 and its class comes after the extra objects, so classIndex must be 2
    // plus their number: with one extra object, pass 3.
    return binaryFromXml(QStringLiteral("<dict>%1<key>$class</key>%2</dict>").arg(members, uid(classIndex))
                         + extraObjects + classEntry(QStringLiteral("NSColor")));
}

} // namespace ArchiveFixtures
