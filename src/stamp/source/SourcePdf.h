#pragma once

#include "util/RegularFile.h"
#include "util/Result.h"

#include <QByteArrayView>
#include <QString>
#include <memory>
#include <optional>

class QPDF;

// A source PDF parsed by qpdf from its open file, read as qpdf needs it, a
// window at a time (never whole into memory, where a long file would stay
// beside its copy). The file stays open: one put in its place meanwhile is
// not read, and a write into it shows in unchanged().
class SourcePdf
{
public:
    // Opens a PDF, or says why it cannot be read (not a PDF, damaged beyond
    // repair); qpdf's exceptions stop here. A file protected by a user
    // password opens with that password or with its owner password; without
    // one it fails as PasswordNeeded with "password required", with another
    // as PasswordNeeded with "wrong password".
    static Result<std::unique_ptr<SourcePdf>> open(const QString &path, const QByteArray &password = {});

    SourcePdf(const QString &path, QString *error, const QByteArray &password = {}, bool *passwordNeeded = nullptr);
    ~SourcePdf();

    bool isOpen() const { return m_pdf != nullptr; }
    QPDF &pdf() { return *m_pdf; }
    int pageCount() const;
    // The file's bytes, read whole at the first call (an update appended
    // to them needs them all); empty where they cannot be had whole.
    QByteArrayView bytes();
    // Fails with "the source changed while it was stamped" once the file
    // was written to since it was opened: what qpdf read of it may then
    // be of either version.
    Done unchanged() const;

private:
    std::optional<RegularFile::Opened> m_file;
    std::optional<QByteArray> m_bytes;
    std::unique_ptr<QPDF> m_pdf; // destroyed before the file closes
};
