/*
 * Counts the pages a range selects in each PDF and moves a running numbering on by that count. The
 * state is m_next alone, so calls of take() must follow list order. numberingOf() replays the
 * files before a row on a counter of its own.
 */
#include "batch/BatesCounter.h"

#include "batch/JobOutputs.h"
#include "stamp/source/SourcePdf.h"

#include <QCoreApplication>
#include <algorithm>

Result<BatesCounter::Share> BatesCounter::take(const QString &path, const PageSelection &pageRange,
                                               const QByteArray &password)
{
    const Result<qint64> pages = stampedPages(path, pageRange, password);
    // Returns before m_next moves, so the next file gets the numbers this one would have had.
    if (!pages)
        return pages.failure();
    const Share share{m_next, *pages};
    // With 10 next and three stamped pages, the share is 10 to 12 and the next file starts at 13.
    m_next = m_next.from(*pages);
    return share;
}

BatesNumbering BatesCounter::numberingOf(const QStringList &paths, int row, const BatesNumbering &numbering,
                                         const PageSelection &pageRange, const OutputSettings &outputs)
{
    BatesCounter counter(numbering);
    JobOutputs decided;
    decided.list(paths, outputs);
    // A row past the end counts the whole list. A failed count is ignored, as it takes no numbers.
    for (int before = 0; before < row && before < paths.size(); ++before)
        if (decided.decide(paths.at(before), outputs).verdict == OutputNaming::Decision::Write)
            (void)counter.take(paths.at(before), pageRange);
    return counter.m_next;
}

Result<qint64> BatesCounter::stampedPages(const QString &path, const PageSelection &pageRange,
                                          const QByteArray &password)
{
    const Result<std::unique_ptr<SourcePdf>> source = SourcePdf::open(path, password);
    if (!source)
        return failure(source.failure().kind,
                       QCoreApplication::translate("BatesCounter", "its pages cannot be counted for the Bates "
                                                                   "numbers: %1")
                           .arg(source.reason()));
    const Result<std::vector<bool>> stamped = pageRange.pagesOf((*source)->pageCount());
    // A range that fails for this page count gives zero pages, not a failure.
    return stamped ? qint64(std::count(stamped->begin(), stamped->end(), true)) : qint64(0);
}
