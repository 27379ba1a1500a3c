#pragma once

#include "util/Result.h"

#include <QByteArrayView>
#include <QString>
#include <qpdf/QPDFObjGen.hh>
#include <set>
#include <string>

class QPDF;

// Saves an edited document as its source file plus an appended update that
// holds only the changed and new objects, as PDF allows. Stamping a large
// file then costs a file copy and a few kilobytes instead of rewriting every
// object, and the source's bytes stay exactly as they were.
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

    // Writes source plus update to output through a temporary file renamed
    // over it when complete.
    Done write(const QString &output);

private:
    // The objects and cross-reference stream appended to the source; throws
    // what qpdf throws.
    std::string update() const;

    QPDF &m_pdf;
    QByteArrayView m_source;
    qint64 m_previousXref = -1;
    int m_firstNewId = 0;
    std::set<QPDFObjGen> m_changed;
};
