#include "JobStamping.h"
#include "PdfInspection.h"
#include "StampingProcesses.h"
#include "TemplateFixtures.h"
#include "TestEnvironment.h"
#include "batch/MemoryEstimate.h"
#include "batch/OutputPreview.h"
#include "model/Placement.h"
#include "model/TextStyle.h"
#include "platform/AddressSpace.h"
#include "render/PagePicture.h"
#include "render/WatermarkRenderer.h"
#include "stamp/FileStamper.h"
#include "stamp/document/StampFiles.h"
#include "stamp/document/StampGeneration.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <limits>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

using namespace TemplateFixtures;
using PdfInspection::isReddish;
using PdfInspection::pageImageBounds;
using PdfInspection::PageSpec;

namespace {

bool isBluish(QRgb pixel)
{
    return qBlue(pixel) - std::max(qRed(pixel), qGreen(pixel)) >= 64;
}

// A colour none of the sample pages draws in.
bool isCyanish(QRgb pixel)
{
    return std::min(qGreen(pixel), qBlue(pixel)) - qRed(pixel) >= 64;
}

// A grey shadow at least darkness below white, not the red text's edges; by
// default a dense one, not the pale rim of its blur.
bool isGreyish(QRgb pixel, int darkness = 55)
{
    const int high = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    const int low = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    return high - low <= 12 && 255 - high >= darkness;
}

QByteArray rgbColor(double red, double green, double blue)
{
    return KeyedArchive::archiveColor(KeyedArchive::ColorSpace::CalibratedRGB, red, green, blue);
}

// Empty when both pictures show the watermark within 2 pixels of each other
// on every side (or neither shows it), else what each shows.
QString placeDifference(const QRect &preview, const QRect &output)
{
    const bool same =
        preview.isNull() == output.isNull()
        && (preview.isNull()
            || (qAbs(preview.left() - output.left()) <= 2 && qAbs(preview.right() - output.right()) <= 2
                && qAbs(preview.top() - output.top()) <= 2 && qAbs(preview.bottom() - output.bottom()) <= 2));
    if (same)
        return {};
    const auto text = [](const QRect &r) {
        return r.isNull() ? QStringLiteral("nothing")
                          : QStringLiteral("%1, %2 %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    return QStringLiteral("preview %1, output %2").arg(text(preview), text(output));
}

// The first page of the PDF at path ends inside a marked-content section
// of a layer that is off: what is drawn after it, unless it is drawn
// outside the section, is hidden with the layer.
bool endInsideHiddenLayer(const QString &path)
{
    QPDF pdf;
    pdf.processFile(path.toLocal8Bit().constData());
    QPDFObjectHandle layer = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /OCG /Name (Hidden) >>"));
    QPDFObjectHandle properties = QPDFObjectHandle::newDictionary();
    properties.replaceKey("/OCGs", QPDFObjectHandle::newArray({layer}));
    QPDFObjectHandle defaults = QPDFObjectHandle::newDictionary();
    defaults.replaceKey("/OFF", QPDFObjectHandle::newArray({layer}));
    defaults.replaceKey("/Order", QPDFObjectHandle::newArray({layer}));
    properties.replaceKey("/D", defaults);
    pdf.getRoot().replaceKey("/OCProperties", properties);
    QPDFPageObjectHelper page = QPDFPageDocumentHelper(pdf).getAllPages().front();
    QPDFObjectHandle resources = page.getAttribute("/Resources", true);
    QPDFObjectHandle names = QPDFObjectHandle::newDictionary();
    names.replaceKey("/Hid", layer);
    resources.replaceKey("/Properties", names);
    page.addPageContents(pdf.newStream("/OC /Hid BDC 0 0 1 rg 0 0 20 20 re f\n"), false);
    const std::string written = (path + QStringLiteral(".layer")).toLocal8Bit().toStdString();
    QPDFWriter writer(pdf, written.c_str());
    writer.write();
    return QFile::remove(path) && QFile::rename(QString::fromLocal8Bit(written.c_str()), path);
}

QRect boundsWithin(const QImage &image, const QRect &area, const std::function<bool(QRgb)> &matches)
{
    const QRect found = pageImageBounds(image.copy(area), matches);
    return found.isNull() ? found : found.translated(area.topLeft());
}

} // namespace

class TestPreviewMatchesOutput : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

    QString path(const QString &name) const { return m_folder.filePath(name); }

    // The result preview of values on source's first page, and the first page
    // of the PDF output, made as a batch job makes it, at 72 dpi.
    void render(const QString &source, const TemplateValues &values, QImage &preview, QImage &output)
    {
        const Result<QImage> page = PagePicture::firstPage(source);
        QVERIFY2(page, qPrintable(page.reason()));
        const DecodedTemplate stamp(values);
        preview = WatermarkRenderer::compose(*page, stamp);

        const Result<StampFiles> files = StampFiles::create();
        QVERIFY(files);
        if (stamp.hasText())
            QVERIFY(StampGeneration::writeTextStamp(stamp, files->textStampPath()).ok());
        if (stamp.hasPicture())
            QVERIFY(StampGeneration::writePictureStamp(stamp, files->imageStampPath()).ok());
        const QString outputPath = path("output.pdf");
        QFile::remove(outputPath);
        const Done result = stampFile(source, outputPath, stamp, *files, Placement::PageRange::All);
        QVERIFY2(result.ok(), qPrintable(result.reason()));
        output = PdfInspection::renderPage(outputPath, 0, 72);
        QCOMPARE(output.size(), preview.size());
    }

    TemplateValues withPicture(TemplateValues values, const QColor &color, int code, QSize size, int degrees = 0)
    {
        values.picturePath = writePicture(path(color.name().mid(1) + ".png"), color);
        values.pictureLocation = qlonglong(code);
        values.pictureWidth = qlonglong(size.width());
        values.pictureHeight = qlonglong(size.height());
        values.pictureRotation = qlonglong(degrees);
        return values;
    }

private Q_SLOTS:
    // Red text, red picture, or red text under a blue picture.
    void samePlace_data()
    {
        QTest::addColumn<PageSpec>("spec");
        QTest::addColumn<TemplateValues>("values");
        QTest::addColumn<bool>("blue"); // a blue picture besides the red text

        const PageSpec letter{{612, 792}, 0, "Label"};
        TemplateValues text = redText("MATCH", 16, 30);
        text.offsetH = qlonglong(-10);
        text.offsetV = qlonglong(10);
        text.rotation = 30.0;
        QTest::newRow("text") << letter << text << false;

        TemplateValues shadowed = redText("SHADOW", 12, 36);
        shadowed.rotation = -20.0;
        shadowed.addShadow = true;
        shadowed.shadowH = qlonglong(-6);
        shadowed.shadowV = qlonglong(-4);
        shadowed.shadowBlur = qlonglong(2);
        QTest::newRow("text, shadow thrown left and down") << letter << shadowed << false;

        TemplateValues outlined = redText("EDGE", 8, 48);
        outlined.fillText = false;
        outlined.drawEdge = true;
        outlined.edgeColor = rgbColor(1, 0, 0);
        outlined.edgeThickness = qlonglong(3);
        QTest::newRow("outlined text") << letter << outlined << false;

        TemplateValues picture = withPicture(redText(QString()), Qt::red, 12, {101, 51}, 25);
        picture.pictureOffsetH = qlonglong(7);
        picture.pictureOffsetV = qlonglong(-9);
        QTest::newRow("picture") << letter << picture << false;

        const TemplateValues both = withPicture(redText("BOTH", 8, 30), Qt::blue, 16, {90, 40}, 10);
        QTest::newRow("text and picture") << letter << both << true;

        const TemplateValues turnedSource = withPicture(redText("TURNED", 10, 30), Qt::blue, 14, {60, 80}, 30);
        QTest::newRow("source turned 90") << PageSpec{{612, 792}, 90, "Label"} << turnedSource << true;
        QTest::newRow("source turned 270") << PageSpec{{595.3, 841.9}, 270, "Label"} << turnedSource << true;

        PageSpec cropped = letter;
        cropped.cropBox = QRectF(30, 40, 400, 500);
        QTest::newRow("crop box") << cropped << withPicture(text, Qt::blue, 8, {50, 50}) << true;

        TemplateValues cover = redText("TILE", 12, 24);
        cover.coverPage = true;
        QTest::newRow("cover image") << letter << cover << false;
        cover.rotation = 30.0;
        QTest::newRow("cover image, turned") << letter << cover << false;

        // Angles that convert to no int, or only to one that cannot be negated.
        const std::pair<const char *, double> extremes[] = {
            {"INT_MIN", double(std::numeric_limits<int>::min())},
            {"-inf", -std::numeric_limits<double>::infinity()},
            {"-1e308", -1e308},
            {"NaN", std::numeric_limits<double>::quiet_NaN()},
        };
        for (const auto &[name, angle] : extremes) {
            TemplateValues extreme = withPicture(redText("ANGLE", 12, 30), Qt::blue, 13, {60, 40});
            extreme.rotation = angle;
            extreme.pictureRotation = angle;
            QTest::newRow(qPrintable(QStringLiteral("text and picture turned by %1").arg(QLatin1String(name))))
                << letter << extreme << true;
        }
    }

    void samePlace()
    {
        QFETCH(PageSpec, spec);
        QFETCH(TemplateValues, values);
        QFETCH(bool, blue);
        const QString source = path("source.pdf");
        QVERIFY(PdfInspection::makePdf(source, {spec}));
        QImage preview;
        QImage output;
        render(source, values, preview, output);
        if (QTest::currentTestFailed())
            return;

        const QRect red = pageImageBounds(preview, isReddish);
        QVERIFY(!red.isNull());
        const QString redDifference = placeDifference(red, pageImageBounds(output, isReddish));
        QVERIFY2(redDifference.isEmpty(), qPrintable(redDifference));
        const QRect bluePicture = pageImageBounds(preview, isBluish);
        QCOMPARE(!bluePicture.isNull(), blue);
        const QString blueDifference = placeDifference(bluePicture, pageImageBounds(output, isBluish));
        QVERIFY2(blueDifference.isEmpty(), qPrintable(blueDifference));
    }

    // The shadow falls in the same place in both: it turns with the text (20
    // across, turned by 90, is 20 up on the page), also in the stamps made
    // per page for a text that names the page, and a wide blur is drawn
    // whole, never cut at the edge of the stamp's page.
    void shadowMatches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPoint>("offset"); // right and up, in the text's frame
        QTest::addColumn<int>("blur");
        QTest::addColumn<int>("degrees");
        QTest::addColumn<int>("darkness"); // the faintest shade counted as shadow
        const QString text = QStringLiteral("SHADOW");
        QTest::newRow("right and up, sharp") << text << QPoint(5, 3) << 0 << 0 << 55;
        QTest::newRow("left and down, blurred") << text << QPoint(-6, -4) << 2 << 0 << 55;
        QTest::newRow("turned 90, 20 across") << text << QPoint(20, 0) << 0 << 90 << 55;
        QTest::newRow("turned 90, 20 across, blurred") << text << QPoint(20, 0) << 4 << 90 << 55;
        // The soft rim too: it reaches 90 past the text, far beyond its box.
        QTest::newRow("blur 60") << text << QPoint(0, 0) << 60 << 0 << 8;
        QTest::newRow("blur 60, turned 90, 20 across") << text << QPoint(20, 0) << 60 << 90 << 8;
        QTest::newRow("blur 60, turned 30, thrown left and down") << text << QPoint(-10, -10) << 60 << 30 << 8;
        // Drawn glyph by glyph, faint blurs add up a little differently: the
        // dense part shows where the stamp puts the text.
        QTest::newRow("turned 90, 20 across, blurred, per page")
            << QStringLiteral("PAGE {PAGE}") << QPoint(20, 0) << 4 << 90 << 55;
    }

    void shadowMatches()
    {
        QFETCH(QString, text);
        QFETCH(QPoint, offset);
        QFETCH(int, blur);
        QFETCH(int, degrees);
        QFETCH(int, darkness);
        const QString source = path("shadow.pdf");
        // No label: its grey edges would count as shadow.
        QVERIFY(PdfInspection::makePdf(source, {PageSpec{{612, 792}, 0}}));
        TemplateValues values = redText(text, 12, 36);
        values.rotation = double(degrees);
        values.addShadow = true;
        values.shadowH = qlonglong(offset.x());
        values.shadowV = qlonglong(offset.y());
        values.shadowBlur = qlonglong(blur);
        values.shadowColor = KeyedArchive::archiveColor(KeyedArchive::ColorSpace::CalibratedWhite, 0.5, 0.5, 0.5);
        QImage preview;
        QImage output;
        render(source, values, preview, output);
        if (QTest::currentTestFailed())
            return;
        const auto shaded = [darkness](QRgb pixel) {
            return isGreyish(pixel, darkness);
        };
        const QRect inPreview = pageImageBounds(preview, shaded);
        QVERIFY(!inPreview.isNull());
        const QString difference = placeDifference(inPreview, pageImageBounds(output, shaded));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Tile by tile, not only the covered area as a whole.
    void coverTilesMatch()
    {
        const QString source = path("tiles.pdf");
        QVERIFY(PdfInspection::makePdf(source, {PageSpec{{612, 792}, 0, "Label"}}));
        TemplateValues values = redText("TILE", 12, 24);
        values.coverPage = true;
        QImage preview;
        QImage output;
        render(source, values, preview, output);
        if (QTest::currentTestFailed())
            return;

        const Placement::Tiles tiles = Placement::coverTiles(QSizeF(612, 792), DecodedTemplate(values).text().box());
        for (const QPoint tile : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(2, 3), QPoint(3, 7)}) {
            // The cell of tile (column, row), in pixels from the top.
            const QRect cell(tile.x() * tiles.colStep, 792 - (tile.y() + 1) * tiles.rowStep, tiles.colStep,
                             tiles.rowStep);
            const QRect inPreview = boundsWithin(preview, cell, isReddish);
            QVERIFY2(!inPreview.isNull(), qPrintable(QStringLiteral("no tile %1, %2").arg(tile.x()).arg(tile.y())));
            const QString difference = placeDifference(inPreview, boundsWithin(output, cell, isReddish));
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
        }
    }

    // Crafted pages where what the copy shows is not what the template
    // model draws: the output preview is the copy's page itself. Page k of
    // a source of several pages is 300 + 20 k wide.
    void outputPreviewIsTheCopy_data()
    {
        QTest::addColumn<QList<PageSpec>>("pages");
        QTest::addColumn<TemplateValues>("values");
        QTest::addColumn<QString>("range"); // pages to stamp; empty: all
        QTest::addColumn<bool>("hiddenLayer");
        QTest::addColumn<int>("redShows");    // 1 it shows, 0 it does not, -1 either (as the copy has it)
        QTest::addColumn<bool>("modelShows"); // the template model shows what the copy hides

        const PageSpec letter{{612, 792}, 0, "Label"};
        const TemplateValues text = redText("COPY", 12, 40);
        QTest::newRow("plain page") << QList<PageSpec>{letter} << text << QString() << false << 1 << false;

        // A scan: one opaque white picture over the whole page. The model
        // multiplies the page over a stamp behind it, and white shows it.
        PageSpec scan = letter;
        scan.rawContent = "q 612 0 0 792 0 0 cm BI /W 1 /H 1 /CS /G /BPC 8 ID \xff EI Q\n";
        TemplateValues behind = text;
        behind.behindContent = true;
        QTest::newRow("behind an opaque scan") << QList<PageSpec>{scan} << behind << QString() << false << 0 << true;

        // Moved past the right edge of a small crop box.
        PageSpec small = letter;
        small.cropBox = QRectF(100, 100, 150, 100);
        TemplateValues beyond = redText("COPY", 14, 20);
        beyond.offsetH = qlonglong(400);
        QTest::newRow("beyond a small crop box")
            << QList<PageSpec>{small} << beyond << QString() << false << 0 << false;

        QTest::newRow("after a hidden layer left open")
            << QList<PageSpec>{letter} << text << QString() << true << -1 << false;

        QList<PageSpec> five;
        for (int k = 1; k <= 5; ++k)
            five.append(PageSpec(QSizeF(300 + 20 * k, 400), 0, QStringLiteral("Page %1").arg(k)));
        TemplateValues counted = withPicture(redText("{PAGE} OF {PAGES}", 12, 30), Qt::blue, 16, {40, 30});
        QTest::newRow("text and picture, a text per page, page 3 of 5")
            << five << counted << "3-" << false << 1 << false;

        // A file the job fails for a page other than the one shown.
        PageSpec broken = letter;
        broken.kidsEntry = "42";
        QTest::newRow("a later page is no page")
            << QList<PageSpec>{letter, broken} << text << QString() << false << 1 << false;

        QTest::newRow("source turned 90")
            << QList<PageSpec>{PageSpec{{612, 792}, 90, "Label"}} << text << QString() << false << 1 << false;
    }

    void outputPreviewIsTheCopy()
    {
        QFETCH(QList<PageSpec>, pages);
        QFETCH(TemplateValues, values);
        QFETCH(QString, range);
        QFETCH(bool, hiddenLayer);
        QFETCH(int, redShows);
        QFETCH(bool, modelShows);
        const QString source = path("crafted.pdf");
        QVERIFY(PdfInspection::makePdf(source, pages));
        if (hiddenLayer)
            QVERIFY(endInsideHiddenLayer(source));
        const QString record = writeRecord(m_folder.path(), QStringLiteral("crafted"), values);
        const Result<PageSelection> selection =
            range.isEmpty() ? Result<PageSelection>(PageSelection()) : PageSelection::fromText(range);
        QVERIFY(selection);
        const Result<int> shown = selection->firstPageOf(int(pages.size()));
        QVERIFY(shown);

        OutputPreview::Request request;
        request.source = source;
        request.recordPath = record;
        request.pageRange = *selection;
        const Result<OutputPreview::Page> preview = OutputPreview::draw(request);
        const QString output = path("crafted-copy.pdf");
        QFile::remove(output);
        const Done written = JobStamping::stamp(record, source, output, *selection);
        // A copy the job does not write is not shown either, and why is the job's.
        QVERIFY2(preview.ok() == written.ok(), qPrintable(preview.reason() + QLatin1String(" / ") + written.reason()));
        if (!written.ok()) {
            QCOMPARE(preview.reason(), QStringLiteral("The watermarked copy cannot be made: ") + written.reason());
            return;
        }
        QCOMPARE(preview->number, *shown);
        QCOMPARE(preview->count, int(pages.size()));
        const Result<QImage> copy = PagePicture::page(output, *shown);
        QVERIFY2(copy, qPrintable(copy.reason()));
        QCOMPARE(PdfInspection::differingPixels(preview->picture, *copy), 0);
        const bool red = !pageImageBounds(preview->picture, isReddish).isNull();
        if (redShows >= 0)
            QCOMPARE(red, redShows == 1);
        // The fault the output preview mends: the template model drawn on
        // the bare page shows a watermark the copy hides.
        if (modelShows) {
            const Result<QImage> bare = PagePicture::page(source, *shown);
            QVERIFY(bare);
            QVERIFY(!pageImageBounds(WatermarkRenderer::compose(*bare, DecodedTemplate(values)), isReddish).isNull());
        }
    }

    // A file the job would refuse as too large for the machine's memory is
    // refused before it is read, with the job's reason. The limit is the
    // stamping process's too: one that takes the file draws it.
    void tooLargeIsRefused()
    {
        const QString source = path("large.pdf");
        QVERIFY(PdfInspection::makePdf(source, {PageSpec{{612, 792}, 0, "Large"}}));
        OutputPreview::Request request;
        request.source = source;
        request.recordPath = writeRecord(m_folder.path(), QStringLiteral("large"), redText());
        request.memoryLimit = MemoryEstimate::of(source) - 1;
        const Result<OutputPreview::Page> preview = OutputPreview::draw(request);
        QVERIFY(!preview);
        QCOMPARE(preview.reason(),
                 QStringLiteral("The watermarked copy cannot be made: ")
                     + MemoryEstimate::tooLargeReason(MemoryEstimate::of(source), *request.memoryLimit));
        request.memoryLimit = qint64(1) << 30;
        QVERIFY(OutputPreview::draw(request));
    }

    // A file that takes more memory to stamp than the stamping process may
    // have fails its preview with the reason, and the next file draws.
    void aFileBeyondTheStampingMemoryFailsAlone()
    {
        if (!AddressSpace::isLimited)
            QSKIP("the sanitizers' builds limit no address space");
        OutputPreview::Request request;
        request.source = path("hungry.pdf");
        QVERIFY(makeMemoryHungryPdf(request.source, 1536));
        request.recordPath = writeRecord(m_folder.path(), QStringLiteral("hungry"), redText());
        const qint64 limit = qint64(1) << 30;
        request.memoryLimit = limit;
        const Result<OutputPreview::Page> failed = OutputPreview::draw(request);
        QVERIFY(!failed);
        QCOMPARE(failed.reason(), "The watermarked copy cannot be made: it takes more memory to stamp than the "
                                  "stamping process may have ("
                                      + QLocale().formattedDataSize(limit) + ")");

        request.source = path("after.pdf");
        QVERIFY(PdfInspection::makePdf(request.source, {PageSpec{}}));
        QVERIFY(OutputPreview::draw(request));
    }

    // Real files whose first page is cropped.
    void sampleWithCropBox_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("pageNumber"); // made the first page of the source
        QTest::addColumn<TemplateValues>("values");
        const QString folder = TestEnvironment::samplesFolder();
        BRINDLE_REQUIRE_SAMPLES();
        TemplateValues text = redText("SAMPLE", 12, 36);
        text.textColor = rgbColor(0, 1, 1);
        text.rotation = 30.0;
        QTest::newRow("boxes, page 1, text") << folder + "/qpdf-boxes.pdf" << 1 << text;
        TemplateValues picture = withPicture(redText(QString()), Qt::cyan, 16, {80, 40}, 15);
        picture.pictureOffsetH = qlonglong(-20);
        picture.pictureOffsetV = qlonglong(20);
        QTest::newRow("boxes2, page 2, inherited media box, picture") << folder + "/qpdf-boxes2.pdf" << 2 << picture;
    }

    void sampleWithCropBox()
    {
        QFETCH(QString, file);
        QFETCH(int, pageNumber);
        QFETCH(TemplateValues, values);
        const QString source = path("sample.pdf");
        QFile::remove(source);
        QCOMPARE(QProcess::execute("qpdf", {file, "--pages", file, QString::number(pageNumber), "--", source}), 0);
        const std::optional<QRectF> crop = PdfInspection::cropBox(source, 0);
        QVERIFY(crop && *crop != *PdfInspection::mediaBox(source, 0));
        QImage preview;
        QImage output;
        render(source, values, preview, output);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(preview.size(), crop->size().toSize());
        const QRect inPreview = pageImageBounds(preview, isCyanish);
        QVERIFY(!inPreview.isNull());
        const QString difference = placeDifference(inPreview, pageImageBounds(output, isCyanish));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
};

BRINDLE_TEST_MAIN(TestPreviewMatchesOutput)
#include "tst_preview_matches_output.moc"
