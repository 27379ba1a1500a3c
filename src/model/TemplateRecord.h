#pragma once

#include "model/TemplateValues.h"
#include "util/Result.h"

#include <QString>
#include <QStringList>

// Writing template settings records and the value sets of new and
// demonstration templates.
namespace TemplateRecord {

// "%1/%2_conf.plist": the record of the template named name.
QString recordPath(const QString &templatesFolder, const QString &name);
// The other way: the name of the template whose record is at path, its file
// name without "_conf.plist".
QString templateName(const QString &recordPath);

// Writes the 26 values as an XML record, atomically. A failure is logged as
// "ERROR: Writing ConfDict file failed..." and answered with the system's
// reason; the old record is then kept.
Done write(const QString &templatesFolder, const QString &name, const TemplateValues &values);

TemplateValues newTemplateValues();
TemplateValues demo1Values();
TemplateValues demo2Values();

// Gives records written before the picture size keys existed the pixel size
// of their picture (0 by 0 without one). Stops, logging the path, at the
// first name whose record is missing. Answers values, the set the upgrade
// starts from, with the picture values of the last record it visited: what
// the current-template values hold after the upgrade.
TemplateValues upgradeRecords(const QString &templatesFolder, const QStringList &names, TemplateValues values);

} // namespace TemplateRecord
