#pragma once

#include "util/Result.h"

#include <QByteArrayView>
#include <QString>
#include <memory>

class QPDF;

// A source PDF read into memory and parsed by qpdf from there: no system
// call per object, which dominates the time on large files otherwise, and
// the bytes cannot change under qpdf while it works.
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
    // The file's bytes as qpdf read them.
    QByteArrayView bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    std::unique_ptr<QPDF> m_pdf; // destroyed before the bytes go
};
