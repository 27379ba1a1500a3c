#pragma once

#include "model/DecodedTemplate.h"
#include "model/TemplateValues.h"
#include "stamp/document/StampFiles.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <optional>

// Stamp documents made before, kept in the user's cache folder
// (~/.cache/Brindle/stamps), so that a job whose template, picture, fonts
// and program are unchanged neither paints them again nor needs the font
// database: brindle-cli then stamps without a GUI application. A stamp
// drawn with a substitute font is never kept, so its warning is given at
// every job.
class StampCache
{
public:
    // The key of the stamp documents made from the record at recordPath,
    // read as values (placeholders expanded: a date in the text is part of
    // it); empty when there is none to form.
    static QByteArray keyFor(const QString &recordPath, const TemplateValues &values);

    // Whether documents are kept under key.
    static bool contains(const QByteArray &key);
    // Puts the kept documents of key into files (as the job's stamp
    // documents) and answers the text's measured box, or nothing when none
    // are kept.
    static std::optional<QSizeF> restore(const QByteArray &key, const StampFiles &files);
    // Keeps the stamp documents files holds, made from stamp, under key.
    static void store(const QByteArray &key, const StampFiles &files, const DecodedTemplate &stamp);

    // The folder of the kept documents.
    static QString folder();
};
