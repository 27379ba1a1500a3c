#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// How much memory this process may take: the machine's, or less where the
// control group it runs in is limited (Slurm's --mem, systemd's MemoryMax,
// a container's memory limit). Going by the machine alone, a job under such
// a limit would plan for memory it cannot have and be ended by the kernel.
namespace MemoryLimit {

// The machine's memory in bytes; 0 when it cannot be told.
qint64 physical();

// The smallest memory limit of the control group this process runs in and
// of the groups above it, read from the files under root ("/" on a running
// system; a test gives a folder of its own): cgroup v2's memory.max and
// v1's memory.limit_in_bytes, both as /proc/self/cgroup names the group.
// None where no group is limited ("max", or v1's huge number for none).
std::optional<qint64> controlGroup(const QString &root = QStringLiteral("/"));

// The smaller of the two; 0 when neither can be told.
qint64 available();

} // namespace MemoryLimit
