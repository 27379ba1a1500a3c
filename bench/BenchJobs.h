#pragma once

// What the batch benchmarks share: the tiny source they copy, one timed job
// over copies of it, and medians.
#include "batch/BatchJob.h"
#include "sources/SourceList.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTextStream>
#include <algorithm>
#include <vector>

namespace BenchJobs {

inline QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

inline QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// A one-page letter-size PDF with a line of text.
inline bool writeTinyPdf(const QString &path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    painter.drawText(QPointF(200, 200), QStringLiteral("Brindle batch benchmark"));
    return painter.end();
}

// The milliseconds one job over files copies of pdf takes, in a new folder;
// a negative number when the job did not write every file. The job
// names its outputs and stamps every page, whatever options say. Nothing is
// deleted until the end: ext4 searches past recently deleted inodes when it
// makes a file, which would charge the bench's own clean-up to the next job.
inline double timeJob(const QString &folder, const QString &pdf, int files, const QString &record,
                      BatchJobOptions options = {})
{
    if (!QDir().mkpath(folder))
        return -1;
    SourceList sources;
    for (int i = 0; i < files; ++i) {
        const QString copy = QStringLiteral("%1/source-%2.pdf").arg(folder).arg(i, 5, 10, QLatin1Char('0'));
        if (!QFile::copy(pdf, copy))
            return -1;
        sources.addFile(copy);
    }
    BatchJob job(sources);
    // Beside each source with a suffix, so every output is decided against the whole list.
    options.outputSettings = OutputSettings{OutputSettings::OutputFolder::SourceFolder, QString(),
                                            OutputSettings::OutputName::AddSuffix, QStringLiteral("_new")};
    options.pageRange = Placement::PageRange::All;
    QElapsedTimer timer;
    timer.start();
    const BatchJobSummary summary = job.run(record, options);
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    if (summary.written != files) {
        err() << "the job of " << files << " files wrote " << summary.written << '\n';
        return -1;
    }
    return elapsed;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace BenchJobs
