#pragma once

#include "util/Result.h"

#include <QString>
#include <QStringList>
#include <optional>

// "qthumb.plist": the ordered template names, an XML property-list array of
// strings whose entry i is row i of the template list. Never cached.
namespace TemplateNameList {

// A missing or unreadable file, or a root that is no array, gives no names.
QStringList read(const QString &path);
// The same, except that a file there that is no list (one being written by
// a program that does not write atomically) gives nothing.
std::optional<QStringList> readIfList(const QString &path);
// Written whole and atomically; a failure gives the system's reason.
Done write(const QString &path, const QStringList &names);

} // namespace TemplateNameList
