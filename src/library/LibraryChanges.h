#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

// What another program did to the template list between two readings of it:
// the names it renamed and those it removed. A name gone was renamed when a
// new name stands at its place in the list (or, failing that, anywhere) and
// that name's record holds what the old record held; any other name gone
// was removed.
struct LibraryChanges
{
    QList<std::pair<QString, QString>> renamed;
    QStringList removed;

    // before: the names as last read, with the digests of their records
    // then; recordDigest: the digest of a record as it is now, empty when
    // there is none.
    static LibraryChanges between(const QStringList &before, const QHash<QString, QByteArray> &digestsBefore,
                                  const QStringList &after,
                                  const std::function<QByteArray(const QString &)> &recordDigest);
};
