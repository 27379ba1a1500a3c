#pragma once

#include "stamp/output/StampVerification.h"
#include "util/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class AtomicFile;
class IncrementalUpdate;
class QPDF;

// The one place where stamped pages become a file: the document written
// (whole, or as the update of a signed source's bytes) into a temporary
// file, read back and verified to draw every stamp, and only then put in
// place. In two steps:
// prepare() does all that needs the document, publish() only makes the
// prepared file durable and puts it in place, so that it can run apart from
// the work on the document, on another thread (a job's OutputCommitter). An
// output prepared but never published leaves nothing behind.
class OutputCommit
{
public:
    // The verified bytes go to path, or into inMemory where that is given
    // (path is then left alone).
    explicit OutputCommit(const QString &path, QByteArray *inMemory = nullptr);
    ~OutputCommit();
    OutputCommit(const OutputCommit &) = delete;
    OutputCommit &operator=(const OutputCommit &) = delete;

    // Bytes verified elsewhere (by a stamping process), which publish()
    // writes to path.
    static std::unique_ptr<OutputCommit> ofVerified(const QString &path, QByteArray bytes);

    struct Document
    {
        QPDF &pdf;
        // Written as this update of the source's bytes; whole when null.
        const IncrementalUpdate *update = nullptr;
        // The stamps the bytes must draw.
        const std::vector<StampVerification::PageStamp> &expected;
        // What a protected document opens with.
        const QByteArray &password;
        // The threads verifying its pages may use (0: all cores).
        int pageThreads = 0;
        // Called once the bytes are made, before they are verified: the
        // document (and the source it holds) may go then, so that it is
        // not held beside the output read back. Its failure is the output's.
        std::function<Done()> written = nullptr;
    };

    // Writes the document into a temporary file beside path and verifies
    // what the file holds; nothing is at path yet, and nothing at all when
    // it fails. Needs the document (and the stamp documents its stamps were
    // copied from) alive until written is called.
    Done prepare(const Document &document);
    // Syncs the temporary file to disk and puts it in place of path, or hands
    // the bytes over; needs nothing of the document.
    Done publish();

private:
    Done writeTemporary(QByteArrayView bytes);

    QString m_path;
    QByteArray *m_inMemory = nullptr;
    QByteArray m_bytes;
    std::unique_ptr<AtomicFile> m_file;
};
