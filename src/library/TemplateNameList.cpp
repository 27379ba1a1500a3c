/*
 * Stores the ordered names as a property list. read() is readIfList() with its refusal turned into
 * an empty list.
 */
#include "library/TemplateNameList.h"

#include "platform/PropertyList.h"

#include <QFileInfo>

namespace TemplateNameList {

QStringList read(const QString &path)
{
    return readIfList(path).value_or(QStringList());
}

std::optional<QStringList> readIfList(const QString &path)
{
    if (!QFileInfo::exists(path))
        return QStringList();
    const Result<QVariant> loaded = PropertyList::load(path);
    if (!loaded)
        return std::nullopt;
    const QVariant &root = *loaded;
    if (root.metaType() != QMetaType::fromType<QVariantList>())
        return std::nullopt;
    QStringList names;
    // Entries that are not strings are dropped and later names move up: "A", 5, "B" gives two
    // names, with "B" at index 1.
    for (const QVariant &entry : root.toList())
        if (entry.metaType() == QMetaType::fromType<QString>())
            names.append(entry.toString());
    return names;
}

Done write(const QString &path, const QStringList &names)
{
    return PropertyList::writeAtomically(path, QVariant(names));
}

} // namespace TemplateNameList
