// Measures what stamping a file costs in memory, for the batch job's
// estimate (batch/MemoryEstimate.h): the stamp program's peak resident
// memory on files of many small objects and on files of one large stream,
// one file and one worker at a time, each in a process of its own. Prints
// each peak, then the cost per object and per byte of the source (the
// slopes between the smallest and the largest file of each kind).
//
//   brindle-memory-bench [--cli build/bin/brindle-cli] [--keep DIR]
#include "batch/MemoryEstimate.h"
#include "model/TemplateRecord.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <fcntl.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// One blank page, and the given number of small dictionaries hung from the
// catalog, so that qpdf reads and writes every one; in object streams, as
// a file of many objects usually comes.
void writeObjectHeavyPdf(const QString &path, int objects, const QByteArray &stream)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle page =
        pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
    QPDFObjectHandle pages = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Pages /Count 1 >>"));
    pages.replaceKey("/Kids", QPDFObjectHandle::newArray({page}));
    page.replaceKey("/Parent", pages);
    if (!stream.isEmpty()) {
        QPDFObjectHandle content = QPDFObjectHandle::newStream(&pdf, stream.toStdString());
        page.replaceKey("/Contents", content);
    }
    pdf.getRoot().replaceKey("/Pages", pages);
    QPDFObjectHandle list = QPDFObjectHandle::newArray();
    for (int i = 0; i < objects; ++i)
        list.appendItem(pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /N " + std::to_string(i) + " >>")));
    pdf.getRoot().replaceKey("/BrindleBenchObjects", list);
    // The writer keeps the name, not a copy of it.
    const QByteArray name = QFile::encodeName(path);
    QPDFWriter writer(pdf, name.constData());
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.setCompressStreams(false);
    writer.write();
}

// Incompressible bytes: a content stream of one comment line per 64 bytes.
QByteArray largeStream(qint64 bytes)
{
    QByteArray data;
    data.reserve(bytes);
    QRandomGenerator random(23);
    while (data.size() < bytes) {
        data += '%';
        for (int i = 0; i < 62; ++i)
            data += char('A' + random.bounded(26));
        data += '\n';
    }
    return data;
}

// Writes the file in a process of its own: a child's peak starts from its
// parent's, which must stay small.
bool writeInChild(const QString &path, int objects, qint64 streamBytes)
{
    const pid_t child = fork();
    if (child == 0) {
        try {
            writeObjectHeavyPdf(path, objects, streamBytes > 0 ? largeStream(streamBytes) : QByteArray());
        } catch (const std::exception &) {
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The peak resident memory in bytes of brindle-cli stamping the file with
// one worker; 0 when it failed.
qint64 peakOf(const QString &cli, const QString &record, const QString &pdf, const QString &outputFolder)
{
    QList<QByteArray> arguments{QFile::encodeName(cli),
                                "stamp",
                                "-j",
                                "1",
                                "--record",
                                QFile::encodeName(record),
                                "--output-folder",
                                QFile::encodeName(outputFolder),
                                QFile::encodeName(pdf)};
    std::vector<char *> argv;
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return 0;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return 0;
    return qint64(usage.ru_maxrss) * 1024;
}

struct Sample
{
    qint64 objects;
    qint64 bytes;
    qint64 peak;
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption cliOption(QStringLiteral("cli"), QStringLiteral("brindle-cli to measure."),
                                       QStringLiteral("path"),
                                       QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/brindle-cli"));
    const QCommandLineOption keepOption(QStringLiteral("keep"),
                                        QStringLiteral("Write the files into this folder and keep them."),
                                        QStringLiteral("folder"));
    parser.addOption(cliOption);
    parser.addOption(keepOption);
    parser.addHelpOption();
    parser.process(app);
    QTemporaryDir temporary;
    const QString folder = parser.isSet(keepOption) ? parser.value(keepOption) : temporary.path();
    QDir().mkpath(folder + QStringLiteral("/out"));
    if (!TemplateRecord::write(folder, QStringLiteral("Bench"), TemplateRecord::demo1Values()))
        return 1;
    const QString record = TemplateRecord::recordPath(folder, QStringLiteral("Bench"));

    const auto measure = [&](const QString &name, int objects, qint64 streamBytes) -> Sample {
        const QString pdf = folder + QLatin1Char('/') + name;
        const qint64 peak = writeInChild(pdf, objects, streamBytes)
                                ? peakOf(parser.value(cliOption), record, pdf, folder + QStringLiteral("/out"))
                                : 0;
        const Sample sample{MemoryEstimate::objectCount(pdf), QFileInfo(pdf).size(), peak};
        out() << name << ": " << sample.objects << " objects, " << sample.bytes << " bytes, peak " << sample.peak
              << " bytes\n";
        out().flush();
        return sample;
    };
    const std::vector<Sample> objectHeavy{measure(QStringLiteral("objects-50k.pdf"), 50000, 0),
                                          measure(QStringLiteral("objects-200k.pdf"), 200000, 0),
                                          measure(QStringLiteral("objects-800k.pdf"), 800000, 0)};
    const std::vector<Sample> byteHeavy{measure(QStringLiteral("bytes-8m.pdf"), 0, 8 << 20),
                                        measure(QStringLiteral("bytes-32m.pdf"), 0, 32 << 20),
                                        measure(QStringLiteral("bytes-128m.pdf"), 0, 128 << 20)};
    for (const std::vector<Sample> *samples : {&objectHeavy, &byteHeavy})
        for (const Sample &sample : *samples)
            if (sample.peak == 0) {
                out() << "a run failed\n";
                return 1;
            }
    // Per object, less what its bytes cost; per byte, of a file of few objects.
    const double perByte = double(byteHeavy.back().peak - byteHeavy.front().peak)
                           / double(byteHeavy.back().bytes - byteHeavy.front().bytes);
    const double perObject = (double(objectHeavy.back().peak - objectHeavy.front().peak)
                              - perByte * double(objectHeavy.back().bytes - objectHeavy.front().bytes))
                             / double(objectHeavy.back().objects - objectHeavy.front().objects);
    out() << "per object: " << qRound64(perObject) << " bytes\n"
          << "per byte of the source: " << QString::number(perByte, 'f', 2) << " bytes\n"
          << "estimate now (MemoryEstimate): " << MemoryEstimate::perObject << " per object, "
          << MemoryEstimate::perByte << " per byte\n";
    return 0;
}
