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
    // repair, protected by a password); qpdf's exceptions stop here.
    static Result<std::unique_ptr<SourcePdf>> open(const QString &path);

    SourcePdf(const QString &path, QString *error);
    ~SourcePdf();

    bool isOpen() const { return m_pdf != nullptr; }
    QPDF &pdf() { return *m_pdf; }
    int pageCount() const;
    // The file's bytes as qpdf read them.
    QByteArrayView bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    std::unique_ptr<QPDF> m_pdf; // destroyed before the bytes go
};
