/*
 * Judges a path by its text alone, without looking at the disk, so a file that does not exist can
 * still be accepted.
 */
#include "batch/SourceItem.h"

#include <QDir>
#include <QFileInfo>

std::optional<QString> SourceItem::listedPath(const QString &given)
{
    const QString path = QDir::cleanPath(given);
    const QString name = QFileInfo(path).fileName();
    // The index is -1 without a dot and 0 for ".pdf", both refused below; "a.b.PDF" gives 3 and
    // passes.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || name.mid(dot + 1).compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return path;
}
