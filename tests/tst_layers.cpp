/*
 * Reads a Markdown table of which folder may include from which, then holds the sources against it
 * by scanning them line by line for quoted includes. The table is parsed once, before the checks,
 * into a member they all read. One check compares the table with the folders on disk, one searches
 * its edges for a cycle, and one walks the files. Each gathers or names what it found, so that a
 * failure says what to change.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <functional>

// Holds docs/ARCHITECTURE.md's table of room edges true: every quoted
// include under src/ stays inside its room or reaches a room its row lists,
// or is one of the few edges the table allows a file for now.
namespace {

const QString sourceDir = QStringLiteral(BRINDLE_SOURCE_DIR);
const QString architecturePath = QStringLiteral(BRINDLE_ARCHITECTURE_DOC);

struct Exception
{
    // Relative to src/ with forward slashes, as it is compared for equality with the paths
    // sourceFiles() returns.
    QString file;
    QSet<QString> rooms;
};

struct EdgeTable
{
    // A room is a whole folder path: "stamp/base" gets nothing from a row for "stamp".
    QMap<QString, QSet<QString>> allowed; // room, the rooms it may include
    QList<Exception> exceptions;
};

// The cell "`a`, `b`" gives a and b; words outside backticks are ignored, so a cell without any
// gives an empty list.
QStringList backticked(const QString &cell)
{
    static const QRegularExpression code(QStringLiteral("`([^`]+)`"));
    QStringList names;
    for (const QRegularExpressionMatch &match : code.globalMatch(cell))
        names.append(match.captured(1));
    return names;
}

// The section "## Room edges": its first table the rooms and their edges,
// the one under "### Allowed for now" the exceptions. Rows whose first cell
// names nothing are headers.
EdgeTable readTable(QString *error)
{
    // The error is written only on failure, so the caller must pass in an empty string.
    QFile file(architecturePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = file.errorString();
        return {};
    }
    EdgeTable table;
    bool inSection = false;
    bool inExceptions = false;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("## "))) {
            // The heading must match exactly; the next "## " heading ends the section.
            inSection = line == QLatin1String("## Room edges");
            inExceptions = false;
            continue;
        }
        if (inSection && line.startsWith(QLatin1String("### ")))
            inExceptions = line == QLatin1String("### Allowed for now");
        if (!inSection || !line.startsWith(QLatin1Char('|')))
            continue;
        // The outer bars add an empty piece at each end: "| `a` | `b` |" splits into four, with
        // the columns at 1 and 2.
        const QStringList cells = line.split(QLatin1Char('|'));
        if (cells.size() < 4)
            continue;
        const QStringList first = backticked(cells.at(1));
        if (first.size() != 1)
            continue;
        const QStringList second = backticked(cells.at(2));
        const QSet<QString> rooms(second.cbegin(), second.cend());
        // An excepted file needs all its rooms in one row, since the lookup later stops at its
        // first entry. A second row for a room replaces the first.
        if (inExceptions)
            table.exceptions.append({first.first(), rooms});
        else
            table.allowed.insert(first.first(), rooms);
    }
    // With no rows, the folder and cycle checks would pass without testing anything.
    if (table.allowed.isEmpty())
        *error = QStringLiteral("no room edges found in %1").arg(architecturePath);
    return table;
}

// The sources and headers under src/, relative to it.
QStringList sourceFiles()
{
    QStringList files;
    QDirIterator it(sourceDir, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(sourceDir).relativeFilePath(it.next()));
    // The iterator promises no order; sorting keeps the list of faults the same from run to run.
    files.sort();
    return files;
}

// "stamp/base/PdfWriter.h" gives "stamp/base", and a bare file name gives an empty string.
QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

// A room that can reach itself through the table's edges, or nothing.
QString roomInCycle(const QMap<QString, QSet<QString>> &allowed)
{
    // Open marks rooms on the path being followed, Done those fully searched without meeting a
    // cycle. Meeting an Open room closes a cycle; meeting a Done one does not.
    enum Visit { Unseen, Open, Done };
    QMap<QString, Visit> visits;
    QString reachedAgain;
    std::function<bool(const QString &)> reachesOpen = [&](const QString &room) {
        visits[room] = Open;
        for (const QString &next : allowed.value(room)) {
            const Visit visit = visits.value(next, Unseen);
            // With a to b, b to c and c to b, the search from a finds b still Open and names b,
            // not a. A room listing itself is caught the same way.
            if (visit == Open)
                reachedAgain = next;
            if (visit == Open || (visit == Unseen && reachesOpen(next)))
                return true;
        }
        visits[room] = Done;
        return false;
    };
    for (auto it = allowed.cbegin(); it != allowed.cend(); ++it) {
        if (visits.value(it.key(), Unseen) == Unseen && reachesOpen(it.key()))
            return reachedAgain;
    }
    return {};
}

} // namespace

class TestLayers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this first and skips the checks if it fails.
    void initTestCase()
    {
        QString error;
        m_table = readTable(&error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // The table names only rooms that exist, and lists only rooms it has.
    void tableNamesRooms()
    {
        QStringList faults;
        for (auto it = m_table.allowed.cbegin(); it != m_table.allowed.cend(); ++it) {
            if (!QFileInfo(sourceDir + QLatin1Char('/') + it.key()).isDir())
                faults.append(QStringLiteral("%1: no such folder under src/").arg(it.key()));
            for (const QString &room : it.value()) {
                // A room that includes nothing still needs a row, with no names in its second
                // cell.
                if (!m_table.allowed.contains(room))
                    faults.append(QStringLiteral("%1 -> %2: no row for %2").arg(it.key(), room));
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Arrows point one way.
    void edgesHaveNoCycle()
    {
        const QString room = roomInCycle(m_table.allowed);
        QVERIFY2(room.isEmpty(), qPrintable(QStringLiteral("%1 reaches itself through the table").arg(room)));
    }

    // Every include keeps to the table; every exception is still needed.
    void includesKeepToTheTable()
    {
        static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""));
        QSet<QString> usedExceptions;
        QStringList faults;
        for (const QString &path : sourceFiles()) {
            const QString room = folderOf(path);
            // One fault stands for the whole file; its includes are not looked at.
            if (!m_table.allowed.contains(room)) {
                faults.append(QStringLiteral("%1: in %2, which has no row in the table").arg(path, room));
                continue;
            }
            const auto exception = std::find_if(m_table.exceptions.cbegin(), m_table.exceptions.cend(),
                                                [&](const Exception &e) { return e.file == path; });
            QFile file(sourceDir + QLatin1Char('/') + path);
            QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(path));
            int lineNumber = 0;
            while (!file.atEnd()) {
                ++lineNumber;
                const QRegularExpressionMatch match = include.match(QString::fromUtf8(file.readLine()));
                // Without a match the capture is empty, and so is the target.
                const QString target = folderOf(match.captured(1));
                // A name without a folder is the includer's own, or made beside it by moc.
                if (!match.hasMatch() || target.isEmpty() || target == room
                    || m_table.allowed.value(room).contains(target))
                    continue;
                // Asked only after the table, so an exception for an edge the table already allows
                // never counts as used and is reported below.
                if (exception != m_table.exceptions.cend() && exception->rooms.contains(target)) {
                    usedExceptions.insert(path + QLatin1Char(' ') + target);
                    continue;
                }
                faults.append(QStringLiteral("src/%1:%2: %3 -> %4 (\"%5\") is not in the table")
                                  .arg(path)
                                  .arg(lineNumber)
                                  .arg(room, target, match.captured(1)));
            }
        }
        // An exception whose file is gone is reported too, as nothing marked it used.
        for (const Exception &exception : std::as_const(m_table.exceptions)) {
            for (const QString &room : exception.rooms) {
                if (!usedExceptions.contains(exception.file + QLatin1Char(' ') + room))
                    faults.append(QStringLiteral("%1 -> %2: allowed for now, but no longer included; take it out")
                                      .arg(exception.file, room));
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

private:
    EdgeTable m_table;
};

// Needs no display: only a QCoreApplication is created.
QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"
