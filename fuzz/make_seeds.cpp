// Writes the starting corpus of each fuzz target into FOLDER/<target>/:
// records as the program writes them and in the shapes other applications
// write, content streams with every construct the scanner tells apart, and
// tiny PDFs made with qpdf.
#include "ArchiveFixtures.h"
#include "FuzzEnvironment.h"
#include "model/TemplateRecord.h"
#include "platform/KeyedArchive.h"
#include "platform/PropertyList.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

using namespace ArchiveFixtures;

namespace {

// Set once by main() before any seed is written; save() builds each path from it.
QString g_folder;

// Creates the target's folder on demand and replaces a seed of the same name. A file that can't be
// opened or is written short ends the program with status 1, so the seeds after it are not made.
void save(const char *target, const QString &name, const QByteArray &bytes)
{
    const QString folder = g_folder + QLatin1Char('/') + QLatin1String(target);
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

// The same archive as an XML property list, references spelt {"CF$UID": n}.
QByteArray asXml(const QByteArray &binary)
{
    plist_t root = nullptr;
    plist_from_bin(binary.constData(), static_cast<uint32_t>(binary.size()), &root);
    char *xml = nullptr;
    uint32_t length = 0;
    // The text lands in a buffer the library allocates. QByteArray copies it, so the buffer and
    // the tree can both be released before returning.
    plist_to_xml(root, &xml, &length);
    QByteArray bytes(xml, static_cast<qsizetype>(length));
    std::free(xml);
    plist_free(root);
    return bytes;
}

void records()
{
    using KeyedArchive::ColorSpace;
    // Saves each record in both encodings: "new" becomes record/new.xml and record/new.bin, so the
    // fuzzer starts with examples of either parser's input.
    const auto write = [](const QString &name, const TemplateValues &values) {
        const QVariant dictionary = QVariant::fromValue(values.toDictionary());
        save("record", name + QStringLiteral(".xml"), PropertyList::toData(dictionary, PropertyList::Format::Xml));
        save("record", name + QStringLiteral(".bin"), PropertyList::toData(dictionary, PropertyList::Format::Binary));
    };
    write(QStringLiteral("new"), TemplateRecord::newTemplateValues());
    write(QStringLiteral("demo1"), TemplateRecord::demo1Values());
    write(QStringLiteral("demo2"), TemplateRecord::demo2Values());

    // Starts from the defaults and replaces single fields with other encodings and value types, so
    // what isn't set here stays as in a new template.
    TemplateValues foreign = TemplateRecord::newTemplateValues();
    foreign.text = QStringLiteral("Draft {DATE_MEDIUM} / {DATE_LONG}");
    foreign.textFont = asXml(KeyedArchive::archiveFont({QStringLiteral("Helvetica-BoldOblique"), 36.5, 16}));
    foreign.textColor =
        color(QStringLiteral("<key>NSColorSpace</key><integer>5</integer><key>NSCMYK</key>") + data("0 1 1 0 0.5"));
    // A catalog colour: it names its colour through references instead of holding components. The
    // extra objects count from 2: "System" is 2, "controlTextColor" 3 and the nested white colour
    // 4. The class therefore comes at 5, which both the nested $class and the last argument must
    // say; adding an object shifts these numbers.
    foreign.shadowColor =
        color(QStringLiteral("<key>NSColorSpace</key><integer>6</integer><key>NSCatalogName</key>") + uid(2)
                  + QStringLiteral("<key>NSColorName</key>") + uid(3) + QStringLiteral("<key>NSColor</key>") + uid(4),
              QStringLiteral("<string>System</string><string>controlTextColor</string>"
                             "<dict><key>NSColorSpace</key><integer>3</integer><key>NSWhite</key>")
                  + data("0 1") + QStringLiteral("<key>$class</key>") + uid(5) + QStringLiteral("</dict>"),
              5);
    // Components without an NSColorSpace number, their space given by an object of its own. That
    // object is 2 and its class entry 3, so the colour's own class moves to 4.
    foreign.edgeColor = color(QStringLiteral("<key>NSComponents</key>") + data("0.1 0.2 0.3 0.4")
                                  + QStringLiteral("<key>NSCustomColorSpace</key>") + uid(2),
                              QStringLiteral("<dict><key>NSModel</key><integer>1</integer><key>$class</key>") + uid(3)
                                  + QStringLiteral("</dict>") + classEntry(QStringLiteral("NSColorSpace")),
                              4);
    foreign.offsetH = 12.75;
    // Text where offsetH above holds a number, as is the "YES" below: the reader has to convert
    // both.
    foreign.offsetV = QStringLiteral("-3");
    foreign.addShadow = QStringLiteral("YES");
    foreign.shadowH = -2.5;
    write(QStringLiteral("foreign"), foreign);

    TemplateValues grey = TemplateRecord::newTemplateValues();
    // One grey level given three times, at half opacity, then turned from binary into an XML
    // archive inside the record.
    grey.textColor = asXml(KeyedArchive::archiveColor(ColorSpace::DeviceWhite, 0.25, 0.25, 0.25, 0.5));
    grey.coverPage = true;
    write(QStringLiteral("grey"), grey);
}

void contents()
{
    const auto write = [](const char *name, const QByteArray &bytes) {
        save("content", QLatin1String(name), bytes);
    };
    write("balanced", "q 1 0 0 1 72 72 cm 0 0 1 rg 0 0 100 100 re f Q\n");
    // None of these q and Q are operators. The escaped parenthesis does not close the string, the
    // nested pair belongs to it, and hex 71 51 spells "qQ".
    write("text", "BT /F1 12 Tf 72 720 Td (q \\) Q \\\\ (nested) q) Tj <7151> Tj ET\n");
    // Depth runs -1, -2, -1, 0: the stream ends level although it restored twice more than it had
    // saved.
    write("unbalanced", "Q Q q 0.5 g q 0 0 10 10 re f\n");
    // q and Q as names, dictionary keys and array content, then in a comment. The carriage return
    // ends the comment, so only the last "q Q" are operators.
    write("names", "/q /Q /ID << /Q 1 /q [q] >> BDC EMC %q Q comment\rq Q\n");
    // The NUL is appended by itself because a C string would end at it. The image's two bytes are
    // that NUL and a Q; "EIQ" only begins like the end mark, and the EI standing alone closes the
    // image. Two Q then follow the single q, which leaves the depth at -1.
    write("inline-image", QByteArray("q BI /W 2 /H 1 /BPC 8 /CS /G ID ") + QByteArray(1, '\0') + "Q\nEIQ EI Q\nQ\n");
    write("marked", "/Artifact <</Type /Pagination /Subtype /Watermark>> BDC q 1 0 0 1 0 0 cm /Fm0 Do Q EMC\n");
}

// Makes the page object without adding it to the document, so a caller can still set or remove
// keys before addPage(). The font is registered as /F1, the name the text in pdfs() selects.
QPDFObjectHandle page(QPDF &pdf, const std::string &content, QPDFObjectHandle::Rectangle media)
{
    QPDFObjectHandle font = QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/Font", QPDFObjectHandle::newDictionary({{"/F1", pdf.makeIndirectObject(font)}}));
    QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    dict.replaceKey("/MediaBox", QPDFObjectHandle::newArray(media));
    dict.replaceKey("/Resources", resources);
    dict.replaceKey("/Contents", pdf.newStream(content));
    return pdf.makeIndirectObject(dict);
}

// Lets build fill an empty document, then writes it to memory and saves it as a seed of the stamp
// target. The two flags vary the file's structure, not its pages.
void pdf(const QString &name, bool compressed, bool objectStreams,
         const std::function<void(QPDF &, QPDFPageDocumentHelper &)> &build)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFPageDocumentHelper pages(pdf);
    build(pdf, pages);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    // A fixed /ID instead of a generated one, so that repeated runs give the same bytes.
    writer.setStaticID(true);
    writer.setStreamDataMode(compressed ? qpdf_s_compress : qpdf_s_uncompress);
    // With object streams, objects are packed into streams and the file gets a cross-reference
    // stream in place of the classic table.
    writer.setObjectStreamMode(objectStreams ? qpdf_o_generate : qpdf_o_disable);
    writer.write();
    std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    save("stamp", name,
         QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), static_cast<qsizetype>(buffer->getSize())));
}

void pdfs()
{
    const std::string text = "BT /F1 24 Tf 72 700 Td (Page) Tj ET\n";
    pdf(QStringLiteral("one-page.pdf"), false, false, [&](QPDF &doc, QPDFPageDocumentHelper &pages) {
        pages.addPage(page(doc, "q 0 0 1 rg 10 10 100 100 re f Q\n" + text, {0, 0, 612, 792}), false);
    });
    pdf(QStringLiteral("turned.pdf"), true, false, [&](QPDF &doc, QPDFPageDocumentHelper &pages) {
        pages.addPage(page(doc, text, {0, 0, 200, 300}), false);
        // The media box starts below zero and measures 310 by 220. The crop box cuts it to 250 by
        // 150, and the quarter turn shows that as 150 wide and 250 high.
        QPDFObjectHandle turned = page(doc, text, {-10, -20, 300, 200});
        turned.replaceKey("/Rotate", QPDFObjectHandle::newInteger(90));
        turned.replaceKey("/CropBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, 250, 150)));
        pages.addPage(turned, false);
    });
    pdf(QStringLiteral("unbalanced.pdf"), false, true, [&](QPDF &doc, QPDFPageDocumentHelper &pages) {
        // The contents become an array of two streams that must be read as one: Q, q and then q
        // take the depth to -1, 0 and 1. The matrix between them flips the page, y becoming 792 -
        // y, and no Q undoes it.
        QPDFObjectHandle first = page(doc, "Q 1 0 0 -1 0 792 cm q\n", {0, 0, 612, 792});
        QPDFObjectHandle contents = QPDFObjectHandle::newArray();
        contents.appendItem(first.getKey("/Contents"));
        contents.appendItem(doc.newStream("q " + text));
        first.replaceKey("/Contents", contents);
        pages.addPage(first, false);
        QPDFObjectHandle second = page(doc, "", {0, 0, 100, 100});
        // page() always adds a content stream; without the key this is a page with no contents at
        // all.
        second.removeKey("/Contents");
        second.replaceKey("/Rotate", QPDFObjectHandle::newInteger(180));
        pages.addPage(second, false);
    });
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // Comes before records(), so that the template and font code already runs in the private
    // folders. The working directory stays as it was, so a relative FOLDER still works.
    FuzzEnvironment::start();
    g_folder = QString::fromLocal8Bit(argv[1]);
    records();
    contents();
    pdfs();
    return 0;
}
