#pragma once

#include <QByteArray>
#include <QString>

// What became of one file of stamp or unstamp.
struct FileResult
{
    enum Status { Ok, Skipped, Failed };
    QString source; // empty for a failure of the whole job
    QString output; // empty when nothing was written
    Status status = Ok;
    // Why it failed or was skipped; for a written file, what there is to
    // tell of it (a signed source, say), if anything.
    QString reason;
    int pages = 0; // stamped or unstamped
};

// The lines stamp and unstamp print on standard output: "ok SOURCE -> OUTPUT"
// and the like, or with json one JSON object a file (source, output, status,
// reason, pages). Quiet prints failures only; verbose adds the pages and,
// at the end, the count of files.
class FileReport
{
public:
    explicit FileReport(bool json);

    // The lines of result, empty when there is nothing to print.
    QByteArray lines(const FileResult &result);
    // The closing count, empty unless verbose.
    QByteArray summary() const;

private:
    bool m_json;
    int m_written = 0;
    int m_skipped = 0;
    int m_failed = 0;
};
