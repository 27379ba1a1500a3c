/*
 * Runs MemoryLimit::controlGroup() against made-up cgroup files instead of the machine's own. Each
 * data row pairs a map of paths and file contents with the limit expected in bytes. The test
 * writes that map below a fresh temporary folder, then passes the folder as the root under which
 * /proc and /sys are looked up. The rows cover v1, v2 and mixed layouts, and input that yields no
 * limit.
 */
#include "TestEnvironment.h"
#include "platform/MemoryLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using Files = QMap<QString, QByteArray>;

// The cast comes before the shift so that multiples stay in 64 bits: 4 * gib is 4294967296, too
// large for a 32-bit int.
constexpr qint64 gib = qint64(1) << 30;
// What cgroup v1 writes for a group without a limit.
const QByteArray v1Unlimited = "9223372036854771712\n";

// Writes each file under root, its folders made as needed.
bool writeTree(const QString &root, const Files &files)
{
    // Keys start with a slash, so joining them to root needs no separator.
    for (auto file = files.begin(); file != files.end(); ++file) {
        const QString path = root + file.key();
        QFile out(path);
        // The order matters: open() creates the file but not its folders, so mkpath() must run
        // first. A short or failed write also counts as failure.
        if (!QDir().mkpath(QFileInfo(path).path()) || !out.open(QIODevice::WriteOnly)
            || out.write(file.value()) != file.value().size())
            return false;
    }
    // An empty map gets here without writing anything, which the row without a cgroup file relies
    // on.
    return true;
}

} // namespace

class TestMemoryLimit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The limit is the smallest on the way from the process's group up to
    // the hierarchy's root; "max", v1's huge number and a group without a
    // file set none. A group the mounted tree does not hold (a container
    // sees its own group as the root) is read from the root.
    void controlGroupLimit_data()
    {
        QTest::addColumn<Files>("files");
        QTest::addColumn<qint64>("limit"); // -1: none

        QTest::newRow("v2, limit on the group")
            << Files{{"/proc/self/cgroup", "0::/system.slice/job.scope\n"},
                     {"/sys/fs/cgroup/system.slice/job.scope/memory.max", "2147483648\n"},
                     {"/sys/fs/cgroup/system.slice/memory.max", "max\n"}}
            << 2 * gib;
        QTest::newRow("v2, limit on a parent")
            << Files{{"/proc/self/cgroup", "0::/user.slice/user-1000.slice/session-2.scope\n"},
                     {"/sys/fs/cgroup/user.slice/user-1000.slice/session-2.scope/memory.max", "max\n"},
                     {"/sys/fs/cgroup/user.slice/user-1000.slice/memory.max", "max\n"},
                     {"/sys/fs/cgroup/user.slice/memory.max", "4294967296\n"}}
            << 4 * gib;
        // The parent's 1 GiB must win over the group's own 8 GiB, so a search that stops at the
        // first number fails here.
        QTest::newRow("v2, the smaller of nested limits")
            << Files{{"/proc/self/cgroup", "0::/slurm/job_7/step_0\n"},
                     {"/sys/fs/cgroup/slurm/job_7/step_0/memory.max", "8589934592\n"},
                     {"/sys/fs/cgroup/slurm/job_7/memory.max", "1073741824\n"},
                     {"/sys/fs/cgroup/slurm/memory.max", "max\n"}}
            << gib;
        QTest::newRow("v2, max everywhere") << Files{{"/proc/self/cgroup", "0::/user.slice/app.scope\n"},
                                                     {"/sys/fs/cgroup/user.slice/app.scope/memory.max", "max\n"},
                                                     {"/sys/fs/cgroup/user.slice/memory.max", "max\n"}}
                                            << qint64(-1);
        QTest::newRow("v2, container at its own root")
            << Files{{"/proc/self/cgroup", "0::/\n"}, {"/sys/fs/cgroup/memory.max", "536870912\n"}} << gib / 2;
        // Joined to /sys/fs/cgroup, the three ".." would lead to /other.slice. The 1024 planted
        // there shows up as a wrong result if the path is followed.
        QTest::newRow("v2, group outside the namespace") << Files{{"/proc/self/cgroup", "0::/../../../other.slice\n"},
                                                                  {"/sys/fs/cgroup/memory.max", "536870912\n"},
                                                                  {"/other.slice/memory.max", "1024\n"}}
                                                         << gib / 2;
        QTest::newRow("v1, limit on the group")
            << Files{{"/proc/self/cgroup", "5:cpu,cpuacct:/\n4:memory:/slurm/uid_1000/job_5\n1:name=systemd:/\n"},
                     {"/sys/fs/cgroup/memory/slurm/uid_1000/job_5/memory.limit_in_bytes", "3221225472\n"},
                     {"/sys/fs/cgroup/memory/slurm/uid_1000/memory.limit_in_bytes", v1Unlimited},
                     {"/sys/fs/cgroup/memory/memory.limit_in_bytes", v1Unlimited}}
            << 3 * gib;
        // Taking the minimum alone would return 9223372036854771712 here, so that number has to be
        // recognised as no limit.
        QTest::newRow("v1, none") << Files{{"/proc/self/cgroup", "4:memory:/process_api/8f30\n"},
                                           {"/sys/fs/cgroup/memory/process_api/8f30/memory.limit_in_bytes",
                                            v1Unlimited},
                                           {"/sys/fs/cgroup/memory/memory.limit_in_bytes", v1Unlimited}}
                                  << qint64(-1);
        QTest::newRow("v1, group not in the mounted tree")
            << Files{{"/proc/self/cgroup", "4:memory:/docker/0123abcd\n"},
                     {"/sys/fs/cgroup/memory/memory.limit_in_bytes", "1073741824\n"}}
            << gib;
        // Both hierarchies name /box, with 1 GiB in v1 and 2 GiB in v2.
        QTest::newRow("hybrid, v1's limit")
            << Files{{"/proc/self/cgroup", "4:memory:/box\n0::/box\n"},
                     {"/sys/fs/cgroup/memory/box/memory.limit_in_bytes", "1073741824\n"},
                     {"/sys/fs/cgroup/box/memory.max", "2147483648\n"}}
            << gib;
        QTest::newRow("no memory hierarchy")
            << Files{{"/proc/self/cgroup", "3:cpuset:/\n0::/init.scope\n"}} << qint64(-1);
        // Text that is not a number must give no limit, not 0.
        QTest::newRow("unreadable limit")
            << Files{{"/proc/self/cgroup", "0::/a\n"}, {"/sys/fs/cgroup/a/memory.max", "lots\n"}} << qint64(-1);
        QTest::newRow("no cgroup file") << Files{} << qint64(-1);
    }

    void controlGroupLimit()
    {
        // The alias is needed because QFETCH is a macro: the comma in QMap<QString, QByteArray>
        // would split its argument.
        QFETCH(Files, files);
        QFETCH(qint64, limit);
        // A new folder for each row keeps one row's files from being found by the next.
        QTemporaryDir root;
        QVERIFY(writeTree(root.path(), files));
        const std::optional<qint64> read = MemoryLimit::controlGroup(root.path());
        QCOMPARE(read.value_or(-1), limit);
    }
};

BRINDLE_TEST_MAIN(TestMemoryLimit)
#include "tst_memorylimit.moc"
