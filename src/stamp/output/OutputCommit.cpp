/*
 * Carries an output from the document to its destination in two stages that share m_file and
 * m_bytes. prepare() makes the bytes, tells the caller through written that the document may go,
 * then verifies what was made, keeping it in m_bytes for an in-memory output and in an open
 * temporary file otherwise. publish() moves m_bytes to the caller's buffer or commits the file,
 * and is meant to follow a prepare() that succeeded, or ofVerified().
 */
#include "stamp/output/OutputCommit.h"

#include "stamp/base/PdfWriter.h"
#include "stamp/output/IncrementalUpdate.h"
#include "util/AtomicFile.h"
#include "util/Diagnostics.h"

#include <utility>

namespace {

Failure unwritable(const QString &reason)
{
    return Diagnostics::reported(Failure::Kind::Unwritable, "Can't create PDFContext for output file!\n",
                                 QStringLiteral("cannot write the output: %1").arg(reason));
}

Done written(const OutputCommit::Document &document)
{
    return document.written ? document.written() : Done();
}

} // namespace

OutputCommit::OutputCommit(const QString &path, QByteArray *inMemory)
    : m_path(path)
    , m_inMemory(inMemory)
{}

// Defaulted here, where AtomicFile is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
OutputCommit::~OutputCommit() = default;

std::unique_ptr<OutputCommit> OutputCommit::ofVerified(const QString &path, QByteArray bytes)
{
    auto commit = std::make_unique<OutputCommit>(path);
    commit->m_bytes = std::move(bytes);
    return commit;
}

Done OutputCommit::prepare(const Document &document)
{
    if (m_inMemory) {
        Result<QByteArray> bytes = document.update ? document.update->serialize() : PdfWriter::serialize(document.pdf);
        // Called even when serializing failed, so the caller learns in either case that the
        // document is no longer needed; the serializing failure is still returned first.
        const Done done = written(document);
        if (!bytes)
            return unwritable(bytes.reason());
        if (!done)
            return done;
        if (const Done verified =
                StampVerification::verify(*bytes, document.expected, document.password, document.pageThreads);
            !verified)
            return verified;
        m_bytes = std::move(*bytes);
        return {};
    }
    // Written straight into the temporary file and read back from there as
    // the verification needs it: the output is never held whole, nor beside
    // the source.
    m_file = std::make_unique<AtomicFile>(m_path);
    if (const Done opened = m_file->open(); !opened)
        return unwritable(opened.reason());
    const Done made = document.update ? document.update->write(*m_file) : PdfWriter::write(document.pdf, *m_file);
    const Done done = written(document);
    // Bytes unwritten or unverified leave no temporary file behind.
    if (!made || !done)
        m_file.reset();
    if (!made)
        return unwritable(made.reason());
    if (!done)
        return done;
    // expected and password are read here, after written has run, so they must outlive the
    // document that written may release.
    if (const Done verified = StampVerification::verifyFile(m_file->descriptor(), document.expected, document.password,
                                                            document.pageThreads);
        !verified) {
        m_file.reset();
        return verified;
    }
    return {};
}

Done OutputCommit::writeTemporary(QByteArrayView bytes)
{
    m_file = std::make_unique<AtomicFile>(m_path);
    if (const Done opened = m_file->open(); !opened)
        return unwritable(opened.reason());
    if (const Done appended = m_file->append(bytes); !appended)
        return unwritable(appended.reason());
    return {};
}

Done OutputCommit::publish()
{
    if (m_inMemory) {
        *m_inMemory = std::move(m_bytes);
        return {};
    }
    // Bytes from ofVerified() have no temporary file yet: they get one now and then go through the
    // same commit as a prepared file.
    if (!m_file)
        if (const Done written = writeTemporary(std::exchange(m_bytes, {})); !written)
            return written;
    if (const Done committed = m_file->commit(); !committed)
        return unwritable(committed.reason());
    return {};
}
