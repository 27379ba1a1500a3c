#pragma once

#include "batch/SourceItem.h"

#include <QStringList>
#include <optional>

// The files a batch job stamps, as it reads them: the window's source list
// (a model its views show) or a plain list of the files brindle-cli was
// given. Every member is safe from any thread; the job calls them from its
// own.
class JobSources
{
public:
    virtual ~JobSources() = default;

    // Held by a job for its whole run; several holds nest. While held the
    // list only grows, so a job that walks it by position takes every file.
    virtual void lockForJob() = 0;
    virtual void unlockForJob() = 0;

    virtual int fileCount() const = 0;
    virtual std::optional<SourceItem> itemAt(int row) const = 0;
    // The paths of the rows from the given one on.
    virtual QStringList paths(int from = 0) const = 0;
    // Marks the item with this id if it is still listed: a failed one with
    // why, a processed one with the copy written.
    virtual void mark(quint64 id, SourceItem::Status status, const QString &failure = {},
                      const QString &output = {}) = 0;
    // Every listed file ready again: a job starts from a list that shows
    // only its own marks. Applied before later marks.
    virtual void clearMarks() = 0;

protected:
    JobSources() = default;
    JobSources(const JobSources &) = default;
    JobSources &operator=(const JobSources &) = default;
};
