#include "batch/BatchJob.h"

#include "batch/JobScheduler.h"
#include "batch/JobSources.h"
#include "platform/PrivateTempFolder.h"

#include <QCoreApplication>
#include <QThread>

namespace {

// A file a line with its reason below it, so no path runs into the next;
// beyond a few, the whole list goes to the details area.
Alert fileListAlert(const QString &heading, const QList<BatchJobFailure> &entries, Alert::Icon icon)
{
    constexpr int shownFiles = 5;
    // Each line of a reason under its file, indented alike.
    const auto entryText = [](const BatchJobFailure &entry) {
        QString reason = entry.reason;
        return QStringLiteral("\n%1\n    %2")
            .arg(entry.source, reason.replace(QLatin1Char('\n'), QLatin1String("\n    ")));
    };
    QString list;
    for (const BatchJobFailure &entry : entries)
        list += entryText(entry);
    Alert alert = Alert::notice(QCoreApplication::translate("BatchJob", "Stamp"), heading, icon);
    if (entries.size() <= shownFiles) {
        alert.text += QLatin1Char('\n') + list;
        return alert;
    }
    for (qsizetype i = 0; i < shownFiles; ++i)
        alert.text += QLatin1Char('\n') + entryText(entries.at(i));
    alert.text += QStringLiteral("\n\n")
                  + QCoreApplication::translate("BatchJob", "and %n more (see the details).", nullptr,
                                                int(entries.size() - shownFiles));
    alert.details = list.mid(1);
    return alert;
}

} // namespace

std::optional<Alert> BatchJobSummary::failureAlert() const
{
    if (!jobFailure.isEmpty())
        return Alert::notice(QCoreApplication::translate("BatchJob", "Stamp"),
                             QCoreApplication::translate("BatchJob", "No file was watermarked: %1").arg(jobFailure));
    if (failures.isEmpty())
        return std::nullopt;
    return fileListAlert(
        QCoreApplication::translate("BatchJob", "%n file(s) could not be watermarked:", nullptr, int(failures.size())),
        failures, Alert::Icon::Warning);
}

std::optional<Alert> BatchJobSummary::warningAlert() const
{
    if (warnings.isEmpty())
        return std::nullopt;
    return fileListAlert(QCoreApplication::translate("BatchJob", "%n watermarked file(s) need your attention:", nullptr,
                                                     int(warnings.size())),
                         warnings, Alert::Icon::Information);
}

std::optional<Alert> BatchJobSummary::existingFilesAlert() const
{
    if (replaced == 0 && keptBoth == 0 && skipped == 0)
        return std::nullopt;
    QStringList lines{QCoreApplication::translate("BatchJob", "Some copies have the name of a file that was there "
                                                              "already:")};
    if (replaced > 0)
        lines.append(
            QCoreApplication::translate("BatchJob", "%n file(s) replaced by the watermarked copy", nullptr, replaced));
    if (keptBoth > 0)
        lines.append(QCoreApplication::translate("BatchJob", "%n file(s) kept, the copy named with a number added",
                                                 nullptr, keptBoth));
    if (skipped > 0)
        lines.append(
            QCoreApplication::translate("BatchJob", "%n file(s) kept, the source not watermarked", nullptr, skipped));
    return Alert::notice(QCoreApplication::translate("BatchJob", "Stamp"),
                         lines.join(QStringLiteral("\n    ")) + QStringLiteral("\n\n")
                             + QCoreApplication::translate("BatchJob", "Preferences say what is done with them (When "
                                                                       "a copy of that name exists)."),
                         Alert::Icon::Information);
}

QString BatchJobSummary::outcome() const
{
    if (!jobFailure.isEmpty())
        return QCoreApplication::translate("BatchJob", "No copies written: %1").arg(jobFailure);
    QString line;
    if (written == 0)
        line = stopped ? QCoreApplication::translate("BatchJob", "Stopped before any copy was written")
                       : QCoreApplication::translate("BatchJob", "No copies written");
    else if (outputFolders.size() == 1)
        line = QCoreApplication::translate("BatchJob", "%n copies written to %1", nullptr, written)
                   .arg(*outputFolders.cbegin());
    // Each copy beside its own source says more than a count of folders.
    else if (besideSources)
        line = QCoreApplication::translate("BatchJob", "%n copies written beside their sources", nullptr, written);
    else
        line = QCoreApplication::translate("BatchJob", "%n copies written to %1 folders", nullptr, written)
                   .arg(outputFolders.size());
    if (written > 0 && stopped)
        line = QCoreApplication::translate("BatchJob", "Stopped: %1").arg(line);
    QStringList counts;
    if (!failures.isEmpty())
        counts.append(QCoreApplication::translate("BatchJob", "%n failed", nullptr, int(failures.size())));
    if (!warnings.isEmpty())
        counts.append(QCoreApplication::translate("BatchJob", "%n warnings", nullptr, int(warnings.size())));
    if (skipped > 0)
        counts.append(QCoreApplication::translate("BatchJob", "%n skipped", nullptr, skipped));
    return counts.isEmpty() ? line : line + QStringLiteral("; ") + counts.join(QStringLiteral(", "));
}

BatchJob::BatchJob(JobSources &sources, QObject *parent)
    : QObject(parent)
    , m_sources(sources)
{}

BatchJob::~BatchJob()
{
    requestStop();
    wait();
}

bool BatchJob::start(const QString &recordPath, const BatchJobOptions &options)
{
    if (m_processing.exchange(true))
        return false;
    // The flag fell at the end of the last job; its thread may still be leaving.
    wait();
    m_stopRequested = false;
    // Held before start() returns, so a removal the window tries next is refused.
    m_sources.lockForJob();
    m_worker.reset(QThread::create([this, recordPath, options] { process(recordPath, options); }));
    m_worker->start();
    return true;
}

void BatchJob::wait()
{
    if (m_worker)
        m_worker->wait();
}

BatchJobSummary BatchJob::run(const QString &recordPath, const BatchJobOptions &options)
{
    m_sources.lockForJob();
    return process(recordPath, options);
}

BatchJobSummary BatchJob::process(const QString &recordPath, const BatchJobOptions &options)
{
    // A termination signal stops the job as the Stop command does; the
    // scratch files go once its workers are done with them.
    const PrivateTempFolder::StopOnTermination stopOnTermination([this] { requestStop(); });
    // Its workers and scratch files outlive the finished signal, as they did the job.
    JobScheduler scheduler(*this, m_sources, options, m_stopRequested);
    const BatchJobSummary summary = scheduler.stampAll(recordPath);
    // A file added from here on waits for the next job.
    m_sources.unlockForJob();
    m_processing = false;
    Q_EMIT finished(summary);
    return summary;
}

// Compiled here, not with the other classes' meta-objects, so that linking
// this class brings in only what it uses.
#include "moc_BatchJob.cpp"
