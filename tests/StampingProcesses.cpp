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

// A one-page PDF whose catalog names a string in an object stream that
// inflates from a few megabytes to mebibytes of spaces: qpdf decodes an
// object stream whole to read an object in it, and writing the copy reads
// every object, so the stamping takes more memory than that.
bool makeMemoryHungryPdf(const QString &path, int mebibytes)
{
    z_stream zlib{};
    if (deflateInit(&zlib, Z_BEST_COMPRESSION) != Z_OK)
        return false;
    const auto compressed = [&zlib](QByteArray in, int flush) {
        QByteArray out(qsizetype(deflateBound(&zlib, uLong(in.size())) + 64), Qt::Uninitialized);
        zlib.next_in = reinterpret_cast<Bytef *>(in.data());
        zlib.avail_in = uInt(in.size());
        zlib.next_out = reinterpret_cast<Bytef *>(out.data());
        zlib.avail_out = uInt(out.size());
        deflate(&zlib, flush);
        out.truncate(out.size() - qsizetype(zlib.avail_out));
        return out;
    };
    // Object 5 at offset 0 of the object stream's objects.
    const QByteArray index = "5 0 ";
    const QByteArray spaces(1 << 20, ' ');
    QByteArray objects = compressed(index + "(", Z_SYNC_FLUSH);
    objects += compressed(spaces, Z_SYNC_FLUSH);
    // Once the window holds spaces only, every further mebibyte compresses alike.
    const QByteArray more = compressed(spaces, Z_SYNC_FLUSH);
    objects += more.repeated(mebibytes - 2);
    objects += compressed(")", Z_FINISH);
    deflateEnd(&zlib);

    QByteArray pdf = "%PDF-1.7\n";
    QList<qsizetype> offsets(8, 0);
    const auto add = [&](int number, const QByteArray &body) {
        offsets[number] = pdf.size();
        pdf += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
    };
    add(1, "<< /Type /Catalog /Pages 2 0 R /Hungry 5 0 R >>");
    add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    add(6, "<< /Type /ObjStm /N 1 /First " + QByteArray::number(index.size()) + " /Length "
               + QByteArray::number(objects.size()) + " /Filter /FlateDecode >>\nstream\n" + objects + "\nendstream");
    // The cross-reference stream: a type, an offset or object stream, a
    // generation or index, in 1, 4 and 2 bytes.
    offsets[7] = pdf.size();
    QByteArray entries;
    const auto entry = [&entries](int type, qsizetype field, int second) {
        entries += char(type);
        for (int shift = 24; shift >= 0; shift -= 8)
            entries += char((field >> shift) & 0xff);
        entries += char((second >> 8) & 0xff);
        entries += char(second & 0xff);
    };
    entry(0, 0, 0xffff);
    for (const int number : {1, 2, 3})
        entry(1, offsets[number], 0);
    entry(0, 0, 0);
    entry(2, 6, 0);
    entry(1, offsets[6], 0);
    entry(1, offsets[7], 0);
    pdf += "7 0 obj\n<< /Type /XRef /Size 8 /W [1 4 2] /Root 1 0 R /Length " + QByteArray::number(entries.size())
           + " >>\nstream\n" + entries + "\nendstream\nendobj\nstartxref\n" + QByteArray::number(offsets[7])
           + "\n%%EOF\n";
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
