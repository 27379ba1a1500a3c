#pragma once

#include "stamp/output/StampVerification.h"
#include "util/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>
#include <vector>

class AtomicFile;
class IncrementalUpdate;
class QPDF;

// The one place where stamped pages become a file: the document serialised
// (whole, or as the update of a signed source's bytes), the bytes read back
// and verified to draw every stamp, and only then written. In two steps:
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
    };

    // Serialises and verifies the document and writes its bytes into a
    // temporary file beside path; nothing is at path yet. Needs the document
    // (and the stamp documents its stamps were copied from) alive.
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
