// Times whole batch jobs of tiny one-page PDFs with a text template, a large
// job against a small one, and prints the cost per file of each and their
// ratio: a job's cost must grow with its number of files, not faster.
#include "BenchJobs.h"
#include "PinToOneCore.h"
#include "model/TemplateRecord.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTemporaryDir>

using namespace BenchJobs;

// Puts one source PDF and one template record into a temporary folder, pins the process, then
// passes both to timeJob for an untimed warm-up and for the timed pairs. Times are divided by the
// job's number of files before the medians are taken over the runs. The exit code is 2 for bad
// numbers on the command line, 1 for a failed set-up or job, and 0 once figures are printed, even
// when the ratio is above the limit.
int main(int argc, char *argv[])
{
    // Fonts and painting, never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The constructor picks the platform plugin, so the variable has to be set before it.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times a large and a small batch job per file."));
    parser.addHelpOption();
    const QCommandLineOption largeOption(QStringLiteral("large"), QStringLiteral("Files of the large job."),
                                         QStringLiteral("N"), QStringLiteral("2000"));
    const QCommandLineOption smallOption(QStringLiteral("small"), QStringLiteral("Files of the small job."),
                                         QStringLiteral("N"), QStringLiteral("200"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Timed jobs of each size."),
                                        QStringLiteral("N"), QStringLiteral("3"));
    const QCommandLineOption folderOption(QStringLiteral("folder"),
                                          QStringLiteral("Where the jobs' files go (default: the temporary folder)."),
                                          QStringLiteral("DIR"));
    parser.addOptions({largeOption, smallOption, runsOption, folderOption});
    parser.process(app);
    const int large = parser.value(largeOption).toInt();
    const int small = parser.value(smallOption).toInt();
    const int runs = parser.value(runsOption).toInt();
    // toInt() answers 0 for text that is no number, so "--large abc" is refused here too. The
    // divisions by large and small and the medians below rely on these being at least 1.
    if (large < 1 || small < 1 || runs < 1) {
        err() << "--large, --small and --runs must be at least 1\n";
        return 2;
    }

    // The folder is removed when main returns, so the files of all jobs stay until the last figure
    // is taken. A --folder that does not exist is not created, and fails the check below.
    QTemporaryDir work(parser.isSet(folderOption)
                           ? parser.value(folderOption) + QStringLiteral("/brindle-batch-bench-XXXXXX")
                           : QDir::tempPath() + QStringLiteral("/brindle-batch-bench-XXXXXX"));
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
    // Threads inherit the mask of the thread that starts them, so this comes before the first job.
    // A failure only warns.
    if (!pinToOneCore())
        err() << "could not pin to one core; figures may use several\n";

    int jobs = 0;
    // QFile::copy does not overwrite, so timeJob would fail in a folder used before. The warm-up
    // gets job-1, the first pair job-2 and job-3.
    const auto folder = [&] {
        return work.filePath(QStringLiteral("job-%1").arg(++jobs));
    };
    // Fonts, the stamp code and the file cache warm up untimed.
    if (timeJob(folder(), pdf, std::min(small, 20), record) < 0)
        return 1;
    std::vector<double> largePerFile;
    std::vector<double> smallPerFile;
    // Alternated, so a change in the machine's load touches both sizes alike.
    for (int run = 0; run < runs; ++run) {
        const double largeMs = timeJob(folder(), pdf, large, record);
        const double smallMs = timeJob(folder(), pdf, small, record);
        if (largeMs < 0 || smallMs < 0)
            return 1;
        // 5000 ms for 2000 files count as 2.5 ms, which can be set against 400 ms for 200 files, 2
        // ms.
        largePerFile.push_back(largeMs / large);
        smallPerFile.push_back(smallMs / small);
    }
    const double largeCost = median(largePerFile);
    const double smallCost = median(smallPerFile);
    const double ratio = largeCost / smallCost;
    out() << QStringLiteral("%1 files: %2 ms a file (median of %3 jobs)").arg(large).arg(largeCost, 0, 'f', 3).arg(runs)
          << Qt::endl;
    out() << QStringLiteral("%1 files: %2 ms a file (median of %3 jobs)").arg(small).arg(smallCost, 0, 'f', 3).arg(runs)
          << Qt::endl;
    // The limit is checked on the unrounded ratio: 1.2004 is printed as 1.200 with "no".
    out() << QStringLiteral("ratio %1/%2: %3 (linear within 1.2: %4)")
                 .arg(large)
                 .arg(small)
                 .arg(ratio, 0, 'f', 3)
                 .arg(ratio <= 1.2 ? QStringLiteral("yes") : QStringLiteral("no"))
          << Qt::endl;
    return 0;
}
