#include "PdfInspection.h"
#include "TemplateFixtures.h"
#include "TestEnvironment.h"
#include "stamp/PageCompositing.h"
#include "stamp/StampFiles.h"
#include "stamp/StampGeneration.h"

#include <QFile>
#include <QTemporaryDir>
#include <poppler-qt6.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

using namespace TemplateFixtures;

namespace {

// A file of pages sharing one content stream and one resource dictionary, so
// that it stays small however many pages it has.
bool makeManyPages(const QString &path, int pages)
{
    try {
        QPDF pdf;
        pdf.emptyPDF();
        QPDFObjectHandle resources = pdf.makeIndirectObject(
            QPDFObjectHandle::parse("<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>"));
        QPDFObjectHandle content = pdf.newStream("BT /F1 24 Tf 72 72 Td (Label) Tj ET\n");
        QPDFObjectHandle tree = pdf.getRoot().getKey("/Pages");
        QPDFObjectHandle kids = QPDFObjectHandle::newArray();
        for (int i = 0; i < pages; ++i) {
            QPDFObjectHandle page =
                pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
            page.replaceKey("/Parent", tree);
            page.replaceKey("/Resources", resources);
            page.replaceKey("/Contents", content);
            kids.appendItem(page);
        }
        tree.replaceKey("/Kids", kids);
        tree.replaceKey("/Count", QPDFObjectHandle::newInteger(pages));
        QPDFWriter writer(pdf, QFile::encodeName(path).constData());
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

} // namespace

// Stamped outputs are written as an update appended to the source; these
// check that what is appended reads back as the edited document.
class TestIncrementalUpdate : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

private Q_SLOTS:
    // More changed objects than two bytes can count: every page must still be
    // found, the last one with its content and its stamp.
    void manyPages()
    {
        const int pages = 70000;
        const QString source = m_folder.filePath("many.pdf");
        QVERIFY(makeManyPages(source, pages));
        const TemplateValues values = redText("STAMPED");
        QCOMPARE(StampGeneration::CreateTextStamp(values, StampFiles::textStampPath()), 0);
        const QString output = m_folder.filePath("many_out.pdf");
        const CompositeResult result =
            MyCreateStamp(source, output, StampFiles::textStampPath(), STAMP_TEXT, values, 1);
        QVERIFY2(result.written(), qPrintable(result.failure));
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
};

BRINDLE_TEST_MAIN(TestIncrementalUpdate)
#include "tst_incrementalupdate.moc"
