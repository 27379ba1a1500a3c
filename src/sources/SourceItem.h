#pragma once

#include <QString>

// Names by which other parts reach the two fields of an item (role names).
inline const QString pathRoleName = QStringLiteral("path");
inline const QString processedRoleName = QStringLiteral("isProcessed");

// One PDF file of the source list and what the last job made of it.
struct SourceItem
{
    enum Status { Ready, Processed, Failed };

    QString path;
    Status status = Ready;
    QString failure; // why the file could not be stamped, for Failed
    // Given by the list when the item is added and never reused, so a mark
    // made later reaches this item whatever row it is in by then.
    quint64 id = 0;

    bool isProcessed() const { return status == Processed; }
};
