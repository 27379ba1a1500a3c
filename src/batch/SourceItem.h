#pragma once

#include <QString>
#include <optional>

// One PDF file of a job's list and what the last job made of it.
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

    // The path a list holds for the one given, "a/./b.pdf" as "a/b.pdf", so
    // that a file has one row; nothing unless the name ends in the one
    // accepted extension, ".pdf" in any case (a leading dot starts none).
    static std::optional<QString> listedPath(const QString &given);
};
