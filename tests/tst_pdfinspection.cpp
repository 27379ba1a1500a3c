/*
 * Checks the PdfInspection functions by writing small PDFs with makePdf, whose geometry and text
 * are known beforehand, and comparing what the functions read back. The files go into one
 * temporary folder that lives as long as the test object, so file names must not clash between
 * tests. Qt Test runs a slot ending in _data first, then the slot of the same name once for each
 * row it added. Input that cannot be read must end in std::nullopt, an empty list or a null image.
 * The last two tests read files from the samples folder instead, against a manifest and against
 * fixed boxes.
 */
#include "PdfInspection.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTransform>

using namespace PdfInspection;

namespace {

// True only when qpdf started, ended within the default wait of 30 seconds, did not crash and
// returned 0. A qpdf that is not installed gives false too, as does exit code 3, which means
// success with warnings.
bool runQpdf(const QStringList &arguments)
{
    QProcess qpdf;
    qpdf.start("qpdf", arguments);
    return qpdf.waitForFinished() && qpdf.exitStatus() == QProcess::NormalExit && qpdf.exitCode() == 0;
}

// Works on a copy, so the caller's spec stays as it was. labelSeenWhereDrawn has this text and the
// point (100, 200) written into its checks: change them together.
PageSpec labelled(PageSpec spec)
{
    spec.label = "Brindle Test";
    spec.labelOrigin = {100, 200};
    return spec;
}

} // namespace

class TestPdfInspection : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

    QString path(const QString &name) const { return m_folder.filePath(name); }

private Q_SLOTS:
    void boxesAndRotation_data()
    {
        QTest::addColumn<PageSpec>("spec");
        QTest::addColumn<QRectF>("media");
        QTest::addColumn<QRectF>("crop");
        QTest::addColumn<int>("rotate");

        PageSpec spec;
        spec.size = {595.3, 841.9};
        QTest::newRow("fractional size") << spec << QRectF(0, 0, 595.3, 841.9) << QRectF(0, 0, 595.3, 841.9) << 0;
        // Back to the defaults, or the size of the row before would carry over. A default page is
        // 612 by 792, unturned, and its crop box reads the same as its media box.
        spec = {};
        spec.rotate = 90;
        QTest::newRow("rotated 90") << spec << QRectF(0, 0, 612, 792) << QRectF(0, 0, 612, 792) << 90;
        spec.rotate = 270;
        // Rotation does not swap the sides of a box: a page turned by 270 still reports 612 by
        // 792.
        QTest::newRow("rotated 270") << spec << QRectF(0, 0, 612, 792) << QRectF(0, 0, 612, 792) << 270;
        spec = {};
        spec.size = {652, 852};
        spec.mediaBoxOrigin = {-10, -20};
        // The rectangles hold origin and size, not two corners: this one runs from (-10, -20) to
        // (642, 832).
        QTest::newRow("media box off the origin")
            << spec << QRectF(-10, -20, 652, 852) << QRectF(-10, -20, 652, 852) << 0;
        spec = {};
        spec.cropBox = QRectF(10, 20, 562, 712);
        QTest::newRow("crop box") << spec << QRectF(0, 0, 612, 792) << QRectF(10, 20, 562, 712) << 0;
    }

    // The page under test comes first, a plain letter page after it, so
    // values must be read per page and not leak into the next one.
    void boxesAndRotation()
    {
        QFETCH(PageSpec, spec);
        QFETCH(QRectF, media);
        QFETCH(QRectF, crop);
        QFETCH(int, rotate);
        const QString file = path(QTest::currentDataTag() + QString(".pdf"));
        QVERIFY(makePdf(file, {spec, PageSpec()}));

        QCOMPARE(pageCount(file), 2);
        QCOMPARE(mediaBox(file, 0), media);
        QCOMPARE(cropBox(file, 0), crop);
        QCOMPARE(rotation(file, 0), rotate);
        QCOMPARE(mediaBox(file, 1), QRectF(0, 0, 612, 792));
        QCOMPARE(cropBox(file, 1), QRectF(0, 0, 612, 792));
        QCOMPARE(rotation(file, 1), 0);
        // Page numbers count from 0, so in a file of two pages 2 is the first one past the end.
        QCOMPARE(mediaBox(file, 2), std::nullopt);
        QCOMPARE(rotation(file, -1), std::nullopt);
        QVERIFY(textBoxes(file, 2).isEmpty());
        QVERIFY(renderPage(file, 2).isNull());
        QCOMPARE(creator(file), QString("PdfInspection"));
        QCOMPARE(isEncrypted(file), false);
        QVERIFY2(qpdfCheck(file).clean(), qPrintable(qpdfCheck(file).output));
    }

    void labelSeenWhereDrawn_data()
    {
        QTest::addColumn<PageSpec>("spec");
        // From the unturned page's user space to the frame a viewer shows.
        QTest::addColumn<QTransform>("toVisible");
        QTest::addColumn<QSize>("visibleSize");

        PageSpec spec = labelled({});
        QTest::newRow("rotate 0") << spec << QTransform() << QSize(612, 792);
        spec.rotate = 90;
        // QTransform maps x to m11*x + m21*y + dx and y to m12*x + m22*y + dy, here x' = y and y'
        // = 612 - x. The label's start (100, 200) lands on (200, 512), y still counting upwards;
        // with 180 it is (512, 592), with 270 (592, 100).
        QTest::newRow("rotate 90") << spec << QTransform(0, -1, 1, 0, 0, 612) << QSize(792, 612);
        spec.rotate = 180;
        QTest::newRow("rotate 180") << spec << QTransform(-1, 0, 0, -1, 612, 792) << QSize(612, 792);
        spec.rotate = 270;
        QTest::newRow("rotate 270") << spec << QTransform(0, 1, -1, 0, 792, 0) << QSize(792, 612);
        spec = labelled({});
        spec.size = {652, 852};
        spec.mediaBoxOrigin = {-10, -20};
        // The visible frame starts at the box's lower left corner: (-10, -20) becomes (0, 0) and
        // the label moves to (110, 220). With the crop box below, which starts at (10, 20), it
        // moves to (90, 180).
        QTest::newRow("media box off the origin") << spec << QTransform::fromTranslate(10, 20) << QSize(652, 852);
        spec = labelled({});
        spec.cropBox = QRectF(10, 20, 562, 712);
        QTest::newRow("crop box") << spec << QTransform::fromTranslate(-10, -20) << QSize(562, 712);
    }

    // Text boxes and rendered pixels both in the frame a viewer shows.
    void labelSeenWhereDrawn()
    {
        QFETCH(PageSpec, spec);
        QFETCH(QTransform, toVisible);
        QFETCH(QSize, visibleSize);
        // The ending keeps these files apart from those of boxesAndRotation, which has rows of the
        // same names, such as "crop box".
        const QString file = path(QTest::currentDataTag() + QString("-label.pdf"));
        QVERIFY(makePdf(file, {spec}));

        const std::optional<QRectF> box = textBounds(textBoxes(file, 0), "Brindle Test");
        QVERIFY(box);
        // In user space the baseline starts at (100, 200): the box begins
        // there and holds the 24 pt line around it.
        const QRectF drawn = toVisible.inverted().mapRect(*box);
        QVERIFY2(qAbs(drawn.left() - 100) < 1, qPrintable(QString::number(drawn.left())));
        // With y counting upwards, top() is the lower edge, as QRectF calls the smaller y top. The
        // baseline must lie between the two edges.
        QVERIFY(drawn.top() < 200 && drawn.bottom() > 200);
        QVERIFY(drawn.height() > 24 && drawn.height() < 32);
        QVERIFY(drawn.width() > 120 && drawn.width() < 200);

        const QImage page = renderPage(file, 0);
        QCOMPARE(page.size(), visibleSize);
        const QRect ink = pageImageBounds(page, isDark);
        // Text boxes count y from the bottom, image rows from the top, so the box's bottom(), its
        // upper edge, becomes the first row. With a page height of 792, a box from y 195 to 222
        // covers rows 570 to 597. No scaling is needed, since one point is one pixel by default.
        const QRectF boxInPixels(box->left(), page.height() - box->bottom(), box->width(), box->height());
        // One pixel of slack on each side, since glyph edges are smoothed across pixel borders.
        QVERIFY(boxInPixels.adjusted(-1, -1, 1, 1).contains(QRectF(ink)));
        // Lying inside the box is not enough, as a single dark speck would do that: the ink's
        // bounds must cover over 40 percent of it.
        QVERIFY(ink.width() * ink.height() > 0.4 * boxInPixels.width() * boxInPixels.height());

        QCOMPARE(renderPage(file, 0, 144).size(), visibleSize * 2);
    }

    void textBoundsSpansWords()
    {
        const QList<TextBox> boxes = {
            {"one", QRectF(0, 0, 10, 5)}, {"two", QRectF(12, 0, 10, 5)}, {"three", QRectF(24, -1, 10, 7)}};
        // Two spaces in the search text still match. The result unites both boxes: x from 12 to 34
        // and y from -1 to 6, so 22 wide and 7 high.
        QCOMPARE(textBounds(boxes, "two  three"), QRectF(12, -1, 22, 7));
        QCOMPARE(textBounds(boxes, "one"), QRectF(0, 0, 10, 5));
        // Both words are there, but "two" stands between them: only words that follow each other
        // match.
        QCOMPARE(textBounds(boxes, "one three"), std::nullopt);
        QCOMPARE(textBounds(boxes, ""), std::nullopt);
    }

    void imageBoundsByColour()
    {
        QImage image(200, 100, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the image is read.
            QPainter painter(&image);
            painter.fillRect(20, 30, 40, 10, Qt::red);
            painter.fillRect(100, 50, 10, 10, QColor(255, 0, 0, 128)); // a half transparent stamp
            painter.fillRect(5, 5, 3, 3, QColor(255, 220, 220));       // an antialiased fringe
            painter.fillRect(150, 10, 5, 5, Qt::black);
        }
        // The corners are inclusive: the stamp's last pixel is at 100 + 10 - 1 = 109 and 50 + 10 -
        // 1 = 59. Over white the stamp turns to a pink of about (255, 127, 127), which still
        // counts as reddish. The fringe must not, or the bounds would start at (5, 5).
        QCOMPARE(pageImageBounds(image, isReddish), QRect(QPoint(20, 30), QPoint(109, 59)));
        QCOMPARE(pageImageBounds(image, isDark), QRect(150, 10, 5, 5));
        QVERIFY(pageImageBounds(image, [](QRgb) { return false; }).isNull());
    }

    void unreadableFilesFailSoftly_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<std::optional<bool>>("encrypted");

        QFile text(path("notes.pdf"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("just some words, no PDF here\n");
        // Closing writes out the buffered text, which the tests then read through the file's name.
        text.close();
        QVERIFY(makePdf(path("open.pdf"), {labelled({})}));
        // The arguments after --encrypt are the user password, the owner password and the key
        // length; "--" ends them.
        QVERIFY(runQpdf({"--encrypt", "user", "owner", "256", "--", path("open.pdf"), path("locked.pdf")}));

        // An empty optional means that encryption cannot be told. Only the locked file gives a
        // definite answer, though its pages stay just as unreadable.
        QTest::newRow("missing") << path("missing.pdf") << std::optional<bool>();
        QTest::newRow("not a PDF") << text.fileName() << std::optional<bool>();
        QTest::newRow("user password") << path("locked.pdf") << std::optional<bool>(true);
    }

    void unreadableFilesFailSoftly()
    {
        QFETCH(QString, file);
        QFETCH(std::optional<bool>, encrypted);
        QCOMPARE(pageCount(file), std::nullopt);
        QCOMPARE(mediaBox(file, 0), std::nullopt);
        QCOMPARE(cropBox(file, 0), std::nullopt);
        QCOMPARE(rotation(file, 0), std::nullopt);
        QCOMPARE(creator(file), std::nullopt);
        QCOMPARE(isEncrypted(file), encrypted);
        QVERIFY(textBoxes(file, 0).isEmpty());
        QVERIFY(renderPage(file, 0).isNull());
        const CheckResult check = qpdfCheck(file);
        // qpdf returns 2 for errors and 3 when there were only warnings, as in
        // recoveredDamageIsNotClean.
        QCOMPARE(check.exitCode, 2);
        QVERIFY(!check.clean());
    }

    // An owner password alone leaves the file readable, and still encrypted.
    void ownerPasswordOnly()
    {
        QVERIFY(makePdf(path("plain.pdf"), {labelled({})}));
        QVERIFY(runQpdf({"--encrypt", "", "owner", "256", "--", path("plain.pdf"), path("owner.pdf")}));
        // Encrypted does not mean unreadable: locked.pdf gives true here as well, but no page
        // count.
        QCOMPARE(isEncrypted(path("owner.pdf")), true);
        QCOMPARE(pageCount(path("owner.pdf")), 1);
        QVERIFY(textBounds(textBoxes(path("owner.pdf"), 0), "Brindle Test"));
    }

    // qpdf recovers a file whose cross-reference table is gone; --check says so.
    void recoveredDamageIsNotClean()
    {
        QVERIFY(makePdf(path("whole.pdf"), {PageSpec(), PageSpec()}));
        QFile whole(path("whole.pdf"));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        QByteArray bytes = whole.readAll();
        // The last match lies within the keyword startxref near the end of the file, so the cut
        // also takes the offset after it that leads a reader to the table.
        bytes.truncate(bytes.lastIndexOf("xref"));
        QFile damaged(path("damaged.pdf"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(bytes);
        // The bytes must be on disk before pageCount and qpdfCheck open the file by name.
        damaged.close();

        QCOMPARE(pageCount(damaged.fileName()), 2);
        const CheckResult check = qpdfCheck(damaged.fileName());
        QCOMPARE(check.exitCode, 3);
        QVERIFY(check.output.contains("WARNING"));
        QVERIFY(!check.clean());
    }

    void samplePageCounts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("needsPassword");
        const QString folder = TestEnvironment::samplesFolder();
        BRINDLE_REQUIRE_SAMPLES();
        QFile manifest(folder + "/MANIFEST.tsv");
        QVERIFY(manifest.open(QIODevice::ReadOnly | QIODevice::Text));
        manifest.readLine(); // column names
        while (!manifest.atEnd()) {
            // trimmed() removes the line end but also trailing tabs, so a line whose fifth column
            // is empty has fewer than five fields and is skipped, as is a blank line.
            const QStringList fields = QString::fromUtf8(manifest.readLine()).trimmed().split('\t');
            if (fields.size() < 5)
                continue;
            // Column 0 is the file name, also used as the row's name, column 3 the page count and
            // column 4 a text searched for the password remark. A count that is not a number
            // becomes 0.
            QTest::newRow(qPrintable(fields[0]))
                << folder + '/' + fields[0] << fields[3].toInt() << fields[4].contains("USER PASSWORD REQUIRED");
        }
    }

    void samplePageCounts()
    {
        QFETCH(QString, file);
        QFETCH(int, pages);
        QFETCH(bool, needsPassword);
        // The manifest's page count is not compared for a file that needs a password, as none can
        // be read.
        if (needsPassword) {
            QCOMPARE(pageCount(file), std::nullopt);
            QCOMPARE(isEncrypted(file), true);
        } else {
            QCOMPARE(pageCount(file), pages);
        }
    }

    void sampleBoxes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("page");
        QTest::addColumn<QRectF>("media");
        QTest::addColumn<QRectF>("crop");
        QTest::addColumn<int>("rotate");
        const QString folder = TestEnvironment::samplesFolder();
        BRINDLE_REQUIRE_SAMPLES();
        const QRectF letter(0, 0, 612, 792);
        const QRectF crop(10, 20, 572, 732);
        QTest::newRow("boxes p1") << folder + "/qpdf-boxes.pdf" << 0 << letter << crop << 0;
        QTest::newRow("boxes p2") << folder + "/qpdf-boxes.pdf" << 1 << letter << crop << 90;
        // Page 8 has index 7. Its media box differs from that of the first two pages while the
        // crop box is the same, so a box taken from another page would show.
        QTest::newRow("boxes p8") << folder + "/qpdf-boxes.pdf" << 7 << QRectF(-10, -20, 652, 852) << crop << 270;
        QTest::newRow("inherited media box, own crop box") << folder + "/qpdf-boxes2.pdf" << 1 << letter << crop << 0;
        QTest::newRow("page rotate overrides inherited")
            << folder + "/qpdf-inherited-rotate.pdf" << 0 << letter << letter << 90;
        // A page that can be read but has no media box gives an empty rectangle, not std::nullopt,
        // which stands for a file or page that cannot be read.
        QTest::newRow("no media box at all") << folder + "/qpdf-issue-449.pdf" << 0 << QRectF() << QRectF() << 0;
        QTest::newRow("media box around the origin") << folder + "/pdfjs-bug852992_reduced.pdf" << 0
                                                     << QRectF(-270, -95, 540, 190) << QRectF(-270, -95, 540, 190) << 0;
    }

    void sampleBoxes()
    {
        QFETCH(QString, file);
        QFETCH(int, page);
        QFETCH(QRectF, media);
        QFETCH(QRectF, crop);
        QFETCH(int, rotate);
        QCOMPARE(mediaBox(file, page), media);
        QCOMPARE(cropBox(file, page), crop);
        QCOMPARE(rotation(file, page), rotate);
    }
};

BRINDLE_TEST_MAIN(TestPdfInspection)
#include "tst_pdfinspection.moc"
