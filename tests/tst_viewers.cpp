// What poppler and MuPDF show of outputs made from damaged sources: both
// readers must agree on how the pages stand, find every page, and show the
// stamp.
#include "PdfInspection.h"
#include "TemplateFixtures.h"
#include "TestEnvironment.h"
#include "model/Placement.h"
#include "stamp/document/StampFiles.h"
#include "stamp/document/StampGeneration.h"
#include "stamp/pages/PageCompositing.h"

#include <QTemporaryDir>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

using PdfInspection::PageSpec;
using namespace TemplateFixtures;

namespace {

// Rewrites the PDF at path after change has had its pages.
bool rewrite(const QString &path, const std::function<void(QPDF &, std::vector<QPDFPageObjectHelper> &)> &change)
{
    try {
        QPDF pdf;
        pdf.processFile(path.toLocal8Bit().constData());
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        change(pdf, pages);
        const QString changed = path + QStringLiteral(".new");
        // The writer keeps the name until it writes.
        const QByteArray changedName = changed.toLocal8Bit();
        QPDFWriter writer(pdf, changedName.constData());
        writer.setObjectStreamMode(qpdf_o_disable);
        writer.write();
        return QFile::remove(path) && QFile::rename(changed, path);
    } catch (const std::exception &) {
        return false;
    }
}

// The value at key of the first page's dictionary, inherited ones too, or of
// the page tree's root, as written.
QByteArray written(const QString &path, const char *key, bool ofRoot)
{
    try {
        QPDF pdf;
        pdf.processFile(path.toLocal8Bit().constData());
        QPDFPageObjectHelper page = QPDFPageDocumentHelper(pdf).getAllPages().front();
        QPDFObjectHandle value = ofRoot ? pdf.getRoot().getKey("/Pages").getKey(key) : page.getAttribute(key, false);
        return QByteArray::fromStdString(value.unparse());
    } catch (const std::exception &e) {
        return e.what();
    }
}

bool isDarkPixel(QRgb pixel)
{
    return PdfInspection::isDark(pixel);
}

} // namespace

class TestViewers : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    const StampFiles m_files = StampFiles::create().value();

    QString path(const QString &name) const { return m_folder.filePath(name); }

    Done stampText(const QString &source, const QString &output)
    {
        const DecodedTemplate stamp(redText(QStringLiteral("STAMPED"), 12, 40));
        const Done made = StampGeneration::writeTextStamp(stamp, m_files.textStampPath());
        if (!made)
            return made;
        return stampPages(source, output, m_files.textStampPath(), StampType::Text, stamp, Placement::PageRange::All);
    }

    // Both readers show the output's page, and the stamp on it.
    static void verifyStampShown(const QString &output, int pageIndex)
    {
        const QImage poppler = PdfInspection::renderPage(output, pageIndex, 36);
        const QImage mupdf = PdfInspection::renderPageWithMupdf(output, pageIndex, 36);
        QVERIFY2(!poppler.isNull(), "poppler cannot draw the page");
        QVERIFY2(!mupdf.isNull(), "MuPDF cannot draw the page");
        QVERIFY2(!PdfInspection::pageImageBounds(poppler, PdfInspection::isReddish).isNull(), "poppler shows no stamp");
        QVERIFY2(!PdfInspection::pageImageBounds(mupdf, PdfInspection::isReddish).isNull(), "MuPDF shows no stamp");
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_folder.isValid()); }

    // A real angle (90.0) turns the page in MuPDF but not in poppler; a page
    // that is its own parent inherits its turn from the tree in poppler and
    // cannot be drawn by MuPDF. The output stands upright in both, with an
    // integer /Rotate or none.
    void turnedPagesStandUpright_data()
    {
        QTest::addColumn<QByteArray>("rotate");
        QTest::addColumn<bool>("selfParent"); // the turn is on the tree's root
        QTest::addColumn<bool>("landscape");  // how the source is meant to be shown
        QTest::newRow("real 90.0") << QByteArray("90.0") << false << true;
        QTest::newRow("real 270.0") << QByteArray("270.0") << false << true;
        QTest::newRow("real -90.0") << QByteArray("-90.0") << false << true;
        QTest::newRow("real 180.0") << QByteArray("180.0") << false << false;
        QTest::newRow("real 45.0") << QByteArray("45.0") << false << false;
        QTest::newRow("real beyond any number") << QByteArray("1" + QByteArray(400, '0') + ".0") << false << false;
        QTest::newRow("own parent, inherited 90") << QByteArray("90") << true << true;
        QTest::newRow("own parent, inherited 270") << QByteArray("270") << true << true;
        QTest::newRow("own parent, inherited real 90.0") << QByteArray("90.0") << true << true;
    }

    void turnedPagesStandUpright()
    {
        QFETCH(QByteArray, rotate);
        QFETCH(bool, selfParent);
        QFETCH(bool, landscape);
        const QString source = path("turned.pdf");
        QVERIFY(PdfInspection::makePdf(source, {PageSpec{{612, 792}, 0, "One"}}));
        QVERIFY(rewrite(source, [&](QPDF &pdf, std::vector<QPDFPageObjectHelper> &pages) {
            QPDFObjectHandle page = pages.front().getObjectHandle();
            const QPDFObjectHandle angle = QPDFObjectHandle::parse(rotate.toStdString());
            if (selfParent) {
                pdf.getRoot().getKey("/Pages").replaceKey("/Rotate", angle);
                page.replaceKey("/Parent", page);
            } else {
                page.replaceKey("/Rotate", angle);
            }
        }));
        const QString output = path("turned_out.pdf");
        const Done result = stampText(source, output);
        QVERIFY2(result, qPrintable(result.reason()));

        const QByteArray rotateWritten = written(output, "/Rotate", false);
        QVERIFY2(rotateWritten == "null" || rotateWritten == "0", rotateWritten.constData());
        const QImage poppler = PdfInspection::renderPage(output, 0, 36);
        const QImage mupdf = PdfInspection::renderPageWithMupdf(output, 0, 36);
        QVERIFY(!poppler.isNull() && !mupdf.isNull());
        QCOMPARE(mupdf.size(), poppler.size());
        QCOMPARE(poppler.width() > poppler.height(), landscape);
        // The label stands where it stands in the other reader.
        const QRect popplerLabel = PdfInspection::pageImageBounds(poppler, isDarkPixel);
        const QRect mupdfLabel = PdfInspection::pageImageBounds(mupdf, isDarkPixel);
        QVERIFY(!popplerLabel.isNull());
        QVERIFY2((popplerLabel.center() - mupdfLabel.center()).manhattanLength() <= 4,
                 qPrintable(QStringLiteral("poppler %1,%2 MuPDF %3,%4")
                                .arg(popplerLabel.center().x())
                                .arg(popplerLabel.center().y())
                                .arg(mupdfLabel.center().x())
                                .arg(mupdfLabel.center().y())));
        verifyStampShown(output, 0);
    }

    // A /Count that is huge or negative makes poppler refuse the file; the
    // output's page tree counts the pages it holds.
    void pageCountIsWrittenRight_data()
    {
        QTest::addColumn<QByteArray>("count");
        QTest::newRow("huge") << QByteArray("2147483647");
        QTest::newRow("negative") << QByteArray("-3");
        QTest::newRow("zero") << QByteArray("0");
        QTest::newRow("real") << QByteArray("2.5");
    }

    void pageCountIsWrittenRight()
    {
        QFETCH(QByteArray, count);
        const QString source = path("counted.pdf");
        QVERIFY(PdfInspection::makePdf(source, {PageSpec{{612, 792}, 0, "One"}, PageSpec{{612, 792}, 0, "Two"}}));
        QVERIFY(rewrite(source, [&](QPDF &pdf, std::vector<QPDFPageObjectHelper> &) {
            pdf.getRoot().getKey("/Pages").replaceKey("/Count", QPDFObjectHandle::parse(count.toStdString()));
        }));
        const QString output = path("counted_out.pdf");
        const Done result = stampText(source, output);
        QVERIFY2(result, qPrintable(result.reason()));
        QCOMPARE(written(output, "/Count", true), QByteArray("2"));
        for (int page = 0; page < 2; ++page)
            verifyStampShown(output, page);
    }

    // Content that fails to decode part of the way (viewers' decoders stop
    // elsewhere, or read on into the stamp), an operator given too few
    // operands, and a number run into what follows it (poppler stops reading
    // the content at such an operator) must not take the stamp along.
    void damagedContentShowsTheStamp_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("flate"); // content is compressed data
        // This content, compressed, with a few bytes of the data flipped:
        //   BT /F1 24 Tf 72 500 Td (Some text here) Tj ET
        //   BT /F1 24 Tf 72 450 Td (More (nested) text) Tj ET
        //   /P <</MCID 0>> BDC 0 0 1 rg 72 72 200 100 re f EMC
        //   BT /F1 24 Tf 72 400 Td (The end) Tj ET
        QTest::newRow("distance too far back")
            << QByteArray::fromHex("789c658ebd0a83401084fb3cc5945add0f8a8d58dc6920c541c07d845b2381285caec8e367f363a3cc4"
                                   "e37f3cd3a823a1bd80a34a1b1a8b5064594e3fa60647e65cc9cb804dd31d0c9edd255fd4b8735318a"
                                   "859f9963f9ad6d0d750edbaae02f3d74d7c1f51e5a64906e1f809c95452316c28421f8e3c8ff259a1"
                                   "9bcc48dfc06141d2dc4")
            << true;
        QTest::newRow("code without end of block")
            << QByteArray::fromHex("789c658ebd0a83401084fb3cc5945add1f8a8d58dc6920c541c07d845b2381285caec8e367f363a3cc4"
                                   "e37f3cd3a823a1bd80a34a1b1a8b5064514e3fa60647e65cc9cb804dd31d0c9edd255fd4b8735318a"
                                   "859f9963f9aded0d7545dbaae02f3d74d7c1f51e5a64906e1f809c95452316c2c421f8e3c8ff259a1"
                                   "9bcc48dfc06141d2dc4")
            << true;
        QTest::newRow("operator short of operands") << QByteArray("BT /F1 Tf 72 400 Td (x) Tj ET") << false;
        QTest::newRow("number run into an operator") << QByteArray("25\x1e.000 86.400 216.000 36.000 re f") << false;
    }

    void damagedContentShowsTheStamp()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, flate);
        const QString source = path("damaged.pdf");
        QVERIFY(PdfInspection::makePdf(source, {PageSpec{{612, 792}, 0, "One"}}));
        QVERIFY(rewrite(source, [&](QPDF &pdf, std::vector<QPDFPageObjectHelper> &pages) {
            QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf);
            stream.replaceStreamData(content.toStdString(),
                                     flate ? QPDFObjectHandle::newName("/FlateDecode") : QPDFObjectHandle::newNull(),
                                     QPDFObjectHandle::newNull());
            pages.front().addPageContents(stream, false);
        }));
        const QString output = path("damaged_out.pdf");
        const Done result = stampText(source, output);
        QVERIFY2(result, qPrintable(result.reason()));
        verifyStampShown(output, 0);
    }
};

BRINDLE_TEST_MAIN(TestViewers)
#include "tst_viewers.moc"
