#include "stamp/output/IncrementalUpdate.h"

#include "util/AtomicFile.h"

#include <QByteArray>
#include <QList>
#include <algorithm>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <stdexcept>
#include <unistd.h>

namespace {

std::string deflated(const std::string &data)
{
    std::string result;
    Pl_String sink("deflated", nullptr, result);
    Pl_Flate flate("deflate", &sink, Pl_Flate::a_deflate);
    flate.write(reinterpret_cast<const unsigned char *>(data.data()), data.size());
    flate.finish();
    return result;
}

// The stream's data as stored, deflated where it is stored plain. Piped a
// part at a time: data made only as it is written (the content of a damaged
// page drawn on its own) is never held whole.
std::string storedData(QPDFObjectHandle stream, bool deflate)
{
    std::string result;
    Pl_String sink("stored", nullptr, result);
    Pl_Flate flate("deflate", &sink, Pl_Flate::a_deflate);
    if (!stream.pipeStreamData(deflate ? static_cast<Pipeline *>(&flate) : &sink, nullptr, 0, qpdf_dl_none))
        throw std::runtime_error("the data of a stream cannot be read");
    return result;
}

// The offset after the last "startxref" of the file, checked to point at a
// cross-reference table or stream; -1 when there is none.
qint64 lastXrefOffset(QByteArrayView file)
{
    const QByteArrayView tail = file.last(std::min<qsizetype>(file.size(), 2048));
    const qsizetype keyword = tail.lastIndexOf("startxref");
    if (keyword < 0)
        return -1;
    bool ok = false;
    const qint64 offset = tail.sliced(keyword + 9).toByteArray().simplified().split(' ').value(0).toLongLong(&ok);
    if (!ok || offset <= 0 || offset >= file.size())
        return -1;
    const QByteArrayView start = file.sliced(offset, std::min<qsizetype>(32, file.size() - offset));
    if (start.startsWith("xref"))
        return offset;
    // "n g obj" of a cross-reference stream.
    const QList<QByteArray> words = start.toByteArray().simplified().split(' ');
    if (words.size() >= 3 && words.at(2).startsWith("obj")) {
        bool idOk = false;
        words.at(0).toInt(&idOk);
        if (idOk)
            return offset;
    }
    return -1;
}

// Big-endian field of the given width.
void appendField(std::string &out, unsigned long long value, int width)
{
    for (int i = width - 1; i >= 0; --i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// Bytes a cross-reference field needs for value; at least one, as some
// readers do not accept fields left out.
int fieldWidth(unsigned long long value)
{
    int width = 1;
    while (value >>= 8)
        ++width;
    return width;
}

// As qpdf's own writer: small enough that a reader unpacks little to reach
// one object, large enough to compress well.
constexpr unsigned objectsPerStream = 100;

struct XrefEntry
{
    int id;
    int type;                  // 1 at an offset, 2 inside an object stream
    unsigned long long field2; // offset, or the object stream's number
    unsigned long long field3; // generation, or the index in the object stream
};

// The objects of an update, written after the source's bytes, each entered
// in the cross-reference data. Streams stand alone; other objects of
// generation 0 go into compressed object streams, numbered after the new
// objects.
class UpdateBody
{
public:
    UpdateBody(qint64 offset, bool lineBreakFirst, int nextId, size_t objectCount)
        : m_offset(offset)
        , m_nextId(nextId)
    {
        m_xref.reserve(objectCount + objectCount / objectsPerStream + 2);
        if (lineBreakFirst)
            m_body = "\n";
    }

    void add(QPDFObjectHandle object)
    {
        const int id = object.getObjectID();
        const int generation = object.getGeneration();
        if (object.isStream()) {
            QPDFObjectHandle dict = object.getDict().shallowCopy();
            const bool plain = !dict.hasKey("/Filter");
            std::string data = storedData(object, plain);
            if (plain) {
                dict.replaceKey("/Filter", QPDFObjectHandle::newName("/FlateDecode"));
                dict.removeKey("/DecodeParms");
            }
            append(id, generation, streamText(dict, std::move(data)));
        } else if (generation == 0) {
            if (m_packedCount == 0)
                m_objectStreamId = m_nextId++;
            m_packedHeader += std::to_string(id) + " " + std::to_string(m_packedObjects.size()) + " ";
            m_packedObjects += object.unparseResolved() + "\n";
            m_xref.push_back(XrefEntry{id, 2, static_cast<unsigned long long>(m_objectStreamId), m_packedCount++});
            if (m_packedCount == objectsPerStream)
                finishObjectStream();
        } else {
            append(id, generation, object.unparseResolved());
        }
    }

    // The body, then the cross-reference stream of the update, pointing back
    // at the source's, each field as wide as its largest value.
    std::string finish(QPDFObjectHandle trailer, qint64 previousXref)
    {
        finishObjectStream();
        const int xrefStreamId = m_nextId;
        const unsigned long long xrefOffset = static_cast<unsigned long long>(m_offset + qint64(m_body.size()));
        m_xref.push_back(XrefEntry{xrefStreamId, 1, xrefOffset, 0});
        std::sort(m_xref.begin(), m_xref.end(), [](const XrefEntry &a, const XrefEntry &b) { return a.id < b.id; });
        unsigned long long largest2 = 0;
        unsigned long long largest3 = 0;
        for (const XrefEntry &entry : m_xref) {
            largest2 = std::max(largest2, entry.field2);
            largest3 = std::max(largest3, entry.field3);
        }
        const int width2 = fieldWidth(largest2);
        const int width3 = fieldWidth(largest3);
        std::string entries;
        entries.reserve(m_xref.size() * size_t(1 + width2 + width3));
        QPDFObjectHandle index = QPDFObjectHandle::newArray();
        for (auto it = m_xref.begin(); it != m_xref.end();) {
            const int first = it->id;
            int count = 0;
            for (; it != m_xref.end() && it->id == first + count; ++it, ++count) {
                appendField(entries, unsigned(it->type), 1);
                appendField(entries, it->field2, width2);
                appendField(entries, it->field3, width3);
            }
            index.appendItem(QPDFObjectHandle::newInteger(first));
            index.appendItem(QPDFObjectHandle::newInteger(count));
        }
        // Never below the source's size: numbers it declared stay accounted for.
        QPDFObjectHandle sourceSize = trailer.getKey("/Size");
        const long long size =
            std::max<long long>(xrefStreamId + 1, sourceSize.isInteger() ? sourceSize.getIntValue() : 0);
        QPDFObjectHandle dict = QPDFObjectHandle::parse("<< /Type /XRef /Filter /FlateDecode >>");
        dict.replaceKey("/Size", QPDFObjectHandle::newInteger(size));
        dict.replaceKey("/Index", index);
        dict.replaceKey("/W",
                        QPDFObjectHandle::parse("[1 " + std::to_string(width2) + " " + std::to_string(width3) + "]"));
        dict.replaceKey("/Prev", QPDFObjectHandle::newInteger(previousXref));
        for (const char *key : {"/Root", "/Info", "/ID"})
            if (trailer.hasKey(key))
                dict.replaceKey(key, trailer.getKey(key));
        const std::string xrefData = deflated(entries);
        dict.replaceKey("/Length", QPDFObjectHandle::newInteger(static_cast<long long>(xrefData.size())));
        return std::move(m_body) + std::to_string(xrefStreamId) + " 0 obj\n" + dict.unparse() + "\nstream\n" + xrefData
               + "\nendstream\nendobj\nstartxref\n" + std::to_string(xrefOffset) + "\n%%EOF\n";
    }

private:
    void append(int id, int generation, const std::string &text)
    {
        m_xref.push_back(
            XrefEntry{id, 1, static_cast<unsigned long long>(m_offset + qint64(m_body.size())), unsigned(generation)});
        m_body += std::to_string(id) + " " + std::to_string(generation) + " obj\n" + text + "\nendobj\n";
    }

    static std::string streamText(QPDFObjectHandle dict, std::string data)
    {
        dict.replaceKey("/Length", QPDFObjectHandle::newInteger(static_cast<long long>(data.size())));
        return dict.unparseResolved() + "\nstream\n" + data + "\nendstream";
    }

    void finishObjectStream()
    {
        if (m_packedCount == 0)
            return;
        QPDFObjectHandle dict = QPDFObjectHandle::parse("<< /Type /ObjStm /Filter /FlateDecode >>");
        dict.replaceKey("/N", QPDFObjectHandle::newInteger(m_packedCount));
        dict.replaceKey("/First", QPDFObjectHandle::newInteger(static_cast<long long>(m_packedHeader.size())));
        append(m_objectStreamId, 0, streamText(dict, deflated(m_packedHeader + m_packedObjects)));
        m_packedHeader.clear();
        m_packedObjects.clear();
        m_packedCount = 0;
    }

    const qint64 m_offset;
    int m_nextId;
    std::vector<XrefEntry> m_xref;
    std::string m_body;
    int m_objectStreamId = 0;
    std::string m_packedHeader;
    std::string m_packedObjects;
    unsigned m_packedCount = 0;
};

} // namespace

IncrementalUpdate::IncrementalUpdate(QPDF &pdf, QByteArrayView sourceBytes)
    : m_pdf(pdf)
    , m_source(sourceBytes)
{
    if (pdf.isEncrypted() || pdf.anyWarnings())
        return;
    try {
        // qpdf numbers a new object one above the highest number it knows,
        // which includes every object of the source once this has read them.
        m_firstNewId = static_cast<int>(pdf.getObjectCount()) + 1;
    } catch (const std::exception &) {
        return;
    }
    if (!pdf.anyWarnings())
        m_previousXref = lastXrefOffset(sourceBytes);
}

bool IncrementalUpdate::stillPossible() const
{
    // Repairs found while reading objects later mean the old cross-reference
    // data cannot be built upon.
    return possible() && !m_pdf.anyWarnings();
}

std::string IncrementalUpdate::update() const
{
    // Every object to write: the changed ones and all made since opening.
    // A number no object took, or a new null, needs no entry: a reference to
    // a missing object reads as null.
    const int lastId = static_cast<int>(m_pdf.getObjectCount());
    std::vector<QPDFObjectHandle> objects;
    objects.reserve(m_changed.size() + static_cast<size_t>(std::max(0, lastId + 1 - m_firstNewId)));
    for (const QPDFObjGen &og : m_changed)
        if (og.getObj() < m_firstNewId)
            objects.push_back(m_pdf.getObjectByObjGen(og));
    for (int id = m_firstNewId; id <= lastId; ++id) {
        QPDFObjectHandle object = m_pdf.getObjectByID(id, 0);
        if (!object.isNull())
            objects.push_back(object);
    }

    // A source whose last line lacks its end of line gets one first.
    UpdateBody body(m_source.size(), !m_source.endsWith('\n') && !m_source.endsWith('\r'), lastId + 1, objects.size());
    for (const QPDFObjectHandle &object : objects)
        body.add(object);
    return body.finish(m_pdf.getTrailer(), m_previousXref);
}

Result<std::string> IncrementalUpdate::body() const
{
    try {
        return update();
    } catch (const std::exception &e) {
        return failure(Failure::Kind::Unwritable, QString::fromLocal8Bit(e.what()));
    }
}

Result<QByteArray> IncrementalUpdate::serialize() const
{
    const Result<std::string> appended = body();
    if (!appended)
        return appended.failure();
    // The source's bytes exactly as qpdf read them, then the update.
    QByteArray bytes;
    bytes.reserve(m_source.size() + qsizetype(appended->size()));
    bytes.append(m_source);
    bytes.append(appended->data(), qsizetype(appended->size()));
    return bytes;
}

Done IncrementalUpdate::write(AtomicFile &file) const
{
    const Result<std::string> appended = body();
    if (!appended)
        return appended.failure();
    if (const Done source = file.append(m_source); !source)
        return source;
    return file.append(QByteArrayView(appended->data(), qsizetype(appended->size())));
}
