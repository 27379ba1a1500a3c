/*
 * Turns template values into text and picture stamp PDFs and judges the results by reading the
 * PDFs back: page boxes, text boxes, embedded images and the colours of rendered pixels. Some
 * tests write a record to disk and run makeStampDocuments on it with a StampFiles folder, the way
 * a whole job goes; others hand a DecodedTemplate straight to writeTextStamp or writePictureStamp
 * with a path of their own. Failing input is checked by the kind of failure, often by its reason
 * too, and by no stamp being left behind. Records, pictures and directly written stamps share one
 * temporary folder, while each job's stamps go to the folder of its StampFiles.
 */
#include "PdfInspection.h"
#include "TemplateFixtures.h"
#include "TestEnvironment.h"
#include "platform/PrivateTempFolder.h"
#include "platform/PropertyList.h"
#include "stamp/document/StampFiles.h"
#include "stamp/document/StampGeneration.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <limits>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

using namespace TemplateFixtures;

namespace {

// Every image XObject of the stamp's page, as (width, height, has an alpha mask).
struct ImageInfo
{
    // Counted in the image's own pixels, not in points on the page, so comparing them with a
    // length on the page gives the resolution.
    int width;
    int height;
    bool masked;
};

// Reads the PDF's structure through qpdf instead of rendering it. A file that qpdf cannot read
// makes processFile throw, so an empty list means a readable document whose pages list no image.
QList<ImageInfo> images(const QString &path)
{
    QList<ImageInfo> result;
    QPDF pdf;
    pdf.processFile(path.toLocal8Bit().constData());
    for (auto &page : QPDFPageDocumentHelper(pdf).getAllPages())
        for (auto &[name, image] : page.getImages())
            result.append({int(image.getDict().getKey("/Width").getIntValue()),
                           int(image.getDict().getKey("/Height").getIntValue()),
                           image.getDict().getKey("/SMask").isStream()});
    return result;
}

// /Info is the optional document information dictionary, where a PDF keeps such things as its
// title, producer and creation date. The tests require stamps to come without one.
bool hasInfo(const QString &path)
{
    QPDF pdf;
    pdf.processFile(path.toLocal8Bit().constData());
    return pdf.getTrailer().hasKey("/Info");
}

// Callers compare the count with a low threshold, not an exact number, since the number of
// matching pixels shifts with the font and with antialiasing.
int countMatching(const QImage &image, const std::function<bool(QRgb)> &matches)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += matches(image.pixel(x, y)) ? 1 : 0;
    return count;
}

// Neutral and of middle brightness: (128, 130, 125) passes, with channel differences of 2 and 5,
// while white paper at 255 and black at 0 fall outside the range for red.
bool isGrey(QRgb p)
{
    return qAbs(qRed(p) - qGreen(p)) < 12 && qAbs(qGreen(p) - qBlue(p)) < 12 && qRed(p) < 200 && qRed(p) > 60;
}

// Takes nearly pure blue: (0, 0, 255) passes, but white fails on its red and green, and so does an
// edge pixel half blended with white, (128, 128, 255).
bool isBlue(QRgb p)
{
    return qBlue(p) > 150 && qRed(p) < 110 && qGreen(p) < 110;
}

} // namespace

// The temporary folder lives as long as the test object, so all tests and data rows share it, and
// a fixed name such as box.pdf is written over by each row in turn. A test must write what it
// needs itself instead of relying on an earlier one.
class TestStampGeneration : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

    // The path returned is what makeStampDocuments takes as its record.
    QString record(const QString &name, const TemplateValues &values)
    {
        return writeRecord(m_folder.path(), name, values);
    }

    // The job's stamp documents are refused for values, for the reason given,
    // and no text stamp is left behind.
    void verifyRefused(const TemplateValues &values, const QString &reason)
    {
        // A failing check in here returns from this helper only, not from the test that called it.
        // Both callers therefore make it their last statement.
        const Result<StampFiles> files = StampFiles::create();
        QVERIFY(files);
        const Result<DecodedTemplate> made = StampGeneration::makeStampDocuments(record("refused", values), *files);
        QVERIFY(!made);
        // Invalid puts the blame on the template's values, as opposed to Unwritable, which a
        // blocked output path gives.
        QCOMPARE(made.failure().kind, Failure::Kind::Invalid);
        // A fragment is enough, so the data rows name just the part of the reason that tells their
        // case from the others.
        QVERIFY2(made.reason().contains(reason), qPrintable(made.reason()));
        QVERIFY(!QFile::exists(files->textStampPath()));
    }

private Q_SLOTS:
    // Which stamp documents a job makes, by text and picture.
    void whichStampsAreMade_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("textStamp");
        QTest::addColumn<bool>("pictureStamp");
        QTest::newRow("text and picture") << "Draft"
                                          << "red.png" << true << true;
        QTest::newRow("picture only") << ""
                                      << "red.png" << false << true;
        QTest::newRow("text, no picture") << "Draft"
                                          << "" << true << false;
        // Having nothing to draw is no failure here: the call succeeds and both stamp files end up
        // absent.
        QTest::newRow("neither") << ""
                                 << "" << false << false;
    }

    void whichStampsAreMade()
    {
        QFETCH(QString, text);
        QFETCH(QString, picture);
        QFETCH(bool, textStamp);
        QFETCH(bool, pictureStamp);
        writePicture(m_folder.filePath("red.png"), Qt::red);
        TemplateValues values = redText(text);
        // Without a picture the path must stay empty. Passing the empty name through filePath
        // would give the folder itself, which is a path that names no picture and fails the
        // template.
        values.picturePath = picture.isEmpty() ? QString() : m_folder.filePath(picture);
        // The size is set in the rows without a picture as well, which shows that a size alone
        // does not ask for a picture stamp.
        values.pictureWidth = qlonglong(40);
        values.pictureHeight = qlonglong(40);
        const Result<StampFiles> files = StampFiles::create();
        QVERIFY(files);
        // Stamps of an earlier run must not survive into this one.
        QFile(files->textStampPath()).open(QIODevice::WriteOnly);
        QFile(files->imageStampPath()).open(QIODevice::WriteOnly);

        QVERIFY(StampGeneration::makeStampDocuments(record(QTest::currentDataTag(), values), *files));
        // In the rows that expect no stamp, the empty files created above are what gives this
        // check its force: the file has to be removed, not merely left unwritten.
        QCOMPARE(QFile::exists(files->textStampPath()), textStamp);
        QCOMPARE(QFile::exists(files->imageStampPath()), pictureStamp);
    }

    // A picture path that names no picture fails the template, with or
    // without a text: no text stamp is left to be stamped alone.
    void unreadablePictureFailsTheTemplate_data()
    {
        // The three ways to have no picture: gone.png is not created at all, junk.png exists but
        // holds plain text, and "." is the temporary folder itself.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("picture");
        QTest::newRow("text, missing picture") << "Draft"
                                               << "gone.png";
        QTest::newRow("text, no picture file") << "Draft"
                                               << "junk.png";
        QTest::newRow("missing picture alone") << ""
                                               << "gone.png";
        QTest::newRow("folder") << "Draft"
                                << ".";
    }

    void unreadablePictureFailsTheTemplate()
    {
        QFETCH(QString, text);
        QFETCH(QString, picture);
        QFile junk(m_folder.filePath(QStringLiteral("junk.png")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a picture");
        // Closing flushes the buffered bytes, so that the picture reader finds the whole file on
        // disk.
        junk.close();
        TemplateValues values = redText(text);
        values.picturePath = m_folder.filePath(picture);
        values.pictureWidth = qlonglong(40);
        values.pictureHeight = qlonglong(40);
        const Result<StampFiles> files = StampFiles::create();
        QVERIFY(files);
        const Result<DecodedTemplate> made =
            StampGeneration::makeStampDocuments(record(QTest::currentDataTag(), values), *files);
        QVERIFY(!made);
        // The whole reason is compared, with the path exactly as the template gave it; in the
        // folder row it therefore ends in "/.".
        QCOMPARE(made.reason(), QStringLiteral("the picture %1 cannot be read").arg(m_folder.filePath(picture)));
        // The texts in these rows could be drawn, so a text stamp found here would mean that it
        // was made before the picture was refused and then left behind.
        QVERIFY(!QFile::exists(files->textStampPath()));
        QVERIFY(!QFile::exists(files->imageStampPath()));
    }

    // Each job has a folder of its own inside the private folder: making one
    // job's stamps leaves another's alone, and the folder goes with the job.
    void scratchFilesArePrivateToTheirJob()
    {
        // Not const, unlike the second, because it is overwritten further down to end its job.
        Result<StampFiles> first = StampFiles::create();
        const Result<StampFiles> second = StampFiles::create();
        QVERIFY(first && second);
        const QFileInfo folder(first->folder());
        // absolutePath() of a folder's QFileInfo is its parent, so this says that the job's folder
        // lies directly inside the private one.
        QCOMPARE(folder.absolutePath(), QFileInfo(PrivateTempFolder::path()).absoluteFilePath());
        QVERIFY(first->folder() != second->folder());
        // The file name is fixed, so it is the folder alone that keeps the stamps of two jobs
        // apart.
        QCOMPARE(QFileInfo(first->textStampPath()).fileName(), QStringLiteral("tstamp.pdf"));
        // Masks out three permission bits and expects none of them set: a mode of 0700 passes,
        // while 0755 fails on group and other read.
        QCOMPARE(QFile::permissions(PrivateTempFolder::path())
                     & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());

        QVERIFY(StampGeneration::makeStampDocuments(record(QStringLiteral("first"), redText(QStringLiteral("First"))),
                                                    *first));
        QVERIFY(StampGeneration::makeStampDocuments(record(QStringLiteral("second"), redText(QStringLiteral("Second"))),
                                                    *second));
        // Looked at only after both jobs have drawn, so that a second job writing over the first
        // one's stamp would show.
        QVERIFY(
            PdfInspection::textBounds(PdfInspection::textBoxes(first->textStampPath(), 0), QStringLiteral("First")));
        QVERIFY(
            PdfInspection::textBounds(PdfInspection::textBoxes(second->textStampPath(), 0), QStringLiteral("Second")));

        // Copied beforehand, since the assignment that follows destroys the object that knows the
        // path.
        const QString gone = first->folder();
        // Putting a Failure into the Result destroys the StampFiles it held, which stands for the
        // end of the job; its folder must go and the other job's stamp must stay.
        first = Failure{};
        QVERIFY(!QFileInfo::exists(gone));
        QVERIFY(QFile::exists(second->textStampPath()));
    }

    // A template whose text would draw nothing fails, with a reason naming
    // the value, instead of letting every file be stamped with nothing.
    void undrawableTextFails_data()
    {
        QTest::addColumn<QVariant>("font");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        // Builds the archived form in which a record holds its font, so that these rows differ in
        // the size alone.
        const auto font = [](double size) {
            return QVariant(KeyedArchive::archiveFont({QStringLiteral("DejaVuSans"), size, 16}));
        };
        QTest::newRow("font is a text") << QVariant(QStringLiteral("Helvetica")) << "Mark"
                                        << "text font is the text \"Helvetica\"";
        QTest::newRow("font is a number") << QVariant(qlonglong(12)) << "Mark"
                                          << "text font is the number 12";
        // The data starts with the signature of a binary property list, so it looks like an
        // archive at first and fails when its contents are decoded.
        QTest::newRow("damaged archive") << QVariant(QByteArray("bplist00junk")) << "Mark"
                                         << "cannot be read";
        QTest::newRow("no font") << QVariant() << "Mark"
                                 << "has no text font";
        // Sizes of 0, below 0, 1001 and infinity are refused as sizes. The 3e-17 further down is
        // positive and gets past that check, so its reason is the other one, that no character can
        // be drawn.
        QTest::newRow("size 0") << font(0) << "Mark"
                                << "size 0 is not a size";
        QTest::newRow("size -4") << font(-4) << "Mark"
                                 << "size -4 is not a size";
        QTest::newRow("size 1001") << font(1001) << "Mark"
                                   << "size 1001 is not a size";
        QTest::newRow("size infinite") << font(std::numeric_limits<double>::infinity()) << "Mark"
                                       << "is not a size";
        // Found by fuzzing: the font engine of so small a size has no family name.
        QTest::newRow("size next to nothing") << font(3e-17) << "Mark"
                                              << "can draw any character";
        QTest::newRow("spaces only") << font(30) << "   "
                                     << "can draw any character";
        // Both characters are from Unicode's private use area, which has no standard glyphs, so an
        // ordinary font has nothing to draw for them.
        QTest::newRow("no font has it") << font(30) << QStringLiteral("\uE000\uE001") << "can draw any character";
    }

    void undrawableTextFails()
    {
        QFETCH(QVariant, font);
        QFETCH(QString, text);
        QFETCH(QString, reason);
        // Starts from a template that can be drawn and replaces only the font, so the refusal
        // comes from the row's font or text.
        TemplateValues values = redText(text);
        values.textFont = font;
        verifyRefused(values, reason);
    }

    // A text whose fill switch is no switch (a value of another kind, or a
    // key whose name was damaged, so that it is missing) and that has no
    // outline would be stamped as nothing: the job fails, naming both keys.
    void textWithoutItsSwitchesFails_data()
    {
        QTest::addColumn<QVariant>("fill");
        QTest::addColumn<QVariant>("edge");
        QTest::addColumn<QString>("reason");
        // A proper NO for the outline. With it in place, the fill value is the only thing left
        // that could make the text visible.
        const QVariant no(false);
        QTest::newRow("text") << QVariant(QStringLiteral("maybe")) << no
                              << "\"fill text\" is the text \"maybe\" and \"draw edge\" is NO";
        QTest::newRow("data") << QVariant(QByteArray("\x01\x02")) << no << "\"fill text\" is data";
        // The array holds a true, yet it is not unwrapped: a switch inside a container does not
        // count as the switch.
        QTest::newRow("array") << QVariant(QVariantList{true}) << no << "\"fill text\" is an array";
        PlistDictionary dictionary;
        // The same key with a true value, one level down, must not be taken for the template's
        // own.
        dictionary.insert(QStringLiteral("fill text"), true);
        QTest::newRow("dictionary") << QVariant::fromValue(dictionary) << no << "\"fill text\" is a dictionary";
        QTest::newRow("date") << QVariant(QDateTime(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc())) << no
                              << "\"fill text\" is a date";
        // An empty QVariant stands for a key that is absent from the record.
        QTest::newRow("damaged key") << QVariant() << no << "\"fill text\" is missing and \"draw edge\" is NO";
        QTest::newRow("both damaged") << QVariant() << QVariant(QStringLiteral("x"))
                                      << "\"fill text\" is missing and \"draw edge\" is the text \"x\"";
    }

    void textWithoutItsSwitchesFails()
    {
        QFETCH(QVariant, fill);
        QFETCH(QVariant, edge);
        QFETCH(QString, reason);
        TemplateValues values = redText(QStringLiteral("Mark"));
        values.fillText = fill;
        values.drawEdge = edge;
        // Joining the prefix here requires the row's text to follow it directly, so the reason
        // must name the fill switch first.
        verifyRefused(values, QStringLiteral("draws nothing: ") + reason);
    }

    // Offsets at the ends of what a record can hold are drawn, not undefined.
    void extremeShadowOffsetsAreSaturated()
    {
        TemplateValues values = redText(QStringLiteral("Far"));
        values.addShadow = true;
        // The lowest 32-bit integer, whose negation no longer fits into 32 bits; the 1e300 below
        // exceeds every built-in integer type.
        values.shadowH = qlonglong(std::numeric_limits<qint32>::min());
        values.shadowV = 1e300;
        const QString path = m_folder.filePath(QStringLiteral("far.pdf"));
        QVERIFY(StampGeneration::writeTextStamp(DecodedTemplate(values), path));
        const QRectF media = *PdfInspection::mediaBox(path, 0);
        // Used as it stands, the horizontal offset would make the page more than two billion
        // points wide. The bound shows that offsets are limited before the page is sized.
        QVERIFY2(media.width() < 10100 && media.height() < 10100, qPrintable(QString::number(media.width())));
        QVERIFY(PdfInspection::textBounds(PdfInspection::textBoxes(path, 0), QStringLiteral("Far")));
    }

    // A stamp document that cannot be written fails the generation with the
    // reason, once, instead of leaving every file to find it missing.
    void failedStampDocumentFailsTheGeneration()
    {
        const Result<StampFiles> files = StampFiles::create();
        QVERIFY(files);
        // A folder where the stamp document must go cannot be replaced by it.
        QVERIFY(QDir().mkpath(files->textStampPath() + QStringLiteral("/blocked")));
        // The folder now in the stamp's place holds a subfolder, so it cannot be cleared away like
        // a file or an empty folder.
        const Result<DecodedTemplate> made =
            StampGeneration::makeStampDocuments(record(QStringLiteral("blocked"), redText()), *files);
        QVERIFY(!made);
        QCOMPARE(made.failure().kind, Failure::Kind::Unwritable);
        // Only the start is compared: first the step that failed, then the cause reported from
        // below.
        QVERIFY2(made.reason().startsWith(QStringLiteral("The text stamp could not be made: Couldn't create PDF "
                                                         "context!")),
                 qPrintable(made.reason()));
    }

    // The page holds the text's box and everything drawn around it: the
    // shadow's offset and its blur's three sigma beyond that, and a little
    // for glyphs reaching past the box, no more than a line's height. A
    // shadow thrown left or down, or blurred, moves the text up and right
    // inside it.
    void textStampBox_data()
    {
        // Positive offsets throw the shadow right and up, as in PDF coordinates, where y grows
        // upwards.
        QTest::addColumn<int>("shadowH");
        QTest::addColumn<int>("shadowV");
        QTest::addColumn<int>("blur");
        QTest::newRow("right and up") << 5 << 3 << 0;
        QTest::newRow("left and down") << -5 << -3 << 0;
        QTest::newRow("no shadow offset") << 0 << 0 << 0;
        QTest::newRow("blur 60") << 0 << 0 << 60;
        QTest::newRow("blur 60, left and down") << -20 << -10 << 60;
    }

    void textStampBox()
    {
        QFETCH(int, shadowH);
        QFETCH(int, shadowV);
        QFETCH(int, blur);
        TemplateValues values = redText(QStringLiteral("Sample"));
        values.addShadow = true;
        values.shadowH = qlonglong(shadowH);
        values.shadowV = qlonglong(shadowV);
        values.shadowBlur = qlonglong(blur);
        const DecodedTemplate stamp(values);
        const QString path = m_folder.filePath(QStringLiteral("box.pdf"));
        QVERIFY(StampGeneration::writeTextStamp(stamp, path).ok());

        const QSizeF text = stamp.text().box();
        const QRectF media = *PdfInspection::mediaBox(path, 0);
        QCOMPARE(media.topLeft(), QPointF(0, 0));
        QCOMPARE(media.size(), StampGeneration::textStampBox(stamp));
        QCOMPARE(PdfInspection::pageCount(path), 1);
        QVERIFY(!hasInfo(path));

        const QPointF origin = StampGeneration::textOriginInStamp(stamp);
        // Three sigma, with sigma being half the blur: a blur of 60 gives a sigma of 30 and a
        // reach of 90 points.
        const double sigmas = 1.5 * blur;
        // Sides in the order left, bottom, right, top, which the array below must match. The
        // origin is the lower left corner of the text's box within the page.
        const double room[] = {origin.x(), origin.y(), media.width() - origin.x() - text.width(),
                               media.height() - origin.y() - text.height()};
        // The offset adds to the side it points to and is taken off the opposite one. For a blur
        // of 60 with offsets -20 and -10 the needs are 110, 100, 70 and 80; without blur, offsets
        // -5 and -3 need 5, 3, 0 and 0.
        const double needed[] = {std::max(0.0, sigmas - shadowH), std::max(0.0, sigmas - shadowV),
                                 std::max(0.0, sigmas + shadowH), std::max(0.0, sigmas + shadowV)};
        // Bounded from both sides: too little room would cut the shadow off, and more than one
        // text height extra would make the page needlessly large.
        for (int side = 0; side < 4; ++side)
            QVERIFY2(room[side] >= needed[side] && room[side] <= needed[side] + text.height(),
                     qPrintable(
                         QStringLiteral("side %1: %2 of room, %3 needed").arg(side).arg(room[side]).arg(needed[side])));

        // Real text, where the origin says.
        const auto bounds = PdfInspection::textBounds(PdfInspection::textBoxes(path, 0), QStringLiteral("Sample"));
        QVERIFY(bounds);
        // One point of tolerance, because the box found around the glyphs need not coincide with
        // the layout box.
        QVERIFY2(qAbs(bounds->x() - origin.x()) < 1.0 && qAbs(bounds->y() - origin.y()) < 1.0,
                 qPrintable(QStringLiteral("%1,%2 against %3,%4")
                                .arg(bounds->x())
                                .arg(bounds->y())
                                .arg(origin.x())
                                .arg(origin.y())));
    }

    // A blurred shadow is an embedded picture with alpha, fine enough to
    // print; blur 0 is a crisp vector copy.
    void shadowRendering()
    {
        TemplateValues values = redText(QStringLiteral("Shadow"), 12, 40);
        values.addShadow = true;
        values.shadowH = qlonglong(4);
        values.shadowV = qlonglong(-4);
        values.shadowBlur = qlonglong(3);
        const QString blurred = m_folder.filePath(QStringLiteral("blurred.pdf"));
        QVERIFY(StampGeneration::writeTextStamp(DecodedTemplate(values), blurred).ok());
        const QList<ImageInfo> shadowImages = images(blurred);
        QCOMPARE(shadowImages.size(), 1);
        const double textWidth = DecodedTemplate(values).text().box().width();
        // Four pixels to the point is 288 dpi, as a point is 1/72 inch.
        QVERIFY(shadowImages.first().width >= 4 * textWidth);
        // The soft mask carries the alpha, which lets the page show through where the shadow fades
        // out.
        QVERIFY(shadowImages.first().masked);

        values.shadowBlur = qlonglong(0);
        const QString crisp = m_folder.filePath(QStringLiteral("crisp.pdf"));
        QVERIFY(StampGeneration::writeTextStamp(DecodedTemplate(values), crisp).ok());
        QVERIFY(images(crisp).isEmpty());
        const QImage page = PdfInspection::renderPage(crisp, 0, 144);
        // Grey is the shadow and reddish the text. The offset of 4 right and 4 down keeps the text
        // from covering its shadow completely.
        QVERIFY(countMatching(page, isGrey) > 50);
        QVERIFY(countMatching(page, PdfInspection::isReddish) > 50);
    }

    void passesAndTransparency_data()
    {
        // Red comes from the fill and blue from the outline, so each pass can be recognised by its
        // colour on the rendered page.
        QTest::addColumn<bool>("fill");
        QTest::addColumn<bool>("edge");
        QTest::addColumn<double>("alpha");
        QTest::addColumn<bool>("red");
        QTest::addColumn<bool>("blue");
        QTest::newRow("fill only") << true << false << 1.0 << true << false;
        QTest::newRow("outline only") << false << true << 1.0 << false << true;
        QTest::newRow("both") << true << true << 1.0 << true << true;
        QTest::newRow("neither") << false << false << 1.0 << false << false;
        // The value works as an opacity, whatever its name: 1.0 draws fully and 0.0 leaves both
        // passes invisible.
        QTest::newRow("transparent") << true << true << 0.0 << false << false;
    }

    void passesAndTransparency()
    {
        QFETCH(bool, fill);
        QFETCH(bool, edge);
        QFETCH(double, alpha);
        QFETCH(bool, red);
        QFETCH(bool, blue);
        TemplateValues values = redText(QStringLiteral("Passes"), 12, 40);
        values.fillText = fill;
        values.drawEdge = edge;
        values.edgeThickness = qlonglong(2);
        values.transparency = alpha;
        const QString path = m_folder.filePath(QStringLiteral("passes.pdf"));
        QVERIFY(StampGeneration::writeTextStamp(DecodedTemplate(values), path).ok());
        const QImage page = PdfInspection::renderPage(path, 0, 144);
        // Comparing with the expected flag checks both directions: a pass that is switched off
        // must leave no more than 50 pixels of its colour.
        QCOMPARE(countMatching(page, PdfInspection::isReddish) > 50, red);
        QCOMPARE(countMatching(page, isBlue) > 50, blue);
        // Outlined text stays searchable.
        if (edge && alpha > 0)
            QVERIFY(PdfInspection::textBounds(PdfInspection::textBoxes(path, 0), QStringLiteral("Passes")));
    }

    // An unknown font is replaced, so the stamp is never silently empty.
    void unknownFontIsSubstituted()
    {
        TemplateValues values = redText(QStringLiteral("Substitute"));
        values.textFont = KeyedArchive::archiveFont({QStringLiteral("NoSuchFont-Regular"), 30, 16});
        const QString path = m_folder.filePath(QStringLiteral("substituted.pdf"));
        QVERIFY(StampGeneration::writeTextStamp(DecodedTemplate(values), path).ok());
        // Finding the word as text shows that the replacement font drew real glyphs that still map
        // back to their characters.
        QVERIFY(PdfInspection::textBounds(PdfInspection::textBoxes(path, 0), QStringLiteral("Substitute")));
    }

    // A square picture asked for at 200 x 50 is stretched to fill it.
    void pictureStampIsStretched()
    {
        QImage picture(20, 20, QImage::Format_ARGB32);
        picture.fill(Qt::blue);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x)
                picture.setPixel(x, y, qRgb(255, 0, 0)); // top half red
        const QString picturePath = m_folder.filePath(QStringLiteral("halves.png"));
        QVERIFY(picture.save(picturePath));
        const QString path = m_folder.filePath(QStringLiteral("picture.pdf"));
        QVERIFY(StampGeneration::writePictureStamp(DecodedTemplate(pictureOnly(picturePath, 12, 200, 50)), path).ok());
        QCOMPARE(*PdfInspection::mediaBox(path, 0), QRectF(0, 0, 200, 50));
        QVERIFY(!hasInfo(path));
        // At 72 dpi a pixel is one point, so the 200 x 50 page gives an image of 200 x 50 pixels,
        // with y counted from the top.
        const QImage page = PdfInspection::renderPage(path, 0, 72);
        QCOMPARE(page.size(), QSize(200, 50));
        // The halves meet at y = 25, so the samples at 5 and 20 are red and those at 30 and 45
        // blue, which also rules out a flipped picture. Sampling near both ends, x = 5 and 195,
        // shows the stretching: scaled in proportion, the square would cover just 50 of the 200
        // points.
        QVERIFY(PdfInspection::isReddish(page.pixel(5, 5)));
        QVERIFY(PdfInspection::isReddish(page.pixel(195, 20)));
        QVERIFY(isBlue(page.pixel(5, 45)));
        QVERIFY(isBlue(page.pixel(195, 30)));
    }

    void pictureStampFailures()
    {
        const QString path = m_folder.filePath(QStringLiteral("bad.pdf"));
        QFile junk(m_folder.filePath(QStringLiteral("junk.png")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a picture");
        junk.close();
        QCOMPARE(StampGeneration::writePictureStamp(DecodedTemplate(pictureOnly(junk.fileName(), 12, 20, 20)), path)
                     .failure()
                     .kind,
                 Failure::Kind::Unreadable);
        // A picture that can be read, so that the width of 0 is the one thing left to refuse, and
        // the kind changes from Unreadable to Invalid.
        const QString red = writePicture(m_folder.filePath(QStringLiteral("r.png")), Qt::red);
        QCOMPARE(StampGeneration::writePictureStamp(DecodedTemplate(pictureOnly(red, 12, 0, 20)), path).failure().kind,
                 Failure::Kind::Invalid);
        // Both refused pictures were aimed at this path, and neither may leave a partial document
        // there.
        QVERIFY(!QFile::exists(path));
        // The default text can be drawn, so the failure comes from the output path and is put down
        // to the caller's argument, not to the template.
        QCOMPARE(StampGeneration::writeTextStamp(DecodedTemplate(redText()), QString()).failure().kind,
                 Failure::Kind::BadArgument);
    }
};

// The class is defined in a .cpp file, so moc's output for its Q_OBJECT is included below, after
// the full definition that it refers to.
BRINDLE_TEST_MAIN(TestStampGeneration)
#include "tst_stampgeneration.moc"
