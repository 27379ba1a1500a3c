// Times one redraw of the template editor's live preview, as its view makes
// it at every step of a slider drag: drawWatermark in view mode with the
// sample page, the record read afresh, the result drawn into a view of the
// editor's size. One line per template, the median and the fastest of N
// runs after a warm-up, pinned to one core, against the 16 ms a frame has;
// the warm-up's own time is the first drawing, which decodes the picture.
#include "PinToOneCore.h"
#include "model/TemplateRecord.h"
#include "platform/ResourcePaths.h"
#include "render/WatermarkRenderer.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The bound is inclusive and is compared with the median: 16.0 ms still passes, and one template
// above it is enough to change the program's exit status.
constexpr double budgetMs = 16;

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// All in milliseconds. timed fills this by position, as median, fastest, first, so reordering the
// fields would swap figures without a compile error.
struct Timing
{
    double median = 0;
    double fastest = 0;
    double first = 0;
};

// Runs work once apart, then runs times.
Timing timed(int runs, const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    // Kept out of times, so the cost of a cold start touches neither the median nor the fastest.
    const double first = double(timer.nsecsElapsed()) / 1e6;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    // Both figures rely on the sort. With 30 runs the median is the mean of times[14] and
    // times[15]; with 31 it is times[15]. At least one run is needed, since front() and the
    // indexes have no meaning on an empty vector; main refuses fewer.
    return {n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2, times.front(), first};
}

// A photo-like JPEG: smooth colour with noise, which is what makes a
// camera's pictures slow to decode.
QString writePhoto(const QString &path, QSize size)
{
    QImage photo(size, QImage::Format_RGB32);
    // The fixed seed gives the same noise, and so the same picture to decode, at every start of
    // the bench.
    QRandomGenerator noise(7);
    for (int y = 0; y < photo.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const int n = int(noise.bounded(32));
            // The divisors spread each ramp once over a 4000 x 3000 picture: x = 3999 gives 249.
            // Noise of up to 31 can pass 255, and the mask wraps it, so 249 + 31 = 280 becomes 24.
            // At 12000 x 9000 the ramps wrap about three times.
            line[x] = qRgb((x / 16 + n) & 255, (y / 12 + n) & 255, ((x + y) / 28 + n) & 255);
        }
    }
    // An empty string means the save failed; the caller tests for that.
    return photo.save(path, "JPG", 90) ? path : QString();
}

// The name is both the label printed and the text --only searches. A default QSize is invalid,
// which marks a template that needs no picture file.
struct Case
{
    QString name;
    TemplateValues values;
    QSize photoSize = QSize(); // of the picture file, written before the case runs
};

// Only puts the two paths into the values; main writes the files later. Most templates are copies
// of an earlier one with few fields changed, so a change to cover or blur20 also reaches those
// built from it.
std::vector<Case> cases(const QString &photo, const QString &largePhoto)
{
    const TemplateValues fresh = TemplateRecord::newTemplateValues();
    std::vector<Case> all;
    TemplateValues demo = TemplateRecord::demo1Values();
    all.push_back({QStringLiteral("Demo 1 text, sharp shadow"), demo, QSize()});

    TemplateValues cover = fresh;
    cover.fillText = true;
    cover.coverPage = true;
    all.push_back({QStringLiteral("cover image, shadow blur 2"), cover, QSize()});

    TemplateValues blur20 = fresh;
    blur20.fillText = true;
    blur20.shadowBlur = qlonglong(20);
    all.push_back({QStringLiteral("shadow blur 20"), blur20, QSize()});

    TemplateValues blur100 = blur20;
    blur100.shadowBlur = qlonglong(100);
    all.push_back({QStringLiteral("shadow blur 100"), blur100, QSize()});

    TemplateValues coverBlur20 = cover;
    coverBlur20.shadowBlur = qlonglong(20);
    all.push_back({QStringLiteral("cover image, shadow blur 20"), coverBlur20, QSize()});

    TemplateValues coverBlur100 = cover;
    coverBlur100.shadowBlur = qlonglong(100);
    all.push_back({QStringLiteral("cover image, shadow blur 100"), coverBlur100, QSize()});

    TemplateValues picture = fresh;
    picture.text = QString();
    picture.picturePath = photo;
    picture.pictureWidth = qlonglong(400);
    picture.pictureHeight = qlonglong(300);
    picture.pictureRotation = qlonglong(15);
    all.push_back({QStringLiteral("12-megapixel photo as the picture"), picture, QSize(4000, 3000)});

    // Same drawn size and rotation as the smaller photo, so the two lines differ only by the
    // source picture.
    TemplateValues large = picture;
    large.picturePath = largePhoto;
    all.push_back({QStringLiteral("12000 x 9000 JPEG as the picture"), large, QSize(12000, 9000)});

    TemplateValues outline = fresh;
    outline.fillText = true;
    outline.coverPage = true;
    outline.addShadow = false;
    outline.edgeThickness = qlonglong(3);
    all.push_back({QStringLiteral("cover image, fill and outline 3"), outline, QSize()});
    return all;
}

} // namespace

int main(int argc, char *argv[])
{
    // Fonts and painting, never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times one redraw of the template editor's preview."));
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Timed runs of each case."),
                                        QStringLiteral("N"), QStringLiteral("30"));
    const QCommandLineOption sizeOption(QStringLiteral("view"), QStringLiteral("The view's size in pixels."),
                                        QStringLiteral("WxH"), QStringLiteral("420x544"));
    const QCommandLineOption onlyOption(
        QStringLiteral("only"), QStringLiteral("Only the templates whose name contains TEXT."), QStringLiteral("TEXT"));
    parser.addOptions({runsOption, sizeOption, onlyOption});
    parser.process(app);
    const int runs = parser.value(runsOption).toInt();
    const QStringList sides = parser.value(sizeOption).split(QLatin1Char('x'));
    // "420" or "1x2x3" gives the invalid QSize, and a side that is no number becomes 0; isEmpty
    // below catches both.
    const QSize viewSize = sides.size() == 2 ? QSize(sides[0].toInt(), sides[1].toInt()) : QSize();
    if (runs < 1 || viewSize.isEmpty()) {
        QTextStream(stderr) << "--runs must be at least 1 and --view like 420x544\n";
        return 2;
    }

    const QImage sample(ResourcePaths::resource(QStringLiteral("template.tiff")));
    QTemporaryDir work;
    const QString photo = work.filePath(QStringLiteral("photo.jpg"));
    const QString largePhoto = work.filePath(QStringLiteral("large.jpg"));
    if (sample.isNull() || !work.isValid()) {
        QTextStream(stderr) << "no sample page, or no temporary folder\n";
        return 1;
    }
    // Done before the first drawing, because threads inherit the affinity of the one that starts
    // them. A failure only warns.
    if (!pinToOneCore())
        QTextStream(stderr) << "could not pin to one core; figures may use several\n";

    out() << QStringLiteral("sample page %1 x %2 into a %3 x %4 view, median of %5 runs, budget %6 ms")
                 .arg(sample.width())
                 .arg(sample.height())
                 .arg(viewSize.width())
                 .arg(viewSize.height())
                 .arg(runs)
                 .arg(budgetMs)
          << Qt::endl;
    // Allocated once for all templates, so its cost stays out of the figures.
    QImage view(viewSize, QImage::Format_ARGB32_Premultiplied);
    bool allWithin = true;
    for (const Case &c : cases(photo, largePhoto)) {
        // Without --only the value is empty, which every name contains, so all templates run. The
        // match is case-sensitive.
        if (!c.name.contains(parser.value(onlyOption)))
            continue;
        const QString picture = c.values.picturePath.toString();
        // Written only once its template is selected, so --only can spare the slow 108-megapixel
        // encoding. This happens before the timing starts.
        if (c.photoSize.isValid() && !QFile::exists(picture) && writePhoto(picture, c.photoSize).isEmpty()) {
            QTextStream(stderr) << "the photo cannot be written\n";
            return 1;
        }
        // drawWatermark takes the path of a record, not values, so the template must be on disk
        // before it is timed.
        if (!TemplateRecord::write(work.path(), QStringLiteral("Bench"), c.values))
            return 1;
        const QString record = TemplateRecord::recordPath(work.path(), QStringLiteral("Bench"));
        const Timing timing = timed(runs, [&] {
            // The painter lives for one run only: its set-up and end are timed, and it is gone
            // before the next one opens on the same image.
            QPainter painter(&view);
            drawWatermark(sample, true, QRectF(view.rect()), false, QString(), record, &painter);
        });
        // The median decides, so a single slow run does not fail a template.
        const bool within = timing.median <= budgetMs;
        allWithin = allWithin && within;
        out() << QStringLiteral("%1  median %2 ms  fastest %3 ms  first %4 ms  %5")
                     .arg(c.name, -36)
                     .arg(timing.median, 7, 'f', 2)
                     .arg(timing.fastest, 7, 'f', 2)
                     .arg(timing.first, 8, 'f', 2)
                     .arg(within ? QStringLiteral("ok") : QStringLiteral("OVER"))
              << Qt::endl;
    }
    // 3 sets a missed budget apart from bad options (2) and failed preparation (1). Templates
    // skipped by --only do not count.
    return allWithin ? 0 : 3;
}
