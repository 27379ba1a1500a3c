#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <qpdf/QPDFObjGen.hh>
#include <set>

class QPDF;

// Saves an edited document as its source file plus an appended update that
// holds only the changed and new objects, as PDF allows. Stamping a large
// file then costs a file copy and a few kilobytes instead of rewriting every
// object, and the source's bytes stay exactly as they were.
class IncrementalUpdate
{
public:
    // Reads where the source's last cross-reference section starts. The update
    // is only possible for a file qpdf read without repairs and that is not
    // encrypted; call it right after opening.
    IncrementalUpdate(QPDF &pdf, QFile &source, QByteArrayView sourceBytes);

    bool possible() const { return m_previousXref >= 0; }
    // Objects created from now on get numbers from here up.
    void markFirstNewObject(int objectId) { m_firstNewId = objectId; }
    void markChanged(QPDFObjGen object) { m_changed.insert(object); }
    // False when the update cannot be made after all (then write the whole
    // document instead).
    bool stillPossible() const;

    // Writes source plus update to output through a temporary file renamed
    // over it when complete.
    bool write(const QString &output, QString *error);

private:
    bool copySource(QFileDevice &target) const;

    QPDF &m_pdf;
    QFile &m_sourceFile;
    QByteArrayView m_source;
    qint64 m_previousXref = -1;
    int m_firstNewId = 0;
    std::set<QPDFObjGen> m_changed;
};
