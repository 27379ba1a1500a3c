#pragma once

#include "model/BatesNumbering.h"
#include "model/DecodedTemplate.h"
#include "model/PageSelection.h"
#include "stamp/output/StampVerification.h"
#include "util/Result.h"

#include <QString>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <vector>

class OutputCommit;
class SourcePdf;

// Writing the watermarked copy of one PDF file: every page of the source,
// upright, with the stamp document drawn on the pages of the page range.
// The values are the stored stamp type numbers.
enum class StampType : int { Text = 0, Image = 1 };

// What stamping a file has to tell beyond its success.
struct Stamped
{
    // What the user should know of the copy, one line each: what became of
    // a source's digital signature, a watermark that will not show on some
    // pages; empty when all is well.
    QString warning;
    // What the output was verified to draw, for a stamping of it that follows.
    std::vector<StampVerification::PageStamp> stamps;
};

// The stamp documents as one worker of a job reads them: each opened at its
// first use and read again for every file the worker stamps, not parsed anew
// per file. A qpdf document is read by one thread at a time, so each worker
// has its own.
class OpenedStamps
{
public:
    OpenedStamps();
    ~OpenedStamps();
    // The document at path, or null when it cannot be read or has no page.
    SourcePdf *document(const QString &path);

private:
    std::map<QString, std::unique_ptr<SourcePdf>> m_documents;
};

struct StampOptions
{
    // The file name "{FILENAME}" stands for; that of input when empty.
    QString sourceName;
    // The Bates numbers of this file's stamped pages, from its first.
    BatesNumbering batesNumbers;
    // A signed source is written as an update appended to its bytes, so its
    // signatures stay valid; the unsigned original stays readable inside.
    bool keepSignatures = false;
    // Where the stamp document is taken from; opened for this file alone
    // when null.
    OpenedStamps *stamps = nullptr;
    // Hands over the input read before (while the stamp documents were
    // drawn, say); the input is opened here when unset.
    std::function<Result<std::unique_ptr<SourcePdf>>()> openInput;
    // The stamps an earlier stamping put into input, verified again in the
    // output, where this stamping wraps them.
    std::vector<StampVerification::PageStamp> earlierStamps;
    // The password a protected input opens with; the output keeps the
    // input's encryption and so opens with the same passwords.
    QByteArray password;
    // The most the damaged content of the pages stamped may decode to, all
    // pages together. Such content is drawn on its own (PageBalance), piped
    // into the output as it is written, never held whole, but decoded and
    // compressed again where it is more than one stream, and read again
    // when the output is verified: work that grows with it. A file beyond
    // it fails with "the page content is too large to repair"; a job gives
    // each file its share of the memory budget (divided among the files it
    // stamps at once).
    qint64 repairLimit = std::numeric_limits<qint64>::max();
    // The threads the pages' content may be read on (0: all cores): a job
    // that stamps several files at once gives each its share of the cores.
    int pageThreads = 0;
    // The verified bytes go here instead of to output (which is still
    // given, and left alone): the output preview draws them.
    QByteArray *writtenBytes = nullptr;
    // The output, verified and prepared beside its path, goes here
    // unpublished, for the caller to publish (on another thread, while the
    // next file is stamped) or to drop, which leaves nothing at the path.
    std::unique_ptr<OutputCommit> *unpublished = nullptr;
};

// Stamps input into output, written whole as a new file (the source is never
// changed) and only once the written bytes are verified to draw the stamp on
// every page of the range. The messages of a failure go to standard error
// as well; a path that cannot be used at all fails as a BadArgument. The
// stamp is drawn into the page, before the page's content when the template
// says so; a removable stamp goes into Brindle's watermark layer. A text
// that names the page or the file gets a stamp per distinct text, made here
// (stampPath is then not read). A page list that names no page of input
// fails. A protected input opened without its password fails as
// PasswordNeeded, with SourcePdf's reason alone and no message.
Result<Stamped> stampPages(const QString &input, const QString &output, const QString &stampPath, StampType stampType,
                           const DecodedTemplate &stamp, const PageSelection &pageRange,
                           const StampOptions &options = {});
