// A stamped copy holds no copy of a page without its watermark: page
// templates, private page data and metadata thumbnails go; attachments and
// the rest of the metadata stay.
#include "PdfInspection.h"
#include "TemplateFixtures.h"
#include "TestEnvironment.h"
#include "model/Placement.h"
#include "stamp/document/StampFiles.h"
#include "stamp/document/StampGeneration.h"
#include "stamp/output/UnstampedCopies.h"
#include "stamp/pages/PageCompositing.h"

#include <QFile>
#include <QTemporaryDir>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

using namespace TemplateFixtures;
using PdfInspection::PageSpec;

namespace {

// A thumbnail's picture, as a packet holds it in base64.
constexpr char payload[] = "L9j4AAQSkZJRgABAQAAAQABAAD";

// An XMP packet with a title, a creator tool and a thumbnail, the picture
// under the prefix given and the fields as elements or as attributes.
std::string packet(const char *imagePrefix, bool asAttributes)
{
    // A std::string, because the concatenations below start with a literal, and two char pointers
    // cannot be added.
    const std::string image = imagePrefix;
    // RDF allows the fields of a structure as attributes or as child elements, and the picture
    // data sits in another place in each: between quotes in the first, between tags in the second.
    const std::string thumbnail =
        asAttributes ? "<rdf:li " + image + ":format=\"JPEG\" " + image + ":image=\"" + payload + "\"/>"
                     : "<rdf:li rdf:parseType=\"Resource\"><" + image + ":format>JPEG</" + image + ":format><" + image
                           + ":image>" + payload + "</" + image + ":image></rdf:li>";
    // The same thumbnail stands in two places: under xmp:Thumbnails, which has to go by name, and
    // inside xmp:PageInfo, which stays while the picture in it goes. The title holds an escaped
    // ampersand, so a rewrite that loses the escaping shows as well.
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
           "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
           "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
           "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:"
           + image
           + "=\"http://ns.adobe.com/xap/1.0/g/img/\">\n"
             "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Kept &amp; title</rdf:li></rdf:Alt></dc:title>\n"
             "<xmp:CreatorTool>Kept tool</xmp:CreatorTool>\n"
             "<xmp:Thumbnails><rdf:Alt>"
           + thumbnail
           + "</rdf:Alt></xmp:Thumbnails>\n"
             "<xmp:PageInfo><rdf:Seq>"
           + thumbnail
           + "</rdf:Seq></xmp:PageInfo>\n"
             "</rdf:Description></rdf:RDF></x:xmpmeta>\n"
             "<?xpacket end=\"w\"?>";
}

// The stream belongs to pdf and can only be hung into objects of that same document.
QPDFObjectHandle metadataStream(QPDF &pdf, const std::string &xmp)
{
    QPDFObjectHandle stream = pdf.newStream(xmp);
    stream.replaceDict(QPDFObjectHandle::parse("<< /Type /Metadata /Subtype /XML >>"));
    return stream;
}

// Decodes the usual compression filters first, as a written file may hold its streams compressed
// and a search of the raw bytes would find nothing. The length comes from the buffer, not from a
// closing zero.
std::string streamText(QPDFObjectHandle stream)
{
    const std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
    return std::string(reinterpret_cast<const char *>(data->getBuffer()), data->getSize());
}

// An owner without a metadata stream gives an empty text. The test then fails at its first search
// for something kept, so metadata dropped as a whole does not pass.
std::string metadataOf(QPDFObjectHandle owner)
{
    QPDFObjectHandle metadata = owner.getKey("/Metadata");
    return metadata.isStream() ? streamText(metadata) : std::string();
}

} // namespace

class TestUnstampedCopies : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    // Shared by both rows of the stamping test: each writes its text stamp to textStampPath() and
    // hands the same path to stampPages().
    const StampFiles m_files = StampFiles::create().value();

    // Both rows use the same file names, so the second overwrites the files of the first.
    QString path(const QString &name) const { return m_folder.filePath(name); }

    // A two-page source whose first page keeps private data, with a page
    // template, an attachment and thumbnails in its and its second page's
    // metadata; signed when asked.
    bool writeSource(const QString &source, bool isSigned)
    {
        // makePdf() draws the visible pages; the hidden parts are then added to them with qpdf and
        // the result is written as source.
        const QString drawn = path("drawn.pdf");
        if (!PdfInspection::makePdf(drawn, {PageSpec{{612, 792}, 0, "One"}, PageSpec{{612, 792}, 0, "Two"}}))
            return false;
        QPDF pdf;
        pdf.processFile(QFile::encodeName(drawn).constData());
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        QPDFObjectHandle first = pages[0].getObjectHandle();
        first.replaceKey("/PieceInfo", QPDFObjectHandle::parse("<< /Editor << /LastModified (D:20260101) >> >>"));
        // A stream cannot stand inside the parsed text, so it is added afterwards. getKey()
        // returns a handle to the same dictionary, not a copy, so the change reaches the page.
        first.getKey("/PieceInfo").getKey("/Editor").replaceKey("/Private", pdf.newStream("the page unstamped"));
        // The copy is made after the private data was added, so the template carries it too. Its
        // own type and the missing parent make it a page outside the page tree, reached only
        // through the names below.
        QPDFObjectHandle hidden = pdf.makeIndirectObject(first.shallowCopy());
        hidden.replaceKey("/Type", QPDFObjectHandle::newName("/Template"));
        hidden.removeKey("/Parent");
        QPDFObjectHandle attachment = pdf.newStream("attached bytes");
        attachment.replaceDict(QPDFObjectHandle::parse("<< /Type /EmbeddedFile >>"));
        QPDFObjectHandle fileSpec = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Filespec /F (a.txt) >>"));
        fileSpec.replaceKey("/EF", QPDFObjectHandle::parse("<< >>"));
        fileSpec.getKey("/EF").replaceKey("/F", attachment);
        QPDFObjectHandle names = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< >>"));
        // A name tree's /Names array alternates key and value. Each starts with its key, and the
        // appended object becomes item 1, which is where the test looks for the attachment later.
        names.replaceKey("/Templates", QPDFObjectHandle::parse("<< /Names [(form)] >>"));
        names.getKey("/Templates").getKey("/Names").appendItem(hidden);
        names.replaceKey("/EmbeddedFiles", QPDFObjectHandle::parse("<< /Names [(a.txt)] >>"));
        names.getKey("/EmbeddedFiles").getKey("/Names").appendItem(fileSpec);
        pdf.getRoot().replaceKey("/Names", names);
        // The document gets the thumbnail as elements and the second page gets it as attributes
        // under another prefix, so one stamping run meets both spellings.
        pdf.getRoot().replaceKey("/Metadata", metadataStream(pdf, packet("xmpGImg", false)));
        pages[1].getObjectHandle().replaceKey("/Metadata", metadataStream(pdf, packet("xapGImg", true)));
        // No signature is made: the form's flags, with an empty field list, are all that sets the
        // signed source apart.
        if (isSigned)
            pdf.getRoot().replaceKey("/AcroForm", QPDFObjectHandle::parse("<< /Fields [] /SigFlags 3 >>"));
        // qpdf fetches objects from drawn.pdf as it needs them, also while writing, so the result
        // must go to a different file.
        const QByteArray fileName = QFile::encodeName(source);
        QPDFWriter writer(pdf, fileName.constData());
        writer.write();
        return true;
    }

private Q_SLOTS:
    // Written whole, and as an update that keeps a signed source's bytes
    // (whose new revision must not name them either).
    void stampedCopiesDropThem_data()
    {
        QTest::addColumn<bool>("keepSignatures");
        QTest::newRow("written whole") << false;
        QTest::newRow("signatures kept") << true;
    }

    void stampedCopiesDropThem()
    {
        QFETCH(bool, keepSignatures);
        const QString source = path("source.pdf");
        // The source is signed exactly in the row that keeps signatures, which is why the warning
        // below is compared with the same flag.
        QVERIFY(writeSource(source, keepSignatures));
        const DecodedTemplate stamp(redText("STAMPED"));
        QVERIFY(StampGeneration::writeTextStamp(stamp, m_files.textStampPath()));
        StampOptions options;
        options.keepSignatures = keepSignatures;
        const QString output = path("output.pdf");
        const Result<Stamped> stamped = stampPages(source, output, m_files.textStampPath(), StampType::Text, stamp,
                                                   Placement::PageRange::All, options);
        QVERIFY2(stamped, qPrintable(stamped.reason()));
        QCOMPARE(stamped->warning.contains("signatures stay valid"), keepSignatures);

        // Opens the copy as a reader does, from its newest revision. In the row that keeps
        // signatures the old bytes are still in the file, so the checks follow what the document
        // names and do not search the file itself.
        QPDF written;
        written.processFile(QFile::encodeName(output).constData());
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(written).getAllPages();
        QVERIFY(!pages[0].getObjectHandle().hasKey("/PieceInfo"));
        QPDFObjectHandle names = written.getRoot().getKey("/Names");
        QVERIFY(!names.hasKey("/Templates"));
        QPDFObjectHandle attached = names.getKey("/EmbeddedFiles").getKey("/Names").getArrayItem(1);
        QCOMPARE(streamText(attached.getKey("/EF").getKey("/F")), "attached bytes");
        // The document and the second page had different spellings of the thumbnail; the same must
        // be kept and lost in both.
        for (QPDFObjectHandle owner : {written.getRoot(), pages[1].getObjectHandle()}) {
            const std::string xmp = metadataOf(owner);
            QVERIFY2(xmp.find("Kept &amp; title") != std::string::npos, xmp.c_str());
            QVERIFY(xmp.find("<xmp:CreatorTool>Kept tool</xmp:CreatorTool>") != std::string::npos);
            QVERIFY(xmp.find("<?xpacket end=\"w\"?>") != std::string::npos);
            QVERIFY2(xmp.find(payload) == std::string::npos, xmp.c_str());
            QVERIFY(xmp.find("Thumbnails") == std::string::npos);
            // Only the picture inside goes: the element around it stays, unlike xmp:Thumbnails.
            QVERIFY(xmp.find("PageInfo") != std::string::npos);
        }
        // Without this a copy that was cleaned but never stamped would pass.
        QVERIFY(PdfInspection::textBounds(PdfInspection::textBoxes(output, 0), QStringLiteral("STAMPED")));
    }

    // Which packets change, and how: a thumbnail is known by its namespace,
    // not by its prefix.
    void metadataThumbnails_data()
    {
        QTest::addColumn<QByteArray>("xmp");
        QTest::addColumn<QByteArray>("expected"); // "same", "dropped", or a text the result keeps
        // Tells names and namespaces apart both ways: a Thumbnails element of a foreign namespace
        // stays, while an image under the unusual prefix i goes, because i is bound to the
        // thumbnail namespace.
        const QByteArray other = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><t:Thumbnails "
                                 "xmlns:t=\"urn:other\">kept</t:Thumbnails><i:image "
                                 "xmlns:i=\"http://ns.adobe.com/xap/1.0/g/img/\">gone</i:image></x:xmpmeta>";
        QTest::newRow("no thumbnail") << QByteArray("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>") << QByteArray("same");
        QTest::newRow("elements") << QByteArray(packet("xmpGImg", false).c_str()) << QByteArray("Kept tool");
        // The prefix g is bound to the same namespace as xmpGImg in the row above. Only the
        // picture attribute goes; the format beside it is what the result must still hold.
        QTest::newRow("attributes") << QByteArray(packet("g", true).c_str()) << QByteArray("g:format=\"JPEG\"");
        QTest::newRow("another namespace's Thumbnails") << other << QByteArray("<t:Thumbnails");
        // Names the thumbnail namespace but never closes its elements. What cannot be parsed
        // cannot be searched for pictures either, and the result is expected to be empty.
        QTest::newRow("not XML") << QByteArray("<a xmlns:g=\"http://ns.adobe.com/xap/1.0/g/img/\"><g:image>")
                                 << QByteArray("dropped");
    }

    void metadataThumbnails()
    {
        QFETCH(QByteArray, xmp);
        QFETCH(QByteArray, expected);
        const std::string given = xmp.toStdString();
        const std::string result = UnstampedCopies::withoutThumbnails(given);
        if (expected == "same") {
            // Equal to the byte: a packet without thumbnails must not even be formatted anew.
            QCOMPARE(result, given);
        } else if (expected == "dropped") {
            QVERIFY(result.empty());
        } else {
            // One set of checks serves all remaining rows. The payload occurs only in the rows
            // built by packet(), and "gone" only in the row with the foreign namespace; for the
            // others the search finds nothing either way.
            QVERIFY2(result.find(expected.toStdString()) != std::string::npos, result.c_str());
            QVERIFY2(result.find(payload) == std::string::npos, result.c_str());
            QVERIFY(result.find("gone") == std::string::npos);
        }
    }
};

BRINDLE_TEST_MAIN(TestUnstampedCopies)
#include "tst_unstampedcopies.moc"
