#include "PdfInspection.h"
#include "TemplateFixtures.h"
#include "TestEnvironment.h"
#include "model/Placement.h"
#include "model/TextPlaceholders.h"
#include "model/TextStyle.h"
#include "model/ValueConversion.h"
#include "platform/FontCatalog.h"
#include "platform/PrivateTempFolder.h"
#include "render/SamplePage.h"
#include "render/WatermarkRenderer.h"
#include "stamp/document/ScratchPicture.h"
#include "stamp/document/TextDrawing.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QRegion>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <limits>

using namespace TemplateFixtures;
using PdfInspection::isReddish;
using PdfInspection::pageImageBounds;
using WatermarkRenderer::compose;

namespace {

QImage page(QSize size = {612, 792}, const QColor &color = Qt::white)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

QByteArray rgbColor(double red, double green, double blue)
{
    return KeyedArchive::archiveColor(KeyedArchive::ColorSpace::CalibratedRGB, red, green, blue);
}

QByteArray whiteColor(double white)
{
    return KeyedArchive::archiveColor(KeyedArchive::ColorSpace::CalibratedWhite, white, white, white);
}

bool isBluish(QRgb pixel)
{
    return qBlue(pixel) - std::max(qRed(pixel), qGreen(pixel)) >= 64;
}

// Anything drawn on white, with the same threshold as isReddish.
bool isInked(QRgb pixel)
{
    return 255 - std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) >= 64;
}

// A dense grey shadow, not the pale rim of a blur nor a coloured edge.
bool isGreyish(QRgb pixel)
{
    const int high = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    const int low = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    return high - low <= 12 && high <= 200;
}

bool isSolidRed(QRgb pixel)
{
    return qRed(pixel) >= 250 && qGreen(pixel) <= 5 && qBlue(pixel) <= 5;
}

bool near(QRgb pixel, const QColor &expected, int tolerance = 4)
{
    return qAbs(qRed(pixel) - expected.red()) <= tolerance && qAbs(qGreen(pixel) - expected.green()) <= tolerance
           && qAbs(qBlue(pixel) - expected.blue()) <= tolerance;
}

QString describe(QRgb pixel)
{
    return QStringLiteral("(%1, %2, %3)").arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel));
}

QString describe(const QRectF &rect)
{
    return QStringLiteral("%1, %2 %3 x %4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// Pixels (row 0 at the top) as a rectangle of the y-up frame: x() and y()
// are its lower left corner.
QRectF yUp(const QRect &pixels, int height)
{
    return QRectF(pixels.left(), height - pixels.bottom() - 1, pixels.width(), pixels.height());
}

bool hasPixel(const QImage &image, const std::function<bool(QRgb)> &matches)
{
    return !pageImageBounds(image, matches).isNull();
}

void setValue(TemplateValues &values, const QString &key, const QVariant &value)
{
    for (const TemplateValues::Field &field : TemplateValues::fields())
        if (*field.key == key)
            values.*field.value = value;
}

// The share of the pixels of from matching the predicate whose centres, moved
// by move (y-up frame), land within a pixel of a matching pixel of onto.
double landedShare(const QImage &from, const QImage &onto, const std::function<QPointF(QPointF)> &move,
                   const std::function<bool(QRgb)> &matches)
{
    const int height = from.height();
    int total = 0;
    int landed = 0;
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < from.width(); ++x) {
            if (!matches(from.pixel(x, row)))
                continue;
            ++total;
            const QPointF to = move(QPointF(x + 0.5, height - row - 0.5));
            const int toX = int(std::floor(to.x()));
            const int toRow = height - 1 - int(std::floor(to.y()));
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx)
                    found = onto.valid(toX + dx, toRow + dy) && matches(onto.pixel(toX + dx, toRow + dy));
            landed += found;
        }
    return total ? double(landed) / total : 0;
}

QPointF turned(QPointF point, QPointF about, double degrees)
{
    const double r = degrees * M_PI / 180.0;
    const QPointF d = point - about;
    return about + QPointF(d.x() * std::cos(r) - d.y() * std::sin(r), d.x() * std::sin(r) + d.y() * std::cos(r));
}

// The template drawn the plain way, text after text: each tile, or the one
// text, placed and turned on its own, its shadow rasterised finely.
QImage drawnTextByText(const QImage &background, const DecodedTemplate &stamp)
{
    QImage work = background.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QSizeF frame(work.size());
    const TextStyle &style = stamp.text();
    const int degrees = stamp.textPosition().rotation;
    TextDrawing::Options options;
    options.shadowOffset = style.shadowOffset;
    QPainter painter(&work);
    painter.translate(0, work.height());
    painter.scale(1, -1);
    const auto drawAt = [&](QPointF corner, const TextDrawing::Options &passes) {
        painter.save();
        painter.setTransform(Placement::turnedAt(corner, degrees), true);
        TextDrawing::drawText(painter, style, passes);
        painter.restore();
    };
    if (!stamp.coverImage()) {
        const StampPosition &at = stamp.textPosition();
        drawAt(*Placement::textAnchor(at.location, frame, style.box(), at.offsetH, at.offsetV), options);
        return work;
    }
    const Placement::Tiles tiles = Placement::coverTiles(frame, style.box());
    for (const bool fill : {true, false}) {
        TextDrawing::Options pass = options;
        pass.fillPass = fill;
        pass.outlinePass = !fill;
        for (int row = 0; row < tiles.rows; ++row)
            for (int col = 0; col < tiles.cols; ++col)
                drawAt(QPointF(col * tiles.colStep, row * tiles.rowStep), pass);
    }
    return work;
}

// The largest difference of any channel between two pictures of one size,
// and where it is.
std::pair<int, QPoint> largestDifference(const QImage &a, const QImage &b)
{
    std::pair<int, QPoint> largest{0, QPoint()};
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d = std::max({qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q)),
                                    qAbs(qAlpha(p) - qAlpha(q))});
            if (d > largest.first)
                largest = {d, QPoint(x, y)};
        }
    return largest;
}

} // namespace

class TestPreview : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

    QString path(const QString &name) const { return m_folder.filePath(name); }
    QString record(const TemplateValues &values, const QString &name = QStringLiteral("Preview")) const
    {
        return writeRecord(m_folder.path(), name, values);
    }

private Q_SLOTS:
    // The editor's sample page: the selected source's page, else the
    // locale's paper, Letter where it is Letter and A4 for any other.
    void samplePageSize_data()
    {
        QTest::addColumn<QSizeF>("paper");  // the locale's, in millimetres as glibc gives it
        QTest::addColumn<QSizeF>("source"); // the selected source's page; empty: none
        QTest::addColumn<QSize>("sample");
        const QSize letter(612, 792);
        const QSize a4(595, 842);
        QTest::newRow("Letter locale") << QSizeF(216, 279) << QSizeF() << letter;
        QTest::newRow("A4 locale") << QSizeF(210, 297) << QSizeF() << a4;
        QTest::newRow("Letter locale, turned") << QSizeF(279, 216) << QSizeF() << letter;
        QTest::newRow("Legal locale: A4") << QSizeF(216, 356) << QSizeF() << a4;
        QTest::newRow("no paper said: A4") << QSizeF() << QSizeF() << a4;
        QTest::newRow("source in a Letter locale") << QSizeF(216, 279) << QSizeF(300, 400) << QSize(300, 400);
        QTest::newRow("landscape source in an A4 locale")
            << QSizeF(210, 297) << QSizeF(841.9, 595.3) << QSize(842, 595);
    }

    void samplePageSize()
    {
        QFETCH(QSizeF, paper);
        QFETCH(QSizeF, source);
        QFETCH(QSize, sample);
        const QSize size =
            SamplePage::size(source.isEmpty() ? std::nullopt : std::optional(source), SamplePage::paperFor(paper));
        QCOMPARE(size, sample);
    }

    // Drawn at one pixel per point, and a poster smaller, its ratio saying
    // by how much, so the template keeps its size in points on it.
    void samplePagePicture_data()
    {
        QTest::addColumn<QSize>("points");
        QTest::newRow("A4") << QSize(595, 842);
        QTest::newRow("poster") << QSize(14400, 14400);
    }

    void samplePagePicture()
    {
        QFETCH(QSize, points);
        const QImage page = SamplePage::picture(points);
        QVERIFY(qint64(page.width()) * page.height() <= SamplePage::maxPixels);
        QVERIFY(qAbs(page.width() / page.devicePixelRatio() - points.width()) < 1);
        QVERIFY(qAbs(page.height() / page.devicePixelRatio() - points.height()) < 1);
        QCOMPARE(page.devicePixelRatio() == 1, qint64(points.width()) * points.height() <= SamplePage::maxPixels);
        // White paper with the grey lines of a text at its top, as wide as
        // the page: the heading 80 of 612 down.
        QCOMPARE(page.pixelColor(page.width() / 2, page.height() - 1), QColor(Qt::white));
        QVERIFY(qGray(page.pixel(page.width() / 2, page.width() * 80 / 612)) < 240);
    }

    // "Demo 2" (code 16, offsets -10 and 10): the box's right edge 10 in from
    // the right, its bottom 10 up from the bottom.
    void demo2SitsTenInFromTheCorner()
    {
        TemplateValues values = TemplateRecord::demo2Values();
        values.picturePath = QString(); // the text alone
        const QSize size(612, 792);
        const QImage result = compose(page(size), DecodedTemplate(values));

        const DecodedTemplate decoded(values);
        const TextStyle &style = decoded.text();
        const QSizeF box = style.box();
        const QPointF corner = *Placement::textAnchor(16, size, box, -10, 10);
        QCOMPARE(corner + QPointF(box.width(), 0), QPointF(602, 10));

        const QFontMetricsF metrics(*style.font, FontCatalog::pointDevice());
        const QRectF ink = yUp(pageImageBounds(result, isReddish), size.height());
        const double inkRight = ink.x() + ink.width();
        // The ink ends the last glyph's side bearing short of the box's right
        // edge and starts the first one's after its left edge.
        const double expectedRight = 602 - metrics.rightBearing(style.text.back());
        const double expectedLeft = corner.x() + metrics.leftBearing(style.text.front());
        QVERIFY2(qAbs(inkRight - expectedRight) <= 1, qPrintable(describe(ink)));
        QVERIFY2(qAbs(ink.x() - expectedLeft) <= 1, qPrintable(describe(ink)));
        // No descender in "Brindle": the ink stands on the baseline, a descent
        // above the box's bottom, and stays below its top.
        QVERIFY2(qAbs(ink.y() - (10 + style.line.descent)) <= 1, qPrintable(describe(ink)));
        QVERIFY(ink.y() + ink.height() <= 10 + box.height());
    }

    // Behind the content the page is multiplied over the stamp: its ink
    // covers the stamp, its white paper shows it, as the output looks on a
    // white page. The picture goes behind with the text.
    void behindTheContent_data()
    {
        QTest::addColumn<bool>("behind");
        QTest::newRow("in front") << false;
        QTest::newRow("behind") << true;
    }

    void behindTheContent()
    {
        QFETCH(bool, behind);
        QImage background = page();
        const QRect band(0, 380, 612, 40);
        {
            QPainter painter(&background);
            painter.fillRect(band, Qt::black);
        }
        TemplateValues values = redText("WATERMARK", 12, 60);
        values.picturePath = writePicture(path("blue.png"), Qt::blue);
        values.pictureLocation = qlonglong(12);
        values.pictureWidth = qlonglong(40);
        values.pictureHeight = qlonglong(200);
        values.behindContent = behind;
        const QImage result = compose(background, DecodedTemplate(values));
        const auto inBand = [&](const std::function<bool(QRgb)> &matches) {
            return !pageImageBounds(result.copy(band), matches).isNull();
        };
        QCOMPARE(inBand(isReddish), !behind);
        QCOMPARE(inBand(isBluish), !behind);
        QVERIFY(inBand([](QRgb pixel) { return qGray(pixel) < 16; }));
        // On the white paper the stamp shows either way.
        const QImage above = result.copy(0, 0, 612, band.top());
        QVERIFY(!pageImageBounds(above, isReddish).isNull());
        QVERIFY(!pageImageBounds(above, isBluish).isNull());
    }

    // Code 12 centres the box; a rotation turns the text about the box's
    // lower left corner, not about its centre.
    void centredAndTurnedAboutTheCorner_data()
    {
        QTest::addColumn<int>("degrees");
        QTest::newRow("30") << 30;
        QTest::newRow("90") << 90;
        QTest::newRow("-45") << -45;
    }

    void centredAndTurnedAboutTheCorner()
    {
        QFETCH(int, degrees);
        const QSize size(600, 800);
        TemplateValues values = redText("WATERMARK", 12, 30);
        const QImage straight = compose(page(size), DecodedTemplate(values));
        values.rotation = double(degrees);
        const QImage turnedPicture = compose(page(size), DecodedTemplate(values));

        const DecodedTemplate decoded(values);
        const TextStyle &style = decoded.text();
        const QSizeF box = style.box();
        const QPointF corner = *Placement::textAnchor(12, size, box, 0, 0);
        const QRectF ink = yUp(pageImageBounds(straight, isReddish), size.height());
        // Within the side bearings of "W" and "K", as far from either edge.
        const double leftGap = ink.x() - corner.x();
        const double rightGap = corner.x() + box.width() - (ink.x() + ink.width());
        QVERIFY2(leftGap >= -1 && rightGap >= -1 && qAbs(leftGap - rightGap) <= 2, qPrintable(describe(ink)));
        QVERIFY2(qAbs(ink.y() - (corner.y() + style.line.descent)) <= 1, qPrintable(describe(ink)));

        const auto forward = [&](QPointF p) {
            return turned(p, corner, degrees);
        };
        const auto back = [&](QPointF p) {
            return turned(p, corner, -degrees);
        };
        const double there = landedShare(straight, turnedPicture, forward, isReddish);
        const double andBack = landedShare(turnedPicture, straight, back, isReddish);
        QVERIFY2(there > 0.97 && andBack > 0.97, qPrintable(QStringLiteral("%1 %2").arg(there).arg(andBack)));
    }

    // Offsets and angles count by their integer parts, toward zero.
    void realsActAsTheirIntegerParts_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QList<double>>("given");
        QTest::addColumn<QList<double>>("whole");
        QTest::addColumn<QList<double>>("rounded");
        QTest::newRow("text offsets") << QStringList{TemplateKeys::offsetHKey, TemplateKeys::offsetVKey}
                                      << QList<double>{12.7, -12.7} << QList<double>{12, -12} << QList<double>{13, -13};
        QTest::newRow("picture offsets") << QStringList{TemplateKeys::pictureOffsetHKey,
                                                        TemplateKeys::pictureOffsetVKey}
                                         << QList<double>{12.7, -12.7} << QList<double>{12, -12}
                                         << QList<double>{13, -13};
        QTest::newRow("text rotation") << QStringList{TemplateKeys::rotationKey} << QList<double>{30.7}
                                       << QList<double>{30} << QList<double>{31};
        QTest::newRow("picture rotation") << QStringList{TemplateKeys::pictureRotationKey} << QList<double>{-20.7}
                                          << QList<double>{-20} << QList<double>{-21};
    }

    void realsActAsTheirIntegerParts()
    {
        QFETCH(QStringList, keys);
        QFETCH(QList<double>, given);
        QFETCH(QList<double>, whole);
        QFETCH(QList<double>, rounded);
        TemplateValues base = redText("OFFSET", 12);
        base.picturePath = writePicture(path("blue.png"), Qt::blue);
        base.pictureLocation = qlonglong(8);
        base.pictureWidth = qlonglong(60);
        base.pictureHeight = qlonglong(30);
        const auto render = [&](const QList<double> &numbers) {
            TemplateValues values = base;
            for (qsizetype i = 0; i < keys.size(); ++i)
                setValue(values, keys.at(i), numbers.at(i));
            return compose(page(), DecodedTemplate(values));
        };
        const QImage fractional = render(given);
        QVERIFY(fractional == render(whole));
        QVERIFY(fractional != render(rounded));
    }

    // An angle is drawn as its whole degrees less whole turns; one that is no
    // finite number as no turn. None of them overflows on the way.
    void anglesLessWholeTurns_data()
    {
        QTest::addColumn<double>("given");
        QTest::addColumn<double>("drawnAs");
        const double infinity = std::numeric_limits<double>::infinity();
        QTest::newRow("390") << 390.0 << 30.0;
        QTest::newRow("-390.5") << -390.5 << -30.0;
        QTest::newRow("INT_MIN") << double(std::numeric_limits<int>::min()) << -128.0;
        QTest::newRow("INT_MAX") << double(std::numeric_limits<int>::max()) << 127.0;
        QTest::newRow("-1e308") << -1e308 << std::trunc(std::fmod(-1e308, 360.0));
        QTest::newRow("-inf") << -infinity << 0.0;
        QTest::newRow("inf") << infinity << 0.0;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0.0;
    }

    void anglesLessWholeTurns()
    {
        QFETCH(double, given);
        QFETCH(double, drawnAs);
        TemplateValues base = redText("ANGLE", 12);
        base.picturePath = writePicture(path("blue.png"), Qt::blue);
        base.pictureLocation = qlonglong(12);
        base.pictureWidth = qlonglong(60);
        base.pictureHeight = qlonglong(30);
        const auto render = [&](double degrees) {
            TemplateValues values = base;
            values.rotation = degrees;
            values.pictureRotation = degrees;
            return compose(page(), DecodedTemplate(values));
        };
        QVERIFY(render(given) == render(drawnAs));
    }

    // Picture halves are integer quotients; the picture turns about its
    // lower left corner.
    void pictureAnchor_data()
    {
        QTest::addColumn<QSize>("pictureSize");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("degrees");
        QTest::addColumn<QRect>("expected"); // pixels of a 600 x 800 page, row 0 at the top
        // (W x 0.5 - 50, H x 0.5 - 25) = (250, 375).
        QTest::newRow("101 x 51 centred") << QSize(101, 51) << 12 << 0 << QRect(250, 800 - 375 - 51, 101, 51);
        QTest::newRow("101 x 51 centred, turned 90")
            << QSize(101, 51) << 12 << 90 << QRect(250 - 51, 800 - 375 - 101, 51, 101);
        QTest::newRow("33 x 17 bottom right") << QSize(33, 17) << 16 << 0 << QRect(600 - 33, 800 - 17, 33, 17);
    }

    void pictureAnchor()
    {
        QFETCH(QSize, pictureSize);
        QFETCH(int, code);
        QFETCH(int, degrees);
        QFETCH(QRect, expected);
        TemplateValues values =
            pictureOnly(writePicture(path("red.png"), Qt::red), code, pictureSize.width(), pictureSize.height());
        values.pictureRotation = qlonglong(degrees);
        const QImage result = compose(page({600, 800}), DecodedTemplate(values));
        QCOMPARE(pageImageBounds(result, isReddish), expected);
        QCOMPARE(pageImageBounds(result, isSolidRed), expected);
    }

    // "cover image": tiles every colStep across and rowStep up from the lower
    // left corner, whatever the position and offsets say.
    void coverTiles()
    {
        const QSize size(600, 800);
        TemplateValues values = redText("TILE", 16, 30);
        values.offsetH = qlonglong(37);
        values.offsetV = qlonglong(-23);
        values.coverPage = true;
        const QImage covered = compose(page(size), DecodedTemplate(values));
        TemplateValues elsewhere = values;
        elsewhere.location = qlonglong(8);
        elsewhere.offsetH = qlonglong(0);
        elsewhere.offsetV = qlonglong(0);
        QVERIFY(covered == compose(page(size), DecodedTemplate(elsewhere)));

        // One text with its box's corner at the picture's lower left corner.
        TemplateValues single = elsewhere;
        single.coverPage = false;
        single.location = qlonglong(14);
        const QImage one = compose(page(size), DecodedTemplate(single));
        const QRect ink = pageImageBounds(one, isReddish);
        const QImage tile = one.copy(ink);

        const Placement::Tiles tiles = Placement::coverTiles(size, DecodedTemplate(values).text().box());
        QRegion allowed;
        int whole = 0;
        for (int i = 0; i < tiles.rows; ++i)
            for (int j = 0; j < tiles.cols; ++j) {
                const QRect at = ink.translated(j * tiles.colStep, -i * tiles.rowStep);
                allowed += at.adjusted(-1, -1, 1, 1);
                if (!covered.rect().contains(at))
                    continue;
                ++whole;
                QVERIFY2(covered.copy(at) == tile, qPrintable(QStringLiteral("tile %1, %2").arg(i).arg(j)));
            }
        QVERIFY2(whole >= 8, qPrintable(QString::number(whole)));
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (isInked(covered.pixel(x, y)))
                    QVERIFY2(allowed.contains(QPoint(x, y)), qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
    }

    // A page too large for a picture of one pixel a point comes drawn
    // smaller: the stamp lands where it lands at full size, scaled alike.
    void smallerPageDrawsTheStampToScale_data()
    {
        QTest::addColumn<qlonglong>("location");
        QTest::addColumn<bool>("cover");
        QTest::newRow("centred") << qlonglong(12) << false;
        QTest::newRow("upper left, offset") << qlonglong(0) << false;
        QTest::newRow("tiled") << qlonglong(8) << true;
    }

    void smallerPageDrawsTheStampToScale()
    {
        QFETCH(qlonglong, location);
        QFETCH(bool, cover);
        TemplateValues values = redText("SCALE", location, 60);
        values.offsetH = qlonglong(40);
        values.offsetV = qlonglong(-30);
        values.coverPage = cover;
        const QSize size(1200, 1600);
        const QImage full = compose(page(size), DecodedTemplate(values));
        QImage halfPage = page(size / 2);
        halfPage.setDevicePixelRatio(0.5);
        const QImage half = compose(halfPage, DecodedTemplate(values));
        QCOMPARE(half.size(), size / 2);
        QCOMPARE(half.devicePixelRatio(), 1.0);

        const QRect fullInk = pageImageBounds(full, isReddish);
        const QRect halfInk = pageImageBounds(half, isReddish);
        QVERIFY(!fullInk.isNull());
        const QRectF expected(QPointF(fullInk.topLeft()) / 2, QSizeF(fullInk.size()) / 2);
        for (const auto &[got, want] : {std::pair{halfInk.left(), expected.left()},
                                        {halfInk.top(), expected.top()},
                                        {halfInk.width(), expected.width()},
                                        {halfInk.height(), expected.height()}})
            QVERIFY2(std::abs(got - want) <= 2, qPrintable(describe(QRectF(halfInk)) + " for " + describe(expected)));
    }

    // The preview lays one drawn tile at every place and rasterises blurred
    // shadows coarsely; what it shows must be what drawing text after text
    // shows, tile order, passes, overlaps and transparence included.
    void drawnAsTextByText_data()
    {
        QTest::addColumn<TemplateValues>("values");
        const auto shadowed = [](TemplateValues v, int x, int y, int blur) {
            v.addShadow = true;
            v.shadowH = qlonglong(x);
            v.shadowV = qlonglong(y);
            v.shadowBlur = qlonglong(blur);
            v.shadowColor = whiteColor(0.2);
            return v;
        };
        const auto outlined = [](TemplateValues v, bool fill, int width) {
            v.fillText = fill;
            v.drawEdge = true;
            v.edgeColor = rgbColor(0, 0, 1);
            v.edgeThickness = qlonglong(width);
            return v;
        };
        TemplateValues cover = redText("TILE", 12, 36);
        cover.coverPage = true;
        cover.rotation = 30.0;
        QTest::newRow("tiles, turned") << cover;
        QTest::newRow("tiles, fill and outline, blur 2") << shadowed(outlined(cover, true, 2), 3, -3, 2);
        TemplateValues steep = outlined(cover, false, 3);
        steep.rotation = -45.0;
        // Each tile's shadow falls on the tile to its left.
        QTest::newRow("tiles, outline only, sharp shadow far left and down") << shadowed(steep, -150, -4, 0);
        // Upright, each tile reaches over the tiles above it.
        TemplateValues faint = shadowed(cover, 8, 5, 20);
        faint.text = QStringLiteral("OVERLAPPING");
        faint.transparency = 0.5;
        faint.rotation = 90.0;
        QTest::newRow("tiles, half transparent, blur 20, upright") << faint;
        // Every tile's shadow reaches over its neighbours. The shadow turns
        // with the text: stored in the text's frame, the offset puts it 10
        // right and 10 down on the page.
        TemplateValues wide = shadowed(outlined(cover, true, 2), 0, 0, 100);
        const QPointF downRight = Placement::turnedAt(QPointF(), -30).map(QPointF(10, -10));
        wide.shadowH = downRight.x();
        wide.shadowV = downRight.y();
        QTest::newRow("tiles, fill and outline, blur 100") << wide;
        TemplateValues single = redText("SHADOW", 12, 48);
        single.rotation = 20.0;
        QTest::newRow("one text, blur 20") << shadowed(single, 12, -8, 20);
        QTest::newRow("one text, fill and outline, blur 100") << shadowed(outlined(single, true, 3), -15, 10, 100);
    }

    void drawnAsTextByText()
    {
        QFETCH(TemplateValues, values);
        // Pale and dark areas both: a wrong blend shows on either.
        QImage background = page({612, 792}, QColor(235, 230, 210));
        {
            QPainter painter(&background);
            painter.fillRect(100, 200, 300, 250, QColor(40, 60, 90));
        }
        const DecodedTemplate stamp(values);
        const QImage preview = compose(background, stamp);
        const QImage reference = drawnTextByText(background, stamp);
        QVERIFY(preview != background.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        const auto [difference, where] = largestDifference(preview, reference);
        // Rounding only: where dozens of faint shadows lie over each other,
        // composed in another order, it adds up to a few levels.
        QVERIFY2(difference <= 4,
                 qPrintable(QStringLiteral("%1 at %2, %3: %4 against %5")
                                .arg(difference)
                                .arg(where.x())
                                .arg(where.y())
                                .arg(describe(preview.pixel(where)), describe(reference.pixel(where)))));
    }

    // The counts round to the nearest whole number of boxes with their 10-unit
    // gap: none at all when less than half of one fits.
    void coverCountsRound_data()
    {
        QTest::addColumn<bool>("across");  // the width is what is short, else the height
        QTest::addColumn<double>("share"); // of one box and its gap
        QTest::addColumn<bool>("drawn");
        QTest::newRow("rows round to none") << false << 0.45 << false;
        QTest::newRow("rows round to one") << false << 0.55 << true;
        QTest::newRow("columns round to none") << true << 0.45 << false;
        QTest::newRow("columns round to one") << true << 0.55 << true;
    }

    void coverCountsRound()
    {
        QFETCH(bool, across);
        QFETCH(double, share);
        QFETCH(bool, drawn);
        TemplateValues values = redText("TILE", 12, 30);
        values.coverPage = true;
        const QSizeF box = DecodedTemplate(values).text().box();
        const QSize size =
            across ? QSize(int((box.width() + 10) * share), 300) : QSize(300, int((box.height() + 10) * share));
        QCOMPARE(hasPixel(compose(page(size), DecodedTemplate(values)), isReddish), drawn);
    }

    // Fill pass, outline pass over it, each with its own shadow.
    void passes_data()
    {
        QTest::addColumn<bool>("fill");
        QTest::addColumn<bool>("edge");
        QTest::addColumn<bool>("shadow");
        QTest::addColumn<QColor>("stem");       // the middle of the letter's stem
        QTest::addColumn<QColor>("shadowStem"); // the middle of the stem's shadow
        QTest::newRow("fill") << true << false << false << QColor(Qt::red) << QColor(Qt::white);
        QTest::newRow("outline") << false << true << false << QColor(Qt::white) << QColor(Qt::white);
        QTest::newRow("fill and outline") << true << true << false << QColor(Qt::red) << QColor(Qt::white);
        QTest::newRow("fill with shadow") << true << false << true << QColor(Qt::red) << QColor(128, 128, 128);
        QTest::newRow("outline with shadow") << false << true << true << QColor(Qt::white) << QColor(Qt::white);
    }

    void passes()
    {
        QFETCH(bool, fill);
        QFETCH(bool, edge);
        QFETCH(bool, shadow);
        QFETCH(QColor, stem);
        QFETCH(QColor, shadowStem);
        TemplateValues values = redText("I", 12, 120);
        values.fillText = fill;
        values.drawEdge = edge;
        values.edgeColor = rgbColor(0, 0, 1);
        values.edgeThickness = qlonglong(2);
        values.addShadow = shadow;
        values.shadowH = qlonglong(40);
        values.shadowColor = whiteColor(0.5);
        const QImage result = compose(page(), DecodedTemplate(values));

        QCOMPARE(hasPixel(result, isReddish), fill);
        QCOMPARE(hasPixel(result, isBluish), edge);
        QCOMPARE(hasPixel(result, isGreyish), shadow);
        const QPoint centre = pageImageBounds(result, [](QRgb p) { return isReddish(p) || isBluish(p); }).center();
        QVERIFY2(near(result.pixel(centre), stem), qPrintable(describe(result.pixel(centre))));
        const QPoint shadowCentre = centre + QPoint(40, 0);
        QVERIFY2(near(result.pixel(shadowCentre), shadowStem), qPrintable(describe(result.pixel(shadowCentre))));
    }

    void neitherPassDrawsNoText()
    {
        TemplateValues values = redText("NOTHING");
        values.fillText = false;
        values.drawEdge = false;
        values.addShadow = true;
        QVERIFY(compose(page(), DecodedTemplate(values))
                == page().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    // "transparence" applies to the text, its outline and its shadows; the
    // picture follows "image transparency" alone.
    void transparence_data()
    {
        QTest::addColumn<double>("alpha");
        QTest::addColumn<double>("pictureAlpha");
        QTest::newRow("half transparent text") << 0.5 << 1.0;
        QTest::newRow("half transparent text, faint picture") << 0.5 << 0.25;
        QTest::newRow("opaque text, faint picture") << 1.0 << 0.25;
    }

    void transparence()
    {
        QFETCH(double, alpha);
        QFETCH(double, pictureAlpha);
        TemplateValues values = redText("I", 12, 120);
        values.transparency = alpha;
        values.drawEdge = true;
        values.edgeColor = rgbColor(0, 0, 1);
        values.edgeThickness = qlonglong(4);
        values.addShadow = true;
        values.shadowH = qlonglong(40);
        values.shadowColor = whiteColor(0);
        values.picturePath = writePicture(path("green.png"), Qt::green);
        values.pictureLocation = qlonglong(8);
        values.pictureWidth = qlonglong(50);
        values.pictureHeight = qlonglong(50);
        values.pictureTransparency = pictureAlpha;
        const QImage result = compose(page(), DecodedTemplate(values));

        const auto over = [](double share, int channel) {
            return qRound(255 * (1 - share) + channel * share);
        };
        const QPoint centre = pageImageBounds(result, isReddish).center();
        const QColor stem(255, over(alpha, 0), over(alpha, 0));
        QVERIFY2(near(result.pixel(centre), stem), qPrintable(describe(result.pixel(centre))));
        const QColor shadow(over(alpha, 0), over(alpha, 0), over(alpha, 0));
        const QPoint shadowCentre = centre + QPoint(40, 0);
        QVERIFY2(near(result.pixel(shadowCentre), shadow), qPrintable(describe(result.pixel(shadowCentre))));
        // Where the 4-unit outline lies over white alone, at its densest.
        int strongestEdge = 255;
        for (int y = 0; y < result.height(); ++y)
            for (int x = 0; x < result.width(); ++x)
                if (isBluish(result.pixel(x, y)))
                    strongestEdge = std::min(strongestEdge, qRed(result.pixel(x, y)));
        QVERIFY2(qAbs(strongestEdge - over(alpha, 0)) <= 4, qPrintable(QString::number(strongestEdge)));
        const QColor picture(over(pictureAlpha, 0), 255, over(pictureAlpha, 0));
        QVERIFY2(near(result.pixel(25, 25), picture), qPrintable(describe(result.pixel(25, 25))));
    }

    // The shadow is part of the stamp and turns with the text, as in the
    // output: the ink with its shadow reaches past the text by the offset
    // turned with it, right and down for (8, -6) upright, right and up when
    // turned by 90.
    void shadowOffsetTurnsWithTheText_data()
    {
        QTest::addColumn<int>("degrees");
        QTest::addColumn<QPoint>("offset"); // right and up
        QTest::newRow("0") << 0 << QPoint(8, -6);
        QTest::newRow("30") << 30 << QPoint(8, -6);
        QTest::newRow("90") << 90 << QPoint(8, -6);
        QTest::newRow("90, thrown left and up") << 90 << QPoint(-5, 7);
        QTest::newRow("180, thrown left and up") << 180 << QPoint(-5, 7);
    }

    void shadowOffsetTurnsWithTheText()
    {
        QFETCH(int, degrees);
        QFETCH(QPoint, offset);
        TemplateValues values = redText("SHADOW", 12, 40);
        values.rotation = double(degrees);
        values.addShadow = true;
        values.shadowH = qlonglong(offset.x());
        values.shadowV = qlonglong(offset.y());
        // Black, so its edges count as ink from the same coverage as the red's.
        values.shadowColor = whiteColor(0);
        const QImage result = compose(page(), DecodedTemplate(values));
        QVERIFY(hasPixel(result, isGreyish));

        const QRect text = pageImageBounds(result, isReddish);
        const QRect all = pageImageBounds(result, isInked);
        const QPoint onPage = turned(QPointF(offset), QPointF(), degrees).toPoint();
        // Rows run downwards on the picture.
        const QRect expected = text.adjusted(std::min(onPage.x(), 0), std::min(-onPage.y(), 0), std::max(onPage.x(), 0),
                                             std::max(-onPage.y(), 0));
        const QString found =
            QStringLiteral("text %1, with shadow %2").arg(describe(QRectF(text)), describe(QRectF(all)));
        QVERIFY2(qAbs(all.left() - expected.left()) <= 1 && qAbs(all.right() - expected.right()) <= 1
                     && qAbs(all.top() - expected.top()) <= 1 && qAbs(all.bottom() - expected.bottom()) <= 1,
                 qPrintable(found));
    }

    // View mode squeezes the result into the rectangle, each direction on its own.
    void viewModeFillsTheRectangle_data()
    {
        QTest::addColumn<QSize>("viewSize");
        QTest::addColumn<QRectF>("inRect");
        QTest::addColumn<QRect>("picture"); // where the picture lands in the view
        QTest::newRow("300 x 300") << QSize(300, 300) << QRectF(0, 0, 300, 300) << QRect(0, 150, 150, 150);
        QTest::newRow("moved in a larger view")
            << QSize(400, 400) << QRectF(50, 20, 300, 300) << QRect(50, 170, 150, 150);
    }

    void viewModeFillsTheRectangle()
    {
        QFETCH(QSize, viewSize);
        QFETCH(QRectF, inRect);
        QFETCH(QRect, picture);
        // A 300 x 400 picture in the lower left quarter of a 600 x 800 page.
        const QString recordPath = record(pictureOnly(writePicture(path("red.png"), Qt::red), 14, 300, 400));
        const QColor paper(255, 255, 200);
        const QImage background = page({600, 800}, paper);
        QImage view(viewSize, QImage::Format_ARGB32);
        view.fill(Qt::transparent);
        QFile::remove(WatermarkRenderer::previewFilePath());
        QPainter painter(&view);
        const QImage result = drawWatermark(background, true, inRect, false, QString(), recordPath, &painter).picture;
        painter.end();

        QCOMPARE(result.size(), QSize(600, 800));
        QCOMPARE(pageImageBounds(view, isReddish), picture);
        const QRect drawn = inRect.toRect();
        for (const QPoint corner : {drawn.topLeft(), drawn.topRight(), drawn.bottomRight()})
            QVERIFY2(near(view.pixel(corner), paper, 1), qPrintable(describe(view.pixel(corner))));
        QCOMPARE(pageImageBounds(view, [](QRgb p) { return qAlpha(p) > 0; }), drawn);
        QVERIFY(!QFile::exists(WatermarkRenderer::previewFilePath()));
    }

    void backgroundIsNeverChanged_data()
    {
        QTest::addColumn<QImage::Format>("format");
        QTest::newRow("RGB32") << QImage::Format_RGB32;
        QTest::newRow("ARGB32") << QImage::Format_ARGB32;
        // The format the renderer draws in: a conversion would share its pixels.
        QTest::newRow("ARGB32 premultiplied") << QImage::Format_ARGB32_Premultiplied;
        QTest::newRow("grey") << QImage::Format_Grayscale8;
    }

    void backgroundIsNeverChanged()
    {
        QFETCH(QImage::Format, format);
        const QImage background = page({300, 300}, QColor(230, 230, 230)).convertToFormat(format);
        const QImage before = background.copy();
        TemplateValues values = redText("KEEP", 12, 40);
        values.picturePath = writePicture(path("blue.png"), Qt::blue);
        values.pictureLocation = qlonglong(8);
        values.pictureWidth = qlonglong(30);
        values.pictureHeight = qlonglong(30);
        const QImage composed = compose(background, DecodedTemplate(values));
        QVERIFY(hasPixel(composed, isReddish) && hasPixel(composed, isBluish));
        const QImage drawn = drawWatermark(background, false, QRectF(), true, QString(), record(values)).picture;
        QVERIFY(hasPixel(drawn, isReddish));
        QCOMPARE(background.format(), format);
        QVERIFY(background == before);
    }

    // A record that cannot be read draws the page without a watermark.
    void unreadableRecordDrawsThePage_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("empty file") << QByteArray("");
        QTest::newRow("not a property list") << QByteArray("this is not a record\n");
    }

    void unreadableRecordDrawsThePage()
    {
        QFETCH(QByteArray, content);
        const QString recordPath = path("unreadable_conf.plist");
        QFile::remove(recordPath);
        if (!content.isNull()) {
            QFile file(recordPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QImage background = page({200, 300}, QColor(250, 240, 230));
        {
            QPainter painter(&background);
            painter.fillRect(20, 30, 50, 60, Qt::darkGreen);
        }
        const QImage result = drawWatermark(background, false, QRectF(), true, QString(), recordPath).picture;
        QVERIFY(result.convertToFormat(QImage::Format_RGB32) == background);
        QImage jpeg(WatermarkRenderer::previewFilePath());
        QCOMPARE(jpeg.size(), background.size());
    }

    // Pictures are kept decoded between redraws, yet every redraw shows the
    // file as it is on disk now, whichever of its marks the change moved.
    void changedPictureIsDrawnAnew_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("rewritten, later time") << "later" << true;
        QTest::newRow("rewritten, other size, same time") << "resized" << true;
        QTest::newRow("replaced by another file, same size and time") << "replaced" << true;
        QTest::newRow("removed") << "removed" << false;
    }

    void changedPictureIsDrawnAnew()
    {
        QFETCH(QString, change);
        QFETCH(bool, drawn);
        // BMP: the same pixel size gives the same file size.
        const QString picture = path(QStringLiteral("changing-%1.bmp").arg(change));
        const QDateTime time = QDateTime::currentDateTime().addSecs(-60);
        const auto setTime = [&](const QString &file, const QDateTime &to) {
            QFile handle(file);
            QVERIFY(handle.open(QIODevice::ReadWrite));
            QVERIFY(handle.setFileTime(to, QFileDevice::FileModificationTime));
        };
        writePicture(picture, Qt::red);
        setTime(picture, time);
        const DecodedTemplate values(pictureOnly(picture, 8, 40, 40));
        const QPoint inside(20, 20); // rows from the top
        for (int redraw = 0; redraw < 2; ++redraw)
            QVERIFY(isSolidRed(compose(page(), values).pixel(inside)));

        if (change == QLatin1String("later")) {
            writePicture(picture, Qt::blue);
            setTime(picture, time.addSecs(2));
        } else if (change == QLatin1String("resized")) {
            writePicture(picture, Qt::blue, QSize(41, 40));
            setTime(picture, time);
        } else if (change == QLatin1String("replaced")) {
            const QString other = path(QStringLiteral("changing-next.bmp"));
            writePicture(other, Qt::blue);
            setTime(other, time);
            QVERIFY(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(picture).constData()) == 0);
        } else {
            QVERIFY(QFile::remove(picture));
        }
        if (QTest::currentTestFailed())
            return;
        const QImage after = compose(page(), DecodedTemplate(pictureOnly(picture, 8, 40, 40)));
        QCOMPARE(near(after.pixel(inside), Qt::blue), drawn);
        QCOMPARE(near(after.pixel(inside), Qt::white), !drawn);
    }

    // Work pictures reuse the memory of dropped ones, never of one still held.
    void scratchPicturesNeverShareMemory()
    {
        std::vector<std::pair<QImage, QRgb>> held;
        const auto make = [&](QSize size) {
            const QRgb color = qRgb(int(held.size()) * 20 + 10, 0, 0);
            QImage picture = ScratchPicture::make(size);
            QCOMPARE(picture.size(), size);
            picture.fill(color);
            held.emplace_back(picture, color);
        };
        make({300, 200});
        make({300, 200});
        make({50, 50});
        held.erase(held.begin()); // its memory is free again
        make({290, 200});
        make({300, 200});
        const QImage copy = held.back().first; // a copy keeps the memory lent
        const QRgb copied = held.back().second;
        held.pop_back();
        make({300, 200});
        QCOMPARE(copy.pixel(299, 199), copied);
        for (const auto &[picture, color] : held)
            for (const QPoint at : {QPoint(0, 0), QPoint(picture.width() - 1, picture.height() - 1)})
                QCOMPARE(picture.pixel(at), color);
    }

    // Without a font for the text, the text is left out and the picture still drawn.
    void unreadableFontLeavesOutTheText()
    {
        TemplateValues values = redText("LOST");
        values.textFont = QByteArray("not an archive");
        values.picturePath = writePicture(path("blue.png"), Qt::blue);
        values.pictureLocation = qlonglong(8);
        values.pictureWidth = qlonglong(30);
        values.pictureHeight = qlonglong(30);
        const QImage result = compose(page(), DecodedTemplate(values));
        QVERIFY(!hasPixel(result, isReddish));
        QCOMPARE(pageImageBounds(result, isBluish), QRect(0, 0, 30, 30));
    }

    // Codes outside 8 to 16 put the corner at (0.5, 0.5), as the PDF output does.
    void unknownCodeDrawsAtHalfAUnit_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("0") << 0;
        QTest::newRow("7") << 7;
        QTest::newRow("17") << 17;
        QTest::newRow("-3") << -3;
    }

    void unknownCodeDrawsAtHalfAUnit()
    {
        QFETCH(int, code);
        const QSize size(300, 300);
        const QImage picture =
            compose(page(size), DecodedTemplate(pictureOnly(writePicture(path("red.png"), Qt::red), code, 50, 50)));
        // Whole pixels inside, half-covered ones along all four edges.
        const QColor half(255, 128, 128);
        const int middle = size.height() - 25;
        QVERIFY(isSolidRed(picture.pixel(25, middle)));
        for (const QPoint edge :
             {QPoint(0, middle), QPoint(50, middle), QPoint(25, size.height() - 1), QPoint(25, size.height() - 51)})
            QVERIFY2(near(picture.pixel(edge), half, 12), qPrintable(describe(picture.pixel(edge))));

        const QRect text = pageImageBounds(compose(page(size), DecodedTemplate(redText("CORNER", code))), isReddish);
        const QRect lowerLeft = pageImageBounds(compose(page(size), DecodedTemplate(redText("CORNER", 14))), isReddish);
        QVERIFY(!text.isNull());
        QVERIFY2(qAbs(text.left() - lowerLeft.left()) <= 1 && qAbs(text.bottom() - lowerLeft.bottom()) <= 1,
                 qPrintable(describe(QRectF(text))));
    }

    // File mode: the record read afresh at each call, its date placeholder
    // expanded, the result written as the preview JPEG in the private folder.
    void fileModeWritesThePreview()
    {
        const QString previewPath = WatermarkRenderer::previewFilePath();
        QCOMPARE(QFileInfo(previewPath).fileName(), QStringLiteral(".corvane_preview.jpg"));
        QCOMPARE(QFileInfo(previewPath).absolutePath(), QFileInfo(PrivateTempFolder::path()).absoluteFilePath());
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                          | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFile::permissions(PrivateTempFolder::path()) & others, QFile::Permissions());

        const QString recordPath = record(redText("Dated {DATE_LONG}", 12, 24));
        const QImage background = page();
        const DrawnWatermark watermark =
            drawWatermark(background, false, QRectF(), true, path("source.pdf"), recordPath);
        const QImage &result = watermark.picture;

        // The values read come back for the owner of the current template values.
        const QString dated = TextPlaceholders::withDates(QStringLiteral("Dated {DATE_LONG}"));
        QVERIFY(!dated.contains(QLatin1Char('{')));
        QCOMPARE(ValueConversion::stringValue(watermark.loaded.text), dated);
        QVERIFY(result == compose(background, DecodedTemplate(redText(dated, 12, 24))));

        QImageReader reader(previewPath);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QImage written = reader.read();
        QCOMPARE(written.size(), background.size());
        const QRect drawn = pageImageBounds(result, isReddish);
        const QRect inFile = pageImageBounds(written, isReddish);
        QVERIFY2(qAbs(drawn.left() - inFile.left()) <= 1 && qAbs(drawn.right() - inFile.right()) <= 1
                     && qAbs(drawn.top() - inFile.top()) <= 1 && qAbs(drawn.bottom() - inFile.bottom()) <= 1,
                 qPrintable(describe(QRectF(inFile))));

        // Changed on disk, drawn anew: nothing is kept between calls.
        record(redText("Other", 16, 24));
        drawWatermark(background, false, QRectF(), true, QString(), recordPath).picture;
        const QRect moved = pageImageBounds(QImage(previewPath), isReddish);
        QVERIFY2(moved.right() > 600 && moved.bottom() > 780, qPrintable(describe(QRectF(moved))));
    }

    // Only file mode with forPreview writes the preview file.
    void whichCallsWriteThePreview_data()
    {
        QTest::addColumn<bool>("forView");
        QTest::addColumn<bool>("forPreview");
        QTest::addColumn<bool>("written");
        QTest::newRow("result preview") << false << true << true;
        QTest::newRow("editor preview") << true << false << false;
        QTest::newRow("view with forPreview") << true << true << false;
        QTest::newRow("neither") << false << false << false;
    }

    void whichCallsWriteThePreview()
    {
        QFETCH(bool, forView);
        QFETCH(bool, forPreview);
        QFETCH(bool, written);
        QFile::remove(WatermarkRenderer::previewFilePath());
        QImage view(100, 100, QImage::Format_ARGB32);
        view.fill(Qt::transparent);
        QPainter painter(&view);
        const QImage result =
            drawWatermark(page(), forView, QRectF(0, 0, 100, 100), forPreview, QString(), record(redText()), &painter)
                .picture;
        painter.end();
        QVERIFY(hasPixel(result, isReddish));
        QCOMPARE(QFile::exists(WatermarkRenderer::previewFilePath()), written);
    }
};

BRINDLE_TEST_MAIN(TestPreview)
#include "tst_preview.moc"
