#pragma once

#include "util/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <qpdf/QPDFObjGen.hh>
#include <set>
#include <string>

class AtomicFile;
class QPDF;

// Saves an edited document as its source file plus an appended update that
// holds only the changed and new objects, as PDF allows. The source's bytes
// stay exactly as they were, so its digital signatures stay valid; and so
// does the unstamped original, readable by anyone: for signed documents
// whose user asked to keep their signatures only.
class IncrementalUpdate
{
public:
    // Reads where the source's last cross-reference section starts; every
    // object the document gains from now on is written as new. The update is
    // only possible for a file qpdf read without repairs and that is not
    // encrypted; construct it right after opening, before any edit.
    IncrementalUpdate(QPDF &pdf, QByteArrayView sourceBytes);

    bool possible() const { return m_previousXref >= 0; }
    // Objects of the source that were edited in place.
    void markChanged(QPDFObjGen object) { m_changed.insert(object); }
    // False when the update cannot be made after all (then write the whole
    // document instead).
    bool stillPossible() const;

    // The source's bytes followed by the update.
    Result<QByteArray> serialize() const;
    // The same appended to an open file.
    Done write(AtomicFile &file) const;

private:
    // The objects and cross-reference stream appended to the source; throws
    // what qpdf throws.
    std::string update() const;
    // The same, or why qpdf could not make it.
    Result<std::string> body() const;

    QPDF &m_pdf;
    QByteArrayView m_source;
    qint64 m_previousXref = -1;
    int m_firstNewId = 0;
    std::set<QPDFObjGen> m_changed;
};
