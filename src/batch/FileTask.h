#pragma once

#include "model/BatesNumbering.h"
#include "model/DecodedTemplate.h"
#include "model/PageSelection.h"
#include "stamp/document/StampFiles.h"
#include "stamp/output/OutputCommit.h"
#include "stamp/pages/PageCompositing.h"
#include "util/Result.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

class SourcePdf;

// One file as a worker of a job stamps it: what the job decided for it, and
// what became of it. A worker stamps it on its own thread or hands it to its
// stamping process (StampingProcess), which stamps it the same way.
struct FileTask
{
    QString source;
    QString output;
    PageSelection pageRange;
    // Take Brindle's earlier stamps out of the file before stamping it.
    bool replaceStamps = false;
    bool keepSignatures = false;
    BatesNumbering batesNumbers;
    // The threads the file's pages may be read on.
    int pageThreads = 1;
    // What a protected source opens with.
    QByteArray password;
    // The verified copy comes back in the outcome instead of being written
    // to output (named all the same, and left alone): the output preview
    // draws it.
    bool copyInMemory = false;
    // The most the file's damaged page content may decode to
    // (StampOptions::repairLimit).
    qint64 repairLimit = std::numeric_limits<qint64>::max();
};

struct FileOutcome
{
    // Why no output was written; none when it was.
    std::optional<Failure> failure;
    // What there is to tell of a written file.
    QString warning;
    int pages = 0; // stamped
    // The verified copy, of a task that keeps it in memory.
    QByteArray copy;
    // The copy prepared beside its output and not yet in place, of a file
    // stamped to be published later: the file is written once it is.
    std::unique_ptr<OutputCommit> unpublished;

    static FileOutcome failedWith(Failure failure) { return {std::move(failure), QString(), 0, QByteArray(), nullptr}; }
};

// Stamps the file here, with the job's values and stamp documents, read by
// stamps. openInput hands over the source when it was read before. With
// publishLater, the output is left prepared in the outcome (unpublished).
FileOutcome stampHere(const FileTask &task, const DecodedTemplate &stamp, const StampFiles &files, OpenedStamps &stamps,
                      std::function<Result<std::unique_ptr<SourcePdf>>()> openInput = nullptr,
                      bool publishLater = false);
