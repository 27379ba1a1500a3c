#pragma once

#include "batch/OutputNaming.h"
#include "model/BatesNumbering.h"
#include "model/PageSelection.h"
#include "util/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The Bates numbers of a job's files, handed out in list order: each file
// takes as many numbers as it has pages in its page range. So a file's
// numbers depend on the files listed before it alone, not on the workers,
// nor on which part of the list a run stamps.
class BatesCounter
{
public:
    // A file's share: the numbering of its stamped pages and how many
    // numbers it takes.
    struct Share
    {
        BatesNumbering numbers;
        qint64 pages = 0;
        QString first() const { return numbers.numberAt(0); }
        QString last() const { return numbers.numberAt(pages - 1); }
    };

    explicit BatesCounter(const BatesNumbering &numbering)
        : m_next(numbering)
    {}

    // The share of the next listed file. A file whose pages cannot be
    // counted takes no number, and the failure says why; one whose range
    // names none of its pages takes none either. A protected file is opened
    // with password, the one it is stamped with.
    Result<Share> take(const QString &path, const PageSelection &pageRange, const QByteArray &password = {});

    // The numbering of the file at row of paths in a job over paths with
    // these output settings, from its first stamped page on: the files
    // before it that the job decides to write are counted.
    static BatesNumbering numberingOf(const QStringList &paths, int row, const BatesNumbering &numbering,
                                      const PageSelection &pageRange, const OutputSettings &outputs);

    // How many pages of the file at path, opened with password, the range stamps.
    static Result<qint64> stampedPages(const QString &path, const PageSelection &pageRange,
                                       const QByteArray &password = {});

private:
    BatesNumbering m_next;
};
