#pragma once

#include "util/Result.h"

#include <QString>
#include <QStringList>

// "qthumb.plist": the ordered template names, an XML property-list array of
// strings whose entry i is row i of the template list. Never cached.
namespace TemplateNameList {

// A missing or unreadable file, or a root that is no array, gives no names.
QStringList read(const QString &path);
// Written whole and atomically; a failure gives the system's reason.
Done write(const QString &path, const QStringList &names);

} // namespace TemplateNameList
