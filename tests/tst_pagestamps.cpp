#include "JobStamping.h"
#include "PdfInspection.h"
#include "TemplateFixtures.h"
#include "TestEnvironment.h"
#include "model/PageSelection.h"
#include "render/PagePicture.h"
#include "render/WatermarkRenderer.h"

#include <QFile>
#include <QTemporaryDir>

using namespace TemplateFixtures;
using PdfInspection::PageSpec;

namespace {

// The outline's colour: blue edges, also where the shadow is blue.
bool isBlue(QRgb pixel)
{
    return qBlue(pixel) - std::max(qRed(pixel), qGreen(pixel)) >= 64;
}

QList<PageSpec> labelledPages(int count)
{
    QList<PageSpec> pages;
    for (int page = 1; page <= count; ++page)
        pages.append(PageSpec{{612, 792}, 0, QStringLiteral("Label%1").arg(page)});
    return pages;
}

// Outlined, shadowed, half transparent and turned: every drawing pass.
TemplateValues everyPass(const QString &text, double blur)
{
    TemplateValues values = redText(text, 12, 36);
    values.addShadow = true;
    values.shadowH = qlonglong(4);
    values.shadowV = qlonglong(-3);
    values.shadowBlur = blur;
    values.shadowColor = KeyedArchive::archiveColor(KeyedArchive::ColorSpace::CalibratedRGB, 0, 0, 1);
    values.drawEdge = true;
    values.edgeThickness = qlonglong(2);
    values.transparency = 0.7;
    values.rotation = 30.0;
    return values;
}

} // namespace

class TestPageStamps : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    int m_records = 0;

    QString path(const QString &name) const { return m_folder.filePath(name); }

    Done stamp(const QString &source, const QString &output, const TemplateValues &values,
               const PageSelection &pages = Placement::PageRange::All)
    {
        return JobStamping::stamp(writeRecord(m_folder.path(), QStringLiteral("t%1").arg(++m_records), values), source,
                                  output, pages);
    }

private Q_SLOTS:
    // Each page shows its own text, found by poppler where a viewer finds it.
    void textPerPage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("page of pages") << "{PAGE} of {PAGES}" << QStringList{"1 of 3", "2 of 3", "3 of 3"};
        QTest::newRow("file name") << "Copy of {FILENAME}"
                                   << QStringList{"Copy of three.pdf", "Copy of three.pdf", "Copy of three.pdf"};
        QTest::newRow("no placeholder") << "Plain text" << QStringList{"Plain text", "Plain text", "Plain text"};
    }

    void textPerPage()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        const QString source = path("three.pdf");
        QVERIFY(PdfInspection::makePdf(source, labelledPages(3)));
        const QString output = path("three_out.pdf");
        const Done stamped = stamp(source, output, redText(text, 12, 24));
        QVERIFY2(stamped, qPrintable(stamped.reason()));
        for (int page = 0; page < 3; ++page) {
            const QList<PdfInspection::TextBox> boxes = PdfInspection::textBoxes(output, page);
            QVERIFY2(PdfInspection::textBounds(boxes, expected.at(page)), qPrintable(expected.at(page)));
            QVERIFY(PdfInspection::textBounds(boxes, QStringLiteral("Label%1").arg(page + 1)));
            // The text once: no other page's text, no placeholder left.
            for (int other = 0; other < 3; ++other)
                if (expected.at(other) != expected.at(page))
                    QVERIFY(!PdfInspection::textBounds(boxes, expected.at(other)));
            QVERIFY(!PdfInspection::textBounds(boxes, "{PAGE}"));
        }
        QVERIFY(PdfInspection::qpdfCheck(output).clean());
    }

    // A text stamped glyph by glyph looks as the whole text stamped at once:
    // shadow, fill and outline, in order, clipped to the same page.
    void sameAsTheWholeText_data()
    {
        QTest::addColumn<double>("blur");
        QTest::addColumn<bool>("fill");
        QTest::addColumn<int>("tolerance"); // per channel
        QTest::addColumn<int>("allowed");   // pixels beyond it, at 144 dpi, of about 1.9 million
        QTest::newRow("sharp shadow") << 0.0 << true << 4 << 0;
        // Outlines alone, the text kept searchable by an invisible fill.
        QTest::newRow("outline only") << 0.0 << false << 4 << 0;
        // Each glyph's shadow is blurred on a raster of its own, sampled a
        // little differently from one raster of the whole line.
        QTest::newRow("blurred shadow") << 3.0 << true << 24 << 100;
    }

    void sameAsTheWholeText()
    {
        QFETCH(double, blur);
        QFETCH(bool, fill);
        QFETCH(int, tolerance);
        QFETCH(int, allowed);
        const QString source = path("one.pdf");
        QVERIFY(PdfInspection::makePdf(source, labelledPages(1)));
        TemplateValues placeholders = everyPass("{PAGE} of {PAGES}: {FILENAME}", blur);
        TemplateValues plain = everyPass("1 of 1: one.pdf", blur);
        placeholders.fillText = plain.fillText = fill;
        QVERIFY(stamp(source, path("one_placeholders.pdf"), placeholders));
        QVERIFY(stamp(source, path("one_plain.pdf"), plain));
        // The same text for search and copy, invisible fill or not.
        const auto words = [](const QString &pdf) {
            QStringList found;
            for (const PdfInspection::TextBox &box : PdfInspection::textBoxes(pdf, 0))
                found.append(box.text);
            return found.join(QLatin1Char(' '));
        };
        QCOMPARE(words(path("one_placeholders.pdf")), words(path("one_plain.pdf")));
        QVERIFY(words(path("one_plain.pdf")).size() > QStringLiteral("Label1").size());
        const QImage drawn = PdfInspection::renderPage(path("one_placeholders.pdf"), 0, 144);
        const QImage whole = PdfInspection::renderPage(path("one_plain.pdf"), 0, 144);
        QVERIFY(!whole.isNull());
        QVERIFY(PdfInspection::pageImageBounds(whole, fill ? PdfInspection::isReddish : isBlue).width() > 200);
        const int differing = PdfInspection::differingPixels(drawn, whole, tolerance);
        QVERIFY2(differing >= 0 && differing <= allowed, qPrintable(QString::number(differing)));
    }

    // Neither filled nor outlined, a text is stamped as nothing, as a
    // template without placeholders is.
    void neitherPassStampsNothing()
    {
        const QString source = path("bare.pdf");
        QVERIFY(PdfInspection::makePdf(source, labelledPages(2)));
        TemplateValues values = everyPass("{PAGE}", 0);
        values.fillText = false;
        values.drawEdge = false;
        const QString output = path("bare_out.pdf");
        const Done stamped = stamp(source, output, values);
        QVERIFY2(stamped, qPrintable(stamped.reason()));
        QCOMPARE(
            PdfInspection::differingPixels(PdfInspection::renderPage(output, 1), PdfInspection::renderPage(source, 1)),
            0);
    }

    // The preview shows page 1 of the file shown; the editor's sample is page
    // 1 of 1 of "sample.pdf".
    void previewShowsThePageOne_data()
    {
        QTest::addColumn<bool>("withSource");
        QTest::addColumn<QString>("expanded");
        QTest::newRow("result preview") << true << "1 of 3 three.pdf";
        QTest::newRow("editor sample") << false << "1 of 1 sample.pdf";
    }

    void previewShowsThePageOne()
    {
        QFETCH(bool, withSource);
        QFETCH(QString, expanded);
        const QString source = path("three.pdf");
        QVERIFY(PdfInspection::makePdf(source, labelledPages(3)));
        const Result<QImage> page = PagePicture::firstPage(source);
        QVERIFY(page);
        const QString record =
            writeRecord(m_folder.path(), QStringLiteral("preview"), redText("{PAGE} of {PAGES} {FILENAME}", 12, 24));
        const QImage drawn =
            drawWatermark(*page, false, QRectF(), false, withSource ? source : QString(), record).picture;
        const QImage expected = WatermarkRenderer::compose(*page, DecodedTemplate(redText(expanded, 12, 24)));
        QVERIFY(PdfInspection::pageImageBounds(expected, PdfInspection::isReddish).width() > 100);
        QCOMPARE(PdfInspection::differingPixels(drawn, expected, 0), 0);
    }

    // A list of pages stamps what it names; one that names no page of the
    // file fails it, with the reason, and writes nothing.
    void pageLists_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QList<int>>("stamped");
        QTest::newRow("1-3,7") << "1-3,7" << QList<int>{1, 2, 3, 7};
        QTest::newRow("r2-z") << "r2-z" << QList<int>{9, 10};
        QTest::newRow("none of this file") << "11-20" << QList<int>{};
    }

    void pageLists()
    {
        QFETCH(QString, list);
        QFETCH(QList<int>, stamped);
        const QString source = path("ten.pdf");
        QVERIFY(PdfInspection::makePdf(source, labelledPages(10)));
        const QString output = path("ten_out.pdf");
        QFile::remove(output);
        const Result<PageSelection> pages = PageSelection::fromText(list);
        QVERIFY(pages);
        const Done result = stamp(source, output, redText("{PAGE}/{PAGES}", 12, 24), *pages);
        if (stamped.isEmpty()) {
            QVERIFY(!result);
            QVERIFY2(result.reason().contains("names no page of this file"), qPrintable(result.reason()));
            QVERIFY(!QFile::exists(output));
            return;
        }
        QVERIFY2(result, qPrintable(result.reason()));
        for (int page = 1; page <= 10; ++page)
            QCOMPARE(
                PdfInspection::textBounds(PdfInspection::textBoxes(output, page - 1), QStringLiteral("%1/10").arg(page))
                    .has_value(),
                stamped.contains(page));
    }
};

BRINDLE_TEST_MAIN(TestPageStamps)
#include "tst_pagestamps.moc"
