// Times what the previews redo at every redraw: one drawWatermark call (the
// record read afresh, then composed) on a 612 x 792 page picture, for a
// template with a blurred shadow, fill and outline and a picture; the page
// picture of a heavy PDF page; and the output preview's page of it, stamped
// in memory and drawn. Prints the median and the fastest of N runs after a
// warm-up, pinned to one core.
#include "PinToOneCore.h"
#include "batch/OutputPreview.h"
#include "model/TemplateRecord.h"
#include "platform/ImageLoader.h"
#include "platform/ResourcePaths.h"
#include "render/PagePicture.h"
#include "render/WatermarkRenderer.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Runs work once untimed, then runs times; answers the times in ms, sorted.
std::vector<double> timed(int runs, const std::function<void()> &work)
{
    work();
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times;
}

void report(const QString &name, const std::vector<double> &times)
{
    const size_t n = times.size();
    const double median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    out() << QStringLiteral("%1  median %2 ms  fastest %3 ms  (%4 runs)")
                 .arg(name, -44)
                 .arg(median, 0, 'f', 2)
                 .arg(times.front(), 0, 'f', 2)
                 .arg(n)
          << Qt::endl;
}

// The values a new template starts with (shadow blur 2, outline), with its
// text filled as well and the program's own picture in the middle.
TemplateValues benchValues()
{
    TemplateValues values = TemplateRecord::newTemplateValues();
    values.fillText = true;
    const QString picture = ResourcePaths::resource(QStringLiteral("watermark.png"));
    const QSize size = ImageLoader::pixelSize(picture);
    values.picturePath = picture;
    values.pictureWidth = qlonglong(size.width());
    values.pictureHeight = qlonglong(size.height());
    return values;
}

} // namespace

int main(int argc, char *argv[])
{
    // Fonts and painting, never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the preview renderer and the page picture."));
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Timed runs of each case."),
                                        QStringLiteral("N"), QStringLiteral("50"));
    const QCommandLineOption pdfOption(QStringLiteral("pdf"),
                                       QStringLiteral("PDF whose first page is pictured (default: a heavy page "
                                                      "written by make-bench-pdf.py)."),
                                       QStringLiteral("FILE"));
    parser.addOptions({runsOption, pdfOption});
    parser.process(app);
    const int runs = parser.value(runsOption).toInt();
    if (runs < 1) {
        QTextStream(stderr) << "--runs must be at least 1\n";
        return 2;
    }

    QTemporaryDir work;
    if (!work.isValid()) {
        QTextStream(stderr) << "cannot create a temporary folder\n";
        return 1;
    }
    QString pdf = parser.value(pdfOption);
    if (pdf.isEmpty()) {
        pdf = work.filePath(QStringLiteral("heavy.pdf"));
        const int status = QProcess::execute(
            QStringLiteral("python3"), {QStringLiteral(BRINDLE_BENCH_DIR "/make-bench-pdf.py"),
                                        QStringLiteral("source"), pdf, QStringLiteral("--pages"), QStringLiteral("1")});
        if (status != 0) {
            QTextStream(stderr) << "make-bench-pdf.py failed\n";
            return 1;
        }
    }
    const TemplateValues values = benchValues();
    if (!TemplateRecord::write(work.path(), QStringLiteral("Bench"), values))
        return 1;
    const QString record = TemplateRecord::recordPath(work.path(), QStringLiteral("Bench"));

    if (!pinToOneCore())
        QTextStream(stderr) << "could not pin to one core; figures may use several\n";
    out() << "template: text with shadow (blur 2), fill and outline, turned 30; picture " << values.pictureWidth.toInt()
          << " x " << values.pictureHeight.toInt() << Qt::endl;

    const Result<QImage> page = PagePicture::firstPage(pdf);
    if (!page) {
        QTextStream(stderr) << "cannot picture " << pdf << ": " << page.reason() << '\n';
        return 1;
    }
    const QImage letter = page->size() == QSize(612, 792) ? *page : page->scaled(612, 792);

    // The editor's preview: the result drawn into its view.
    QImage view(letter.size(), QImage::Format_ARGB32_Premultiplied);
    report(QStringLiteral("drawWatermark into a 612 x 792 view"), timed(runs, [&] {
               QPainter painter(&view);
               drawWatermark(letter, true, QRectF(view.rect()), false, QString(), record, &painter);
           }));
    report(QStringLiteral("drawWatermark, preview JPEG written"),
           timed(runs, [&] { drawWatermark(letter, false, QRectF(), true, pdf, record); }));
    report(QStringLiteral("  of which the record read"), timed(runs, [&] { TemplateValues::loadRecord(record); }));
    report(QStringLiteral("  of which decoding the values"), timed(runs, [&] { DecodedTemplate{values}; }));
    const DecodedTemplate decoded(values);
    report(QStringLiteral("  of which compose"), timed(runs, [&] { WatermarkRenderer::compose(letter, decoded); }));
    report(QStringLiteral("page picture of a heavy page"), timed(runs, [&] { (void)PagePicture::firstPage(pdf); }));
    OutputPreview::Request request;
    request.source = pdf;
    request.recordPath = record;
    report(QStringLiteral("output preview of it (stamped, then drawn)"), timed(runs, [&] {
               if (const Result<OutputPreview::Page> shown = OutputPreview::draw(request); !shown)
                   QTextStream(stderr) << shown.reason() << '\n';
           }));
    return 0;
}
