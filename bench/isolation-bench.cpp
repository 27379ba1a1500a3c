// Times one batch job of tiny one-page PDFs stamped on the workers' threads
// against the same job stamped in stamping processes (BatchJobOptions::
// isolated, as the window runs its jobs), and prints the cost per file of
// each and their ratio: what keeping one bad file from ending the job costs.
#include "BenchJobs.h"
#include "PinToOneCore.h"
#include "model/TemplateRecord.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTemporaryDir>

using namespace BenchJobs;

// Puts one source PDF and one template record into a temporary folder, then times pairs of jobs
// that have the same files and workers and differ only in whether stamping is isolated. The lambda
// timed builds the options of each job and hands them to timeJob; the times per file end up in one
// list for each kind, and the medians of these give the ratio. The exit code is 2 for bad numbers
// on the command line, 1 for a failed set-up or job, otherwise 0.
int main(int argc, char *argv[])
{
    // Fonts and painting, never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable is read during construction, so it must be set by now.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times a batch job with and without stamping processes."));
    parser.addHelpOption();
    const QCommandLineOption filesOption(QStringLiteral("files"), QStringLiteral("Files of each job."),
                                         QStringLiteral("N"), QStringLiteral("200"));
    const QCommandLineOption workersOption(QStringLiteral("workers"), QStringLiteral("Workers of each job."),
                                           QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Timed jobs of each kind."),
                                        QStringLiteral("N"), QStringLiteral("5"));
    const QCommandLineOption allCoresOption(QStringLiteral("all-cores"),
                                            QStringLiteral("Run on every core instead of one."));
    const QCommandLineOption folderOption(QStringLiteral("folder"),
                                          QStringLiteral("Where the jobs' files go (default: the temporary folder)."),
                                          QStringLiteral("DIR"));
    parser.addOptions({filesOption, workersOption, runsOption, allCoresOption, folderOption});
    parser.process(app);
    const int files = parser.value(filesOption).toInt();
    const int workers = parser.value(workersOption).toInt();
    const int runs = parser.value(runsOption).toInt();
    // Text that is no number becomes 0 in toInt() and is refused here as well. Later code divides
    // by files and takes medians that need at least one run.
    if (files < 1 || workers < 1 || runs < 1) {
        err() << "--files, --workers and --runs must be at least 1\n";
        return 2;
    }

    // Removed with everything in it when main returns, after the last job. The parent folder must
    // exist already.
    QTemporaryDir work((parser.isSet(folderOption) ? parser.value(folderOption) : QDir::tempPath())
                       + QStringLiteral("/brindle-isolation-bench-XXXXXX"));
    if (!work.isValid()) {
        err() << "cannot create a temporary folder\n";
        return 1;
    }
    const QString pdf = work.filePath(QStringLiteral("tiny.pdf"));
    if (!writeTinyPdf(pdf)) {
        err() << "cannot write " << pdf << '\n';
        return 1;
    }
    TemplateValues values = TemplateRecord::newTemplateValues();
    values.text = QStringLiteral("BENCH");
    values.addShadow = false;
    if (!TemplateRecord::write(work.path(), QStringLiteral("Bench"), values))
        return 1;
    const QString record = TemplateRecord::recordPath(work.path(), QStringLiteral("Bench"));
    // The stamping processes inherit the core.
    if (!parser.isSet(allCoresOption) && !pinToOneCore())
        err() << "could not pin to one core; figures may use several\n";

    int jobs = 0;
    // The count is a parameter because the warm-up uses at most 20 files, while the timed jobs use
    // them all.
    const auto timed = [&](bool isolated, int count) {
        // Built anew for each call, so no setting carries over from one kind to the other. timeJob
        // replaces the output settings and the page range in its own copy.
        BatchJobOptions options;
        options.workers = workers;
        options.isolated = isolated;
        // Each job needs a folder of its own, as QFile::copy refuses an existing target. The two
        // warm-ups take job-1 and job-2, and the default 5 runs end at job-12.
        return timeJob(work.filePath(QStringLiteral("job-%1").arg(++jobs)), pdf, count, record, options);
    };
    // Fonts, the stamp code and the file cache warm up untimed.
    if (timed(false, std::min(files, 20)) < 0 || timed(true, std::min(files, 20)) < 0)
        return 1;
    std::vector<double> threadPerFile;
    std::vector<double> processPerFile;
    // Alternated, so a change in the machine's load touches both alike.
    for (int run = 0; run < runs; ++run) {
        const double threadMs = timed(false, files);
        const double processMs = timed(true, files);
        if (threadMs < 0 || processMs < 0)
            return 1;
        // This is the elapsed time of the whole job shared out over its files. With several
        // workers it is therefore less than the time one worker spends on a file if they stamp in
        // parallel.
        threadPerFile.push_back(threadMs / files);
        processPerFile.push_back(processMs / files);
    }
    // With 5 runs the third smallest value counts, so a single slow run does not shift the figure;
    // an even number of runs averages the middle two.
    const double threadCost = median(threadPerFile);
    const double processCost = median(processPerFile);
    const auto line = [&](const char *how, double cost) {
        out() << QStringLiteral("%1: %2 ms a file (%3 files, %4 workers, median of %5 jobs)")
                     .arg(QLatin1String(how))
                     .arg(cost, 0, 'f', 3)
                     .arg(files)
                     .arg(workers)
                     .arg(runs)
              << Qt::endl;
    };
    line("on the workers' threads", threadCost);
    line("in stamping processes", processCost);
    // Costs of 2.5 ms in processes and 2 ms on threads give 1.250, a quarter more per file for
    // isolation.
    out() << QStringLiteral("ratio processes/threads: %1").arg(processCost / threadCost, 0, 'f', 3) << Qt::endl;
    return 0;
}
