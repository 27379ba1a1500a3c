#include "platform/MemoryLimit.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <unistd.h>

namespace {

// cgroup v1 says "no limit" with the largest number of pages it can count,
// about 2^63 bytes; no machine has a limit anywhere near it.
constexpr qint64 noLimitBeyond = qint64(1) << 62;

// The first line of a small file; empty when it cannot be read.
QByteArray firstLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readLine(4096).trimmed();
}

// A limit as the file at path writes it: bytes, or "max" for none.
std::optional<qint64> limitIn(const QString &path)
{
    bool ok = false;
    const qint64 bytes = firstLine(path).toLongLong(&ok);
    if (!ok || bytes < 0 || bytes >= noLimitBeyond)
        return std::nullopt;
    return bytes;
}

std::optional<qint64> smaller(std::optional<qint64> a, std::optional<qint64> b)
{
    if (!a || !b)
        return a ? a : b;
    return std::min(*a, *b);
}

// The smallest limit in the file named fileName of the group at groupPath
// (as /proc/self/cgroup names it) and of every group above it, up to the
// hierarchy's root folder. A path that leads out of the hierarchy (a group
// outside this process's namespace) is read from the root alone.
std::optional<qint64> smallestUpwards(const QString &hierarchy, const QString &groupPath, const QString &fileName)
{
    QString group = QDir::cleanPath(QLatin1Char('/') + groupPath);
    if (group.startsWith(QLatin1String("/..")))
        group = QStringLiteral("/");
    std::optional<qint64> smallest;
    for (;;) {
        smallest = smaller(smallest, limitIn(QDir::cleanPath(hierarchy + group) + QLatin1Char('/') + fileName));
        if (group == QLatin1String("/"))
            return smallest;
        group = group.left(std::max<qsizetype>(1, group.lastIndexOf(QLatin1Char('/'))));
    }
}

} // namespace

namespace MemoryLimit {

qint64 physical()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : 0;
}

std::optional<qint64> controlGroup(const QString &root)
{
    QFile groups(root + QStringLiteral("/proc/self/cgroup"));
    if (!groups.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString mounted = root + QStringLiteral("/sys/fs/cgroup");
    std::optional<qint64> smallest;
    // "ID:CONTROLLERS:PATH" a line: v2's unified hierarchy has ID 0 and no
    // controllers; v1's memory hierarchy names "memory" among them.
    for (const QByteArray &line : groups.readAll().split('\n')) {
        const qsizetype first = line.indexOf(':');
        const qsizetype second = line.indexOf(':', first + 1);
        if (first < 0 || second < 0)
            continue;
        const QString path = QString::fromUtf8(line.mid(second + 1));
        const QList<QByteArray> controllers = line.mid(first + 1, second - first - 1).split(',');
        if (line.left(first) == "0" && controllers == QList<QByteArray>{QByteArray()})
            smallest = smaller(smallest, smallestUpwards(mounted, path, QStringLiteral("memory.max")));
        else if (controllers.contains("memory"))
            smallest = smaller(smallest, smallestUpwards(mounted + QStringLiteral("/memory"), path,
                                                         QStringLiteral("memory.limit_in_bytes")));
    }
    return smallest;
}

qint64 available()
{
    const qint64 machine = physical();
    const std::optional<qint64> group = controlGroup();
    if (!group)
        return machine;
    return machine > 0 ? std::min(machine, *group) : *group;
}

} // namespace MemoryLimit
