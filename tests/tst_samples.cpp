/*
 * Stamps a set of PDFs and compares each output with its source: page size, stamp position,
 * pixels, words, annotations, form fields, outlines and earlier revisions. initTestCase() first
 * builds three awkward PDFs and one text stamp in a temporary folder. sample_data() then lists
 * those PDFs and, if a samples folder is set, the files its manifest names. Both tests run over
 * the same rows: sample() applies a fixed stamp, while numberedAndUnstamped() numbers the pages
 * and takes the numbers out again. The word and structure helpers read one PDF at a time, so a
 * check calls them once for the source and once for the output.
 */
#include "PdfInspection.h"
#include "TemplateFixtures.h"
#include "TestEnvironment.h"
#include "model/Placement.h"
#include "model/TextStyle.h"
#include "stamp/document/StampFiles.h"
#include "stamp/document/StampGeneration.h"
#include "stamp/pages/PageCompositing.h"
#include "stamp/pages/StampRemoval.h"
#include "stamp/source/PageTree.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <poppler-qt6.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

using namespace TemplateFixtures;
using PdfInspection::PageSpec;

namespace {

// A set drops the order and the repeats of words, so a text box written in another order does not
// count as a difference.
QSet<QString> words(const QString &path, int page)
{
    QSet<QString> result;
    for (const PdfInspection::TextBox &box : PdfInspection::textBoxes(path, page))
        result.insert(box.text);
    return result;
}

// Share of pixels outside the stamp's area that differ clearly between the
// source and the output as a viewer shows them.
double changedOutside(const QImage &before, const QImage &after, const QRect &stamp)
{
    // Images of different sizes cannot be compared pixel by pixel; 1.0 means wholly changed and
    // fails the callers' limit.
    if (before.size() != after.size())
        return 1.0;
    // The margin of 6 pixels on each side allows for glyph edges and smoothing that reach past the
    // text box.
    const QRect spared = stamp.adjusted(-6, -6, 6, 6);
    qint64 changed = 0;
    qint64 total = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) {
            if (spared.contains(x, y))
                continue;
            ++total;
            const QRgb a = before.pixel(x, y), b = after.pixel(x, y);
            // One channel is enough, and the difference must exceed 60: 200 against 139 counts,
            // 200 against 140 does not. Slight shifts in smoothing stay below this.
            if (qAbs(qRed(a) - qRed(b)) > 60 || qAbs(qGreen(a) - qGreen(b)) > 60 || qAbs(qBlue(a) - qBlue(b)) > 60)
                ++changed;
        }
    // If the spared area covers the whole image no pixel is counted, and the test on total avoids
    // dividing by zero.
    return total ? double(changed) / double(total) : 0.0;
}

// What a PDF holds besides its page content, in a form that can be compared between source and
// output. Annotations are counted page by page, so one that moved to another page shows up even if
// the sum is the same.
struct Structure
{
    QList<int> annotations; // per page
    int fields = 0;
    QStringList fieldValues;
    int outlines = 0;
};

// Reads the file with qpdf and without a password, so a file that needs one makes processFile()
// throw, and the exception leaves this function.
Structure structureOf(const QString &path)
{
    Structure structure;
    QPDF pdf;
    // Some inputs are damaged on purpose, and qpdf would print a warning for each repair.
    pdf.setSuppressWarnings(true);
    pdf.processFile(path.toLocal8Bit().constData());
    for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages())
        structure.annotations.append(int(page.getAnnotations().size()));
    QPDFAcroFormDocumentHelper forms(pdf);
    for (QPDFFormFieldObjectHelper &field : forms.getFormFields()) {
        ++structure.fields;
        // Name and value are joined, so a value that ended up in another field is noticed, not
        // just a value that was lost.
        structure.fieldValues.append(
            QString::fromStdString(field.getFullyQualifiedName() + "=" + field.getValueAsString()));
    }
    // Sorted so that the order in which qpdf visits the fields does not matter to the comparison.
    structure.fieldValues.sort();
    // Counts the top level alone; entries nested below a bookmark do not add to it.
    structure.outlines = int(QPDFOutlineDocumentHelper(pdf).getTopLevelOutlines().size());
    return structure;
}

// Every prefix of the file that ends at an end-of-file marker, short of
// the whole file: an earlier revision a reader could open.
QList<QByteArray> earlierRevisions(const QString &path)
{
    // A file that cannot be opened gives an empty list, the same as a file with a single revision.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QList<QByteArray> revisions;
    // With two markers in the file the list gets one entry, the bytes up to and including the
    // first marker; the second ends the file and stops the loop.
    for (qsizetype at = bytes.indexOf("%%EOF"); at >= 0; at = bytes.indexOf("%%EOF", at + 1)) {
        const qsizetype end = at + 5;
        // Line ends after the last marker still belong to the whole file, so a rest of white space
        // counts as nothing left.
        if (bytes.mid(end).trimmed().isEmpty())
            break;
        // Each prefix starts at byte 0, because an incremental update is appended and the offsets
        // in a PDF count from the start of the file.
        revisions.append(bytes.left(end));
    }
    return revisions;
}

// Looks for /OCProperties in the document catalogue, where a PDF declares its layers.
bool hasOptionalContent(const QString &path)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(path.toLocal8Bit().constData());
    return pdf.getRoot().hasKey("/OCProperties");
}

// The cases of the samples that matter most, made here, so that they are
// tested without the samples too.

// Content that leaves saves with a scaled transform open and ends inside a
// string, in a file whose cross-reference table is not where the trailer
// says (readers rebuild it).
bool writeOpenSavesInDamagedContent(const QString &path)
{
    PageSpec page{{612, 792}, 0, "Saved"};
    // Two q operators have no matching Q, so the 0.1 scale stays in force for whatever follows.
    // The square itself is drawn from 10 to 60 points in both directions: 100 and 600 times 0.1.
    page.rawContent = "q q 0.1 0 0 0.1 0 0 cm 0 0 1 rg 100 100 500 500 re f (never closed";
    if (!PdfInspection::makePdf(path, {page, PageSpec{{612, 792}, 0, "Second"}}))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    // The last occurrence is taken, since a reader starts from the end of the file.
    const qsizetype start = bytes.lastIndexOf("startxref\n");
    if (start < 0)
        return false;
    bytes.replace(start, bytes.size() - start, "startxref\n17\n%%EOF\n");
    // The file is emptied before it is written again, so no old bytes remain behind the new end. A
    // short write gives false.
    return file.seek(0) && file.resize(0) && file.write(bytes) == bytes.size();
}

// A page whose content opens a section of the optional-content group
// /Hidden, which is off, and never closes it.
bool writeHiddenSectionLeftOpen(const QString &path)
{
    PageSpec page{{612, 792}, 0, "Visible"};
    page.rawContent = "/OC /Hidden BDC";
    // qpdf reads objects from its input while it writes, so the page is drawn to one file and the
    // result written to another.
    const QString drawn = path + QStringLiteral(".drawn.pdf");
    if (!PdfInspection::makePdf(drawn, {page}))
        return false;
    try {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(drawn).constData());
        // The group is an indirect object because /OCGs, /OFF and the page's /Properties must all
        // refer to the same one. Three direct copies would be three unrelated groups, and
        // switching one off would not hide the section.
        QPDFObjectHandle hidden = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /OCG /Name (Hidden) >>"));
        QPDFObjectHandle properties = QPDFObjectHandle::parse("<< /D << /Order [] >> >>");
        properties.replaceKey("/OCGs", QPDFObjectHandle::newArray({hidden}));
        // /OFF in the default configuration /D is what makes a viewer open the file with the group
        // hidden.
        properties.getKey("/D").replaceKey("/OFF", QPDFObjectHandle::newArray({hidden}));
        pdf.getRoot().replaceKey("/OCProperties", properties);
        QPDFPageObjectHelper first = QPDFPageDocumentHelper(pdf).getAllPages().front();
        QPDFObjectHandle resources = first.getObjectHandle().getKey("/Resources");
        QPDFObjectHandle sections = QPDFObjectHandle::newDictionary();
        sections.replaceKey("/Hidden", hidden);
        // The content names its group /Hidden, and a reader looks that name up in /Properties of
        // the page's resources. The handle shares the dictionary with the page, so nothing has to
        // be put back.
        resources.replaceKey("/Properties", sections);
        // The writer keeps the name for the document's ID: it must outlive it.
        const QByteArray fileName = QFile::encodeName(path);
        QPDFWriter writer(pdf, fileName.constData());
        writer.write();
        return true;
    } catch (const std::exception &) {
        // A qpdf error becomes false, which the QVERIFY in initTestCase() reports like any other
        // failure to build the file.
        return false;
    }
}

} // namespace

// Real files from public test suites, and the cases among them that matter
// most made here: each is stamped correctly or refused with a clear reason.
class TestSamples : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    const StampFiles m_files = StampFiles::create().value();

private Q_SLOTS:
    // Qt Test runs this before the data functions and tests, and runs none of them if it fails, so
    // the rows can rely on these files. The names must match those listed in sample_data().
    void initTestCase()
    {
        QVERIFY(writeOpenSavesInDamagedContent(m_folder.filePath("open-saves-in-damaged-content.pdf")));
        // As deep as a tree may be.
        QVERIFY(PdfInspection::makeDeepPageTree(m_folder.filePath("deep-page-tree.pdf"), PageTree::maximumDepth));
        QVERIFY(writeHiddenSectionLeftOpen(m_folder.filePath("hidden-section-left-open.pdf")));
        // Written once and used by sample() for each row. The text and both numbers must stay
        // equal to those in sample(), which works out the expected position from its own copy.
        QVERIFY(
            StampGeneration::writeTextStamp(DecodedTemplate(redText("BRINDLE", 12, 24)), m_files.textStampPath()).ok());
    }

    // An empty refusal means that the file must be stamped; otherwise it is a piece of text that
    // the reason for refusing must contain.
    void sample_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("refusal");
        for (const char *fixture :
             {"open-saves-in-damaged-content.pdf", "deep-page-tree.pdf", "hidden-section-left-open.pdf"})
            QTest::newRow(fixture) << m_folder.filePath(fixture) << "";
        const QString folder = TestEnvironment::samplesFolder();
        if (folder.isEmpty()) {
            // Without a samples folder the three built files are still tested, unless the
            // environment requires the samples; then this fails.
            QVERIFY2(!TestEnvironment::samplesRequired(),
                     "no sample PDFs in " BRINDLE_SAMPLES_DIR ", which CI=true requires");
            return;
        }
        QFile manifest(folder + "/MANIFEST.tsv");
        QVERIFY(manifest.open(QIODevice::ReadOnly));
        // The first line of the manifest is skipped; file names start on the second.
        manifest.readLine();
        while (!manifest.atEnd()) {
            // The name is the part before the first tab. Trimming also removes the line end when a
            // line has no tab, so a blank line becomes empty and is passed over.
            const QString name = QString::fromUtf8(manifest.readLine()).section('\t', 0, 0).trimmed();
            if (name.isEmpty())
                continue;
            const bool needsPassword = name == "qpdf-20-pages.pdf";
            QTest::newRow(qPrintable(name)) << folder + "/" + name << (needsPassword ? "password" : "");
        }
    }

    // Stamps one file, then follows one of two paths: a refused file must give its reason, and a
    // stamped one is checked as a whole, page by page, and then for leftovers.
    void sample()
    {
        QFETCH(QString, file);
        QFETCH(QString, refusal);
        // Just the last extension is cut, so a.b.pdf gives a.b_out.pdf. The output goes to the
        // temporary folder, never beside the sample.
        const QString output = m_folder.filePath(QFileInfo(file).completeBaseName() + "_out.pdf");
        const TemplateValues values = redText("BRINDLE", 12, 24);
        const Done result = stampPages(file, output, m_files.textStampPath(), StampType::Text, DecodedTemplate(values),
                                       Placement::pageRangeFromTag(1));
        if (!refusal.isEmpty()) {
            QVERIFY(!result.ok());
            QVERIFY2(result.reason().contains(refusal), qPrintable(result.reason()));
            // A refusal must not leave a partial file behind.
            QVERIFY(!QFile::exists(output));
            return;
        }
        QVERIFY2(result.ok(), qPrintable(result.reason()));
        const int pages = *PdfInspection::pageCount(file);
        QCOMPARE(PdfInspection::pageCount(output), pages);
        const PdfInspection::CheckResult check = PdfInspection::qpdfCheck(output);
        QVERIFY2(check.clean(), qPrintable(check.output));
        // Stamping neither adds encryption nor drops it.
        QCOMPARE(PdfInspection::isEncrypted(output), PdfInspection::isEncrypted(file));

        const QSizeF box = DecodedTemplate(values).text().box();
        for (int page = 0; page < pages; ++page) {
            // The output must have no page rotation even where the source had one; the renderings
            // below must still agree in size and look.
            QCOMPARE(PdfInspection::rotation(output, page), 0);
            // Centred in the visible frame, upright.
            const QImage before = PdfInspection::renderPage(file, page, 72);
            const QImage after = PdfInspection::renderPage(output, page, 72);
            QCOMPARE(after.size(), before.size());
            // At 72 dpi one pixel is one point, so the size of the rendered image serves as the
            // size of the visible page.
            const QPointF anchor = *Placement::textAnchor(12, QSizeF(after.size()), box, 0, 0);
            const auto stamp = PdfInspection::textBounds(PdfInspection::textBoxes(output, page), "BRINDLE");
            QVERIFY2(stamp, qPrintable(QStringLiteral("page %1").arg(page + 1)));
            // Both coordinates must be less than 2 points off: for an anchor at 250, 248.5 passes
            // and 248 fails.
            QVERIFY2(qAbs(stamp->x() - anchor.x()) < 2 && qAbs(stamp->y() - anchor.y()) < 2,
                     qPrintable(QStringLiteral("page %1: (%2, %3), expected (%4, %5)")
                                    .arg(page + 1)
                                    .arg(stamp->x())
                                    .arg(stamp->y())
                                    .arg(anchor.x())
                                    .arg(anchor.y())));
            // A quarter turn would make the box of this seven-letter word taller than wide.
            QVERIFY(stamp->width() > stamp->height());

            // What the source showed is still shown, and its text still there.
            const QRect stampPixels(int(stamp->x()), int(after.height() - stamp->bottom()), int(stamp->width()) + 1,
                                    int(stamp->height()) + 1);
            // Text can be found in a page and still not be painted, for example inside a hidden
            // section, so coloured pixels are looked for too. stampPixels turns the y axis over,
            // as text is measured from the bottom and image rows from the top: with a height of
            // 792 and bottom() at 420, the top row is 372.
            QVERIFY2(!PdfInspection::pageImageBounds(after.copy(stampPixels), PdfInspection::isReddish).isNull(),
                     qPrintable(QStringLiteral("page %1: the watermark does not show").arg(page + 1)));
            const double changed = changedOutside(before, after, stampPixels);
            // On a page of 612 by 792 points, which is 484704 pixels, this allows fewer than about
            // 970 changed ones.
            QVERIFY2(changed < 0.002,
                     qPrintable(QStringLiteral("page %1: %2 of the page changed").arg(page + 1).arg(changed)));
            const QSet<QString> sourceWords = words(file, page);
            // The words in common must be all those of the source. The output may have more, since
            // it also holds the stamp.
            QVERIFY((words(output, page) & sourceWords) == sourceWords);
        }

        // Links, form fields with their values, other annotations and
        // bookmarks come through.
        const Structure before = structureOf(file);
        const Structure after = structureOf(output);
        QCOMPARE(after.annotations, before.annotations);
        QCOMPARE(after.fields, before.fields);
        QCOMPARE(after.fieldValues, before.fieldValues);
        QCOMPARE(after.outlines, before.outlines);

        // Nothing of the unwatermarked source is inside: no earlier revision
        // opens as a document without the watermark. A fixed watermark adds
        // no layer.
        for (const QByteArray &revision : earlierRevisions(output)) {
            const std::unique_ptr<Poppler::Document> earlier = Poppler::Document::loadFromData(revision);
            // A prefix need not be a readable document; one that does not load, or has no pages,
            // shows nothing to anybody.
            if (!earlier || earlier->numPages() == 0)
                continue;
            const std::unique_ptr<Poppler::Page> first = earlier->page(0);
            bool stamped = false;
            for (const std::unique_ptr<Poppler::TextBox> &word : first->textList())
                stamped = stamped || word->text() == QLatin1String("BRINDLE");
            QVERIFY2(stamped, "an earlier revision opens without the watermark");
        }
        // Compared with the source instead of with false, because a source may bring layers of its
        // own, as the hidden-section file does.
        QCOMPARE(hasOptionalContent(output), hasOptionalContent(file));
    }

    // Each page numbered by a stamp of its own, then the stamps taken out
    // again: the pages look as before and keep what they had.
    void numberedAndUnstamped_data() { sample_data(); }

    // Runs the round trip: number the pages with a removable stamp, check each number, remove the
    // stamps, and compare the result with the source file.
    void numberedAndUnstamped()
    {
        QFETCH(QString, file);
        QFETCH(QString, refusal);
        // These rows are about refusal, which sample() checks; there is no stamped file to take
        // apart.
        if (!refusal.isEmpty())
            QSKIP("refused by the stamping");
        const QString base = m_folder.filePath(QFileInfo(file).completeBaseName());
        DecodedTemplate removable(redText("P{PAGE}of{PAGES}", 12, 24));
        removable.setRemovable(true);
        // No stamp file is written for this test. The numbers are made for each page from the
        // template, so the path is a mere word that names no file.
        const Done stamped = stampPages(file, base + "_numbered.pdf", QStringLiteral("unread"), StampType::Text,
                                        removable, Placement::PageRange::All);
        QVERIFY2(stamped.ok(), qPrintable(stamped.reason()));
        const int pages = *PdfInspection::pageCount(file);
        for (int page = 0; page < pages; ++page)
            QVERIFY2(words(base + "_numbered.pdf", page).contains(QStringLiteral("P%1of%2").arg(page + 1).arg(pages)),
                     qPrintable(QStringLiteral("page %1").arg(page + 1)));

        const Result<StampRemoval::Removed> removed =
            StampRemoval::removeStamps(base + "_numbered.pdf", base + "_unstamped.pdf");
        QVERIFY2(removed, qPrintable(removed.reason()));
        // Each page was stamped, so each must be reported as cleared.
        QCOMPARE(removed->pages, pages);
        const QString unstamped = base + "_unstamped.pdf";
        QVERIFY2(PdfInspection::qpdfCheck(unstamped).clean(), qPrintable(PdfInspection::qpdfCheck(unstamped).output));
        for (int page = 0; page < pages; ++page) {
            // No stamp should be left, so none is spared: QRect() widened by the margin covers
            // just 6 by 6 pixels in the top left corner, and the place where the number stood is
            // compared.
            const double changed = changedOutside(PdfInspection::renderPage(file, page, 72),
                                                  PdfInspection::renderPage(unstamped, page, 72), QRect());
            QVERIFY2(changed < 0.002,
                     qPrintable(QStringLiteral("page %1: %2 of the page changed").arg(page + 1).arg(changed)));
            // Equal sets, not a subset as in sample(): a number left behind would be an extra
            // word.
            QCOMPARE(words(unstamped, page), words(file, page));
        }
        const Structure before = structureOf(file);
        const Structure after = structureOf(unstamped);
        QCOMPARE(after.annotations, before.annotations);
        // There is one entry for each field, so equal lists also mean an equal number of fields.
        QCOMPARE(after.fieldValues, before.fieldValues);
        QCOMPARE(after.outlines, before.outlines);
    }
};

BRINDLE_TEST_MAIN(TestSamples)
#include "tst_samples.moc"
