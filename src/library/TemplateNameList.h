#pragma once

#include <QString>
#include <QStringList>

// "qthumb.plist": the ordered template names, an XML property-list array of
// strings whose entry i is row i of the template list. Never cached.
namespace TemplateNameList {

// A missing or unreadable file, or a root that is no array, gives no names.
QStringList read(const QString &path);
// Written whole and atomically.
bool write(const QString &path, const QStringList &names);

} // namespace TemplateNameList
