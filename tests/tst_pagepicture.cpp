#include "PdfInspection.h"
#include "StampingProcesses.h"
#include "TestEnvironment.h"
#include "render/PagePicture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <thread>

using namespace PdfInspection;

namespace {

// A qpdf that cannot be started makes waitForFinished() return false, so a missing program fails
// the caller's check. Exit code 3, qpdf's success with warnings, counts as failure here.
bool runQpdf(const QStringList &arguments)
{
    QProcess qpdf;
    qpdf.start("qpdf", arguments);
    return qpdf.waitForFinished() && qpdf.exitStatus() == QProcess::NormalExit && qpdf.exitCode() == 0;
}

// A short or failed write is told by the count, as write() returns the bytes taken or -1. Empty
// bytes succeed with 0 == 0 and leave an empty file, which is how empty.pdf is made.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestPagePicture : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

    QString path(const QString &name) const { return m_folder.filePath(name); }

private Q_SLOTS:
    void firstPageAsViewerShowsIt_data()
    {
        QTest::addColumn<PageSpec>("spec");
        QTest::addColumn<QSize>("size");

        // One spec is changed step by step and copied into each row, so a value stays in force
        // until a later line resets it. Moving a row changes what it tests.
        PageSpec spec;
        spec.label = "First";
        spec.labelOrigin = {100, 200};
        QTest::newRow("letter") << spec << QSize(612, 792);
        spec.rotate = 90;
        QTest::newRow("rotated 90") << spec << QSize(792, 612);
        spec.rotate = 180;
        QTest::newRow("rotated 180") << spec << QSize(612, 792);
        spec.size = {595.3, 841.9};
        spec.rotate = 270;
        // 595.3 by 841.9 rounds to 595 by 842, which the quarter turn swaps to 842 by 595.
        // Rounding up would give 596.
        QTest::newRow("fractional, rotated 270") << spec << QSize(842, 595);
        spec.size = {612, 792};
        spec.rotate = 0;
        spec.cropBox = QRectF(10, 20, 562, 712);
        // The rectangle is x, y, width and height, so the picture is 562 by 712; the offset of 10
        // and 20 adds nothing to its size.
        QTest::newRow("crop box") << spec << QSize(562, 712);
        spec.cropBox = {};
        spec.size = {652, 852};
        spec.mediaBoxOrigin = {-10, -20};
        QTest::newRow("media box off the origin") << spec << QSize(652, 852);
        // Only the visible box counts against the size limit.
        spec.mediaBoxOrigin = {};
        // At one pixel a point this media box would be 207 megapixels, twice the page that
        // hugePageIsDrawnSmaller() expects to be scaled down.
        spec.size = {14400, 14400};
        spec.cropBox = QRectF(0, 0, 612, 792);
        QTest::newRow("small crop of a huge media box") << spec << QSize(612, 792);
    }

    // One pixel per point of the visible box, turned upright, the label's ink
    // where a viewer's text layer puts it; a second page of another size is
    // never what we get.
    void firstPageAsViewerShowsIt()
    {
        QFETCH(PageSpec, spec);
        QFETCH(QSize, size);
        PageSpec second;
        second.size = {300, 400};
        second.label = "Second";
        const QString file = path(QTest::currentDataTag() + QString(".pdf"));
        QVERIFY(makePdf(file, {spec, second}));

        const Result<QImage> drawn = PagePicture::firstPage(file);
        QVERIFY2(drawn, qPrintable(drawn.reason()));
        const QImage &picture = *drawn;
        QCOMPARE(picture.size(), size);
        // 72 / 0.0254 is 2834.6, rounded to whole dots per metre.
        QCOMPARE(picture.dotsPerMeterX(), 2835); // 72 dpi
        QCOMPARE(picture.dotsPerMeterY(), 2835);

        const std::optional<QRectF> box = textBounds(textBoxes(file, 0), "First");
        QVERIFY(box);
        // PDF heights count up from the page's lower edge, pixel rows down from the top. bottom()
        // is the larger y, here the text's upper edge: on a 792 point page, text reaching up to
        // 212 starts at row 580.
        const QRectF boxInPixels(box->left(), picture.height() - box->bottom(), box->width(), box->height());
        const QRect ink = pageImageBounds(picture, isDark);
        QVERIFY(!ink.isNull());
        // One pixel of room on each side takes up rounding and antialiased edges.
        QVERIFY(boxInPixels.adjusted(-1, -1, 1, 1).contains(QRectF(ink)));

        // Antialiased: the glyph edges hold grey pixels.
        const QRect grey =
            pageImageBounds(picture.copy(ink), [](QRgb pixel) { return qGray(pixel) > 64 && qGray(pixel) < 192; });
        QVERIFY(!grey.isNull());
    }

    // 200 inches by 100, as PDF allows: 104 megapixels at one pixel a point.
    // Drawn smaller instead, within the limit, its ratio saying how much.
    void hugePageIsDrawnSmaller()
    {
        PageSpec spec({14400, 7200});
        spec.label = "Far";
        spec.labelOrigin = {10000, 5000};
        const QString file = path("huge.pdf");
        QVERIFY(makePdf(file, {spec}));

        const Result<QImage> drawn = PagePicture::firstPage(file);
        QVERIFY2(drawn, qPrintable(drawn.reason()));
        const double scale = drawn->devicePixelRatio();
        // The page is 103.7 megapixels at full size. A scale of 0.39 gives 5616 by 2808, about
        // 15.8 megapixels, and 0.4 gives 5760 by 2880, about 16.6, so a picture much smaller than
        // the limit asks for fails as well.
        QVERIFY2(scale > 0.39 && scale < 0.4, qPrintable(QString::number(scale)));
        QVERIFY(qint64(drawn->width()) * drawn->height() <= PagePicture::maxPixels);
        QVERIFY(std::abs(drawn->width() - 14400 * scale) <= 1);
        QVERIFY(std::abs(drawn->height() - 7200 * scale) <= 1);
        const QRect ink = pageImageBounds(*drawn, isDark);
        QVERIFY(!ink.isNull());
        QVERIFY(std::abs(ink.left() - 10000 * scale) <= 3);
        QVERIFY(std::abs(ink.bottom() - (drawn->height() - 5000 * scale)) <= 6);
    }

    void unreadableFilesGiveAReason_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");

        // The files are made here because this function runs once, before the first row.
        QVERIFY(writeFile(path("empty.pdf"), {}));
        QVERIFY(writeFile(path("words.pdf"), "just some words, no PDF here\n"));
        QVERIFY(makePdf(path("open.pdf"), {PageSpec()}));
        // qpdf takes the user password, the owner password and the key length in this order, and
        // reads open.pdf, which must exist by now.
        QVERIFY(runQpdf({"--encrypt", "user", "owner", "256", "--", path("open.pdf"), path("locked.pdf")}));
        QVERIFY(runQpdf({"--empty", path("no-pages.pdf")}));
        // A folder with a PDF's name exists on disk, yet its row expects the same reason as a
        // missing file.
        QVERIFY(QDir().mkpath(path("folder.pdf")));

        QTest::newRow("missing") << path("missing.pdf") << "does not exist";
        QTest::newRow("folder") << path("folder.pdf") << "does not exist";
        QTest::newRow("empty file") << path("empty.pdf") << "is not a readable PDF file";
        QTest::newRow("not a PDF") << path("words.pdf") << "is not a readable PDF file";
        QTest::newRow("user password") << path("locked.pdf") << "is protected by a password";
        QTest::newRow("no pages") << path("no-pages.pdf") << "has no pages";
    }

    void unreadableFilesGiveAReason()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        const Result<QImage> drawn = PagePicture::firstPage(file);
        QVERIFY(!drawn);
        QCOMPARE(drawn.failure().kind, Failure::Kind::Unreadable);
        QVERIFY2(drawn.reason().contains(reason), qPrintable(drawn.reason()));
        QVERIFY2(drawn.reason().contains(file), qPrintable(drawn.reason()));
    }

    // A document held in memory goes to the rasteriser through its input,
    // after the password, and is drawn as the same bytes in a file are; bytes
    // that are no PDF, or locked ones without their password, say why under
    // the name given. A file named as the input is still read as a file.
    void documentInMemory_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QString>("reason"); // empty: drawn
        PageSpec spec({300, 200}, 90, "Memory");
        QVERIFY(makePdf(path("memory.pdf"), {spec}));
        QVERIFY(runQpdf({"--encrypt", "user", "owner", "256", "--", path("memory.pdf"), path("memory-locked.pdf")}));
        QVERIFY(writeFile(path("memory-words.pdf"), "just some words, no PDF here\n"));
        QTest::newRow("plain") << path("memory.pdf") << QByteArray() << QString();
        QTest::newRow("locked, with its password") << path("memory-locked.pdf") << QByteArray("user") << QString();
        QTest::newRow("locked, without") << path("memory-locked.pdf") << QByteArray() << "is protected by a password";
        QTest::newRow("locked, wrong password") << path("memory-locked.pdf") << QByteArray("resu") << "is wrong";
        QTest::newRow("not a PDF") << path("memory-words.pdf") << QByteArray() << "is not a readable PDF file";
    }

    void documentInMemory()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, password);
        QFETCH(QString, reason);
        QFile source(file);
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QString name = QStringLiteral("the copy of %1").arg(QFileInfo(file).fileName());
        const Result<QImage> drawn =
            PagePicture::documentPage(source.readAll(), name, 1, std::chrono::seconds(10), password);
        if (!reason.isEmpty()) {
            QVERIFY(!drawn);
            QVERIFY2(drawn.reason().contains(reason), qPrintable(drawn.reason()));
            QVERIFY2(drawn.reason().contains(name), qPrintable(drawn.reason()));
            return;
        }
        QVERIFY2(drawn, qPrintable(drawn.reason()));
        const Result<QImage> fromFile = PagePicture::firstPage(file, std::chrono::seconds(10), password);
        QVERIFY(fromFile);
        QCOMPARE(drawn->size(), QSize(200, 300));
        QCOMPARE(*drawn, *fromFile);

        // "-" in the working folder is a file, not the input.
        const QString dash = path(QStringLiteral("-"));
        QFile::remove(dash);
        QVERIFY(QFile::copy(file, dash));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_folder.path()));
        const Result<QImage> dashed = PagePicture::firstPage(QStringLiteral("-"), std::chrono::seconds(10), password);
        QVERIFY(QDir::setCurrent(before));
        QVERIFY2(dashed, qPrintable(dashed.reason()));
        QCOMPARE(*dashed, *fromFile);
    }

    void samples_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("needsPassword");
        const QString folder = TestEnvironment::samplesFolder();
        BRINDLE_REQUIRE_SAMPLES();
        QFile manifest(folder + "/MANIFEST.tsv");
        QVERIFY(manifest.open(QIODevice::ReadOnly | QIODevice::Text));
        manifest.readLine(); // column names
        while (!manifest.atEnd()) {
            const QStringList fields = QString::fromUtf8(manifest.readLine()).trimmed().split('\t');
            if (fields.size() >= 5)
                QTest::newRow(qPrintable(fields[0]))
                    << folder + '/' + fields[0] << fields[4].contains("USER PASSWORD REQUIRED");
        }
    }

    // Real files, damaged ones included: a picture of the visible box, upright.
    void samples()
    {
        QFETCH(QString, file);
        QFETCH(bool, needsPassword);
        const Result<QImage> drawn = PagePicture::firstPage(file);
        const QString error = drawn.reason();
        const QImage picture = drawn ? *drawn : QImage();
        if (needsPassword) {
            QVERIFY(picture.isNull());
            QVERIFY2(error.contains("password"), qPrintable(error));
            return;
        }
        QVERIFY2(!picture.isNull(), qPrintable(error));

        QRectF crop = cropBox(file, 0).value_or(QRectF());
        if (!crop.isValid())
            crop = QRectF(0, 0, 612, 792); // no box at all: viewers assume US Letter
        // The remainder keeps its sign in C++, so 360 is added before the second one: -90 becomes
        // 270, and 450 becomes 90.
        const int turn = ((rotation(file, 0).value_or(0) % 360) + 360) % 360;
        const QSizeF upright = turn % 180 == 0 ? crop.size() : crop.size().transposed();
        QCOMPARE(picture.size(), upright.toSize());
    }

    // A page that takes too long to draw is given up with a reason, instead
    // of holding the preview for minutes.
    void slowPagesAreGivenUp()
    {
        PageSpec heavy;
        // Each line fills a rectangle of 500 by 700 points, so the time goes into drawing and not
        // into the size of the page.
        for (int i = 0; i < 200000; ++i)
            heavy.rawContent += "0.5 g 10 10 500 700 re f\n";
        const QString file = path("heavy.pdf");
        QVERIFY(makePdf(file, {heavy}));
        const Result<QImage> drawn = PagePicture::firstPage(file, std::chrono::milliseconds(1));
        QVERIFY(!drawn);
        QVERIFY2(drawn.reason().contains("takes longer than 0.001 seconds"), qPrintable(drawn.reason()));
    }

    // The page renderer can be ended by SIGTERM although the program that
    // starts it blocks the signal in its own threads: it starts with no
    // signal blocked, and a renderer ended so is told as a crash.
    void theRendererCanBeEnded()
    {
        PageSpec heavy;
        for (int i = 0; i < 200000; ++i)
            heavy.rawContent += "0.5 g 10 10 500 700 re f 1 g 20 20 480 680 re f\n";
        const QString file = path("endless.pdf");
        QVERIFY(makePdf(file, {heavy}));
        const TerminationSignalsBlocked blocked;
        QByteArray seen;
        // The renderer is started and waited for on this thread.
        std::thread ender([&seen] {
            const QDeadlineTimer deadline(std::chrono::minutes(1));
            QList<pid_t> renderers;
            while (renderers.isEmpty() && !deadline.hasExpired()) {
                renderers = childProcesses(PageRaster::programName);
                std::this_thread::yield();
            }
            if (renderers.isEmpty())
                return;
            seen = blockedSignals(renderers.first());
            ::kill(renderers.first(), SIGTERM);
        });
        const Result<QImage> drawn = PagePicture::firstPage(file, std::chrono::minutes(1));
        ender.join();
        QCOMPARE(seen, "0000000000000000");
        QVERIFY(!drawn);
        QVERIFY2(drawn.reason().endsWith("could not be drawn: the renderer crashed."), qPrintable(drawn.reason()));
    }

    // Two million saves of the graphics state (4 MB) take poppler gigabytes:
    // the page is given up with a reason when the page rasteriser reaches its
    // memory limit, which also bounds what the preview takes.
    void pagesNeedingTooMuchMemoryAreGivenUp()
    {
        if (!PageRaster::limitsMemory)
            QSKIP("the sanitizers' shadow memory needs more address space than the limit allows");
        PageSpec bomb;
        bomb.rawContent = QByteArray("q\n").repeated(2'000'000);
        const QString file = path("saves.pdf");
        QVERIFY(makePdf(file, {bomb}));
        const Result<QImage> drawn = PagePicture::firstPage(file, std::chrono::minutes(5));
        QVERIFY(!drawn);
        QCOMPARE(drawn.failure().kind, Failure::Kind::Unreadable);
        QVERIFY2(drawn.reason().contains(
                     QStringLiteral("needs more memory than %1 MB to draw").arg(PagePicture::memoryLimit >> 20)),
                 qPrintable(drawn.reason()));
    }
};

BRINDLE_TEST_MAIN(TestPagePicture)
#include "tst_pagepicture.moc"
