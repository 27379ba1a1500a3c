// Measures what a watched folder's state costs a watch per stamped file: 500
// files recorded into a state that remembers 150,000, as the watch records
// them (the file's start, then the file with its output), against the former
// way of writing the whole record anew, synced, for every file. Prints for
// each the bytes handed to write() and those sent to the disk (wchar and
// write_bytes of /proc/self/io) and the time taken. The state goes into DIR,
// which should be on a disk: on a tmpfs nothing is sent to a disk.
//
//   brindle-watch-state-bench [--dir DIR] [--files N] [--remembered N]
#include "batch/StampedFiles.h"
#include "util/AtomicFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

struct Written
{
    qint64 passed = 0; // to write()
    qint64 sent = 0;   // to the disk
};

Written writtenSoFar()
{
    Written written;
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return written;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("wchar: "))
            written.passed = line.mid(7).toLongLong();
        else if (line.startsWith("write_bytes: "))
            written.sent = line.mid(13).toLongLong();
    }
    return written;
}

QByteArray digestNumber(const char *kind, int number)
{
    return StampedFiles::digestOf(QByteArray(QByteArray(kind) + QByteArray::number(number)));
}

void measure(const QString &name, int files, const std::function<bool(int)> &recordFile)
{
    const Written before = writtenSoFar();
    QElapsedTimer timer;
    timer.start();
    for (int file = 0; file < files; ++file)
        if (!recordFile(file)) {
            out() << name << ": failed at file " << file << Qt::endl;
            return;
        }
    const qint64 elapsed = timer.elapsed();
    const Written after = writtenSoFar();
    out() << qSetFieldWidth(34) << Qt::left << name << qSetFieldWidth(0)
          << QStringLiteral("%1 MB passed to write(), ").arg(double(after.passed - before.passed) / 1e6, 0, 'f', 1)
          << QStringLiteral("%1 MB to the disk, ").arg(double(after.sent - before.sent) / 1e6, 0, 'f', 1)
          << QStringLiteral("%1 s").arg(double(elapsed) / 1000, 0, 'f', 2) << Qt::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption dirOption(QStringLiteral("dir"), QStringLiteral("where the state goes"),
                                       QStringLiteral("DIR"), QDir::currentPath());
    const QCommandLineOption filesOption(QStringLiteral("files"), QStringLiteral("files to record"),
                                         QStringLiteral("N"), QStringLiteral("500"));
    const QCommandLineOption rememberedOption(QStringLiteral("remembered"), QStringLiteral("files remembered before"),
                                              QStringLiteral("N"), QStringLiteral("150000"));
    parser.addOptions({dirOption, filesOption, rememberedOption});
    parser.addHelpOption();
    parser.process(application);
    const int files = parser.value(filesOption).toInt();
    const int remembered = parser.value(rememberedOption).toInt();

    QTemporaryDir root(parser.value(dirOption) + QStringLiteral("/watch-state-bench-XXXXXX"));
    qputenv("XDG_STATE_HOME", QFile::encodeName(root.path()));
    const QString folder = root.filePath(QStringLiteral("watched"));
    QDir().mkpath(folder);
    const QString journal = StampedFiles::recordPath(folder);
    QDir().mkpath(QFileInfo(journal).path());

    // The state as a watch that stamped them leaves it, outputs beside their sources.
    QByteArray text = "brindle-watch-state 1\n";
    QByteArray digests;
    for (int file = 0; file < remembered; ++file) {
        const QByteArray name = "report-" + QByteArray::number(file);
        text += "stamped " + digestNumber("source", file) + ' ' + digestNumber("output", file) + ' '
                + QFile::encodeName(folder).toPercentEncoding("/") + '/' + name + "_new.pdf " + name + ".pdf\n";
        digests += digestNumber("source", file) + '\n' + digestNumber("output", file) + '\n';
    }
    if (!AtomicFile::write(journal, text))
        return 1;
    out() << files << " files recorded into a state of " << remembered << " files (" << text.size() / 1000000 << " MB)"
          << Qt::endl;

    {
        auto state = StampedFiles::open(folder);
        if (!state) {
            out() << state.reason() << Qt::endl;
            return 1;
        }
        measure(QStringLiteral("journal, a synced record a step:"), files, [&](int file) {
            const QString name = QStringLiteral("new-%1.pdf").arg(file);
            const QByteArray source = digestNumber("new source", file);
            return (*state)->starting(name, source)
                   && (*state)->add(name, source, folder + QStringLiteral("/new-%1_new.pdf").arg(file),
                                    digestNumber("new output", file));
        });
    }

    // The former record: the digests a line, written whole for every file,
    // beside it the files in progress, written at each start and end.
    const QString record = root.filePath(QStringLiteral("former.stamped"));
    const QString stamping = root.filePath(QStringLiteral("former.stamping"));
    measure(QStringLiteral("whole record, rewritten per file:"), files, [&](int file) {
        const QByteArray source = digestNumber("new source", file);
        digests += source + '\n' + digestNumber("new output", file) + '\n';
        return AtomicFile::write(stamping, QByteArray(source + '\n')) && AtomicFile::write(stamping, QByteArray())
               && AtomicFile::write(record, digests);
    });
    return 0;
}
