#include "StampingProcesses.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <csignal>
#include <unistd.h>
#include <zlib.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A one-page PDF whose content is a string left open, compressed from a few
// megabytes to mebibytes of spaces: the stamping reads it whole, as it must
// read damaged content, and so takes more memory than that.
bool makeMemoryHungryPdf(const QString &path, int mebibytes)
{
    z_stream zlib{};
    if (deflateInit(&zlib, Z_BEST_COMPRESSION) != Z_OK)
        return false;
    const auto compressed = [&zlib](QByteArray in) {
        QByteArray out(qsizetype(deflateBound(&zlib, uLong(in.size())) + 64), Qt::Uninitialized);
        zlib.next_in = reinterpret_cast<Bytef *>(in.data());
        zlib.avail_in = uInt(in.size());
        zlib.next_out = reinterpret_cast<Bytef *>(out.data());
        zlib.avail_out = uInt(out.size());
        deflate(&zlib, Z_SYNC_FLUSH);
        out.truncate(out.size() - qsizetype(zlib.avail_out));
        return out;
    };
    const QByteArray spaces(1 << 20, ' ');
    QByteArray content = compressed("(");
    content += compressed(spaces);
    // Once the window holds spaces only, every further mebibyte compresses alike.
    const QByteArray more = compressed(spaces);
    content += more.repeated(mebibytes - 2);
    deflateEnd(&zlib);
    const QByteArray head = "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
                            "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
                            "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>\n"
                            "endobj\n4 0 obj\n<< /Length "
                            + QByteArray::number(content.size()) + " /Filter /FlateDecode >>\nstream\n";
    // No cross-reference table: qpdf finds the objects by reading the file.
    const QByteArray pdf = head + content + "\nendstream\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n";
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size();
}

QList<pid_t> childProcesses(const QByteArray &program)
{
    const QByteArray name = '(' + program.first(std::min<qsizetype>(program.size(), 15)) + ')';
    QList<pid_t> found;
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs)) {
        const pid_t pid = pid_t(entry.toInt());
        if (pid <= 0)
            continue;
        // "PID (NAME) STATE PPID ...", the name as long as the kernel keeps it.
        const QByteArray stat = readAll(QStringLiteral("/proc/%1/stat").arg(pid));
        const qsizetype close = stat.lastIndexOf(')');
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (stat.contains(name) && fields.size() > 1 && fields.at(1).toInt() == ::getpid())
            found.append(pid);
    }
    return found;
}

QList<pid_t> stampingProcesses()
{
    return childProcesses("brindle-stamper");
}

QByteArray blockedSignals(pid_t pid)
{
    for (const QByteArray &line : readAll(QStringLiteral("/proc/%1/status").arg(pid)).split('\n'))
        if (line.startsWith("SigBlk:"))
            return line.mid(7).trimmed();
    return {};
}

// The resident memory of a process in kB; 0 when it is gone.
qint64 residentKilobytes(pid_t pid)
{
    for (const QByteArray &line : readAll(QStringLiteral("/proc/%1/status").arg(pid)).split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

bool killTheBusyStampingProcess()
{
    pid_t busy = 0;
    qint64 before = 0;
    return QTest::qWaitFor(
               [&] {
                   const QList<pid_t> running = stampingProcesses();
                   if (running.size() != 1)
                       return false;
                   if (running.first() != busy) {
                       busy = running.first();
                       before = residentKilobytes(busy);
                   }
                   return residentKilobytes(busy) > before + 200 * 1024;
               },
               60000)
           && ::kill(busy, SIGKILL) == 0;
}

TerminationSignalsBlocked::TerminationSignalsBlocked()
{
    sigset_t termination;
    sigemptyset(&termination);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&termination, signal);
    pthread_sigmask(SIG_BLOCK, &termination, &m_before);
}

TerminationSignalsBlocked::~TerminationSignalsBlocked()
{
    pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
}
