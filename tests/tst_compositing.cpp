#include "PdfInspection.h"
#include "TemplateFixtures.h"
#include "TestEnvironment.h"
#include "model/Placement.h"
#include "model/TextStyle.h"
#include "stamp/FileStamper.h"
#include "stamp/base/PdfWriter.h"
#include "stamp/document/StampFiles.h"
#include "stamp/document/StampGeneration.h"
#include "stamp/output/StampVerification.h"
#include "stamp/pages/PageCompositing.h"
#include "stamp/source/PageTree.h"
#include "stamp/source/SourceNormalisation.h"
#include "stamp/source/SourcePdf.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <map>

#include <qpdf/Buffer.hh>
#include <qpdf/Constants.h>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

using namespace TemplateFixtures;
using PdfInspection::PageSpec;

namespace {

QByteArray digest(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

bool hasWord(const QString &path, int page, const QString &word)
{
    return PdfInspection::textBounds(PdfInspection::textBoxes(path, page), word).has_value();
}

QString pointText(QPointF p)
{
    return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y());
}

// Writes source to output with a link over link on the first page (user
// space) and a bookmark to the second page.
bool addLinkAndBookmark(const QString &source, const QString &output, const QRectF &link)
{
    try {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(source).constData());
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        QPDFObjectHandle annotation =
            pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Link /Border [0 0 0] >>"));
        annotation.replaceKey("/Rect", QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(
                                           link.left(), link.top(), link.right(), link.bottom())));
        pages[0].getObjectHandle().replaceKey("/Annots", QPDFObjectHandle::newArray({annotation}));
        return PdfInspection::writeWithBookmark(pdf, pages[1].getObjectHandle(), output);
    } catch (const std::exception &) {
        return false;
    }
}

// Makes a three-page source whose first and third pages are crafted: each
// gets content appended, the resources it names (the optional-content
// groups /Hidden, off, and /Shown, on; /Rule, a membership rule that hides
// what it marks while /Shown is on; the form /Fm, drawing formContent; the
// picture /Scan, white and opaque; the graphics state /Half, half
// transparent) and, by extras, "hidden form" (/Fm
// carries /Hidden), "annotation" (an opaque annotation over the page; with
// "hidden annotation" one that is hidden),
// "turned" (the crafted pages turned by 90) and "xfa" (the document holds an
// XFA form). With "nested N" the source is instead one page under a page
// tree N levels deep.
bool writeCraftedSource(const QString &path, const QByteArray &content, const QByteArray &formContent,
                        const QRectF &cropBox, const QStringList &extras)
{
    for (const QString &extra : extras)
        if (extra.startsWith(QLatin1String("nested ")))
            return PdfInspection::makeDeepPageTree(path, extra.mid(7).toInt());
    PageSpec crafted{{612, 792}, extras.contains(QLatin1String("turned")) ? 90 : 0, "Crafted"};
    crafted.rawContent = content;
    crafted.cropBox = cropBox;
    const QString drawn = path + QStringLiteral(".drawn.pdf");
    if (!PdfInspection::makePdf(drawn, {crafted, PageSpec{{612, 792}, 0, "Plain"}, crafted}))
        return false;
    try {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(drawn).constData());
        QPDFObjectHandle hidden = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /OCG /Name (Hidden) >>"));
        QPDFObjectHandle shown = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /OCG /Name (Shown) >>"));
        QPDFObjectHandle rule = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /OCMD /P /AllOff >>"));
        rule.replaceKey("/OCGs", QPDFObjectHandle::newArray({shown}));
        QPDFObjectHandle properties = QPDFObjectHandle::parse("<< /D << /Order [] >> >>");
        properties.replaceKey("/OCGs", QPDFObjectHandle::newArray({hidden, shown}));
        properties.getKey("/D").replaceKey("/OFF", QPDFObjectHandle::newArray({hidden}));
        pdf.getRoot().replaceKey("/OCProperties", properties);
        if (extras.contains(QLatin1String("xfa")))
            pdf.getRoot().replaceKey("/AcroForm", QPDFObjectHandle::parse("<< /Fields [] >>"));
        if (extras.contains(QLatin1String("xfa")))
            pdf.getRoot().getKey("/AcroForm").replaceKey("/XFA", pdf.newStream("<xdp:xdp/>"));

        QPDFObjectHandle sectionNames = QPDFObjectHandle::newDictionary();
        sectionNames.replaceKey("/Hidden", hidden);
        sectionNames.replaceKey("/Rule", rule);
        QPDFObjectHandle scan = pdf.newStream(std::string(2 * 2 * 3, '\xff'));
        scan.replaceDict(QPDFObjectHandle::parse(
            "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 >>"));
        QPDFObjectHandle form = pdf.newStream(formContent.toStdString());
        form.replaceDict(QPDFObjectHandle::parse("<< /Type /XObject /Subtype /Form /BBox [0 0 612 792] >>"));
        QPDFObjectHandle formResources = QPDFObjectHandle::newDictionary();
        formResources.replaceKey("/Properties", sectionNames);
        formResources.replaceKey("/XObject", QPDFObjectHandle::newDictionary());
        formResources.getKey("/XObject").replaceKey("/Scan", scan);
        form.getDict().replaceKey("/Resources", formResources);
        if (extras.contains(QLatin1String("hidden form")))
            form.getDict().replaceKey("/OC", hidden);
        QPDFObjectHandle appearance = pdf.newStream("1 1 1 rg 0 0 612 792 re f");
        appearance.replaceDict(QPDFObjectHandle::parse("<< /Type /XObject /Subtype /Form /BBox [0 0 612 792] >>"));
        QPDFObjectHandle annotation =
            pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Square /Rect [0 0 612 792] >>"));
        annotation.replaceKey("/F", QPDFObjectHandle::newInteger(
                                        extras.contains(QLatin1String("hidden annotation")) ? an_hidden : an_print));
        annotation.replaceKey("/AP", QPDFObjectHandle::newDictionary());
        annotation.getKey("/AP").replaceKey("/N", appearance);

        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        for (const size_t index : {size_t(0), size_t(2)}) {
            QPDFObjectHandle resources = pages[index].getAttribute("/Resources", true);
            resources.replaceKey("/Properties", sectionNames);
            QPDFObjectHandle xobjects = resources.getKey("/XObject");
            if (!xobjects.isDictionary()) {
                xobjects = QPDFObjectHandle::newDictionary();
                resources.replaceKey("/XObject", xobjects);
            }
            xobjects.replaceKey("/Fm", form);
            xobjects.replaceKey("/Scan", scan);
            resources.replaceKey("/ExtGState", QPDFObjectHandle::parse("<< /Half << /ca 0.5 >> >>"));
            if (extras.contains(QLatin1String("annotation")) || extras.contains(QLatin1String("hidden annotation")))
                pages[index].getObjectHandle().replaceKey("/Annots", QPDFObjectHandle::newArray({annotation}));
        }
        const QByteArray fileName = QFile::encodeName(path);
        QPDFWriter writer(pdf, fileName.constData());
        writer.write();
        return true;
    } catch (const std::exception &e) {
        qWarning("crafted source not written: %s", e.what());
        return false;
    }
}

// How many pixels of the page a viewer shows red.
int reddishPixels(const QImage &page)
{
    int count = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            count += PdfInspection::isReddish(page.pixel(x, y)) ? 1 : 0;
    return count;
}

} // namespace

class TestCompositing : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    const StampFiles m_files = StampFiles::create().value();

    QString path(const QString &name) const { return m_folder.filePath(name); }

    // Makes the text stamp of values and composites it onto source.
    Done stampText(const QString &source, const QString &output, const TemplateValues &values, int range = 1)
    {
        const DecodedTemplate stamp(values);
        const Done made = StampGeneration::writeTextStamp(stamp, m_files.textStampPath());
        if (!made)
            return made;
        return stampPages(source, output, m_files.textStampPath(), StampType::Text, stamp,
                          Placement::pageRangeFromTag(range));
    }

private Q_SLOTS:
    // The source is read as the stamping goes: one written to after it was
    // opened fails, and leaves no copy; one put in its place by another file
    // is not read, and the opened one is stamped.
    void sourceChangedWhileStamped_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("stamped");
        // Cut short, what qpdf could no longer read may fail first.
        QTest::addColumn<bool>("saysChanged");
        QTest::newRow("left alone") << "none" << true << false;
        QTest::newRow("appended to") << "append" << false << true;
        QTest::newRow("rewritten in place") << "rewrite" << false << true;
        QTest::newRow("cut short") << "truncate" << false << false;
        QTest::newRow("replaced by another file") << "replace" << true << false;
    }

    void sourceChangedWhileStamped()
    {
        QFETCH(QString, change);
        QFETCH(bool, stamped);
        QFETCH(bool, saysChanged);
        const QString source = path("changing.pdf");
        const QString output = path("changing_out.pdf");
        QFile::remove(output);
        QVERIFY(PdfInspection::makePdf(source, {PageSpec{{612, 792}, 0, "One"}, PageSpec{{612, 792}, 0, "Two"}}));
        // Made a while ago: a write now gives it another modification time
        // even where the clock of file times is coarse.
        {
            QFile made(source);
            QVERIFY(made.open(QIODevice::ReadWrite));
            QVERIFY(made.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        }
        const DecodedTemplate stamp(redText());
        QVERIFY(StampGeneration::writeTextStamp(stamp, m_files.textStampPath()));
        StampOptions options;
        options.openInput = [&]() -> Result<std::unique_ptr<SourcePdf>> {
            auto opened = SourcePdf::open(source);
            QFile file(source);
            const QByteArray bytes = [&] {
                QFile read(source);
                return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
            }();
            if (change == "append" && file.open(QIODevice::Append))
                file.write("% more\n");
            if (change == "rewrite" && file.open(QIODevice::ReadWrite))
                file.write(QByteArray(bytes).replace("One", "Uno"));
            if (change == "truncate")
                file.resize(bytes.size() / 2);
            if (change == "replace") {
                QFile::remove(source);
                PdfInspection::makePdf(source, {PageSpec{{612, 792}, 0, "Other"}});
            }
            return opened;
        };
        const Result<Stamped> result = stampPages(source, output, m_files.textStampPath(), StampType::Text, stamp,
                                                  Placement::PageRange::All, options);
        QCOMPARE(bool(result), stamped);
        QCOMPARE(QFile::exists(output), stamped);
        if (saysChanged)
            QCOMPARE(result.reason(), QStringLiteral("the source changed while it was stamped"));
        if (!stamped)
            return;
        const QList<PdfInspection::TextBox> first = PdfInspection::textBoxes(output, 0);
        QVERIFY(PdfInspection::textBounds(first, "One"));
        QVERIFY(PdfInspection::textBounds(first, "WATERMARK"));
        QVERIFY(PdfInspection::textBounds(PdfInspection::textBoxes(output, 1), "Two"));
    }

    void pageRange_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<QList<bool>>("stamped");
        QTest::newRow("all") << 1 << QList<bool>{true, true, true};
        QTest::newRow("odd") << 2 << QList<bool>{true, false, true};
        QTest::newRow("even") << 3 << QList<bool>{false, true, false};
        QTest::newRow("first") << 4 << QList<bool>{true, false, false};
        QTest::newRow("other") << 9 << QList<bool>{true, true, true};
    }

    void pageRange()
    {
        QFETCH(int, range);
        QFETCH(QList<bool>, stamped);
        const QString source = path("three.pdf");
        QVERIFY(PdfInspection::makePdf(source, {PageSpec{{612, 792}, 0, "One"}, PageSpec{{612, 792}, 0, "Two"},
                                                PageSpec{{612, 792}, 0, "Three"}}));
        const QByteArray before = digest(source);
        const QString output = path("three_out.pdf");
        const Done result = stampText(source, output, redText("STAMPED"), range);
        QVERIFY2(result.ok(), qPrintable(result.reason()));
        QCOMPARE(PdfInspection::pageCount(output), 3);
        const QStringList labels{"One", "Two", "Three"};
        for (int page = 0; page < 3; ++page) {
            QVERIFY(hasWord(output, page, labels.at(page))); // order kept, content kept
            QCOMPARE(hasWord(output, page, "STAMPED"), stamped.at(page));
        }
        QCOMPARE(digest(source), before);
        // Written whole: the unstamped source is not inside.
        QFile sourceFile(source), outputFile(output);
        QVERIFY(sourceFile.open(QIODevice::ReadOnly) && outputFile.open(QIODevice::ReadOnly));
        QVERIFY(!outputFile.readAll().startsWith(sourceFile.readAll()));
        QCOMPARE(PdfInspection::creator(output), QStringLiteral("VEV Uvoruru Application"));
        QVERIFY(PdfInspection::qpdfCheck(output).clean());
    }

    // The stamp's text box lands where the placement puts it, in the page's
    // visible frame, whatever the page's rotation or box origin.
    void textPlacement_data()
    {
        QTest::addColumn<int>("rotate");
        QTest::addColumn<QPointF>("mediaOrigin");
        QTest::addColumn<QRectF>("crop");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("offH");
        QTest::addColumn<int>("offV");
        QTest::addColumn<QPoint>("shadow");
        QTest::addColumn<bool>("inherited"); // rotation and boxes from the page tree
        QTest::newRow("centre") << 0 << QPointF() << QRectF() << 12 << 0 << 0 << QPoint() << false;
        // The text's box is placed, not the stamp page with the shadow's room.
        QTest::newRow("shadow left and down") << 0 << QPointF() << QRectF() << 12 << 0 << 0 << QPoint(-5, -3) << false;
        QTest::newRow("bottom right with offsets")
            << 0 << QPointF() << QRectF() << 16 << -10 << 10 << QPoint() << false;
        QTest::newRow("top left") << 0 << QPointF() << QRectF() << 8 << 0 << 0 << QPoint() << false;
        QTest::newRow("offset media box") << 0 << QPointF(-10, -20) << QRectF() << 14 << 0 << 0 << QPoint() << false;
        QTest::newRow("crop box") << 0 << QPointF() << QRectF(30, 40, 400, 500) << 10 << 0 << 0 << QPoint() << false;
        QTest::newRow("rotated 90") << 90 << QPointF() << QRectF() << 16 << -10 << 10 << QPoint() << false;
        QTest::newRow("rotated 180") << 180 << QPointF() << QRectF() << 8 << 5 << -5 << QPoint() << false;
        QTest::newRow("rotated 270") << 270 << QPointF() << QRectF() << 13 << 0 << 0 << QPoint() << false;
        QTest::newRow("rotated 90 cropped")
            << 90 << QPointF() << QRectF(30, 40, 400, 500) << 12 << 0 << 0 << QPoint() << false;
        // qpdf turns pages by 90, 180 or 270 given on the page itself only.
        QTest::newRow("rotated -90") << -90 << QPointF() << QRectF() << 16 << -10 << 10 << QPoint() << false;
        QTest::newRow("rotated 450") << 450 << QPointF() << QRectF() << 8 << 0 << 0 << QPoint() << false;
        QTest::newRow("rotation inherited") << 90 << QPointF() << QRectF() << 16 << -10 << 10 << QPoint() << true;
        QTest::newRow("rotation and crop box inherited")
            << 270 << QPointF(-10, -20) << QRectF(30, 40, 400, 500) << 9 << 0 << 0 << QPoint() << true;
        QTest::newRow("rotated -270") << -270 << QPointF() << QRectF() << 14 << 0 << 0 << QPoint() << false;
        QTest::newRow("rotated 540") << 540 << QPointF() << QRectF() << 10 << 0 << 0 << QPoint() << false;
        QTest::newRow("rotated 990") << 990 << QPointF() << QRectF() << 12 << 0 << 0 << QPoint() << false;
        // Viewers ignore an angle that is no multiple of 90.
        QTest::newRow("rotated 45") << 45 << QPointF() << QRectF() << 12 << 0 << 0 << QPoint() << false;
    }

    void textPlacement()
    {
        QFETCH(int, rotate);
        QFETCH(QPointF, mediaOrigin);
        QFETCH(QRectF, crop);
        QFETCH(int, code);
        QFETCH(int, offH);
        QFETCH(int, offV);
        QFETCH(QPoint, shadow);
        QFETCH(bool, inherited);
        const QString source = path("placed.pdf");
        PageSpec spec{{612, 792}, rotate, "Label"};
        spec.mediaBoxOrigin = mediaOrigin;
        spec.cropBox = crop;
        spec.inherited = inherited;
        QVERIFY(PdfInspection::makePdf(source, {spec}));
        TemplateValues values = redText("PLACED", code);
        values.offsetH = qlonglong(offH);
        values.offsetV = qlonglong(offV);
        values.shadowH = qlonglong(shadow.x());
        values.shadowV = qlonglong(shadow.y());
        values.addShadow = !shadow.isNull();
        const QString output = path("placed_out.pdf");
        const Done result = stampText(source, output, values);
        QVERIFY2(result.ok(), qPrintable(result.reason()));

        // Upright: no rotation left, the frame turned as a viewer showed it.
        QCOMPARE(PdfInspection::rotation(output, 0), 0);
        const QRectF sourceFrame = *PdfInspection::cropBox(source, 0);
        const int turn = rotate % 90 ? 0 : ((rotate % 360) + 360) % 360;
        const QSizeF frame = turn % 180 ? sourceFrame.size().transposed() : sourceFrame.size();
        QCOMPARE(PdfInspection::cropBox(output, 0)->size(), frame);

        const QSizeF box = DecodedTemplate(values).text().box();
        const QPointF expected = *Placement::textAnchor(code, frame, box, offH, offV);
        const auto found = PdfInspection::textBounds(PdfInspection::textBoxes(output, 0), "PLACED");
        QVERIFY(found);
        QVERIFY2(qAbs(found->x() - expected.x()) < 1 && qAbs(found->y() - expected.y()) < 1,
                 qPrintable(pointText(found->topLeft()) + " expected " + pointText(expected)));
        // The stamp reads upright: wider than tall.
        QVERIFY(found->width() > found->height());
        // The page's own text stands as a viewer showed it in the source.
        const auto label = PdfInspection::textBounds(PdfInspection::textBoxes(output, 0), "Label");
        const auto sourceLabel = PdfInspection::textBounds(PdfInspection::textBoxes(source, 0), "Label");
        QVERIFY(label && sourceLabel);
        QVERIFY(qAbs(label->x() - sourceLabel->x()) < 1 && qAbs(label->y() - sourceLabel->y()) < 1);
        QCOMPARE(label->width() > label->height(), turn % 180 == 0);
    }

    // Rotation turns the stamp about its lower left corner.
    void rotationTurnsAboutTheCorner()
    {
        const QString source = path("turn.pdf");
        QVERIFY(PdfInspection::makePdf(source, {PageSpec{{612, 792}}}));
        TemplateValues values = redText("TURNED", 12);
        values.rotation = 90.0;
        const QString output = path("turn_out.pdf");
        QVERIFY(stampText(source, output, values).ok());
        const DecodedTemplate decoded(values);
        const TextStyle &style = decoded.text();
        const QPointF corner = *Placement::textAnchor(12, QSizeF(612, 792), style.box(), 0, 0);
        const QImage page = PdfInspection::renderPage(output, 0, 72);
        const QRect red = PdfInspection::pageImageBounds(page, PdfInspection::isReddish);
        // Turned a quarter counter-clockwise about the corner: it now rises
        // from the corner and lies to its left, the baseline a descent away.
        QVERIFY(red.height() > red.width());
        QVERIFY2(qAbs(red.right() - (corner.x() - style.line.descent)) < 3, qPrintable(QString::number(red.right())));
        QVERIFY2(qAbs((792 - red.bottom()) - corner.y()) < 3, qPrintable(QString::number(red.bottom())));
    }

    // A wide blur is stamped whole: the shadow of blur 60 reaches 90 past
    // the text, so it is tinted beyond every edge of the text's box, where a
    // stamp page of the box (and 20 more across) would cut it off. So are
    // the stamps made per page for a text that names the page.
    void wideBlurIsNotCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPointF>("beyond"); // from the middle of the box's edge, right and up
        const std::pair<const char *, QPointF> sides[] = {{"left", QPointF(-30, 0)},
                                                          {"right", QPointF(40, 0)},
                                                          {"above", QPointF(0, 30)},
                                                          {"below", QPointF(0, -30)}};
        for (const QString &text : {QStringLiteral("SHADOW"), QStringLiteral("PAGE {PAGE}")})
            for (const auto &[side, beyond] : sides)
                QTest::addRow("%s, %s", qPrintable(text), side) << text << beyond;
    }

    void wideBlurIsNotCut()
    {
        QFETCH(QString, text);
        QFETCH(QPointF, beyond);
        const QString source = path("blur.pdf");
        QVERIFY(PdfInspection::makePdf(source, {PageSpec{{612, 792}}}));
        TemplateValues values = redText(text, 12, 72);
        values.addShadow = true;
        values.shadowBlur = qlonglong(60);
        values.shadowColor = KeyedArchive::archiveColor(KeyedArchive::ColorSpace::CalibratedWhite, 0, 0, 0);
        const QString output = path("blur_out.pdf");
        QVERIFY(stampText(source, output, values).ok());
        const QImage page = PdfInspection::renderPage(output, 0, 72);

        const QSizeF box = DecodedTemplate(values).forPage({1, 1, QStringLiteral("blur.pdf"), QString()}).text().box();
        const QRectF drawn(*Placement::textAnchor(12, QSizeF(612, 792), box, 0, 0), box);
        const QPointF edge(beyond.x() < 0   ? drawn.left()
                           : beyond.x() > 0 ? drawn.right()
                                            : drawn.center().x(),
                           beyond.y() < 0   ? drawn.top()
                           : beyond.y() > 0 ? drawn.bottom()
                                            : drawn.center().y());
        const QPointF at = edge + beyond;
        // Rows run downwards. The paper is white to the last level: any tint is
        // the shadow.
        const QRgb pixel = page.pixel(int(at.x()), page.height() - 1 - int(at.y()));
        QVERIFY2(qGray(pixel) <= 252, qPrintable(QStringLiteral("(%1, %2, %3) at %4")
                                                     .arg(qRed(pixel))
                                                     .arg(qGreen(pixel))
                                                     .arg(qBlue(pixel))
                                                     .arg(pointText(at))));
    }

    void pictureCorners_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QPoint>("inside");  // a pixel of the picture (top-left origin, 72 dpi)
        QTest::addColumn<QPoint>("outside"); // a pixel just beyond it
        QTest::newRow("top left") << 8 << QPoint(2, 2) << QPoint(60, 60);
        QTest::newRow("top right") << 10 << QPoint(609, 2) << QPoint(550, 60);
        QTest::newRow("bottom left") << 14 << QPoint(2, 789) << QPoint(60, 730);
        QTest::newRow("bottom right") << 16 << QPoint(609, 789) << QPoint(550, 730);
        QTest::newRow("centre") << 12 << QPoint(306, 396) << QPoint(306, 300);
    }

    void pictureCorners()
    {
        QFETCH(int, code);
        QFETCH(QPoint, inside);
        QFETCH(QPoint, outside);
        const QString source = path("pic.pdf");
        QVERIFY(PdfInspection::makePdf(source, {PageSpec{{612, 792}}}));
        const TemplateValues values = pictureOnly(writePicture(path("red.png"), Qt::red), code, 50, 50);
        QVERIFY(StampGeneration::writePictureStamp(DecodedTemplate(values), m_files.imageStampPath()).ok());
        const QString output = path("pic_out.pdf");
        QVERIFY(stampPages(source, output, m_files.imageStampPath(), StampType::Image, DecodedTemplate(values),
                           Placement::pageRangeFromTag(1))
                    .ok());
        const QImage page = PdfInspection::renderPage(output, 0, 72);
        QVERIFY(PdfInspection::isReddish(page.pixel(inside)));
        QVERIFY(!PdfInspection::isReddish(page.pixel(outside)));
    }

    // Turned pages in every form a file may give, and turned pages whose media
    // box is unusable, come out upright with the picture where its placement
    // puts it in the upright frame (a 50 x 50 picture at the top left).
    void pictureOnTurnedPages_data()
    {
        QTest::addColumn<int>("rotate");
        QTest::addColumn<bool>("inherited");
        QTest::addColumn<QByteArray>("mediaBox"); // written over the page's own; empty keeps it
        QTest::addColumn<QSize>("frame");
        QTest::newRow("-90") << -90 << false << QByteArray() << QSize(792, 612);
        QTest::newRow("-270") << -270 << false << QByteArray() << QSize(792, 612);
        QTest::newRow("450") << 450 << false << QByteArray() << QSize(792, 612);
        QTest::newRow("540") << 540 << false << QByteArray() << QSize(612, 792);
        QTest::newRow("990") << 990 << false << QByteArray() << QSize(792, 612);
        QTest::newRow("inherited 180") << 180 << true << QByteArray() << QSize(612, 792);
        QTest::newRow("45 is upright") << 45 << false << QByteArray() << QSize(612, 792);
        QTest::newRow("corners swapped") << 90 << false << QByteArray("[612 792 0 0]") << QSize(792, 612);
        QTest::newRow("empty media box") << 90 << false << QByteArray("[0 0 0 0]") << QSize(792, 612);
        QTest::newRow("three numbers") << 270 << false << QByteArray("[0 0 612]") << QSize(792, 612);
    }

    void pictureOnTurnedPages()
    {
        QFETCH(int, rotate);
        QFETCH(bool, inherited);
        QFETCH(QByteArray, mediaBox);
        QFETCH(QSize, frame);
        PageSpec spec{{612, 792}, rotate};
        spec.inherited = inherited;
        const QString source = path("turned-picture.pdf");
        QVERIFY(PdfInspection::makePdf(source, {spec, spec}));
        if (!mediaBox.isEmpty()) {
            QPDF pdf;
            pdf.processFile(QFile::encodeName(source).constData());
            for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages())
                page.getObjectHandle().replaceKey("/MediaBox", QPDFObjectHandle::parse(mediaBox.toStdString()));
            // QPDFWriter keeps the file name until it writes.
            const QByteArray writerFile = QFile::encodeName(source);
            QPDFWriter writer(pdf, writerFile.constData());
            writer.write();
        }
        const TemplateValues values = pictureOnly(writePicture(path("red.png"), Qt::red), 8, 50, 50);
        const DecodedTemplate stamp(values);
        QVERIFY(StampGeneration::writePictureStamp(stamp, m_files.imageStampPath()));
        const QString output = path("turned-picture_out.pdf");
        const Done result =
            stampPages(source, output, m_files.imageStampPath(), StampType::Image, stamp, Placement::PageRange::All);
        QVERIFY2(result, qPrintable(result.reason()));
        for (int index = 0; index < 2; ++index) {
            QCOMPARE(PdfInspection::rotation(output, index).value_or(0), 0);
            const QImage page = PdfInspection::renderPage(output, index, 72);
            QCOMPARE(page.size(), frame);
            QCOMPARE(PdfInspection::pageImageBounds(page, PdfInspection::isReddish), QRect(0, 0, 50, 50));
        }
    }

    // Both stamps: the picture is drawn over the text, and the output is
    // verified to draw both, however the page is turned and wherever they go.
    void pictureOverText_data()
    {
        QTest::addColumn<int>("rotate");
        QTest::addColumn<bool>("behind");
        QTest::newRow("over the content") << 0 << false;
        QTest::newRow("behind the content") << 0 << true;
        QTest::newRow("turned") << 90 << false;
    }

    void pictureOverText()
    {
        QFETCH(int, rotate);
        QFETCH(bool, behind);
        const QString source = path("both.pdf");
        QVERIFY(PdfInspection::makePdf(source, {PageSpec{{612, 792}, rotate}}));
        TemplateValues values = redText("BOTH", 12, 40);
        values.behindContent = behind;
        values.picturePath = writePicture(path("blue.png"), Qt::blue);
        values.pictureLocation = qlonglong(12);
        values.pictureWidth = qlonglong(300);
        values.pictureHeight = qlonglong(300);
        QVERIFY(StampGeneration::writeTextStamp(DecodedTemplate(values), m_files.textStampPath()));
        QVERIFY(StampGeneration::writePictureStamp(DecodedTemplate(values), m_files.imageStampPath()));
        const QString output = path("both_out.pdf");
        const Result<Stamped> result =
            stampFile(source, output, DecodedTemplate(values), m_files, Placement::PageRange::All);
        QVERIFY2(result.ok(), qPrintable(result.reason()));
        QCOMPARE(result->stamps.size(), size_t(2));
        QCOMPARE(result->stamps[1].depth, 1); // the text's, under the picture's wrapping
        QVERIFY(QFile::exists(m_files.intermediatePath()));
        QVERIFY(hasWord(output, 0, "BOTH"));
        const QImage page = PdfInspection::renderPage(output, 0, 72);
        QCOMPARE(PdfInspection::pageImageBounds(page, PdfInspection::isReddish), QRect());
    }

    // A write that fails half way names the system's cause and keeps what
    // the output file held before, on both ways of writing.
    void failedWriteNamesItsCause_data()
    {
        QTest::addColumn<int>("rotate");
        QTest::newRow("appended update") << 0;
        QTest::newRow("whole document") << 90;
    }

    void failedWriteNamesItsCause()
    {
        QFETCH(int, rotate);
        PageSpec page{{612, 792}, rotate, QString(2000, QLatin1Char('x'))};
        const QString source = path("large.pdf");
        QVERIFY(PdfInspection::makePdf(source, {page, page, page}));
        const QString output = path("kept.pdf");
        QFile previous(output);
        QVERIFY(previous.open(QIODevice::WriteOnly));
        previous.write("previous");
        previous.close();
        const DecodedTemplate stamp(redText("LIMITED"));
        QVERIFY(StampGeneration::writeTextStamp(stamp, m_files.textStampPath()));
        const Done result = TestEnvironment::withFileSizeLimit(QFileInfo(source).size() / 2, [&] {
            return stampPages(source, output, m_files.textStampPath(), StampType::Text, stamp,
                              Placement::PageRange::All);
        });
        QVERIFY(!result);
        QCOMPARE(result.failure().kind, Failure::Kind::Unwritable);
        QVERIFY2(result.reason().contains("File too large"), qPrintable(result.reason()));
        QFile kept(output);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("previous"));
    }

    // A turned file is stood upright while it is stamped, in one pass: no
    // upright copy of the whole file is written first, and pages of the same
    // frame share the streams stamping adds, so a long turned file does not
    // grow by objects of its own for every page.
    void turnedSourceInOnePass()
    {
        const QString drawn = path("turned-drawn.pdf");
        QVERIFY(
            PdfInspection::makePdf(drawn, {PageSpec{{612, 792}, 90, "One"}, PageSpec{{612, 792}, 90, "Two"},
                                           PageSpec{{612, 792}, 90, "Three"}, PageSpec{{595.3, 841.9}, 270, "Four"}}));
        const QString source = path("turned-many.pdf");
        // The first page's label is drawn at (72, 72) in its user space.
        QVERIFY(addLinkAndBookmark(drawn, source, QRectF(66, 60, 80, 44)));

        TemplateValues values = redText("SHARED", 16);
        values.offsetH = qlonglong(-10);
        values.offsetV = qlonglong(10);
        const DecodedTemplate stamp(values);
        const Result<StampFiles> files = StampFiles::create();
        QVERIFY(files);
        QVERIFY(StampGeneration::writeTextStamp(stamp, files->textStampPath()).ok());
        const QString output = path("turned-many_out.pdf");
        const Done result = stampFile(source, output, stamp, *files, Placement::PageRange::All);
        QVERIFY2(result.ok(), qPrintable(result.reason()));
        QVERIFY(!QFile::exists(files->normalisedInputPath()));
        QCOMPARE(QDir(files->folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"tstamp.pdf"});
        QVERIFY(PdfInspection::qpdfCheck(output).clean());

        const QStringList labels{"One", "Two", "Three", "Four"};
        const QSizeF box = stamp.text().box();
        for (int page = 0; page < 4; ++page) {
            QCOMPARE(PdfInspection::rotation(output, page), 0);
            const QSizeF frame = PdfInspection::cropBox(source, page)->size().transposed();
            QCOMPARE(PdfInspection::cropBox(output, page)->size(), frame);
            const QList<PdfInspection::TextBox> words = PdfInspection::textBoxes(output, page);
            const auto label = PdfInspection::textBounds(words, labels.at(page));
            QVERIFY(label && label->height() > label->width()); // on its side, as the viewer showed it
            const auto found = PdfInspection::textBounds(words, "SHARED");
            QVERIFY(found && found->width() > found->height());
            const QPointF expected = *Placement::textAnchor(16, frame, box, -10, 10);
            QVERIFY2(qAbs(found->x() - expected.x()) < 1 && qAbs(found->y() - expected.y()) < 1,
                     qPrintable(pointText(found->topLeft()) + " expected " + pointText(expected)));
        }

        // The link still lies over its words; the bookmark still opens page 2.
        const auto links = PdfInspection::annotationRects(output, 0);
        const auto one = PdfInspection::textBounds(PdfInspection::textBoxes(output, 0), "One");
        QVERIFY(links && links->size() == 1 && one);
        QVERIFY2(links->first().contains(*one), qPrintable(pointText(links->first().topLeft())));
        QCOMPARE(PdfInspection::bookmarkPages(output), QList<int>{1});

        // Pages of one frame differ only in their own content; the last
        // stream, the stamp's drawing, is one object for them.
        QList<QList<int>> contents;
        for (int page = 0; page < 4; ++page)
            contents.append(PdfInspection::contentStreams(output, page).value_or(QList<int>()));
        QVERIFY(contents[0].size() > 2);
        for (int page : {1, 2}) {
            QCOMPARE(contents[page].size(), contents[0].size());
            QCOMPARE(contents[page].last(), contents[0].last());
            int differing = 0;
            for (qsizetype at = 0; at < contents[0].size(); ++at)
                differing += contents[page][at] != contents[0][at];
            QCOMPARE(differing, 1);
        }
        QVERIFY(contents[3].last() != contents[0].last()); // another frame, another drawing
    }

    // A damaged file whose rebuilt trailer has no /Size and names the page
    // tree as its information is written whole and sound: every page kept,
    // the page tree untouched, readers find the cross-reference table.
    void repairedTrailerIsWrittenSound()
    {
        const QString source = path("repaired.pdf");
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n"
                   "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                   "2 0 obj << /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >> endobj\n"
                   "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >> endobj\n"
                   "4 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >> endobj\n"
                   "trailer << /Root 1 0 R /Info 2 0 R >>\n%%EOF\n");
        file.close();
        const QString output = path("repaired_out.pdf");
        const Done result = stampText(source, output, redText("REPAIRED"));
        QVERIFY2(result, qPrintable(result.reason()));
        QCOMPARE(PdfInspection::pageCount(output), 2);
        QVERIFY(hasWord(output, 1, "REPAIRED"));
        const PdfInspection::CheckResult check = PdfInspection::qpdfCheck(output);
        QVERIFY2(check.clean(), qPrintable(check.output));
    }

    // Content that ends inside a string, array, dictionary or inline image,
    // and a /Contents array holding what is no stream, would take the stamp
    // drawn after it along or keep viewers from drawing the page. The stamp
    // is seen all the same, where it is on a sound page, and the page's own
    // text before the damage still reads; the sound page is composited as
    // ever, around its own streams.
    void damagedContent_data()
    {
        QTest::addColumn<QByteArray>("raw");      // appended to the first page's content
        QTest::addColumn<QByteArray>("contents"); // the first page's /Contents, when set
        QTest::addColumn<int>("rotate");
        QTest::addColumn<bool>("labelled"); // the page still draws its label
        QTest::newRow("string") << QByteArray("BT 72 400 Td (never closed") << QByteArray() << 0 << true;
        QTest::newRow("nested string") << QByteArray("(a (b) \\) c") << QByteArray() << 0 << true;
        QTest::newRow("hex string") << QByteArray("<4142") << QByteArray() << 0 << true;
        QTest::newRow("array") << QByteArray("[1 2") << QByteArray() << 0 << true;
        QTest::newRow("dictionary") << QByteArray("/Span <</MCID 0") << QByteArray() << 0 << true;
        // Readers that look for EI take all that follows as image data
        // (poppler stops at the end of the stream). The save it leaves open
        // is the form's own.
        QTest::newRow("inline image without EI")
            << QByteArray("q 10 0 0 10 0 0 cm BI /W 100 /H 100 /BPC 8 /CS /G ID \x00\xff", 55) << QByteArray() << 0
            << true;
        QTest::newRow("inline image without ID") << QByteArray("BI /W 2 /H 1") << QByteArray() << 0 << true;
        QTest::newRow("string on a turned page") << QByteArray("(never closed") << QByteArray() << 90 << true;
        QTest::newRow("number in the array") << QByteArray() << QByteArray("[content 42]") << 0 << true;
        QTest::newRow("null in the array") << QByteArray() << QByteArray("[content null]") << 0 << true;
        QTest::newRow("dictionary in the array")
            << QByteArray() << QByteArray("[content << /Length 0 >>]") << 0 << true;
        QTest::newRow("missing object in the array") << QByteArray() << QByteArray("[content 9999 0 R]") << 0 << true;
        QTest::newRow("number first in the array") << QByteArray() << QByteArray("[42 content]") << 0 << true;
        // Alone, such an item is no content: the page draws the stamp only.
        QTest::newRow("number alone") << QByteArray() << QByteArray("42") << 0 << false;
        QTest::newRow("null alone") << QByteArray() << QByteArray("null") << 0 << false;
        QTest::newRow("dictionary alone") << QByteArray() << QByteArray("<< /Length 0 >>") << 0 << false;
        QTest::newRow("missing object alone") << QByteArray() << QByteArray("9999 0 R") << 0 << false;
    }

    void damagedContent()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QByteArray, contents);
        QFETCH(int, rotate);
        QFETCH(bool, labelled);
        PageSpec damaged{{612, 792}, rotate, "One"};
        damaged.rawContent = raw;
        damaged.contents = contents;
        const QString source = path("damaged.pdf");
        QVERIFY(PdfInspection::makePdf(source, {damaged, PageSpec{{612, 792}, rotate, "Two"}}));
        const QString output = path("damaged_out.pdf");
        const Done result = stampText(source, output, redText("STAMPED", 16));
        QVERIFY2(result.ok(), qPrintable(result.reason()));
        QCOMPARE(PdfInspection::pageCount(output), 2);

        const auto stamp = PdfInspection::textBounds(PdfInspection::textBoxes(output, 0), "STAMPED");
        const auto soundStamp = PdfInspection::textBounds(PdfInspection::textBoxes(output, 1), "STAMPED");
        QVERIFY(stamp && soundStamp);
        QVERIFY2(qAbs(stamp->x() - soundStamp->x()) < 1 && qAbs(stamp->y() - soundStamp->y()) < 1,
                 qPrintable(pointText(stamp->topLeft()) + " expected " + pointText(soundStamp->topLeft())));
        QVERIFY(
            !PdfInspection::pageImageBounds(PdfInspection::renderPage(output, 0), PdfInspection::isReddish).isNull());
        QCOMPARE(hasWord(output, 0, "One"), labelled);
        QVERIFY(hasWord(output, 1, "Two"));
        if (rotate != 0)
            return; // turned upright: wrapped in streams of its own
        // The damaged streams are read on their own now, whatever the reader.
        const QList<QByteArray> pageStreams = PdfInspection::contentStreamData(output, 0).value_or(QList<QByteArray>());
        for (const QByteArray &stream : PdfInspection::contentStreamData(source, 0).value_or(QList<QByteArray>()))
            QVERIFY2(!pageStreams.contains(stream), stream.constData());
        // The sound page's streams stand between the saves and the restores.
        const QList<QByteArray> before = PdfInspection::contentStreamData(source, 1).value_or(QList<QByteArray>());
        const QList<QByteArray> after = PdfInspection::contentStreamData(output, 1).value_or(QList<QByteArray>());
        QVERIFY(!before.isEmpty());
        QCOMPARE(after.mid(1, after.size() - 2), before);
    }

    // Damaged content is decoded and written again to be drawn on its own:
    // a file whose pages to stamp have more of it, all together, than the
    // bound fails instead (a page of 1 MB could inflate to gigabytes). Sound
    // content, and damaged content on a page not stamped, is not repaired
    // and does not count.
    void repairLimit_data()
    {
        QTest::addColumn<int>("first");   // bytes of filler in the first page's content
        QTest::addColumn<int>("second");  // and in the second's
        QTest::addColumn<bool>("closed"); // the filler's string is closed: sound content
        QTest::addColumn<int>("range");
        QTest::addColumn<bool>("stamped");
        constexpr int all = int(Placement::PageRange::All);
        QTest::newRow("damaged, within") << 16 * 1024 << 0 << false << all << true;
        QTest::newRow("damaged, beyond") << 100 * 1024 << 0 << false << all << false;
        QTest::newRow("damaged on two pages, within on each, beyond together")
            << 40 * 1024 << 40 * 1024 << false << all << false;
        QTest::newRow("sound, beyond") << 100 * 1024 << 0 << true << all << true;
        QTest::newRow("damaged beyond on a page not stamped")
            << 100 * 1024 << 0 << false << int(Placement::PageRange::Even) << true;
    }

    void repairLimit()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(bool, closed);
        QFETCH(int, range);
        QFETCH(bool, stamped);
        const auto content = [closed](int filler) {
            return filler == 0 ? QByteArray() : "BT 72 400 Td (" + QByteArray(filler, 'a') + (closed ? ") Tj ET" : "");
        };
        PageSpec one{{612, 792}, 0, "One"};
        one.rawContent = content(first);
        PageSpec two{{612, 792}, 0, "Two"};
        two.rawContent = content(second);
        const QString source = path("repair.pdf");
        QVERIFY(PdfInspection::makePdf(source, {one, two}));
        const DecodedTemplate stamp(redText("STAMPED", 16));
        QVERIFY(StampGeneration::writeTextStamp(stamp, m_files.textStampPath()));
        const QString output = path("repair_out.pdf");
        QFile::remove(output);
        StampOptions options;
        options.repairLimit = 64 * 1024;
        const Result<Stamped> result = stampPages(source, output, m_files.textStampPath(), StampType::Text, stamp,
                                                  Placement::pageRangeFromTag(range), options);
        if (!stamped) {
            QVERIFY(!result);
            QCOMPARE(result.reason(), QStringLiteral("the page content is too large to repair"));
            QVERIFY(!QFile::exists(output));
            return;
        }
        QVERIFY2(result, qPrintable(result.reason()));
        QVERIFY(hasWord(output, 0, "One"));
        QVERIFY(hasWord(output, range == int(Placement::PageRange::Even) ? 1 : 0, "STAMPED"));
    }

    // Compressed content that breaks off is damaged too: drawn on its own as
    // far as it decodes, as viewers draw it, its text before the break still
    // reads and the stamp shows.
    void contentThatBreaksOff()
    {
        const QString drawn = path("breaks_drawn.pdf");
        QVERIFY(PdfInspection::makePdf(drawn, {PageSpec{{612, 792}, 0, "One"}}));
        const QString source = path("breaks.pdf");
        try {
            QPDF pdf;
            pdf.processFile(QFile::encodeName(drawn).constData());
            QPDFPageObjectHelper page = QPDFPageDocumentHelper(pdf).getAllPages().front();
            std::string content;
            for (QPDFObjectHandle stream : page.getPageContents()) {
                const std::shared_ptr<Buffer> data = stream.getStreamData();
                content.append(reinterpret_cast<const char *>(data->getBuffer()), data->getSize()).append("\n");
            }
            content += "BT 72 400 Td (" + std::string(100000, 'a') + ") Tj ET\n";
            std::string deflated;
            Pl_String sink("deflated", nullptr, deflated);
            Pl_Flate flate("deflate", &sink, Pl_Flate::a_deflate);
            flate.write(reinterpret_cast<const unsigned char *>(content.data()), content.size());
            flate.finish();
            // Without its last bytes, the filler's end and the check sum.
            deflated.resize(deflated.size() - 8);
            QPDFObjectHandle stream = pdf.newStream();
            stream.replaceStreamData(deflated, QPDFObjectHandle::newName("/FlateDecode"), QPDFObjectHandle::newNull());
            page.getObjectHandle().replaceKey("/Contents", stream);
            const QByteArray fileName = QFile::encodeName(source);
            QPDFWriter writer(pdf, fileName.constData());
            writer.setDecodeLevel(qpdf_dl_none);
            writer.write();
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        const QString output = path("breaks_out.pdf");
        const Done result = stampText(source, output, redText("STAMPED", 16));
        QVERIFY2(result, qPrintable(result.reason()));
        QVERIFY(hasWord(output, 0, "One"));
        QVERIFY(hasWord(output, 0, "STAMPED"));
        QVERIFY(
            !PdfInspection::pageImageBounds(PdfInspection::renderPage(output, 0), PdfInspection::isReddish).isNull());
    }

    // A source cannot hide the watermark, and one that cannot show is said.
    // Sections the page's content leaves open (also through a form it draws,
    // as MuPDF lets them out, and on the damaged path, where the content is
    // drawn as a form of its own) are closed before the stamp; a watermark
    // off the visible page fails the file; one drawn behind content that
    // covers the page, or under an XFA form, is stamped with a warning. The
    // crafted pages are the first and the third; poppler, and MuPDF where it
    // is installed, must show the stamp on every page where it can show.
    void craftedSources_data()
    {
        QTest::addColumn<QByteArray>("content"); // appended to the crafted pages
        QTest::addColumn<QByteArray>("formContent");
        QTest::addColumn<QStringList>("extras");
        QTest::addColumn<QRectF>("cropBox");
        QTest::addColumn<int>("location");
        QTest::addColumn<int>("offsetH");
        QTest::addColumn<bool>("behind");
        QTest::addColumn<QString>("warning"); // stamped with it; none when empty
        QTest::addColumn<QString>("failure"); // not stamped, for it; stamped when empty
        QTest::addColumn<bool>("shows");      // on the crafted pages

        const QRectF uncropped;
        const QStringList none;
        const QString fine;
        const QString covered = QStringLiteral("the watermark is behind the page's content on pages 1, 3 and will "
                                               "not show; draw it over the content instead");
        QTest::newRow("open BDC in the page") << QByteArray("/OC /Hidden BDC") << QByteArray() << none << uncropped
                                              << 12 << 0 << false << fine << fine << true;
        QTest::newRow("sections nested, saves left open")
            << QByteArray("/Span BMC q /OC /Hidden BDC q /Tag BMC") << QByteArray() << none << uncropped << 12 << 0
            << false << fine << fine << true;
        QTest::newRow("restores too often, then an open section")
            << QByteArray("Q Q /OC /Hidden BDC") << QByteArray() << none << uncropped << 12 << 0 << false << fine
            << fine << true;
        QTest::newRow("open BDC on a turned page")
            << QByteArray("/OC /Hidden BDC") << QByteArray() << QStringList{"turned"} << uncropped << 12 << 0 << false
            << fine << fine << true;
        QTest::newRow("open BDC on a turned damaged page")
            << QByteArray("/OC /Hidden BDC <41") << QByteArray() << QStringList{"turned"} << uncropped << 12 << 0
            << false << fine << fine << true;
        QTest::newRow("membership rule that hides") << QByteArray("/OC /Rule BDC") << QByteArray() << none << uncropped
                                                    << 12 << 0 << false << fine << fine << true;
        QTest::newRow("text object and compatibility section left open")
            << QByteArray("BX BT 72 300 Td") << QByteArray() << none << uncropped << 12 << 0 << false << fine << fine
            << true;
        QTest::newRow("open BDC in a drawn form") << QByteArray("/Fm Do") << QByteArray("/OC /Hidden BDC") << none
                                                  << uncropped << 12 << 0 << false << fine << fine << true;
        QTest::newRow("form closes what the page opened")
            << QByteArray("/OC /Hidden BDC /Fm Do") << QByteArray("EMC") << none << uncropped << 12 << 0 << false
            << fine << fine << true;
        // poppler keeps both open, MuPDF one.
        QTest::newRow("form closes a section and opens another")
            << QByteArray("/OC /Hidden BDC /Fm Do") << QByteArray("EMC /OC /Rule BDC") << none << uncropped << 12 << 0
            << false << fine << fine << true;
        QTest::newRow("open BDC in a hidden form")
            << QByteArray("/Fm Do") << QByteArray("/OC /Hidden BDC") << QStringList{"hidden form"} << uncropped << 12
            << 0 << false << fine << fine << true;
        QTest::newRow("open BDC on the damaged path") << QByteArray("/OC /Hidden BDC (never closed") << QByteArray()
                                                      << none << uncropped << 12 << 0 << false << fine << fine << true;
        QTest::newRow("open BDC in a form on the damaged path")
            << QByteArray("/Fm Do [1 2") << QByteArray("/OC /Rule BDC") << none << uncropped << 12 << 0 << false << fine
            << fine << true;
        QTest::newRow("full-page opaque picture, stamp behind")
            << QByteArray("q 612 0 0 792 0 0 cm /Scan Do Q") << QByteArray() << none << uncropped << 12 << 0 << true
            << covered << fine << false;
        QTest::newRow("full-page opaque picture after invisible text, stamp behind")
            << QByteArray(
                   "BT 3 Tr /F1 12 Tf 72 700 Td (one) Tj (two) Tj (three) Tj (four) Tj (five) Tj (six) Tj (seven) Tj "
                   "(eight) Tj (nine) Tj ET q 612 0 0 792 0 0 cm /Scan Do Q")
            << QByteArray() << none << uncropped << 12 << 0 << true << covered << fine << false;
        QTest::newRow("full-page opaque picture in a form, stamp behind")
            << QByteArray("/Fm Do") << QByteArray("q 612 0 0 792 0 0 cm /Scan Do Q") << none << uncropped << 12 << 0
            << true << covered << fine << false;
        QTest::newRow("full-page opaque picture, stamp over it")
            << QByteArray("q 612 0 0 792 0 0 cm /Scan Do Q") << QByteArray() << none << uncropped << 12 << 0 << false
            << fine << fine << true;
        QTest::newRow("picture over part of the page, stamp behind")
            << QByteArray("q 612 0 0 300 0 0 cm /Scan Do Q") << QByteArray() << none << uncropped << 12 << 0 << true
            << fine << fine << true;
        QTest::newRow("full-page picture clipped to a corner, stamp behind")
            << QByteArray("q 0 0 100 100 re W n 612 0 0 792 0 0 cm /Scan Do Q") << QByteArray() << none << uncropped
            << 12 << 0 << true << fine << fine << true;
        QTest::newRow("half transparent full-page picture, stamp behind")
            << QByteArray("q /Half gs 612 0 0 792 0 0 cm /Scan Do Q") << QByteArray() << none << uncropped << 12 << 0
            << true << fine << fine << true;
        QTest::newRow("full-page white rectangle, stamp behind")
            << QByteArray("q 1 1 1 rg 0 0 612 792 re f Q") << QByteArray() << none << uncropped << 12 << 0 << true
            << covered << fine << false;
        QTest::newRow("opaque annotation over the page, stamp behind")
            << QByteArray() << QByteArray() << QStringList{"annotation"} << uncropped << 12 << 0 << true << covered
            << fine << false;
        QTest::newRow("hidden opaque annotation over the page, stamp behind")
            << QByteArray() << QByteArray() << QStringList{"hidden annotation"} << uncropped << 12 << 0 << true << fine
            << fine << true;
        QTest::newRow("150 by 100 crop box") << QByteArray() << QByteArray() << none << QRectF(0, 0, 150, 100) << 12
                                             << 0 << false << fine << fine << true;
        QTest::newRow("150 by 100 crop box, stamp placed off it")
            << QByteArray() << QByteArray() << none << QRectF(0, 0, 150, 100) << 8 << 200 << false << fine
            << QStringLiteral("the watermark falls outside the visible page on pages 1, 3") << false;
        QTest::newRow("XFA form")
            << QByteArray() << QByteArray() << QStringList{"xfa"} << uncropped << 12 << 0 << false
            << QStringLiteral("the file holds an XFA form: viewers that draw the form in place of the pages may "
                              "not show the watermark")
            << fine << true;
        // A page tree nested thousands deep overflowed the stack of the
        // thread that walked it; it fails the file now, and a tree at the
        // limit is stamped.
        const QString tooDeep = QStringLiteral("cannot open the source: the page tree is nested too deeply");
        QTest::newRow("page tree at the depth limit")
            << QByteArray() << QByteArray() << QStringList{QStringLiteral("nested %1").arg(PageTree::maximumDepth)}
            << uncropped << 12 << 0 << false << fine << fine << true;
        for (const int depth : {PageTree::maximumDepth + 1, 5000, 50000})
            QTest::addRow("page tree %d deep", depth)
                << QByteArray() << QByteArray() << QStringList{QStringLiteral("nested %1").arg(depth)} << uncropped
                << 12 << 0 << false << fine << tooDeep << false;
        // Further crafted sources go here, made by an extra that
        // writeCraftedSource knows.
    }

    void craftedSources()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, formContent);
        QFETCH(QStringList, extras);
        QFETCH(QRectF, cropBox);
        QFETCH(int, location);
        QFETCH(int, offsetH);
        QFETCH(bool, behind);
        QFETCH(QString, warning);
        QFETCH(QString, failure);
        QFETCH(bool, shows);
        const QString source = path("crafted.pdf");
        QVERIFY(writeCraftedSource(source, content, formContent, cropBox, extras));
        TemplateValues values = redText("STAMPED", location, 16);
        values.offsetH = qlonglong(offsetH);
        values.behindContent = behind;
        const DecodedTemplate stamp(values);
        QVERIFY(StampGeneration::writeTextStamp(stamp, m_files.textStampPath()));
        const QString output = path("crafted_out.pdf");
        QFile::remove(output);
        const Result<Stamped> stamped =
            stampPages(source, output, m_files.textStampPath(), StampType::Text, stamp, Placement::PageRange::All);
        if (!failure.isEmpty()) {
            QVERIFY(!stamped);
            QCOMPARE(stamped.reason(), failure);
            QVERIFY(!QFile::exists(output));
            return;
        }
        QVERIFY2(stamped, qPrintable(stamped.reason()));
        QCOMPARE(stamped->warning, warning);

        const auto check = [&](const std::function<QImage(int)> &render, const char *viewer) {
            const int pages = PdfInspection::pageCount(output).value_or(0);
            QVERIFY(pages == 3 || pages == 1);
            for (int page = 0; page < pages; ++page) {
                const QImage image = render(page);
                QVERIFY2(!image.isNull(), viewer);
                // The plain page between the crafted ones always shows it.
                const bool expected = (pages == 3 && page == 1) || shows;
                const int red = reddishPixels(image);
                QVERIFY2((red > 20) == expected,
                         qPrintable(QStringLiteral("%1, page %2: %3 red pixels").arg(viewer).arg(page + 1).arg(red)));
            }
        };
        check([&](int page) { return PdfInspection::renderPage(output, page); }, "poppler");
        if (QStandardPaths::findExecutable(QStringLiteral("mutool")).isEmpty())
            QSKIP("MuPDF (mutool) is not installed");
        check([&](int page) { return PdfInspection::renderPageWithMupdf(output, page); }, "MuPDF");
    }

    // A page the page tree points at that cannot be read fails the file:
    // written as it is, a page would go missing or the others move up. A
    // page qpdf merely mends (a dictionary without /Type, written in place)
    // is stamped with the others.
    void unreadablePage_data()
    {
        QTest::addColumn<QByteArray>("kid");
        QTest::addColumn<bool>("readable");
        QTest::newRow("missing object") << QByteArray("9999 0 R") << false;
        QTest::newRow("number") << QByteArray("42") << false;
        QTest::newRow("array") << QByteArray("[1 2]") << false;
        QTest::newRow("string") << QByteArray("(page)") << false;
        QTest::newRow("page dictionary without /Type")
            << QByteArray("<< /MediaBox [0 0 612 792] /Parent 2 0 R >>") << true;
    }

    void unreadablePage()
    {
        QFETCH(QByteArray, kid);
        QFETCH(bool, readable);
        PageSpec broken{{612, 792}, 0, "Two"};
        broken.kidsEntry = kid;
        const QString source = path("unreadable.pdf");
        QVERIFY(
            PdfInspection::makePdf(source, {PageSpec{{612, 792}, 0, "One"}, broken, PageSpec{{612, 792}, 0, "Three"}}));
        const QString output = path("unreadable_out.pdf");
        QFile::remove(output);
        const Done result = stampText(source, output, redText("STAMPED"));
        if (readable) {
            QVERIFY2(result.ok(), qPrintable(result.reason()));
            QCOMPARE(PdfInspection::pageCount(output), 3);
            QVERIFY(hasWord(output, 1, "STAMPED"));
            QVERIFY(hasWord(output, 2, "Three"));
            return;
        }
        QVERIFY(!result);
        QCOMPARE(result.failure().kind, Failure::Kind::Unreadable);
        QVERIFY2(result.reason().contains("page 2 of the source cannot be read"), qPrintable(result.reason()));
        QVERIFY(!QFile::exists(output));
    }

    // Bad inputs never crash; each gives its message and no output.
    void badInputs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a PDF") << "text"
                                   << "cannot open the source";
        QTest::newRow("empty file") << "empty"
                                    << "cannot open the source";
        QTest::newRow("missing file") << "missing"
                                      << "cannot open the source";
        QTest::newRow("zero pages") << "nopages"
                                    << "no pages";
        QTest::newRow("user password") << "password"
                                       << "password";
        QTest::newRow("missing stamp") << "nostamp"
                                       << "stamp document";
        QTest::newRow("unwritable output") << "readonly"
                                           << "cannot write the output";
    }

    void badInputs()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QString source = path("bad.pdf");
        QString output = path("bad_out.pdf");
        QFile::remove(source);
        QFile::remove(output);
        QString stamp = m_files.textStampPath();
        QVERIFY(StampGeneration::writeTextStamp(DecodedTemplate(redText()), stamp));
        if (kind == "text") {
            QFile file(source);
            file.open(QIODevice::WriteOnly);
            file.write("Hello, this is no PDF.\n");
        } else if (kind == "empty") {
            QFile(source).open(QIODevice::WriteOnly);
        } else if (kind == "nopages") {
            QCOMPARE(QProcess::execute("qpdf", {"--empty", source}), 0);
        } else if (kind == "password") {
            BRINDLE_REQUIRE_SAMPLES();
            source = TestEnvironment::samplesFolder() + "/qpdf-20-pages.pdf";
        } else if (kind == "nostamp") {
            QVERIFY(PdfInspection::makePdf(source, {PageSpec{}}));
            stamp = path("no-such-stamp.pdf");
        } else if (kind == "readonly") {
            QVERIFY(PdfInspection::makePdf(source, {PageSpec{}}));
            output = path("no/such/folder/out.pdf");
        }
        const Done result = stampPages(source, output, stamp, StampType::Text, DecodedTemplate(redText()),
                                       Placement::pageRangeFromTag(1));
        QVERIFY(!result.ok());
        QVERIFY2(result.reason().contains(reason), qPrintable(result.reason()));
        QVERIFY(!QFile::exists(output));
    }

    void emptyPathsAreBadArguments()
    {
        QCOMPARE(stampPages(QString(), path("x.pdf"), m_files.textStampPath(), StampType::Text,
                            DecodedTemplate(redText()), Placement::pageRangeFromTag(1))
                     .failure()
                     .kind,
                 Failure::Kind::BadArgument);
        QCOMPARE(stampPages(path("x.pdf"), QString(), m_files.textStampPath(), StampType::Text,
                            DecodedTemplate(redText()), Placement::pageRangeFromTag(1))
                     .failure()
                     .kind,
                 Failure::Kind::BadArgument);
        QCOMPARE(stampPages(path("x.pdf"), path("y.pdf"), QString(), StampType::Text, DecodedTemplate(redText()),
                            Placement::pageRangeFromTag(1))
                     .failure()
                     .kind,
                 Failure::Kind::BadArgument);
    }

    // A first page turned by 90, 180 or 270 is rewritten upright; an upright
    // first page leaves the file as it is, whatever later pages carry.
    void normalisation_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("rewritten");
        QTest::newRow("90 then upright") << 90 << 0 << true;
        QTest::newRow("180") << 180 << 0 << true;
        QTest::newRow("270") << 270 << 90 << true;
        QTest::newRow("upright then 90") << 0 << 90 << false;
    }

    void normalisation()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(bool, rewritten);
        const QString source = path("turned.pdf");
        QVERIFY(PdfInspection::makePdf(
            source, {PageSpec{{612, 792}, first, "First"}, PageSpec{{595.3, 841.9}, second, "Second"}}));
        const QString copy = path("upright.pdf");
        QFile::remove(copy);
        QCOMPARE(writeUprightCopy(source, copy), rewritten);
        QCOMPARE(QFile::exists(copy), rewritten);
        if (!rewritten)
            return;
        QCOMPARE(PdfInspection::pageCount(copy), 2);
        QCOMPARE(PdfInspection::rotation(copy, 0), 0);
        QCOMPARE(PdfInspection::rotation(copy, 1), 0);
        QCOMPARE(PdfInspection::mediaBox(copy, 0)->size(), first % 180 ? QSizeF(792, 612) : QSizeF(612, 792));
        QCOMPARE(PdfInspection::mediaBox(copy, 1)->size(), second % 180 ? QSizeF(841.9, 595.3) : QSizeF(595.3, 841.9));
        QCOMPARE(PdfInspection::creator(copy), QStringLiteral("VEV Uvoruru Application"));
        // Shown as the source was: same place, same turn.
        const auto label = PdfInspection::textBounds(PdfInspection::textBoxes(copy, 0), "First");
        const auto sourceLabel = PdfInspection::textBounds(PdfInspection::textBoxes(source, 0), "First");
        QVERIFY(label && sourceLabel);
        QVERIFY(qAbs(label->x() - sourceLabel->x()) < 1 && qAbs(label->y() - sourceLabel->y()) < 1);
        QVERIFY(!writeUprightCopy(path("missing.pdf"), copy));
    }

    // A copy is written with object streams where they make it much
    // smaller: a document of many small objects. A few small objects, or
    // many beside streams far larger than they are, go without.
    void objectStreams_data()
    {
        QTest::addColumn<int>("objects");
        QTest::addColumn<int>("streamBytes");
        QTest::addColumn<bool>("packed");
        QTest::newRow("a few small objects") << 20 << 0 << false;
        QTest::newRow("many small objects") << 300 << 0 << true;
        QTest::newRow("many beside a large stream") << 300 << 2 * 1024 * 1024 << false;
    }

    void objectStreams()
    {
        QFETCH(int, objects);
        QFETCH(int, streamBytes);
        QFETCH(bool, packed);
        QPDF pdf;
        pdf.emptyPDF();
        QPDFObjectHandle list = QPDFObjectHandle::newArray();
        for (int i = 0; i < objects; ++i)
            list.appendItem(pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Entry " + std::to_string(i) + " >>")));
        if (streamBytes > 0) {
            // Bytes that do not compress: the stream stays as large written.
            std::string data(size_t(streamBytes), '\0');
            quint32 state = 1;
            for (char &byte : data)
                byte = char((state = state * 1664525u + 1013904223u) >> 24);
            list.appendItem(pdf.newStream(data));
        }
        pdf.getRoot().replaceKey("/Entries", list);
        const Result<QByteArray> bytes = PdfWriter::serialize(pdf);
        QVERIFY(bytes);
        QPDF written;
        written.processMemoryFile("written", bytes->constData(), size_t(bytes->size()));
        const std::map<QPDFObjGen, QPDFXRefEntry> xref = written.getXRefTable();
        const bool inObjectStreams =
            std::any_of(xref.begin(), xref.end(), [](const auto &entry) { return entry.second.getType() == 2; });
        QCOMPARE(inObjectStreams, packed);
        QCOMPARE(written.getRoot().getKey("/Entries").getArrayNItems(), objects + (streamBytes > 0 ? 1 : 0));
    }

    // An output is reported stamped only once its bytes draw the stamp made
    // for this job on every page of the range; one that does not is caught.
    void verification_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("as written") << QString();
        QTest::newRow("another stamp") << "digest";
        QTest::newRow("drawing gone") << "drawing";
        QTest::newRow("page gone") << "page";
        QTest::newRow("drawn in an open section") << "section";
    }

    void verification()
    {
        QFETCH(QString, damage);
        const QString source = path("verified.pdf");
        QVERIFY(PdfInspection::makePdf(source, {PageSpec{{612, 792}, 0, "One"}, PageSpec{{612, 792}, 0, "Two"}}));
        const QString output = path("verified_out.pdf");
        QVERIFY(stampText(source, output, redText("VERIFIED")));

        QPDF pdf;
        pdf.processFile(QFile::encodeName(output).constData());
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        std::vector<StampVerification::PageStamp> expected;
        for (size_t index = 0; index < pages.size(); ++index) {
            QPDFObjectHandle xobjects = pages[index].getAttribute("/Resources", false).getKey("/XObject");
            for (const std::string &name : xobjects.getKeys())
                if (name.rfind("/BrindleStamp", 0) == 0)
                    expected.push_back(
                        {index, name, StampVerification::StampContent::of(xobjects.getKey(name)), false});
        }
        QCOMPARE(expected.size(), size_t(2));
        if (damage == QLatin1String("digest"))
            expected[1].content.data = "another stamp";
        if (damage == QLatin1String("page"))
            expected.push_back({2, expected[0].resourceName, expected[0].content, false});
        if (damage == QLatin1String("section")) {
            QPDFObjectHandle contents = pages[1].getObjectHandle().getKey("/Contents");
            contents.insertItem(contents.getArrayNItems() - 1, pdf.newStream("/Artifact BMC\n"));
        }
        if (damage == QLatin1String("drawing")) {
            QPDFObjectHandle contents = pages[1].getObjectHandle().getKey("/Contents");
            contents.eraseItem(contents.getArrayNItems() - 1);
        }
        const Result<QByteArray> bytes = PdfWriter::serialize(pdf);
        QVERIFY(bytes);
        const Done verified = StampVerification::verify(*bytes, expected);
        QCOMPARE(verified.ok(), damage.isEmpty());
        if (!damage.isEmpty())
            QCOMPARE(verified.reason(), QStringLiteral("the watermark could not be verified"));
    }

    // A signed source is written whole unless its signatures are to be kept;
    // either way the output says what became of them. Stamped pages lose the
    // thumbnails that show them without their watermark.
    void signedSources_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("rewritten") << false;
        QTest::newRow("signatures kept") << true;
    }

    void signedSources()
    {
        QFETCH(bool, keep);
        const QString drawn = path("unsigned.pdf");
        QVERIFY(PdfInspection::makePdf(drawn, {PageSpec{{612, 792}, 0, "One"}}));
        const QString source = path("signed.pdf");
        {
            QPDF pdf;
            pdf.processFile(QFile::encodeName(drawn).constData());
            pdf.getRoot().replaceKey("/AcroForm", QPDFObjectHandle::parse("<< /Fields [] /SigFlags 3 >>"));
            QPDFObjectHandle thumbnail = pdf.newStream(std::string(3 * 4 * 4, '\x7f'));
            thumbnail.replaceDict(QPDFObjectHandle::parse("<< /Width 4 /Height 4 /ColorSpace /DeviceRGB "
                                                          "/BitsPerComponent 8 >>"));
            QPDFPageDocumentHelper(pdf).getAllPages().front().getObjectHandle().replaceKey("/Thumb", thumbnail);
            // QPDFWriter keeps the file name until it writes.
            const QByteArray fileName = QFile::encodeName(source);
            QPDFWriter writer(pdf, fileName.constData());
            writer.write();
        }
        const QString output = path("signed_out.pdf");
        QVERIFY(StampGeneration::writeTextStamp(DecodedTemplate(redText("SIGNED")), m_files.textStampPath()));
        StampOptions options;
        options.keepSignatures = keep;
        const Result<Stamped> stamped =
            stampPages(source, output, m_files.textStampPath(), StampType::Text, DecodedTemplate(redText("SIGNED")),
                       Placement::PageRange::All, options);
        QVERIFY2(stamped, qPrintable(stamped.reason()));
        QVERIFY2(stamped->warning.contains(keep ? "signatures stay valid" : "no longer valid"),
                 qPrintable(stamped->warning));
        QFile sourceFile(source), outputFile(output);
        QVERIFY(sourceFile.open(QIODevice::ReadOnly) && outputFile.open(QIODevice::ReadOnly));
        QCOMPARE(outputFile.readAll().startsWith(sourceFile.readAll()), keep);
        QVERIFY(hasWord(output, 0, "SIGNED"));
        QPDF written;
        written.processFile(QFile::encodeName(output).constData());
        QVERIFY(!QPDFPageDocumentHelper(written).getAllPages().front().getObjectHandle().hasKey("/Thumb"));

        // An unsigned source says nothing.
        options.keepSignatures = true;
        const Result<Stamped> plain =
            stampPages(drawn, path("unsigned_out.pdf"), m_files.textStampPath(), StampType::Text,
                       DecodedTemplate(redText("SIGNED")), Placement::PageRange::All, options);
        QVERIFY(plain && plain->warning.isEmpty());
    }
};

BRINDLE_TEST_MAIN(TestCompositing)
#include "tst_compositing.moc"
