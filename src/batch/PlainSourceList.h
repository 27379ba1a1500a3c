#pragma once

#include "batch/JobSources.h"

#include <QList>
#include <QMutex>
#include <QSet>

// The files of a job that no window shows: brindle-cli's stamp and watch
// fill one, then run their job on it. Nothing is ever removed, so holding
// it for a job asks nothing, and a mark is applied at once.
class PlainSourceList final : public JobSources
{
public:
    // Offers one path, taken as the window's list takes it: only names
    // ending in ".pdf" (any case) that are not listed yet. Answers whether
    // it was taken.
    bool addFile(const QString &path);

    void lockForJob() override {}
    void unlockForJob() override {}
    int fileCount() const override;
    std::optional<SourceItem> itemAt(int row) const override;
    QStringList paths(int from = 0) const override;
    void mark(quint64 id, SourceItem::Status status, const QString &failure = {}, const QString &output = {}) override;
    void clearMarks() override;

private:
    mutable QMutex m_mutex;    // the items and their paths
    QList<SourceItem> m_items; // item ids are 1, 2, … in row order
    QSet<QString> m_paths;
};
