#include "PdfInspection.h"
#include "TemplateFixtures.h"
#include "TestEnvironment.h"
#include "stamp/base/PdfWriter.h"
#include "stamp/document/StampFiles.h"
#include "stamp/document/StampGeneration.h"
#include "stamp/output/IncrementalUpdate.h"
#include "stamp/pages/PageCompositing.h"
#include "stamp/source/SourcePdf.h"
#include "util/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <poppler-qt6.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <set>
#include <utility>

using namespace TemplateFixtures;

namespace {

// A file of pages sharing one content stream and one resource dictionary, so
// that it stays small however many pages it has.
// A page's content of several streams is an array of them.
bool makeManyPages(const QString &path, int pages,
                   const std::vector<std::string> &content = {"BT /F1 24 Tf 72 72 Td (Label) Tj ET\n"})
{
    try {
        QPDF pdf;
        pdf.emptyPDF();
        QPDFObjectHandle resources = pdf.makeIndirectObject(
            QPDFObjectHandle::parse("<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>"));
        QPDFObjectHandle contents = QPDFObjectHandle::newArray();
        for (const std::string &stream : content)
            contents.appendItem(pdf.newStream(stream));
        if (content.size() == 1)
            contents = contents.getArrayItem(0);
        QPDFObjectHandle tree = pdf.getRoot().getKey("/Pages");
        QPDFObjectHandle kids = QPDFObjectHandle::newArray();
        for (int i = 0; i < pages; ++i) {
            QPDFObjectHandle page =
                pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
            page.replaceKey("/Parent", tree);
            page.replaceKey("/Resources", resources);
            page.replaceKey("/Contents", contents);
            kids.appendItem(page);
        }
        tree.replaceKey("/Kids", kids);
        tree.replaceKey("/Count", QPDFObjectHandle::newInteger(pages));
        // Says it holds signatures: only a signed document is written as an
        // update, when its signatures are to be kept.
        pdf.getRoot().replaceKey("/AcroForm", QPDFObjectHandle::parse("<< /Fields [] /SigFlags 3 >>"));
        // QPDFWriter keeps the file name until it writes.
        const QByteArray writerFile = QFile::encodeName(path);
        QPDFWriter writer(pdf, writerFile.constData());
        writer.setObjectStreamMode(qpdf_o_generate);
        writer.write();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool startsWithFile(const QString &path, const QString &prefix)
{
    QFile file(path), start(prefix);
    return file.open(QIODevice::ReadOnly) && start.open(QIODevice::ReadOnly)
           && file.readAll().startsWith(start.readAll());
}

// The words poppler finds, page by page: qpdf reads an object stream whole
// and never looks at the index the cross-reference data gives, poppler does.
QList<QStringList> popplerWords(const QString &path)
{
    QList<QStringList> pages;
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    for (int index = 0; document && index < document->numPages(); ++index) {
        QStringList words;
        if (const std::unique_ptr<Poppler::Page> page = document->page(index))
            for (const std::unique_ptr<Poppler::TextBox> &word : page->textList())
                words.append(word->text());
        pages.append(words);
    }
    return pages;
}

// What stamping does to a document, and more: a null object made first, so
// that all the new objects behind it must still be found; the form of the
// stamp's page copied in and drawn on every page through its resources; more
// new small objects than one object stream holds; a new creator.
void editLikeStamping(QPDF &pdf, IncrementalUpdate &update, QPDF &stamp)
{
    QPDFObjectHandle nothing = pdf.makeIndirectObject(QPDFObjectHandle::newNull());
    QPDFObjectHandle form =
        pdf.copyForeignObject(QPDFPageDocumentHelper(stamp).getAllPages().front().getFormXObjectForPage());
    QPDFObjectHandle before = pdf.newStream("q\n");
    QPDFObjectHandle after = pdf.newStream("Q\nq /BrindleStamp Do Q\n");
    for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        page.addPageContents(before, true);
        page.addPageContents(after, false);
        QPDFObjectHandle resources = page.getAttribute("/Resources", true);
        if (!resources.isDictionary()) {
            resources = QPDFObjectHandle::newDictionary();
            page.getObjectHandle().replaceKey("/Resources", resources);
        }
        if (!resources.getKey("/XObject").isDictionary())
            resources.replaceKey("/XObject", QPDFObjectHandle::newDictionary());
        QPDFObjectHandle xobjects = resources.getKey("/XObject");
        xobjects.replaceKey("/BrindleStamp", form);
        for (QPDFObjectHandle changed : {page.getObjectHandle(), resources, xobjects})
            if (changed.isIndirect())
                update.markChanged(changed.getObjGen());
    }
    QPDFObjectHandle many = QPDFObjectHandle::newArray();
    for (int i = 0; i < 250; ++i)
        many.appendItem(pdf.makeIndirectObject(QPDFObjectHandle::newInteger(i)));
    pdf.getRoot().replaceKey("/BrindleMany", many);
    pdf.getRoot().replaceKey("/BrindleNothing", nothing);
    update.markChanged(pdf.getRoot().getObjGen());
    PdfWriter::setCreator(pdf);
    if (pdf.getTrailer().getKey("/Info").isIndirect())
        update.markChanged(pdf.getTrailer().getKey("/Info").getObjGen());
}

// A stream's data as a reader gets it; the raw data with its filters where
// qpdf cannot decode them (images).
std::string streamContent(QPDFObjectHandle stream)
{
    try {
        const std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
        return std::string(reinterpret_cast<const char *>(data->getBuffer()), data->getSize());
    } catch (const std::exception &) {
        const std::shared_ptr<Buffer> data = stream.getRawStreamData();
        QPDFObjectHandle dict = stream.getDict();
        return dict.getKey("/Filter").unparse() + dict.getKey("/DecodeParms").unparse()
               + std::string(reinterpret_cast<const char *>(data->getBuffer()), data->getSize());
    }
}

// Walks both documents from their catalogs and document information side by
// side and describes the first place where what they hold differs; empty when
// nothing does. Object numbers may differ, but which object is which must
// match one to one; how a stream is compressed does not count.
QString firstDifference(QPDF &first, QPDF &second)
{
    struct Pending
    {
        QPDFObjectHandle a, b;
        std::string where;
    };
    std::vector<Pending> pending;
    for (const char *key : {"/Root", "/Info"})
        pending.push_back({first.getTrailer().getKey(key), second.getTrailer().getKey(key), key});
    std::map<QPDFObjGen, QPDFObjGen> pairs;
    std::set<QPDFObjGen> pairedInSecond;
    std::set<std::pair<QPDFObjGen, QPDFObjGen>> visited;
    const std::set<std::string> streamLayout{"/Length", "/Filter", "/DecodeParms"};
    while (!pending.empty()) {
        const Pending item = pending.back();
        pending.pop_back();
        QPDFObjectHandle a = item.a, b = item.b;
        const QString where = QString::fromStdString(item.where);
        // A missing object reads as null, whether written or not.
        if (a.isNull() && b.isNull())
            continue;
        if (a.getTypeCode() != b.getTypeCode())
            return where + ": " + QString::fromStdString(a.unparseResolved() + " against " + b.unparseResolved());
        if (a.isIndirect() && b.isIndirect()) {
            const auto [pair, fresh] = pairs.emplace(a.getObjGen(), b.getObjGen());
            if (!fresh) {
                if (pair->second != b.getObjGen())
                    return where + ": one object here, two there";
                continue;
            }
            if (!pairedInSecond.insert(b.getObjGen()).second)
                return where + ": two objects here, one there";
        } else if ((a.isIndirect() || b.isIndirect()) && !visited.emplace(a.getObjGen(), b.getObjGen()).second) {
            continue;
        }
        if (a.isArray()) {
            if (a.getArrayNItems() != b.getArrayNItems())
                return where + ": arrays of different lengths";
            for (int i = 0; i < a.getArrayNItems(); ++i)
                pending.push_back({a.getArrayItem(i), b.getArrayItem(i), item.where + "[" + std::to_string(i) + "]"});
        } else if (a.isDictionary() || a.isStream()) {
            QPDFObjectHandle da = a.isStream() ? a.getDict() : a;
            QPDFObjectHandle db = b.isStream() ? b.getDict() : b;
            std::set<std::string> keys = da.getKeys();
            for (const std::string &key : db.getKeys())
                keys.insert(key);
            for (const std::string &key : keys)
                if (!a.isStream() || !streamLayout.count(key))
                    pending.push_back({da.getKey(key), db.getKey(key), item.where + key});
            if (a.isStream() && streamContent(a) != streamContent(b))
                return where + ": stream data differs";
        } else if (a.unparseResolved() != b.unparseResolved()) {
            return where + ": " + QString::fromStdString(a.unparseResolved() + " against " + b.unparseResolved());
        }
    }
    return {};
}

} // namespace

// A signed source whose signatures are to be kept is written as an update
// appended to it; these check that what is appended reads back as the
// edited document.
class TestIncrementalUpdate : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    const DecodedTemplate m_stamp{redText("STAMPED")};
    const StampFiles m_files = StampFiles::create().value();

private Q_SLOTS:
    void initTestCase() { QVERIFY(StampGeneration::writeTextStamp(m_stamp, m_files.textStampPath())); }

    // More changed objects than two bytes can count: every page must still be
    // found, the last one with its content and its stamp.
    void manyPages()
    {
        const int pages = 70000;
        const QString source = m_folder.filePath("many.pdf");
        QVERIFY(makeManyPages(source, pages));
        const QString output = m_folder.filePath("many_out.pdf");
        StampOptions keepingSignatures;
        keepingSignatures.keepSignatures = true;
        const Result<Stamped> result = stampPages(source, output, m_files.textStampPath(), StampType::Text, m_stamp,
                                                  Placement::PageRange::All, keepingSignatures);
        QVERIFY2(result, qPrintable(result.reason()));
        QVERIFY(startsWithFile(output, source)); // written as an update

        const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(output);
        QVERIFY(document);
        QCOMPARE(document->numPages(), pages);
        const QList<PdfInspection::TextBox> last = PdfInspection::textBoxes(output, pages - 1);
        QVERIFY(PdfInspection::textBounds(last, "Label"));
        QVERIFY(PdfInspection::textBounds(last, "STAMPED"));
        const PdfInspection::CheckResult check = PdfInspection::qpdfCheck(output);
        QVERIFY2(check.clean(), qPrintable(check.output.left(2000)));
    }

    // Damaged content drawn on its own (one stream taken as stored, several
    // decoded and joined as they are written) goes into the update: the page
    // keeps its text before the damage and draws the stamp.
    void damagedContent_data()
    {
        QTest::addColumn<QStringList>("streams");
        QTest::newRow("one stream") << QStringList{"BT /F1 24 Tf 72 72 Td (Label) Tj ET\n(never closed"};
        QTest::newRow("two streams") << QStringList{"BT /F1 24 Tf 72 72 Td (Label) Tj ET", "(never closed"};
    }

    void damagedContent()
    {
        QFETCH(QStringList, streams);
        std::vector<std::string> content;
        for (const QString &stream : streams)
            content.push_back(stream.toStdString());
        const QString source = m_folder.filePath("damaged.pdf");
        QVERIFY(makeManyPages(source, 2, content));
        const QString output = m_folder.filePath("damaged_out.pdf");
        StampOptions keepingSignatures;
        keepingSignatures.keepSignatures = true;
        const Result<Stamped> result = stampPages(source, output, m_files.textStampPath(), StampType::Text, m_stamp,
                                                  Placement::PageRange::All, keepingSignatures);
        QVERIFY2(result, qPrintable(result.reason()));
        QVERIFY(startsWithFile(output, source));
        const QList<QStringList> words = popplerWords(output);
        QCOMPARE(words.size(), 2);
        for (const QStringList &page : words)
            QVERIFY2(page.contains("Label") && page.contains("STAMPED"), qPrintable(page.join(' ')));
        const PdfInspection::CheckResult check = PdfInspection::qpdfCheck(output);
        QVERIFY2(check.clean(), qPrintable(check.output.left(2000)));
    }

    // Read back, the update holds exactly the edited document that a whole
    // rewrite holds.
    void matchesWholeRewrite_data()
    {
        QTest::addColumn<QString>("file");
        const QString folder = TestEnvironment::samplesFolder();
        BRINDLE_REQUIRE_SAMPLES();
        for (const QString &name : QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(name)) << QDir(folder).filePath(name);
    }

    void matchesWholeRewrite()
    {
        QFETCH(QString, file);
        auto opened = SourcePdf::open(file);
        auto openedStamp = SourcePdf::open(m_files.textStampPath());
        QVERIFY(openedStamp);
        if (!opened)
            QSKIP("not readable without a password");
        const std::unique_ptr<SourcePdf> source = std::move(*opened);
        const std::unique_ptr<SourcePdf> stamp = std::move(*openedStamp);
        IncrementalUpdate update(source->pdf(), source->bytes());
        if (!update.possible())
            QSKIP("always written whole");
        editLikeStamping(source->pdf(), update, stamp->pdf());
        if (!update.stillPossible())
            QSKIP("repaired while edited, so written whole");
        const QString incremental = m_folder.filePath("incremental.pdf");
        const QString whole = m_folder.filePath("whole.pdf");
        const Result<QByteArray> updated = update.serialize();
        QVERIFY2(updated, qPrintable(updated.reason()));
        QVERIFY(AtomicFile::write(incremental, *updated));
        const Done rewritten = PdfWriter::writeAtomically(source->pdf(), whole);
        QVERIFY2(rewritten, qPrintable(rewritten.reason()));

        QPDF first, second;
        first.setSuppressWarnings(true);
        second.setSuppressWarnings(true);
        first.processFile(QFile::encodeName(incremental).constData());
        second.processFile(QFile::encodeName(whole).constData());
        const QString difference = firstDifference(first, second);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QVERIFY2(!first.anyWarnings(), first.anyWarnings() ? first.getWarnings().front().what() : "");
        const PdfInspection::CheckResult check = PdfInspection::qpdfCheck(incremental);
        QVERIFY2(check.clean(), qPrintable(check.output));
        const QList<QStringList> words = popplerWords(whole);
        QCOMPARE(words.size(), int(QPDFPageDocumentHelper(second).getAllPages().size()));
        QCOMPARE(popplerWords(incremental), words);
    }
};

BRINDLE_TEST_MAIN(TestIncrementalUpdate)
#include "tst_incrementalupdate.moc"
