#include "JobStamping.h"
#include "PdfInspection.h"
#include "TemplateFixtures.h"
#include "TestEnvironment.h"
#include "stamp/pages/StampRemoval.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include <poppler-optcontent.h>
#include <poppler-qt6.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

using namespace TemplateFixtures;
using PdfInspection::isReddish;
using PdfInspection::PageSpec;

namespace {

// The white rectangle the source paints over the middle of its page.
const QRectF whiteBox(206, 346, 200, 100);

int reddishPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += isReddish(image.pixel(x, y)) ? 1 : 0;
    return count;
}

// The box in pixels from the top left of a 72 dpi picture of a 792-point page.
QRect pixelsOf(const QRectF &box)
{
    return QRectF(box.x(), 792 - box.y() - box.height(), box.width(), box.height()).toRect().adjusted(2, 2, -2, -2);
}

// Writes source to output with a link and a filled text field on the first
// page and a bookmark to the second.
bool addLinkBookmarkAndField(const QString &source, const QString &output)
{
    try {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(source).constData());
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        QPDFObjectHandle link = pdf.makeIndirectObject(
            QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Link /Border [0 0 0] /Rect [70 60 200 100] >>"));
        QPDFObjectHandle field = pdf.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (Ada) /Rect [300 700 500 730] /F 4 >>"));
        field.replaceKey("/P", pages[0].getObjectHandle());
        pages[0].getObjectHandle().replaceKey("/Annots", QPDFObjectHandle::newArray({link, field}));
        QPDFObjectHandle form = QPDFObjectHandle::parse("<< /DA (/Helv 0 Tf 0 g) >>");
        form.replaceKey("/Fields", QPDFObjectHandle::newArray({field}));
        pdf.getRoot().replaceKey("/AcroForm", form);
        return PdfInspection::writeWithBookmark(pdf, pages[1].getObjectHandle(), output);
    } catch (const std::exception &) {
        return false;
    }
}

// Each form field's name and value.
QStringList fieldValues(const QString &path)
{
    QStringList values;
    try {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(path).constData());
        QPDFAcroFormDocumentHelper forms(pdf);
        for (QPDFFormFieldObjectHelper &field : forms.getFormFields())
            values.append(QString::fromStdString(field.getFullyQualifiedName() + "=" + field.getValueAsString()));
    } catch (const std::exception &e) {
        values.append(QString::fromLocal8Bit(e.what()));
    }
    return values;
}

struct LayerState
{
    int groups = 0;       // optional content groups named "Watermark"
    bool brindle = false; // one of them marked as Brindle's
    QString printState;   // of its usage
    QString viewState;
    bool offAtOpening = false;
};

LayerState layerState(const QString &path)
{
    LayerState state;
    QPDF pdf;
    pdf.processFile(QFile::encodeName(path).constData());
    QPDFObjectHandle properties = pdf.getRoot().getKey("/OCProperties");
    if (!properties.isDictionary())
        return state;
    for (QPDFObjectHandle group : properties.getKey("/OCGs").aitems()) {
        if (group.getKey("/Name").getUTF8Value() != "Watermark")
            continue;
        ++state.groups;
        state.brindle = state.brindle || group.getKey("/BrindleWatermark").isBool();
        QPDFObjectHandle usage = group.getKey("/Usage");
        state.printState = QString::fromStdString(usage.getKey("/Print").getKey("/PrintState").getName());
        state.viewState = QString::fromStdString(usage.getKey("/View").getKey("/ViewState").getName());
        QPDFObjectHandle off = properties.getKey("/D").getKey("/OFF");
        for (QPDFObjectHandle item : off.isArray() ? off.getArrayAsVector() : std::vector<QPDFObjectHandle>())
            state.offAtOpening = state.offAtOpening || item.getObjGen() == group.getObjGen();
    }
    return state;
}

// Objects of ours in the file: marked groups and stamp forms, and resource
// entries under our names.
int brindleObjects(const QString &path)
{
    QPDF pdf;
    pdf.processFile(QFile::encodeName(path).constData());
    int count = 0;
    for (QPDFObjectHandle object : pdf.getAllObjects()) {
        QPDFObjectHandle dict = object.isStream() ? object.getDict() : object;
        if (!dict.isDictionary())
            continue;
        for (const std::string &key : dict.getKeys())
            count += key.rfind("/Brindle", 0) == 0 && key != "/BrindleContent" ? 1 : 0;
        for (const char *category : {"/XObject", "/Properties"})
            if (dict.getKey(category).isDictionary())
                for (const std::string &key : dict.getKey(category).getKeys())
                    count += key.rfind("/Brindle", 0) == 0 && key != "/BrindleContent" ? 1 : 0;
    }
    return count;
}

// The first page rendered by poppler with the "Watermark" layer switched on
// or off in its layers model; checkedBefore tells how the layer opened.
QImage renderWithLayer(const QString &path, bool on, bool *checkedBefore)
{
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document)
        return {};
    // As PdfInspection renders.
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    Poppler::OptContentModel *layers = document->optionalContentModel();
    if (!layers)
        return {};
    for (int row = 0; row < layers->rowCount(); ++row) {
        const QModelIndex index = layers->index(row, 0, QModelIndex());
        if (layers->data(index, Qt::DisplayRole).toString() != QLatin1String("Watermark"))
            continue;
        *checkedBefore = layers->data(index, Qt::CheckStateRole).toInt() == Qt::Checked;
        layers->setData(index, on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        const std::unique_ptr<Poppler::Page> page = document->page(0);
        return page->renderToImage(72, 72);
    }
    return {};
}

} // namespace

class TestWatermarkLayer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    int m_records = 0;

    QString path(const QString &name) const { return m_folder.filePath(name); }

    // Stamps a removable watermark unless the values say otherwise.
    Done stamp(const QString &source, const QString &output, TemplateValues values, bool replace = false)
    {
        if (values.watermarkLayer.isNull())
            values.watermarkLayer = true;
        return JobStamping::stamp(writeRecord(m_folder.path(), QStringLiteral("t%1").arg(++m_records), values), source,
                                  output, Placement::PageRange::All, replace);
    }

private Q_SLOTS:
    // Behind the content the source's white rectangle covers the stamp
    // under it; in front the stamp covers the rectangle. The stamp's text is
    // found either way.
    void behindTheContent_data()
    {
        QTest::addColumn<bool>("behind");
        QTest::newRow("in front") << false;
        QTest::newRow("behind") << true;
    }

    void behindTheContent()
    {
        QFETCH(bool, behind);
        PageSpec page{{612, 792}, 0, "Label"};
        page.rawContent = QStringLiteral("1 1 1 rg %1 %2 %3 %4 re f")
                              .arg(whiteBox.x())
                              .arg(whiteBox.y())
                              .arg(whiteBox.width())
                              .arg(whiteBox.height())
                              .toLatin1();
        const QString source = path("boxed.pdf");
        QVERIFY(PdfInspection::makePdf(source, {page}));
        TemplateValues values = redText("BEHIND THE PAGE", 12, 48);
        values.behindContent = behind;
        const QString output = path("boxed_out.pdf");
        QVERIFY(stamp(source, output, values));

        const QImage rendered = PdfInspection::renderPage(output, 0);
        const QRect box = pixelsOf(whiteBox);
        QCOMPARE(reddishPixels(rendered, box) > 0, !behind);
        // Beside the rectangle the stamp shows either way.
        QVERIFY(reddishPixels(rendered, QRect(20, box.top(), box.left() - 40, box.height())) > 0);
        const QList<PdfInspection::TextBox> words = PdfInspection::textBoxes(output, 0);
        QVERIFY(PdfInspection::textBounds(words, "BEHIND THE PAGE"));
        QVERIFY(PdfInspection::textBounds(words, "Label"));
        QVERIFY(PdfInspection::qpdfCheck(output).clean());
    }

    // By default the watermark is drawn into the page: no optional content a
    // viewer could switch off, whatever the layer usage says, and nothing for
    // unstamp to take out.
    void fixedByDefault()
    {
        const QString source = path("fixed.pdf");
        QVERIFY(PdfInspection::makePdf(source, {PageSpec{{612, 792}, 0, "Label"}}));
        TemplateValues values = redText("FIXED", 12, 48);
        values.watermarkLayer = QVariant();
        values.layerUsage = qlonglong(LayerUsage::ViewOnly);
        const QString output = path("fixed_out.pdf");
        QVERIFY(JobStamping::stamp(writeRecord(m_folder.path(), QStringLiteral("fixed"), values), source, output));

        QPDF pdf;
        pdf.processFile(QFile::encodeName(output).constData());
        QVERIFY(!pdf.getRoot().hasKey("/OCProperties"));
        for (const QByteArray &stream : PdfInspection::contentStreamData(output, 0).value_or(QList<QByteArray>()))
            QVERIFY2(!stream.contains("/OC "), stream.constData());
        QVERIFY(!PdfInspection::pageImageBounds(PdfInspection::renderPage(output, 0), isReddish).isNull());
        QVERIFY(PdfInspection::textBounds(PdfInspection::textBoxes(output, 0), "FIXED"));
        QVERIFY(PdfInspection::qpdfCheck(output).clean());

        const Result<StampRemoval::Removed> removed = StampRemoval::removeStamps(output, path("fixed_unstamped.pdf"));
        QVERIFY(!removed);
        QCOMPARE(removed.reason(), "Brindle can only take out a removable watermark (made with a watermark layer)");
        QVERIFY(!QFile::exists(path("fixed_unstamped.pdf")));
    }

    // A document with layers of its own keeps them listed beside ours, also
    // when it has no /Order (a viewer lists only the groups /Order names), and
    // removing ours gives its optional content back exactly as it was.
    void documentsOwnLayersStay_data()
    {
        QTest::addColumn<QByteArray>("properties");
        QTest::newRow("no order") << QByteArray("<< /OCGs [GROUP] /D << /ON [GROUP] >> >>");
        QTest::newRow("order") << QByteArray("<< /OCGs [GROUP] /D << /Order [GROUP] /OFF [] /AS [] >> >>");
        QTest::newRow("none") << QByteArray();
    }

    void documentsOwnLayersStay()
    {
        QFETCH(QByteArray, properties);
        const QString drawn = path("own.pdf");
        QVERIFY(PdfInspection::makePdf(drawn, {PageSpec{{612, 792}, 0, "Label"}}));
        const QString source = path("own_layers.pdf");
        std::string before;
        {
            QPDF pdf;
            pdf.processFile(QFile::encodeName(drawn).constData());
            if (!properties.isEmpty()) {
                QPDFObjectHandle group =
                    pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /OCG /Name (Notes) >>"));
                const std::string text =
                    QString::fromLatin1(properties)
                        .replace(QStringLiteral("GROUP"), QStringLiteral("%1 0 R").arg(group.getObjectID()))
                        .toStdString();
                pdf.getRoot().replaceKey("/OCProperties", QPDFObjectHandle::parse(&pdf, text));
            }
            // QPDFWriter keeps the file name until it writes.
            const QByteArray fileName = QFile::encodeName(source);
            QPDFWriter writer(pdf, fileName.constData());
            writer.write();
        }
        // Written whole, the output numbers its objects anew: groups are
        // told by what they hold.
        const auto optionalContent = [](const QString &file) {
            QPDF pdf;
            pdf.processFile(QFile::encodeName(file).constData());
            const std::function<std::string(QPDFObjectHandle)> text = [&text](QPDFObjectHandle object) {
                std::string result;
                if (object.isArray()) {
                    for (QPDFObjectHandle item : object.aitems())
                        result += text(item) + " ";
                    return "[" + result + "]";
                }
                if (object.isDictionary()) {
                    for (const std::string &key : object.getKeys())
                        result += key + " " + text(object.getKey(key)) + " ";
                    return "<<" + result + ">>";
                }
                return object.unparse();
            };
            QPDFObjectHandle found = pdf.getRoot().getKey("/OCProperties");
            return found.isNull() ? std::string() : text(found);
        };
        before = optionalContent(source);

        const QString output = path("own_layers_out.pdf");
        QVERIFY(stamp(source, output, redText("OURS", 12, 48)));
        const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(output);
        QVERIFY(document && document->optionalContentModel());
        QStringList listed;
        for (int row = 0; row < document->optionalContentModel()->rowCount(); ++row)
            listed.append(document->optionalContentModel()
                              ->data(document->optionalContentModel()->index(row, 0, QModelIndex()), Qt::DisplayRole)
                              .toString());
        QCOMPARE(listed, properties.isEmpty() ? QStringList{"Watermark"} : QStringList({"Notes", "Watermark"}));

        const QString unstamped = path("own_layers_unstamped.pdf");
        const Result<StampRemoval::Removed> removed = StampRemoval::removeStamps(output, unstamped);
        QVERIFY2(removed, qPrintable(removed.reason()));
        QCOMPARE(QString::fromStdString(optionalContent(unstamped)), QString::fromStdString(before));
    }

    // Every removable stamp is in the one layer "Watermark": a viewer lists it, opens
    // it as its usage says, and hiding it hides the stamp. Its usage tells
    // printing and the screen apart.
    void layerUsage_data()
    {
        QTest::addColumn<int>("usage");
        QTest::addColumn<QString>("print");
        QTest::addColumn<QString>("view");
        QTest::newRow("shown and printed") << int(LayerUsage::ViewAndPrint) << "/ON"
                                           << "/ON";
        QTest::newRow("printed only") << int(LayerUsage::PrintOnly) << "/ON"
                                      << "/OFF";
        QTest::newRow("shown only") << int(LayerUsage::ViewOnly) << "/OFF"
                                    << "/ON";
    }

    void layerUsage()
    {
        QFETCH(int, usage);
        QFETCH(QString, print);
        QFETCH(QString, view);
        const QString source = path("plain.pdf");
        QVERIFY(PdfInspection::makePdf(source, {PageSpec{{612, 792}, 0, "Label"}}));
        TemplateValues values = redText("LAYERED", 12, 48);
        values.layerUsage = qlonglong(usage);
        const QString output = path("layered.pdf");
        QVERIFY(stamp(source, output, values));

        const LayerState state = layerState(output);
        QCOMPARE(state.groups, 1);
        QVERIFY(state.brindle);
        QCOMPARE(state.printState, print);
        QCOMPARE(state.viewState, view);
        QCOMPARE(state.offAtOpening, view == QLatin1String("/OFF"));

        bool checked = false;
        const QImage shown = renderWithLayer(output, true, &checked);
        QCOMPARE(checked, view == QLatin1String("/ON"));
        QVERIFY(!PdfInspection::pageImageBounds(shown, isReddish).isNull());
        const QImage hidden = renderWithLayer(output, false, &checked);
        QVERIFY(!hidden.isNull());
        QVERIFY(PdfInspection::pageImageBounds(hidden, isReddish).isNull());
        // The page itself stays.
        QCOMPARE(PdfInspection::differingPixels(hidden, PdfInspection::renderPage(source, 0)), 0);
        // Still an artifact inside the layer, so tagged documents stay valid.
        QVERIFY(PdfInspection::qpdfCheck(output).clean());
    }

    // Stamping a stamped file adds a stamp, in the same layer; replacing
    // takes the earlier one out first.
    void stampingTwice_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::addColumn<int>("watermarks");
        QTest::newRow("again") << false << 2;
        QTest::newRow("replacing") << true << 1;
    }

    void stampingTwice()
    {
        QFETCH(bool, replace);
        QFETCH(int, watermarks);
        const QString source = path("twice.pdf");
        QVERIFY(PdfInspection::makePdf(source, {PageSpec{{612, 792}, 0, "Label"}}));
        QVERIFY(stamp(source, path("twice_1.pdf"), redText("FIRST", 14, 30)));
        QVERIFY(stamp(path("twice_1.pdf"), path("twice_2.pdf"), redText("SECOND", 12, 30), replace));
        const QList<PdfInspection::TextBox> words = PdfInspection::textBoxes(path("twice_2.pdf"), 0);
        QCOMPARE(int(PdfInspection::textBounds(words, "FIRST").has_value()) + 1, watermarks);
        QVERIFY(PdfInspection::textBounds(words, "SECOND"));
        QVERIFY(PdfInspection::textBounds(words, "Label"));
        QCOMPARE(layerState(path("twice_2.pdf")).groups, 1);
        bool checked = false;
        QVERIFY(
            PdfInspection::pageImageBounds(renderWithLayer(path("twice_2.pdf"), false, &checked), isReddish).isNull());
    }

    // Removing the stamps gives the source back: its pages render the same,
    // its bookmarks, links and form fields are there, and nothing of ours is
    // left, whatever was stamped and how.
    void unstampGivesTheSourceBack_data()
    {
        QTest::addColumn<TemplateValues>("values");
        QTest::addColumn<QByteArray>("raw"); // added to the first page's content
        QTest::addColumn<int>("stampings");
        const QString picture = writePicture(path("blue.png"), Qt::blue);
        TemplateValues both = redText("BOTH");
        both.picturePath = picture;
        both.pictureLocation = qlonglong(14);
        both.pictureWidth = qlonglong(60);
        both.pictureHeight = qlonglong(60);
        TemplateValues behind = redText("UNDER");
        behind.behindContent = true;
        QTest::newRow("text") << redText("TEXT") << QByteArray() << 1;
        QTest::newRow("text and picture") << both << QByteArray() << 1;
        QTest::newRow("behind") << behind << QByteArray() << 1;
        QTest::newRow("page placeholders") << redText("{PAGE} of {PAGES}") << QByteArray() << 1;
        QTest::newRow("stamped twice") << redText("TWICE") << QByteArray() << 2;
        // The content of such a page is drawn on its own, the stamp beside it.
        QTest::newRow("damaged page") << redText("DAMAGED") << QByteArray("BT 72 400 Td (never closed") << 1;
    }

    void unstampGivesTheSourceBack()
    {
        QFETCH(TemplateValues, values);
        QFETCH(QByteArray, raw);
        QFETCH(int, stampings);
        PageSpec first{{612, 792}, 0, "One"};
        first.rawContent = raw;
        QVERIFY(PdfInspection::makePdf(path("drawn.pdf"), {first, PageSpec{{612, 792}, 0, "Two"}}));
        const QString source = path("source.pdf");
        QVERIFY(addLinkBookmarkAndField(path("drawn.pdf"), source));
        QString stamped = source;
        for (int round = 1; round <= stampings; ++round) {
            const QString output = path(QStringLiteral("stamped%1.pdf").arg(round));
            QVERIFY(stamp(stamped, output, values));
            stamped = output;
        }
        QVERIFY(!PdfInspection::pageImageBounds(PdfInspection::renderPage(stamped, 1), isReddish).isNull());

        const QString unstamped = path("unstamped.pdf");
        const Result<StampRemoval::Removed> removed = StampRemoval::removeStamps(stamped, unstamped);
        QVERIFY2(removed, qPrintable(removed.reason()));
        QCOMPARE(removed->pages, 2);
        QCOMPARE(removed->groups, 1);
        for (int page = 0; page < 2; ++page)
            QCOMPARE(PdfInspection::differingPixels(PdfInspection::renderPage(unstamped, page, 100),
                                                    PdfInspection::renderPage(source, page, 100)),
                     0);
        QCOMPARE(PdfInspection::bookmarkPages(unstamped), PdfInspection::bookmarkPages(source));
        QCOMPARE(PdfInspection::annotationRects(unstamped, 0), PdfInspection::annotationRects(source, 0));
        QCOMPARE(fieldValues(unstamped), QStringList{"name=Ada"});
        QCOMPARE(layerState(unstamped).groups, 0);
        QVERIFY(PdfInspection::qpdfCheck(unstamped).clean());
        // Nothing of ours is left but the form a damaged page's content is
        // drawn in: no layer, no stamp form, no name of either.
        QVERIFY(brindleObjects(stamped) > 0);
        QCOMPARE(brindleObjects(unstamped), 0);
    }

    // A file without our layer is left alone: nothing to remove, nothing written.
    void nothingToRemove()
    {
        const QString source = path("clean.pdf");
        QVERIFY(PdfInspection::makePdf(source, {PageSpec{{612, 792}, 0, "Label"}}));
        const QString output = path("clean_out.pdf");
        const Result<StampRemoval::Removed> removed = StampRemoval::removeStamps(source, output);
        QVERIFY(removed);
        QVERIFY(!removed->any());
        QVERIFY(!QFile::exists(output));
    }
};

BRINDLE_TEST_MAIN(TestWatermarkLayer)
#include "tst_watermarklayer.moc"
