#pragma once

#include <QString>
#include <optional>

// One part of a job split over several runs (the tasks of a cluster's array
// job, say): part index of count takes the listed files index, index +
// count, index + 2 count, ... counting from 1.
struct JobShard
{
    int index = 1;
    int count = 1;

    // "K/N" with 1 <= K <= N; none for anything else.
    static std::optional<JobShard> fromText(const QString &text);

    // The file at row (from 0) is this part's.
    bool takes(int row) const { return row % count == index - 1; }
    // How many of a list of fileCount files are this part's.
    int filesOf(int fileCount) const { return fileCount >= index ? (fileCount - index) / count + 1 : 0; }
};
