#pragma once

#include <QString>

// One PDF file of the source list and what the last job made of it; the
// list's role names for its fields.

// Role names by which other parts reach the two fields of an item.
inline const QString pathRoleName = QStringLiteral("imgFilePathName");
inline const QString processedRoleName = QStringLiteral("bProcessed");

struct SourceItem
{
    enum Status { Ready, Processed, Failed };

    QString path;
    Status status = Ready;
    QString failure; // why the file could not be stamped, for Failed
    // The copy the job wrote, for Processed: a kept copy's name has a number.
    QString output;
    // Given by the list when the item is added and never reused, so a mark
    // made later reaches this item whatever row it is in by then.
    quint64 id = 0;

    bool isProcessed() const { return status == Processed; }
};
