/*
 * Walks the old names in order and matches each vanished one by digest against a shrinking pool of
 * new names.
 */
#include "library/LibraryChanges.h"

LibraryChanges LibraryChanges::between(const QStringList &before, const QHash<QString, QByteArray> &digestsBefore,
                                       const QStringList &after,
                                       const std::function<QByteArray(const QString &)> &recordDigest)
{
    QStringList added;
    for (const QString &name : after)
        if (!before.contains(name))
            added.append(name);
    const auto sameRecord = [&](const QString &gone, const QString &name) {
        const QByteArray digest = digestsBefore.value(gone);
        // An empty digest means an unknown record, and two unknown records must not pass for the
        // same one.
        return !digest.isEmpty() && recordDigest(name) == digest;
    };

    LibraryChanges changes;
    for (int row = 0; row < before.size(); ++row) {
        const QString &gone = before.at(row);
        if (after.contains(gone))
            continue;
        QString successor;
        // The same row is tried first, which settles ties between identical records: from [A, B]
        // to [C, D], A tries C and B tries D.
        if (row < after.size() && added.contains(after.at(row)) && sameRecord(gone, after.at(row)))
            successor = after.at(row);
        for (int i = 0; successor.isEmpty() && i < added.size(); ++i)
            if (sameRecord(gone, added.at(i)))
                successor = added.at(i);
        if (successor.isEmpty()) {
            changes.removed.append(gone);
            continue;
        }
        // A new name can succeed only one old name.
        added.removeOne(successor);
        changes.renamed.append({gone, successor});
    }
    return changes;
}
