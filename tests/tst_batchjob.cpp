#include "PdfInspection.h"
#include "StampingProcesses.h"
#include "TemplateFixtures.h"
#include "TestEnvironment.h"
#include "batch/BatchJob.h"
#include "batch/MemoryEstimate.h"
#include "platform/AddressSpace.h"
#include "platform/PrivateTempFolder.h"
#include "platform/Settings.h"
#include "sources/SourceList.h"
#include "stamp/output/OutputCommit.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <optional>
#include <poppler-qt6.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <sys/stat.h>
#include <unistd.h>

using namespace TemplateFixtures;
using PdfInspection::PageSpec;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool hasText(const QString &pdf, const QString &text)
{
    return PdfInspection::textBounds(PdfInspection::textBoxes(pdf, 0), text).has_value();
}

bool isBlue(QRgb pixel)
{
    return qBlue(pixel) > 200 && qRed(pixel) < 60 && qGreen(pixel) < 60;
}

Alert refusal()
{
    return Alert::notice("Stamp", "You can't save watermarked file to original folder with original name!, "
                                  "please open 'Preference' panel to reset.");
}

// What a viewer shows of a PDF, page by page: boxes, turn, words with their
// boxes, and a coarse picture of each page. Two outputs that agree here
// carry the same pages with the same stamps in the same places. Each file
// is opened once: these are many pages.
QStringList contentOf(const QString &pdf)
{
    QStringList content;
    const auto rect = [](const QRectF &r) {
        return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    try {
        QPDF qpdf;
        qpdf.setSuppressWarnings(true);
        qpdf.processFile(QFile::encodeName(pdf).constData());
        for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(qpdf).getAllPages()) {
            const auto box = [&](const char *key) {
                QPDFObjectHandle value = page.getAttribute(key, false);
                return value.isRectangle() ? QString::fromStdString(value.unparseResolved()) : QStringLiteral("none");
            };
            QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
            content.append(QStringLiteral("media %1, crop %2, rotate %3")
                               .arg(box("/MediaBox"), box("/CropBox"))
                               .arg(rotate.isInteger() ? rotate.getIntValue() : 0));
        }
    } catch (const std::exception &e) {
        return {QString::fromLocal8Bit(e.what())};
    }
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf);
    if (!document)
        return content << QStringLiteral("not opened by poppler");
    for (int index = 0; index < document->numPages(); ++index) {
        const std::unique_ptr<Poppler::Page> page = document->page(index);
        content.append(QStringLiteral("page %1").arg(index));
        for (const std::unique_ptr<Poppler::TextBox> &word : page->textList())
            content.append(QStringLiteral("  %1 at %2").arg(word->text(), rect(word->boundingBox())));
        const QImage picture = page->renderToImage(18, 18);
        content.append(
            QStringLiteral("  picture %1").arg(qHashBits(picture.constBits(), size_t(picture.sizeInBytes()))));
    }
    return content;
}

// A one-page PDF that also holds many small objects, packed in object
// streams: few bytes, much memory once qpdf has read them.
bool makeObjectHeavyPdf(const QString &path, int objects)
{
    if (!PdfInspection::makePdf(path, {PageSpec{}}))
        return false;
    try {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(path).constData());
        QPDFObjectHandle list = QPDFObjectHandle::newArray();
        for (int i = 0; i < objects; ++i)
            list.appendItem(pdf.makeIndirectObject(QPDFObjectHandle::newInteger(i)));
        pdf.getRoot().replaceKey("/Many", list);
        // The writer keeps the name, not a copy of it.
        const QByteArray heavyName = QFile::encodeName(path + ".heavy");
        QPDFWriter writer(pdf, heavyName.constData());
        writer.setObjectStreamMode(qpdf_o_generate);
        writer.write();
    } catch (const std::exception &) {
        return false;
    }
    QFile::remove(path);
    return QFile::rename(path + ".heavy", path);
}

QList<SourceItem::Status> statuses(const SourceList &sources)
{
    QList<SourceItem::Status> found;
    for (int row = 0; row < sources.fileCount(); ++row)
        found.append(sources.itemAt(row)->status);
    return found;
}

// Puts a job's outputs in place as the job does, the first only once the
// test releases it (or is done with it): what waits for it shows meanwhile.
class HeldPublish
{
public:
    ~HeldPublish() { release(); }

    OutputCommitter::Publish publish() const
    {
        return [held = m_held](OutputCommit &output) {
            if (held->calls++ == 0) {
                held->entered.release();
                held->gate.acquire();
            }
            return output.publish();
        };
    }
    bool waitHeld() { return m_held->entered.tryAcquire(1, 120000); }
    void release()
    {
        if (!std::exchange(m_released, true))
            m_held->gate.release();
    }

private:
    struct Held
    {
        std::atomic<int> calls{0};
        QSemaphore entered;
        QSemaphore gate;
    };
    const std::shared_ptr<Held> m_held = std::make_shared<Held>();
    bool m_released = false;
};

// The job's summary as this thread receives it. The job tells its end on its
// own thread; a QSignalSpy would record it there while this thread reads it.
class JobEnd : public QObject
{
public:
    std::optional<BatchJobSummary> summary;

    explicit JobEnd(BatchJob &job)
    {
        connect(
            &job, &BatchJob::finished, this, [this](const BatchJobSummary &told) { summary = told; },
            Qt::QueuedConnection);
    }

    bool wait()
    {
        return QTest::qWaitFor([this] { return summary.has_value(); }, 120000);
    }
};

} // namespace

class TestBatchJob : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    QString m_text;
    QString m_picture;
    QString m_both;
    QString m_nothing;

    QString path(const QString &name) const { return m_folder.filePath(name); }

    // Fresh sources in a folder of their own, and a list holding them.
    std::unique_ptr<SourceList> sources(const QString &folder, const QList<QList<PageSpec>> &documents)
    {
        QDir(path(folder)).removeRecursively();
        QDir().mkpath(path(folder));
        auto list = std::make_unique<SourceList>();
        for (qsizetype i = 0; i < documents.size(); ++i) {
            const QString pdf = path(QStringLiteral("%1/s%2.pdf").arg(folder).arg(i + 1));
            if (!PdfInspection::makePdf(pdf, documents.at(i)))
                qWarning() << "cannot make" << pdf;
            list->addFile(pdf);
        }
        return list;
    }

    // Runs the job on its worker, as the Process command does, and waits for its end.
    static BatchJobSummary runOnWorker(BatchJob &job, const QString &record, const BatchJobOptions &options = {})
    {
        JobEnd end(job);
        if (!job.start(record, options) || !end.wait())
            return {};
        job.wait();
        return *end.summary;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Preference::registerDefaults();
        const QString blue = writePicture(path("blue.png"), Qt::blue, QSize(40, 40));
        m_text = writeRecord(m_folder.path(), "text", redText("BATCHTEXT"));
        m_picture = writeRecord(m_folder.path(), "picture", pictureOnly(blue, 12, 300, 300));
        TemplateValues both = pictureOnly(blue, 12, 300, 300);
        both.text = QStringLiteral("BATCHTEXT");
        m_both = writeRecord(m_folder.path(), "both", both);
        m_nothing = writeRecord(m_folder.path(), "nothing", pictureOnly(QString(), 12, 40, 40));
    }

    void cleanup()
    {
        for (const QString &key : {Preference::radioOutputFolder, Preference::radioOutputName,
                                   Preference::outputFileNameSuffix, Preference::outputFolderPath})
            Settings::shared().remove(key);
    }

    void stampsEveryFileAsTheTemplateAsks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("textInContent");
        QTest::addColumn<bool>("redVisible");
        QTest::addColumn<bool>("blueInTheMiddle");
        QTest::newRow("text only") << "text" << true << true << false;
        QTest::newRow("picture only") << "picture" << false << false << true;
        // Both in the middle of the page: the picture covers the text.
        QTest::newRow("picture over text") << "both" << true << false << true;
    }

    void stampsEveryFileAsTheTemplateAsks()
    {
        QFETCH(QString, name);
        QFETCH(bool, textInContent);
        QFETCH(bool, redVisible);
        QFETCH(bool, blueInTheMiddle);

        // The second source is turned: its output comes out upright.
        auto list = sources(name, {{PageSpec{}}, {PageSpec{{612, 792}, 90}}});
        BatchJob job(*list);
        const BatchJobSummary summary = runOnWorker(job, m_folder.filePath(name + "_conf.plist"));

        QCOMPARE(summary.written, 2);
        QVERIFY(summary.failures.isEmpty());
        QCOMPARE(statuses(*list), (QList{SourceItem::Processed, SourceItem::Processed}));
        const QString second = path(name + "/s2_new.pdf");
        QCOMPARE(summary.revealPath, second);
        for (const QString &output : {path(name + "/s1_new.pdf"), second}) {
            QCOMPARE(PdfInspection::rotation(output, 0), 0);
            QCOMPARE(hasText(output, "BATCHTEXT"), textInContent);
            const QImage page = PdfInspection::renderPage(output, 0);
            QCOMPARE(PdfInspection::pageImageBounds(page, PdfInspection::isReddish).isValid(), redVisible);
            QCOMPARE(isBlue(page.pixel(page.width() / 2, page.height() / 2)), blueInTheMiddle);
        }
        // The job's scratch files, the intermediate of both stamps among them, go with it.
        QCOMPARE(QDir(PrivateTempFolder::path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    // Stop answered during the first of three files. The marks an earlier
    // job left are cleared: the rows show what this job did not reach.
    void stopEndsAfterTheFileInProgress_data()
    {
        QTest::addColumn<QString>("earlierRecord");
        QTest::newRow("fresh list") << QString();
        QTest::newRow("after a job that stamped every file") << m_text;
        QTest::newRow("after a job that failed every file") << m_nothing;
    }

    void stopEndsAfterTheFileInProgress()
    {
        QFETCH(QString, earlierRecord);
        auto list = sources("stop", {{PageSpec{}}, {PageSpec{}}, {PageSpec{}}});
        BatchJob job(*list);
        if (!earlierRecord.isEmpty()) {
            runOnWorker(job, earlierRecord);
            QTRY_VERIFY(!statuses(*list).contains(SourceItem::Ready));
            QFile::remove(path("stop/s1_new.pdf"));
            QFile::remove(path("stop/s2_new.pdf"));
            QFile::remove(path("stop/s3_new.pdf"));
        }
        connect(
            &job, &BatchJob::fileStarted, &job,
            [&job](int row) {
                if (row == 0)
                    job.requestStop();
            },
            Qt::DirectConnection);
        const BatchJobSummary summary = runOnWorker(job, m_text);

        QVERIFY(summary.stopped);
        QCOMPARE(statuses(*list), (QList{SourceItem::Processed, SourceItem::Ready, SourceItem::Ready}));
        QCOMPARE(summary.revealPath, path("stop/s1_new.pdf"));
        QVERIFY(!QFile::exists(path("stop/s2_new.pdf")));
        QVERIFY(!job.isProcessing());
    }

    // A file is told written, in its signal and its mark, only once its
    // output is synced and in place; the worker stamps the next meanwhile,
    // in its stamping process too, which hands the verified copy back.
    void aFileIsWrittenOnlyOnceItsOutputIsInPlace_data()
    {
        QTest::addColumn<bool>("isolated");
        QTest::newRow("on the worker's thread") << false;
        QTest::newRow("in a stamping process") << true;
    }

    void aFileIsWrittenOnlyOnceItsOutputIsInPlace()
    {
        QFETCH(bool, isolated);
        auto list = sources("held", {{PageSpec{}}, {PageSpec{}}});
        BatchJob job(*list);
        std::atomic<bool> secondStarted = false;
        std::atomic<int> finished = 0;
        connect(
            &job, &BatchJob::fileStarted, &job, [&](int row) { secondStarted = secondStarted || row == 1; },
            Qt::DirectConnection);
        connect(
            &job, &BatchJob::fileFinished, &job, [&] { ++finished; }, Qt::DirectConnection);
        HeldPublish held;
        BatchJobOptions options;
        options.workers = 1;
        options.isolated = isolated;
        options.publishOutput = held.publish();
        JobEnd end(job);
        QVERIFY(job.start(m_text, options));
        QVERIFY(held.waitHeld());
        QTRY_VERIFY(secondStarted);
        QCOMPARE(finished.load(), 0);
        QCOMPARE(statuses(*list), (QList{SourceItem::Ready, SourceItem::Ready}));
        QVERIFY(!QFile::exists(path("held/s1_new.pdf")));
        QVERIFY(job.isProcessing());

        held.release();
        QVERIFY(end.wait());
        job.wait();
        QCOMPARE(end.summary->written, 2);
        QCOMPARE(statuses(*list), (QList{SourceItem::Processed, SourceItem::Processed}));
        QVERIFY(hasText(path("held/s1_new.pdf"), "BATCHTEXT"));
    }

    // An output waiting to be put in place is owned as a written one is: a
    // later file of the same output fails at once, as it does once the
    // output is there, whatever becomes of a file found at it.
    void anOutputWaitingToBePutInPlaceIsOwned_data()
    {
        QTest::addColumn<bool>("foundBefore");
        QTest::addColumn<int>("existing");
        QTest::addColumn<QString>("written");
        QTest::newRow("new output") << false << int(JobOutputs::Existing::Replace) << "out/x_new.pdf";
        QTest::newRow("replaced output") << true << int(JobOutputs::Existing::Replace) << "out/x_new.pdf";
        QTest::newRow("kept both") << true << int(JobOutputs::Existing::KeepBoth) << "out/x_new (2).pdf";
    }

    void anOutputWaitingToBePutInPlaceIsOwned()
    {
        QFETCH(bool, foundBefore);
        QFETCH(int, existing);
        QFETCH(QString, written);
        QDir(path("owned")).removeRecursively();
        QVERIFY(QDir().mkpath(path("owned/a")) && QDir().mkpath(path("owned/b")) && QDir().mkpath(path("owned/out")));
        SourceList list;
        for (const QString &source : {path("owned/a/x.pdf"), path("owned/b/x.pdf")}) {
            QVERIFY(PdfInspection::makePdf(source, {PageSpec{}}));
            list.addFile(source);
        }
        if (foundBefore)
            QVERIFY(PdfInspection::makePdf(path("owned/out/x_new.pdf"), {PageSpec{}}));
        BatchJob job(list);
        std::atomic<int> finished = 0;
        connect(
            &job, &BatchJob::fileFinished, &job, [&] { ++finished; }, Qt::DirectConnection);
        HeldPublish held;
        BatchJobOptions options;
        options.workers = 1;
        options.publishOutput = held.publish();
        options.outputSettings = OutputSettings{OutputSettings::OutputFolder::OtherFolder, path("owned/out"),
                                                OutputSettings::OutputName::AddSuffix, "_new"};
        options.existing = JobOutputs::Existing(existing);
        JobEnd end(job);
        QVERIFY(job.start(m_text, options));
        QVERIFY(held.waitHeld());
        // The second file fails while the first one's output is held.
        QTRY_COMPARE(finished.load(), 1);
        QTRY_COMPARE(statuses(list), (QList{SourceItem::Ready, SourceItem::Failed}));
        QCOMPARE(list.itemAt(1)->failure, QStringLiteral("another file of this job is written to %1: %2")
                                              .arg(path("owned/out/x_new.pdf"), path("owned/a/x.pdf")));

        held.release();
        QVERIFY(end.wait());
        job.wait();
        QCOMPARE(end.summary->written, 1);
        QCOMPARE(statuses(list), (QList{SourceItem::Processed, SourceItem::Failed}));
        QVERIFY(hasText(path("owned/" + written), "BATCHTEXT"));
        // A file kept beside the copy is left as it was.
        QCOMPARE(hasText(path("owned/out/x_new.pdf"), "BATCHTEXT"), written == "out/x_new.pdf");
    }

    // An output that cannot be put in place fails its file with the reason,
    // the file never told written.
    void aFailedCommitFailsTheFile()
    {
        QDir(path("lost")).removeRecursively();
        QVERIFY(QDir().mkpath(path("lost/out")));
        SourceList list;
        QVERIFY(PdfInspection::makePdf(path("lost/x.pdf"), {PageSpec{}}));
        list.addFile(path("lost/x.pdf"));
        BatchJob job(list);
        HeldPublish held;
        BatchJobOptions options;
        options.publishOutput = held.publish();
        options.outputSettings = OutputSettings{OutputSettings::OutputFolder::OtherFolder, path("lost/out"),
                                                OutputSettings::OutputName::AddSuffix, "_new"};
        JobEnd end(job);
        QVERIFY(job.start(m_text, options));
        QVERIFY(held.waitHeld());
        // Its folder goes while the output waits.
        QVERIFY(QDir(path("lost/out")).removeRecursively());
        held.release();
        QVERIFY(end.wait());
        job.wait();

        QCOMPARE(end.summary->written, 0);
        QCOMPARE(end.summary->failures.size(), 1);
        QVERIFY2(end.summary->failures.at(0).reason.startsWith("cannot write the output: "),
                 qPrintable(end.summary->failures.at(0).reason));
        QTRY_COMPARE(statuses(list), QList{SourceItem::Failed});
        QVERIFY(!QFileInfo::exists(path("lost/out/x_new.pdf")));
    }

    // A stop while outputs wait to be put in place ends the job once they
    // are: each is in place and told written, none is left half made, and
    // no file is taken after the stop.
    void stopWaitsForTheOutputsToBePutInPlace()
    {
        auto list = sources("stopheld", {{PageSpec{}}, {PageSpec{}}, {PageSpec{}}});
        BatchJob job(*list);
        std::atomic<bool> secondStarted = false;
        connect(
            &job, &BatchJob::fileStarted, &job, [&](int row) { secondStarted = secondStarted || row == 1; },
            Qt::DirectConnection);
        HeldPublish held;
        BatchJobOptions options;
        options.workers = 1;
        options.publishOutput = held.publish();
        JobEnd end(job);
        QVERIFY(job.start(m_text, options));
        QVERIFY(held.waitHeld());
        QTRY_VERIFY(secondStarted);
        job.requestStop();
        held.release();
        QVERIFY(end.wait());
        job.wait();

        QVERIFY(end.summary->stopped);
        QCOMPARE(end.summary->written, 2);
        QCOMPARE(statuses(*list), (QList{SourceItem::Processed, SourceItem::Processed, SourceItem::Ready}));
        QCOMPARE(QDir(path("stopheld")).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"s1.pdf", "s1_new.pdf", "s2.pdf", "s2_new.pdf", "s3.pdf"}));
        QVERIFY(hasText(path("stopheld/s2_new.pdf"), "BATCHTEXT"));
    }

    // The job ends at once; the window shows the alert the summary carries.
    void refusedCombinationEndsTheJobWithItsAlert()
    {
        Settings::shared().setValue(Preference::radioOutputFolder, 1);
        Settings::shared().setValue(Preference::radioOutputName, 1);
        auto list = sources("refused", {{PageSpec{}}, {PageSpec{}}});
        const QByteArray before = readAll(path("refused/s1.pdf"));
        BatchJob job(*list);
        const BatchJobSummary summary = runOnWorker(job, m_text);

        QCOMPARE(summary.refusal, refusal());
        QVERIFY(summary.revealPath.isEmpty());
        QCOMPARE(statuses(*list), (QList{SourceItem::Ready, SourceItem::Ready}));
        QCOMPARE(QDir(path("refused")).entryList(QDir::Files), (QStringList{"s1.pdf", "s2.pdf"}));
        QCOMPARE(readAll(path("refused/s1.pdf")), before);
    }

    // A broken source, and an output that would replace another listed
    // source, fail; the others are stamped. Files end in any order when
    // several run at once: each is marked as its own, the summary in list order.
    void failuresAreMarkedAndSummed_data()
    {
        QTest::addColumn<int>("workers");
        QTest::newRow("one at a time") << 1;
        QTest::newRow("four at once") << 4;
    }

    void failuresAreMarkedAndSummed()
    {
        QFETCH(int, workers);
        auto list = sources("fail", {{PageSpec{}}, {PageSpec{}}});
        QFile broken(path("fail/broken.pdf"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("%PDF-1.4 no more");
        broken.close();
        list->addFile(broken.fileName());
        QVERIFY(PdfInspection::makePdf(path("fail/s1_new.pdf"), {PageSpec{}}));
        list->addFile(path("fail/s1_new.pdf"));
        const QByteArray listedOutput = readAll(path("fail/s1_new.pdf"));

        BatchJob job(*list);
        BatchJobOptions options;
        options.workers = workers;
        const BatchJobSummary summary = runOnWorker(job, m_text, options);

        QCOMPARE(statuses(*list),
                 (QList{SourceItem::Failed, SourceItem::Processed, SourceItem::Failed, SourceItem::Processed}));
        QCOMPARE(summary.written, 2);
        QCOMPARE(summary.failures.size(), 2);
        QCOMPARE(summary.failures.at(0).source, path("fail/s1.pdf"));
        QVERIFY(summary.failures.at(0).reason.contains(path("fail/s1_new.pdf")));
        QCOMPARE(list->itemAt(2)->failure, summary.failures.at(1).reason);
        QVERIFY(!summary.failures.at(1).reason.isEmpty());
        QCOMPARE(readAll(path("fail/s1_new.pdf")), listedOutput);
        QVERIFY(hasText(path("fail/s1_new_new.pdf"), "BATCHTEXT"));
        const std::optional<Alert> alert = summary.failureAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title, QString("Stamp"));
        QCOMPARE(alert->buttons, QList{Alert::Button::Ok});
        QVERIFY(alert->text.startsWith("2 files could not be watermarked:"));
        QVERIFY(alert->text.contains(path("fail/broken.pdf")));
    }

    // The summary names a file a line with its reason below; a long list
    // shows five and keeps the whole in the details.
    void failureSummaryLayout_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<bool>("detailed");
        QTest::newRow("two") << 2 << false;
        QTest::newRow("five") << 5 << false;
        QTest::newRow("twelve") << 12 << true;
    }

    void failureSummaryLayout()
    {
        QFETCH(int, files);
        QFETCH(bool, detailed);
        BatchJobSummary summary;
        for (int i = 1; i <= files; ++i)
            summary.failures.append({QStringLiteral("/docs/file %1.pdf").arg(i), QStringLiteral("reason %1").arg(i)});
        const std::optional<Alert> alert = summary.failureAlert();
        QVERIFY(alert);
        QVERIFY(alert->text.startsWith(QStringLiteral("%1 files could not be watermarked:").arg(files)));
        QVERIFY(alert->text.contains("\n/docs/file 1.pdf\n    reason 1"));
        QCOMPARE(alert->text.contains(QStringLiteral("/docs/file %1.pdf").arg(files)), !detailed);
        QCOMPARE(!alert->details.isEmpty(), detailed);
        if (detailed) {
            QVERIFY(alert->text.endsWith(QStringLiteral("and %1 more (see the details).").arg(files - 5)));
            QVERIFY(alert->details.contains(QStringLiteral("/docs/file %1.pdf\n    reason %1").arg(files)));
        }
    }

    // A file with several warnings has them under its name, each indented.
    void warningsOfAFileLineUp()
    {
        BatchJobSummary summary;
        summary.warnings.append({QStringLiteral("/docs/a.pdf"), QStringLiteral("first\nsecond")});
        const std::optional<Alert> alert = summary.warningAlert();
        QVERIFY(alert);
        QVERIFY2(alert->text.endsWith("\n/docs/a.pdf\n    first\n    second"), qPrintable(alert->text));
    }

    // The line under the list says where the copies went, counts what else
    // happened, and says why when nothing was written.
    void outcomeSaysWhereTheCopiesAre_data()
    {
        QTest::addColumn<int>("written");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<bool>("besideSources");
        QTest::addColumn<int>("failed");
        QTest::addColumn<int>("warned");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QString>("jobFailure");
        QTest::addColumn<QString>("line");
        QTest::newRow("one folder") << 3 << QStringList{"/x/out"} << false << 0 << 0 << 0 << false << QString()
                                    << "3 copies written to /x/out";
        QTest::newRow("one folder, beside their sources")
            << 2 << QStringList{"/x"} << true << 0 << 0 << 0 << false << QString() << "2 copies written to /x";
        QTest::newRow("counted") << 3 << QStringList{"/x/out"} << false << 1 << 2 << 0 << false << QString()
                                 << "3 copies written to /x/out; 1 failed, 2 warnings";
        QTest::newRow("one of each") << 1 << QStringList{"/x/out"} << false << 1 << 1 << 1 << false << QString()
                                     << "1 copy written to /x/out; 1 failed, 1 warning, 1 skipped";
        QTest::newRow("beside their sources") << 4 << QStringList{"/a", "/b"} << true << 0 << 0 << 2 << false
                                              << QString() << "4 copies written beside their sources; 2 skipped";
        QTest::newRow("several folders") << 5 << QStringList{"/a", "/b/out", "/c"} << false << 0 << 0 << 0 << false
                                         << QString() << "5 copies written to 3 folders";
        QTest::newRow("stopped") << 2 << QStringList{"/x/out"} << false << 0 << 0 << 0 << true << QString()
                                 << "Stopped: 2 copies written to /x/out";
        QTest::newRow("stopped before a copy") << 0 << QStringList() << true << 1 << 0 << 0 << true << QString()
                                               << "Stopped before any copy was written; 1 failed";
        QTest::newRow("all failed") << 0 << QStringList() << true << 3 << 0 << 0 << false << QString()
                                    << "No copies written; 3 failed";
        QTest::newRow("the job failed") << 0 << QStringList() << true << 0 << 0 << 0 << false << "no stamp"
                                        << "No copies written: no stamp";
        // A folder's name is no format.
        QTest::newRow("folder with a placeholder") << 2 << QStringList{"/x/%1 %n"} << false << 0 << 0 << 0 << false
                                                   << QString() << "2 copies written to /x/%1 %n";
    }

    void outcomeSaysWhereTheCopiesAre()
    {
        QFETCH(int, written);
        QFETCH(QStringList, folders);
        QFETCH(bool, besideSources);
        QFETCH(int, failed);
        QFETCH(int, warned);
        QFETCH(int, skipped);
        QFETCH(bool, stopped);
        QFETCH(QString, jobFailure);
        QFETCH(QString, line);
        BatchJobSummary summary;
        summary.written = written;
        summary.outputFolders = QSet<QString>(folders.begin(), folders.end());
        summary.besideSources = besideSources;
        for (int i = 0; i < failed; ++i)
            summary.failures.append({QStringLiteral("/f%1.pdf").arg(i), QStringLiteral("broken")});
        for (int i = 0; i < warned; ++i)
            summary.warnings.append({QStringLiteral("/w%1.pdf").arg(i), QStringLiteral("signed")});
        summary.skipped = skipped;
        summary.stopped = stopped;
        summary.jobFailure = jobFailure;
        QCOMPARE(summary.outcome(), line);
    }

    // The job tells the folders of what it wrote, and whether each copy is
    // beside its source: in an output folder, it is not.
    void theJobTellsWhereItWrote_data()
    {
        QTest::addColumn<bool>("toFolder");
        QTest::newRow("beside the sources") << false;
        QTest::newRow("to an output folder") << true;
    }

    void theJobTellsWhereItWrote()
    {
        QFETCH(bool, toFolder);
        auto list = sources("where", {{PageSpec{}}, {PageSpec{}}});
        const QString outFolder = path("where-out");
        QDir().mkpath(outFolder);
        if (toFolder) {
            Settings::shared().setValue(Preference::radioOutputFolder, int(OutputSettings::OutputFolder::OtherFolder));
            Settings::shared().setValue(Preference::outputFolderPath, outFolder);
        }
        BatchJob job(*list);
        const BatchJobSummary summary = runOnWorker(job, m_text);
        QCOMPARE(summary.written, 2);
        const QString folder = toFolder ? outFolder : path("where");
        QCOMPARE(summary.outputFolders, QSet<QString>{folder});
        QCOMPARE(summary.besideSources, !toFolder);
        QCOMPARE(summary.outcome(), QStringLiteral("2 copies written to %1").arg(folder));
    }

    void nothingToStampWritesNothing()
    {
        auto list = sources("nothing", {{PageSpec{}}, {PageSpec{}}});
        BatchJob job(*list);
        const BatchJobSummary summary = runOnWorker(job, m_nothing);
        QCOMPARE(summary.written, 0);
        QVERIFY(summary.failureAlert());
        QCOMPARE(statuses(*list), (QList{SourceItem::Failed, SourceItem::Failed}));
        QCOMPARE(QDir(path("nothing")).entryList(QDir::Files), (QStringList{"s1.pdf", "s2.pdf"}));
        QVERIFY(summary.revealPath.isEmpty());
    }

    // On the calling thread: a file added during the job is taken, and the
    // preferences are read again for every file.
    void readsTheListAndThePreferencesPerFile()
    {
        auto list = sources("live", {{PageSpec{}}});
        QVERIFY(PdfInspection::makePdf(path("live/late.pdf"), {PageSpec{}}));
        BatchJob job(*list);
        connect(&job, &BatchJob::fileFinished, &job, [&](int row) {
            if (row == 0) {
                list->addFile(path("live/late.pdf"));
                Settings::shared().setValue(Preference::outputFileNameSuffix, QString("_later"));
            }
        });
        const BatchJobSummary summary = job.run(m_text);
        QCOMPARE(summary.written, 2);
        QVERIFY(QFile::exists(path("live/s1_new.pdf")));
        QVERIFY(QFile::exists(path("live/late_later.pdf")));
    }

    // With one worker the job's thread gets the next file ready while the
    // worker stamps the one before: what changes until the next file's turn
    // counts for it all the same.
    void whatChangesBeforeAFilesTurnCountsForIt_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<SourceItem::Status>("status");
        QTest::addColumn<QString>("output"); // of the second file, empty for none
        QTest::newRow("its output appears") << "output" << SourceItem::Ready << QString();
        QTest::newRow("a file named as its output is listed") << "listed" << SourceItem::Failed << QString();
        QTest::newRow("the suffix changes") << "suffix" << SourceItem::Processed << "s2_later.pdf";
        // The second file's output is then its source: the job is refused.
        QTest::newRow("the output folder becomes a link to the sources") << "folder" << SourceItem::Ready << QString();
    }

    void whatChangesBeforeAFilesTurnCountsForIt()
    {
        QFETCH(QString, change);
        QFETCH(SourceItem::Status, status);
        QFETCH(QString, output);
        auto list = sources("turn", {{PageSpec{}}, {PageSpec{}}});
        const QString named = path("turn/s2_new.pdf");
        const QString folder = path("turn-out");
        QFile::remove(folder);
        QDir(folder).removeRecursively();
        QDir(folder + "-moved").removeRecursively();
        const QByteArray users("a file of the user's");
        const QByteArray source = readAll(path("turn/s2.pdf"));
        Settings::shared().setValue(Preference::existingOutputFile, int(JobOutputs::Existing::Skip));
        const auto forget = qScopeGuard([] { Settings::shared().remove(Preference::existingOutputFile); });
        if (change == "folder") {
            QVERIFY(QDir().mkpath(folder));
            Settings::shared().setValue(Preference::radioOutputFolder, 0);
            Settings::shared().setValue(Preference::outputFolderPath, folder);
            Settings::shared().setValue(Preference::radioOutputName, 1);
        }
        BatchJob job(*list);
        connect(
            &job, &BatchJob::fileFinished, &job,
            [&](int row) {
                if (row != 0)
                    return;
                if (change == "suffix") {
                    Settings::shared().setValue(Preference::outputFileNameSuffix, QString("_later"));
                } else if (change == "folder") {
                    QVERIFY(QDir().rename(folder, folder + "-moved"));
                    QVERIFY(QFile::link(path("turn"), folder));
                } else {
                    QFile file(named);
                    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(users) == users.size());
                    file.close();
                    if (change == "listed")
                        list->addFile(named);
                }
            },
            Qt::DirectConnection);
        BatchJobOptions options;
        options.workers = 1;
        // The first file's end comes before the second is taken, but after
        // the second was made ready.
        options.stampWhileCommitting = false;
        const BatchJobSummary summary = runOnWorker(job, m_text, options);

        QCOMPARE(statuses(*list).mid(0, 2), (QList{SourceItem::Processed, status}));
        QCOMPARE(summary.skipped, change == "output" ? 1 : 0);
        QCOMPARE(bool(summary.refusal), change == "folder");
        QCOMPARE(readAll(path("turn/s2.pdf")), source);
        if (change == "output" || change == "listed")
            QCOMPARE(readAll(named), users);
        if (!output.isEmpty())
            QVERIFY(hasText(path("turn/") + output, "BATCHTEXT"));
    }

    // A job walks the list by position: a removal while it runs would make
    // it skip the next file. The list is held, so it only grows, and every
    // listed file is stamped or failed, also one dropped meanwhile.
    void aRunningJobSkipsNoFile()
    {
        auto list = sources("hold", {{PageSpec{}}, {PageSpec{}}, {PageSpec{}}});
        QVERIFY(PdfInspection::makePdf(path("hold/late.pdf"), {PageSpec{}}));
        BatchJob job(*list);
        // The worker stays in its first file while the window acts on the list.
        QSemaphore started;
        QSemaphore acted;
        connect(
            &job, &BatchJob::fileStarted, &job,
            [&](int row) {
                if (row != 0)
                    return;
                started.release();
                acted.acquire();
            },
            Qt::DirectConnection);
        JobEnd finished(job);
        QVERIFY(job.start(m_text));
        // Held as soon as the job is started, before the worker runs.
        QVERIFY(!list->removeRows(2, 1));
        started.acquire();
        const std::optional<Alert> refused = list->removeFiles({0});
        const bool removed = list->removeRows(1, 1);
        list->addFile(path("hold/late.pdf"));
        acted.release();
        QVERIFY(finished.wait());
        job.wait();

        QVERIFY(refused);
        QVERIFY(!removed);
        QCOMPARE(list->paths(),
                 (QStringList{path("hold/s1.pdf"), path("hold/s2.pdf"), path("hold/s3.pdf"), path("hold/late.pdf")}));
        const BatchJobSummary summary = *finished.summary;
        QCOMPARE(summary.written, 4);
        QCOMPARE(statuses(*list), QList<SourceItem::Status>(4, SourceItem::Processed));
        for (const QString &name : QStringList{"s1_new.pdf", "s2_new.pdf", "s3_new.pdf", "late_new.pdf"})
            QVERIFY2(hasText(path("hold/" + name), "BATCHTEXT"), qPrintable(name));
        // Released at the end: the list may shrink again.
        QVERIFY(!list->isLockedForJob());
        QVERIFY(list->removeRows(0, 1));
    }

    // Quitting while a job ends at a refusal: the job is destroyed on the
    // main thread while its worker reaches the refusal. The worker must not
    // wait for the main thread, which waits for it; the alert comes with
    // the summary.
    void refusalWhileQuittingDoesNotHang()
    {
        Settings::shared().setValue(Preference::radioOutputFolder, 1);
        Settings::shared().setValue(Preference::radioOutputName, 1);
        auto list = sources("quit", {{PageSpec{}}, {PageSpec{}}});
        auto job = std::make_unique<BatchJob>(*list);
        QSemaphore started;
        QSemaphore quitting;
        connect(
            job.get(), &BatchJob::fileStarted, job.get(),
            [&] {
                started.release();
                quitting.acquire();
            },
            Qt::DirectConnection);
        QList<BatchJobSummary> summaries;
        connect(job.get(), &BatchJob::finished, this,
                [&](const BatchJobSummary &summary) { summaries.append(summary); });
        QVERIFY(job->start(m_text));

        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] {
            started.acquire();
            quitting.release();
            loop.quit();
        });
        loop.exec();
        job.reset();

        QVERIFY(!list->isLockedForJob());
        QTRY_COMPARE(summaries.size(), 1);
        QCOMPARE(summaries.first().refusal, refusal());
        QCOMPARE(statuses(*list), (QList{SourceItem::Ready, SourceItem::Ready}));
    }

    // Sources are identified once per job; a file dropped during the job is
    // identified before the next decision, so no output replaces it.
    void aFileAddedDuringTheJobIsProtectedToo()
    {
        auto list = sources("added", {{PageSpec{}}, {PageSpec{}}});
        QVERIFY(PdfInspection::makePdf(path("added/s2_new.pdf"), {PageSpec{}}));
        const QByteArray dropped = readAll(path("added/s2_new.pdf"));
        BatchJob job(*list);
        connect(&job, &BatchJob::fileStarted, &job, [&](int row) {
            if (row == 0)
                list->addFile(path("added/s2_new.pdf"));
        });
        const BatchJobSummary summary = job.run(m_text);
        QCOMPARE(statuses(*list), (QList{SourceItem::Processed, SourceItem::Failed, SourceItem::Processed}));
        QCOMPARE(readAll(path("added/s2_new.pdf")), dropped);
        QVERIFY(summary.failures.first().reason.contains(path("added/s2_new.pdf")));
        QVERIFY(hasText(path("added/s2_new_new.pdf"), "BATCHTEXT"));
    }

    // A record or a picture that is a pipe, a folder or a device is refused at
    // once (a record with what it is), and the job stamps nothing instead of
    // hanging or reading without end.
    void recordsAndPicturesThatAreNoFilesAreRefused_data()
    {
        QTest::addColumn<QString>("as");   // "record" or "picture"
        QTest::addColumn<QString>("kind"); // "pipe", "folder" or "device"
        for (const char *as : {"record", "picture"})
            for (const char *kind : {"pipe", "folder", "device"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(as, kind))) << as << kind;
    }

    void recordsAndPicturesThatAreNoFilesAreRefused()
    {
        QFETCH(QString, as);
        QFETCH(QString, kind);
        const QString odd = path("odd-" + as + "-" + kind);
        QFile::remove(odd);
        QDir(odd).removeRecursively();
        if (kind == "pipe")
            QVERIFY(::mkfifo(QFile::encodeName(odd).constData(), 0600) == 0);
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(odd));
        else
            QVERIFY(QFile::link("/dev/zero", odd));
        const QString record =
            as == "record" ? odd : writeRecord(m_folder.path(), "odd-picture", pictureOnly(odd, 12, 40, 40));

        auto list = sources("odd", {{PageSpec{}}});
        BatchJob job(*list);
        const BatchJobSummary summary = runOnWorker(job, record);
        QCOMPARE(summary.written, 0);
        if (as == "record")
            QVERIFY2(summary.jobFailure.contains("it is a " + kind) && summary.jobFailure.contains(odd),
                     qPrintable(summary.jobFailure));
        else
            QCOMPARE(summary.jobFailure, "the picture " + odd + " cannot be read");
        QCOMPARE(statuses(*list), QList{SourceItem::Ready});
        // The window shows it as the job's one alert.
        const std::optional<Alert> alert = summary.failureAlert();
        QVERIFY(alert);
        QCOMPARE(alert->text, "No file was watermarked: " + summary.jobFailure);
    }

    // Several files at once write what one at a time writes: every sample
    // file, with the text alone and with the picture over the text (each
    // worker has its own intermediate file).
    void parallelOutputsMatchOneWorker_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("text") << "text";
        QTest::newRow("picture over text") << "both";
    }

    void parallelOutputsMatchOneWorker()
    {
        QFETCH(QString, name);
        const QString samples = TestEnvironment::samplesFolder();
        BRINDLE_REQUIRE_SAMPLES();
        const QStringList files = QDir(samples).entryList({"*.pdf"}, QDir::Files, QDir::Name);
        QVERIFY(files.size() > 4);

        QStringList listed;
        for (const QString &file : files)
            listed.append(samples + "/" + file);
        // One worker on its thread, six, and six that each stamp in a
        // stamping process of their own.
        struct Run
        {
            QString name;
            int workers;
            bool isolated;
        };
        const QList<Run> runs{{"out-1", 1, false}, {"out-6", 6, false}, {"out-isolated", 6, true}};
        QList<BatchJobSummary> summaries; // in the order of runs
        for (const Run &run : runs) {
            const QString out = path(QStringLiteral("same-%1/%2").arg(name, run.name));
            QDir(out).removeRecursively();
            QVERIFY(QDir().mkpath(out));
            SourceList list;
            for (const QString &file : std::as_const(listed))
                list.addFile(file);
            BatchJobOptions options;
            options.workers = run.workers;
            options.isolated = run.isolated;
            options.outputSettings = OutputSettings{OutputSettings::OutputFolder::OtherFolder, out,
                                                    OutputSettings::OutputName::AddSuffix, "_w"};
            BatchJob job(list);
            summaries.append(runOnWorker(job, m_folder.filePath(name + "_conf.plist"), options));
            QCOMPARE(statuses(list).size(), listed.size());
        }
        const BatchJobSummary &one = summaries.first();
        QVERIFY(one.written > 4);
        const QString oneOut = path(QStringLiteral("same-%1/%2").arg(name, runs.first().name));
        const QStringList written = QDir(oneOut).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        QCOMPARE(written.size(), one.written);
        for (qsizetype other = 1; other < runs.size(); ++other) {
            const BatchJobSummary &many = summaries.at(other);
            QCOMPARE(many.written, one.written);
            QCOMPARE(many.failures.size(), one.failures.size());
            for (qsizetype i = 0; i < one.failures.size(); ++i) {
                QCOMPARE(many.failures.at(i).source, one.failures.at(i).source);
                QCOMPARE(many.failures.at(i).reason, one.failures.at(i).reason);
            }
            QCOMPARE(many.warnings.size(), one.warnings.size());
            QCOMPARE(QFileInfo(many.revealPath).fileName(), QFileInfo(one.revealPath).fileName());
            const QString manyOut = path(QStringLiteral("same-%1/%2").arg(name, runs.at(other).name));
            QCOMPARE(QDir(manyOut).entryList(QDir::Files | QDir::Hidden, QDir::Name), written);
            for (const QString &output : written)
                QCOMPARE(contentOf(manyOut + "/" + output), contentOf(oneOut + "/" + output));
        }
    }

    // What the job decides for a file reaches its stamping process: the page
    // list, the Bates numbers, the password of a protected file (answered to
    // the job's question), and back come the pages stamped.
    void anIsolatedJobStampsAsTheJobDecides()
    {
        auto list = sources("isolated", {{PageSpec{}, PageSpec{}, PageSpec{}}, {PageSpec{}, PageSpec{}, PageSpec{}}});
        const QString record = writeRecord(m_folder.path(), "isolated", redText("ISO {BATES}"));
        BatchJobOptions options;
        options.isolated = true;
        options.workers = 2;
        options.pageRange = PageSelection::fromText("2-").value();
        options.bates = BatesNumbering{7, 3};
        // Bates numbers count the pages of every file first, which a
        // protected one cannot give without its password: that file has a
        // job of its own, without them.
        const QString locked = path("isolated/locked.pdf");
        QCOMPARE(
            QProcess::execute("qpdf", {"--encrypt", "secret", "owner", "256", "--", path("isolated/s1.pdf"), locked}),
            0);
        SourceList lockedList;
        lockedList.addFile(locked);
        const QString lockedRecord = writeRecord(m_folder.path(), "locked", redText("ISO LOCKED"));
        const QStringList numbers{"", "007", "008", "", "009", "010", "", "LOCKED", "LOCKED"};
        QStringList outputs;
        for (SourceList *listed : {list.get(), &lockedList}) {
            BatchJob job(*listed);
            QList<int> pages;
            connect(&job, &BatchJob::fileFinished, this,
                    [&](int, const QString &, const QString &output, const QString &, int stamped) {
                        pages.append(stamped);
                        outputs.append(output);
                    });
            options.askPassword = [](const QString &, bool, const PasswordAnswer &answer) {
                answer("secret");
            };
            const BatchJobSummary summary = job.run(listed == &lockedList ? lockedRecord : record, options);
            QVERIFY2(summary.failures.isEmpty(), qPrintable(summary.failures.value(0).reason));
            QCOMPARE(pages, QList<int>(listed->fileCount(), 2));
        }
        outputs.sort();
        outputs.move(0, 2); // locked_new.pdf after s1_new.pdf and s2_new.pdf
        QCOMPARE(outputs.size(), 3);
        for (int file = 0; file < 3; ++file) {
            const std::unique_ptr<Poppler::Document> document =
                Poppler::Document::load(outputs.at(file), "secret", "secret");
            QVERIFY(document && !document->isLocked());
            QCOMPARE(document->numPages(), 3);
            for (int page = 0; page < 3; ++page) {
                QStringList words;
                for (const std::unique_ptr<Poppler::TextBox> &word : document->page(page)->textList())
                    words.append(word->text());
                const QString number = numbers.at(file * 3 + page);
                QCOMPARE(words, number.isEmpty() ? QStringList() : QStringList({"ISO", number}));
            }
        }
    }

    // A file that ends its stamping process, here by taking more memory than
    // the process may have, fails alone: the files before and after it are
    // stamped, the next by a process started again.
    void aFileThatEndsItsStampingProcessFailsAlone()
    {
        if (!AddressSpace::isLimited)
            QSKIP("the sanitizers' builds limit no address space");
        auto list = sources("hungry", {{PageSpec{}}});
        const QString hungry = path("hungry/hungry.pdf");
        QVERIFY(makeMemoryHungryPdf(hungry, 1536));
        list->addFile(hungry);
        QVERIFY(PdfInspection::makePdf(path("hungry/after.pdf"), {PageSpec{}}));
        list->addFile(path("hungry/after.pdf"));
        BatchJob job(*list);
        BatchJobOptions options;
        options.isolated = true;
        options.workers = 1;
        const qint64 limit = qint64(1) << 30;
        options.memoryLimit = limit;
        const BatchJobSummary summary = job.run(m_text, options);
        QCOMPARE(summary.written, 2);
        QCOMPARE(summary.failures.size(), 1);
        QCOMPARE(summary.failures.first().source, hungry);
        QCOMPARE(summary.failures.first().reason, "it takes more memory to stamp than the stamping process may have ("
                                                      + QLocale().formattedDataSize(limit) + ")");
        QCOMPARE(statuses(*list), (QList{SourceItem::Processed, SourceItem::Failed, SourceItem::Processed}));
        QVERIFY(hasText(path("hungry/after_new.pdf"), "BATCHTEXT"));
    }

    // Two sources with one output: the first listed one owns it, however the
    // workers are scheduled, and each later one fails naming it, before
    // anything is written. Names that differ only in case are one output
    // too, as on a folder that ignores case (FAT, exFAT, SMB); so are files
    // added while the job runs.
    void theFirstListedFileOwnsAnOutput_data()
    {
        QTest::addColumn<QString>("laterName");
        QTest::addColumn<int>("workers");
        QTest::addColumn<bool>("addedLate");
        QTest::newRow("same name") << "x%1.pdf" << 6 << false;
        QTest::newRow("one worker") << "x%1.pdf" << 1 << false;
        QTest::newRow("names differing in case") << "X%1.pdf" << 6 << false;
        QTest::newRow("added during the job") << "x%1.pdf" << 6 << true;
    }

    void theFirstListedFileOwnsAnOutput()
    {
        QFETCH(QString, laterName);
        QFETCH(int, workers);
        QFETCH(bool, addedLate);
        QDir(path("shared")).removeRecursively();
        QVERIFY(QDir().mkpath(path("shared/a")) && QDir().mkpath(path("shared/b"))
                && QDir().mkpath(path("shared/out")));
        SourceList list;
        QStringList firsts;
        QStringList laters;
        for (int round = 0; round < 3; ++round) {
            firsts.append(path(QStringLiteral("shared/a/x%1.pdf").arg(round)));
            laters.append(path(QStringLiteral("shared/b/") + laterName.arg(round)));
            // The first one takes longer: written last, it still owns its output.
            QVERIFY(PdfInspection::makePdf(firsts.last(), QList<PageSpec>(60, PageSpec{{612, 792}, 0, "long"})));
            QVERIFY(PdfInspection::makePdf(laters.last(), {PageSpec{}, PageSpec{}, PageSpec{}}));
            list.addFile(firsts.last());
            if (!addedLate)
                list.addFile(laters.last());
        }
        BatchJobOptions options;
        options.workers = workers;
        options.outputSettings = OutputSettings{OutputSettings::OutputFolder::OtherFolder, path("shared/out"),
                                                OutputSettings::OutputName::KeepName, QString()};
        BatchJob job(list);
        connect(&job, &BatchJob::fileStarted, &job, [&](int row) {
            if (addedLate && row == 0)
                for (const QString &later : std::as_const(laters))
                    list.addFile(later);
        });
        const BatchJobSummary summary = job.run(m_text, options);

        QCOMPARE(summary.written, 3);
        QCOMPARE(summary.replaced, 0);
        QList<BatchJobFailure> expected;
        for (int round = 0; round < 3; ++round) {
            const QString output = path(QStringLiteral("shared/out/") + laterName.arg(round));
            expected.append(
                {laters.at(round),
                 QStringLiteral("another file of this job is written to %1: %2").arg(output, firsts.at(round))});
            QCOMPARE(PdfInspection::pageCount(path(QStringLiteral("shared/out/x%1.pdf").arg(round))), 60);
        }
        QCOMPARE(summary.failures.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(summary.failures.at(i).source, expected.at(i).source);
            QCOMPARE(summary.failures.at(i).reason, expected.at(i).reason);
        }
        QCOMPARE(QDir(path("shared/out")).entryList(QDir::Files), (QStringList{"x0.pdf", "x1.pdf", "x2.pdf"}));
        for (int row = 0; row < list.fileCount(); ++row) {
            const SourceItem item = *list.itemAt(row);
            const bool first = firsts.contains(item.path);
            QCOMPARE(item.status, first ? SourceItem::Processed : SourceItem::Failed);
            QCOMPARE(item.failure, first ? QString() : expected.at(laters.indexOf(item.path)).reason);
        }
    }

    // A file that is the output of an earlier file of the job, dropped while
    // the job runs, is not stamped again.
    void anOutputOfTheJobIsNoSource()
    {
        auto list = sources("again", {{PageSpec{}}});
        BatchJob job(*list);
        connect(&job, &BatchJob::fileFinished, &job, [&](int row) {
            if (row == 0)
                list->addFile(path("again/s1_new.pdf"));
        });
        const BatchJobSummary summary = job.run(m_text);
        QCOMPARE(summary.written, 1);
        QCOMPARE(statuses(*list), (QList{SourceItem::Processed, SourceItem::Failed}));
        QCOMPARE(list->itemAt(1)->failure, QStringLiteral("another file of this job is written to %1: %2")
                                               .arg(path("again/s1_new.pdf"), path("again/s1.pdf")));
        QVERIFY(!QFile::exists(path("again/s1_new_new.pdf")));
    }

    // Each part of a split job decides as a run over the whole list: a
    // file of another part owns the output of a file of this one. The parts
    // together write what one run writes, and fail what it fails.
    void partsOfAJobDecideAsTheWholeList()
    {
        QDir(path("parts")).removeRecursively();
        for (const char *folder : {"parts/a", "parts/b", "parts/one", "parts/split"})
            QVERIFY(QDir().mkpath(path(folder)));
        SourceList list;
        for (const char *name : {"a/x.pdf", "a/y.pdf", "b/y.pdf", "b/x.pdf", "b/z.pdf"}) {
            QVERIFY(PdfInspection::makePdf(path("parts/") + name, {PageSpec{}}));
            list.addFile(path("parts/") + name);
        }
        const auto runInto = [&](const QString &folder, std::optional<JobShard> shard) {
            BatchJobOptions options;
            options.outputSettings = OutputSettings{OutputSettings::OutputFolder::OtherFolder, path(folder),
                                                    OutputSettings::OutputName::KeepName, QString()};
            options.shard = shard;
            BatchJob job(list);
            return job.run(m_text, options);
        };
        const BatchJobSummary one = runInto("parts/one", std::nullopt);
        QStringList failedInParts;
        int writtenInParts = 0;
        for (int part = 1; part <= 2; ++part) {
            const BatchJobSummary summary = runInto("parts/split", JobShard{part, 2});
            writtenInParts += summary.written;
            for (const BatchJobFailure &failure : summary.failures)
                failedInParts.append(failure.source + ": "
                                     + QString(failure.reason).replace("parts/split", "parts/one"));
        }
        QStringList failedInOne;
        for (const BatchJobFailure &failure : one.failures)
            failedInOne.append(failure.source + ": " + failure.reason);
        failedInParts.sort();
        failedInOne.sort();
        QCOMPARE(one.written, 3);
        QCOMPARE(writtenInParts, 3);
        QCOMPARE(failedInParts, failedInOne);
        QCOMPARE(failedInOne, (QStringList{path("parts/b/x.pdf") + ": another file of this job is written to "
                                               + path("parts/one/x.pdf") + ": " + path("parts/a/x.pdf"),
                                           path("parts/b/y.pdf") + ": another file of this job is written to "
                                               + path("parts/one/y.pdf") + ": " + path("parts/a/y.pdf")}));
        QCOMPARE(QDir(path("parts/split")).entryList(QDir::Files), QDir(path("parts/one")).entryList(QDir::Files));
        for (const char *name : {"x.pdf", "y.pdf", "z.pdf"})
            QVERIFY(hasText(path("parts/split/") + name, "BATCHTEXT"));
    }

    // A file this job did not write at an output path is replaced, kept
    // beside the copy under a number, or left alone with its source, as the
    // preference says; the summary counts each. A kept copy never takes the
    // name of another listed file's output.
    void aFileAtAnOutputPathIsTreatedAsThePreferenceSays_data()
    {
        QTest::addColumn<QVariant>("stored"); // invalid: none stored
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<int>("replaced");
        QTest::addColumn<int>("keptBoth");
        QTest::addColumn<int>("skipped");
        QTest::newRow("replaced by default") << QVariant() << QStringList{"r.pdf", "r (2).pdf"} << 1 << 0 << 0;
        QTest::newRow("replace") << QVariant(0) << QStringList{"r.pdf", "r (2).pdf"} << 1 << 0 << 0;
        QTest::newRow("keep both") << QVariant(1) << QStringList{"r (3).pdf", "r (2).pdf"} << 0 << 1 << 0;
        QTest::newRow("skip") << QVariant(2) << QStringList{"r (2).pdf"} << 0 << 0 << 1;
        QTest::newRow("a number the window never stores")
            << QVariant(9) << QStringList{"r.pdf", "r (2).pdf"} << 1 << 0 << 0;
    }

    void aFileAtAnOutputPathIsTreatedAsThePreferenceSays()
    {
        QFETCH(QVariant, stored);
        QFETCH(QStringList, written);
        QFETCH(int, replaced);
        QFETCH(int, keptBoth);
        QFETCH(int, skipped);
        QDir(path("existing")).removeRecursively();
        QVERIFY(QDir().mkpath(path("existing/a")) && QDir().mkpath(path("existing/b"))
                && QDir().mkpath(path("existing/out")));
        const QByteArray before("a file of the user's");
        QFile existing(path("existing/out/r.pdf"));
        QVERIFY(existing.open(QIODevice::WriteOnly) && existing.write(before) == before.size());
        existing.close();
        SourceList list;
        // The second file's output is the first kept name a number would give.
        for (const char *name : {"a/r.pdf", "b/r (2).pdf"}) {
            QVERIFY(PdfInspection::makePdf(path("existing/") + name, {PageSpec{}}));
            list.addFile(path("existing/") + name);
        }
        if (stored.isValid())
            Settings::shared().setValue(Preference::existingOutputFile, stored);
        const auto forget = qScopeGuard([] { Settings::shared().remove(Preference::existingOutputFile); });
        BatchJobOptions options;
        options.outputSettings = OutputSettings{OutputSettings::OutputFolder::OtherFolder, path("existing/out"),
                                                OutputSettings::OutputName::KeepName, QString()};
        BatchJob job(list);
        QStringList skippedSources;
        connect(&job, &BatchJob::fileSkipped, &job,
                [&](int, const QString &source, const QString &output) { skippedSources << source << output; });
        const BatchJobSummary summary = runOnWorker(job, m_text, options);

        QCOMPARE(summary.written, written.size());
        QVERIFY(summary.failures.isEmpty());
        QCOMPARE(summary.replaced, replaced);
        QCOMPARE(summary.keptBoth, keptBoth);
        QCOMPARE(summary.skipped, skipped);
        for (const QString &name : written)
            QVERIFY2(hasText(path("existing/out/") + name, "BATCHTEXT"), qPrintable(name));
        QCOMPARE(readAll(path("existing/out/r.pdf")) == before, replaced == 0);
        if (skipped > 0)
            QCOMPARE(skippedSources, (QStringList{path("existing/a/r.pdf"), path("existing/out/r.pdf")}));
        QCOMPARE(summary.revealPath, path("existing/out/r (2).pdf"));
        const std::optional<Alert> alert = summary.existingFilesAlert();
        QVERIFY(alert);
        const QString counted = replaced   ? "1 file replaced by the watermarked copy"
                                : keptBoth ? "1 file kept, the copy named with a number added"
                                           : "1 file kept, the source not watermarked";
        QVERIFY2(alert->text.contains(counted), qPrintable(alert->text));
    }

    // Stop during a parallel job: the files in progress end, complete and
    // marked; no other file is started, and nothing half-written is left.
    void stopDuringAParallelJob()
    {
        QList<QList<PageSpec>> documents;
        for (int i = 0; i < 12; ++i)
            documents.append(QList<PageSpec>(20, PageSpec{}));
        auto list = sources("pstop", documents);
        BatchJob job(*list);
        QList<int> started;
        connect(
            &job, &BatchJob::fileStarted, &job,
            [&](int row) {
                started.append(row);
                if (row == 2)
                    job.requestStop();
            },
            Qt::DirectConnection);
        BatchJobOptions options;
        options.workers = 4;
        const BatchJobSummary summary = runOnWorker(job, m_text, options);

        QVERIFY(summary.stopped);
        QCOMPARE(started, (QList{0, 1, 2}));
        QCOMPARE(summary.written, 3);
        QList<SourceItem::Status> expected(12, SourceItem::Ready);
        expected[0] = expected[1] = expected[2] = SourceItem::Processed;
        QCOMPARE(statuses(*list), expected);
        QStringList names;
        for (int i = 1; i <= 12; ++i)
            names.append(QStringLiteral("s%1.pdf").arg(i));
        names += QStringList{"s1_new.pdf", "s2_new.pdf", "s3_new.pdf"};
        names.sort();
        QStringList found = QDir(path("pstop")).entryList(QDir::Files | QDir::Hidden);
        found.sort();
        QCOMPARE(found, names);
        for (const QString output : {"s1_new.pdf", "s2_new.pdf", "s3_new.pdf"}) {
            QVERIFY2(PdfInspection::qpdfCheck(path("pstop/") + output).clean(), qPrintable(output));
            QCOMPARE(PdfInspection::pageCount(path("pstop/") + output), 20);
            QVERIFY(hasText(path("pstop/") + output, "BATCHTEXT"));
        }
        QCOMPARE(summary.revealPath, path("pstop/s3_new.pdf"));
    }

    // Files dropped while every listed file is already in progress are taken
    // by the same job.
    void aFileDroppedDuringAParallelJobIsStamped()
    {
        auto list = sources("pdrop", QList<QList<PageSpec>>(4, {PageSpec{}}));
        QVERIFY(PdfInspection::makePdf(path("pdrop/late1.pdf"), {PageSpec{}}));
        QVERIFY(PdfInspection::makePdf(path("pdrop/late2.pdf"), {PageSpec{}}));
        BatchJob job(*list);
        QSemaphore started;
        QSemaphore dropped;
        connect(
            &job, &BatchJob::fileStarted, &job,
            [&](int row) {
                if (row != 3)
                    return;
                started.release();
                dropped.acquire();
            },
            Qt::DirectConnection);
        JobEnd finished(job);
        BatchJobOptions options;
        options.workers = 8;
        QVERIFY(job.start(m_text, options));
        started.acquire();
        list->addFile(path("pdrop/late1.pdf"));
        list->addFile(path("pdrop/late2.pdf"));
        dropped.release();
        QVERIFY(finished.wait());
        job.wait();

        const BatchJobSummary summary = *finished.summary;
        QCOMPARE(summary.written, 6);
        QTRY_COMPARE(statuses(*list), QList<SourceItem::Status>(6, SourceItem::Processed));
        for (const QString name : {"late1_new.pdf", "late2_new.pdf"})
            QVERIFY2(hasText(path("pdrop/") + name, "BATCHTEXT"), qPrintable(name));
        QCOMPARE(summary.revealPath, path("pdrop/late2_new.pdf"));
    }

    // How many files are in progress at once: as many as the workers stamp
    // from the start, and beyond them at most one waiting for its output to
    // be put in place per worker; within the memory budget, which the files
    // waiting for their outputs count in, and a file larger than the budget
    // alone.
    void filesAtOnceStayWithinWorkersAndMemory_data()
    {
        QTest::addColumn<int>("workers");
        QTest::addColumn<double>("budget"); // in small files' memory; 0 for none given
        QTest::addColumn<int>("largeAt");   // the row of a large file, or -1
        QTest::addColumn<int>("least");     // in progress at once at the start
        QTest::addColumn<int>("most");
        QTest::addColumn<bool>("whileCommitting"); // a worker stamps while its last output is put in place
        QTest::newRow("workers bound") << 3 << 0.0 << -1 << 3 << 6 << true;
        QTest::newRow("budget bounds") << 8 << 2.5 << -1 << 2 << 2 << true;
        QTest::newRow("one worker") << 1 << 0.0 << 3 << 1 << 2 << true;
        QTest::newRow("large file alone") << 8 << 2.5 << 3 << 2 << 2 << true;
        QTest::newRow("large file first") << 8 << 2.5 << 0 << 2 << 2 << true;
        QTest::newRow("workers bound, each file to its end") << 3 << 0.0 << -1 << 3 << 3 << false;
        QTest::newRow("one worker, each file to its end") << 1 << 0.0 << 3 << 1 << 1 << false;
    }

    void filesAtOnceStayWithinWorkersAndMemory()
    {
        QFETCH(int, workers);
        QFETCH(double, budget);
        QFETCH(int, largeAt);
        QFETCH(int, least);
        QFETCH(int, most);
        QFETCH(bool, whileCommitting);
        QList<QList<PageSpec>> documents(8, {PageSpec{}});
        if (largeAt >= 0)
            documents[largeAt] = QList<PageSpec>(60, PageSpec{{612, 792}, 0, "large"});
        auto list = sources("atonce", documents);
        const qint64 small = MemoryEstimate::of(path(QStringLiteral("atonce/s%1.pdf").arg(largeAt == 0 ? 2 : 1)));
        if (largeAt >= 0)
            QVERIFY(MemoryEstimate::of(path(QStringLiteral("atonce/s%1.pdf").arg(largeAt + 1))) > 3 * small);

        BatchJob job(*list);
        int inProgress = 0;
        int seen = 0;
        bool largeRunning = false;
        bool largeShared = false;
        connect(
            &job, &BatchJob::fileStarted, &job,
            [&](int row) {
                largeShared |= largeRunning || (row == largeAt && inProgress > 0);
                largeRunning |= row == largeAt;
                seen = std::max(seen, ++inProgress);
            },
            Qt::DirectConnection);
        connect(
            &job, &BatchJob::fileFinished, &job,
            [&](int row) {
                --inProgress;
                if (row == largeAt)
                    largeRunning = false;
            },
            Qt::DirectConnection);
        BatchJobOptions options;
        options.workers = workers;
        options.stampWhileCommitting = whileCommitting;
        if (budget > 0)
            options.memoryBudget = qint64(budget * double(small));
        const BatchJobSummary summary = runOnWorker(job, m_text, options);
        QCOMPARE(summary.written, 8);
        QVERIFY2(seen >= least && seen <= most, qPrintable(QString::number(seen)));
        // Only a file larger than the budget waits for the others.
        QVERIFY(budget == 0 || !largeShared);
    }

    // Each of the files that can be stamped at once may repair damaged
    // content within its share of the memory budget, in its stamping process
    // too: beyond it the file fails with the reason, so a job of many files
    // whose content inflates to gigabytes stays within the budget.
    void damagedContentIsRepairedWithinTheWorkersShare_data()
    {
        QTest::addColumn<int>("workers");
        QTest::addColumn<bool>("isolated");
        QTest::addColumn<bool>("repaired");
        QTest::newRow("one worker, the whole budget") << 1 << false << true;
        QTest::newRow("two workers, half each") << 2 << false << false;
        QTest::newRow("one stamping process, the whole budget") << 1 << true << true;
        QTest::newRow("two stamping processes, half each") << 2 << true << false;
    }

    void damagedContentIsRepairedWithinTheWorkersShare()
    {
        QFETCH(int, workers);
        QFETCH(bool, isolated);
        QFETCH(bool, repaired);
        constexpr qint64 budget = 1 << 20;
        PageSpec damaged;
        damaged.rawContent = "BT 72 400 Td (" + QByteArray(budget * 3 / 4, 'a');
        auto list = sources("repair", {{damaged}, {damaged}});
        BatchJob job(*list);
        QStringList failures;
        connect(
            &job, &BatchJob::fileFinished, &job,
            [&](int, const QString &, const QString &, const QString &failure) { failures << failure; },
            Qt::DirectConnection);
        BatchJobOptions options;
        options.workers = workers;
        options.isolated = isolated;
        options.memoryBudget = budget;
        const BatchJobSummary summary = runOnWorker(job, m_text, options);
        QCOMPARE(summary.written, repaired ? 2 : 0);
        const QString tooLarge = QStringLiteral("the page content is too large to repair");
        QCOMPARE(failures, QStringList(2, repaired ? QString() : tooLarge));
    }

    // A file of many small objects costs far more memory than its bytes
    // tell: estimated above the budget, it runs alone, although files of
    // more bytes run two at once; estimated above the memory there is, it
    // fails with the reason and the others are stamped.
    void anObjectHeavyFileIsBudgetedByItsObjects_data()
    {
        QTest::addColumn<bool>("beyondMemory");
        QTest::newRow("over the budget") << false;
        QTest::newRow("over the memory") << true;
    }

    void anObjectHeavyFileIsBudgetedByItsObjects()
    {
        QFETCH(bool, beyondMemory);
        constexpr int heavyAt = 2;
        auto list = sources("heavy", QList<QList<PageSpec>>(6, QList<PageSpec>(60, PageSpec{{612, 792}, 0, "page"})));
        const QString heavy = path("heavy/s3.pdf");
        QVERIFY(makeObjectHeavyPdf(heavy, 4000));
        const QString other = path("heavy/s1.pdf");
        const auto sizes = QStringLiteral("%1 and %2 bytes, estimated %3 and %4")
                               .arg(QFileInfo(heavy).size())
                               .arg(QFileInfo(other).size())
                               .arg(MemoryEstimate::of(heavy))
                               .arg(MemoryEstimate::of(other));
        QVERIFY2(QFileInfo(heavy).size() < QFileInfo(other).size(), qPrintable(sizes));
        const qint64 heavyMemory = MemoryEstimate::of(heavy);
        QVERIFY2(2 * MemoryEstimate::of(other) < heavyMemory / 2, qPrintable(sizes));

        BatchJob job(*list);
        int inProgress = 0;
        int most = 0;
        bool heavyRunning = false;
        bool heavyShared = false;
        connect(&job, &BatchJob::fileStarted, &job, [&](int row) {
            heavyShared |= heavyRunning || (row == heavyAt && inProgress > 0);
            heavyRunning |= row == heavyAt;
            most = std::max(most, ++inProgress);
        });
        QMap<int, QString> failures;
        connect(&job, &BatchJob::fileFinished, &job,
                [&](int row, const QString &, const QString &, const QString &failure) {
                    --inProgress;
                    if (row == heavyAt)
                        heavyRunning = false;
                    if (!failure.isEmpty())
                        failures[row] = failure;
                });
        BatchJobOptions options;
        options.workers = 4;
        options.memoryBudget = heavyMemory / 2;
        if (beyondMemory)
            options.memoryLimit = heavyMemory / 2;
        const BatchJobSummary summary = job.run(m_text, options);

        // A file that fails at once waits for no other.
        QVERIFY(beyondMemory || !heavyShared);
        QVERIFY(most >= 2);
        QCOMPARE(summary.written, beyondMemory ? 5 : 6);
        QCOMPARE(failures.keys(), beyondMemory ? QList{heavyAt} : QList<int>());
        if (beyondMemory)
            QVERIFY2(failures.value(heavyAt).contains("of memory to stamp, more than this machine has"),
                     qPrintable(failures.value(heavyAt)));
    }

    // A stamping process killed while it stamps a file fails that file
    // alone, with the signal named; the next file is stamped by another.
    void aKilledStampingProcessFailsItsFileAlone()
    {
        auto list = sources("killed", {{PageSpec{}}});
        const QString hungry = path("killed/hungry.pdf");
        // Seconds of work: the kill comes long before its end.
        QVERIFY(makeMemoryHungryPdf(hungry, 1536));
        list->addFile(hungry);
        QVERIFY(PdfInspection::makePdf(path("killed/after.pdf"), {PageSpec{}}));
        list->addFile(path("killed/after.pdf"));
        BatchJob job(*list);
        BatchJobOptions options;
        options.isolated = true;
        options.workers = 1;
        JobEnd end(job);
        std::atomic<bool> hungryStarted = false;
        connect(&job, &BatchJob::fileStarted, this, [&](int row) { hungryStarted = hungryStarted || row == 1; });
        QVERIFY(job.start(m_text, options));
        // One worker: once the hungry file is started, the one process is
        // given it, and grows by far more than any other file takes.
        QVERIFY(QTest::qWaitFor([&] { return bool(hungryStarted); }, 60000));
        QVERIFY(killTheBusyStampingProcess());
        QVERIFY(end.wait());
        job.wait();
        const BatchJobSummary &summary = *end.summary;
        QCOMPARE(summary.written, 2);
        QCOMPARE(summary.failures.size(), 1);
        QCOMPARE(summary.failures.first().source, hungry);
        QCOMPARE(summary.failures.first().reason,
                 QStringLiteral("stamping this file stopped the stamping process (signal %1)").arg(SIGKILL));
        QCOMPARE(statuses(*list), (QList{SourceItem::Processed, SourceItem::Failed, SourceItem::Processed}));
        QVERIFY(hasText(path("killed/after_new.pdf"), "BATCHTEXT"));
        // The job's processes end with it.
        QVERIFY(QTest::qWaitFor([] { return stampingProcesses().isEmpty(); }, 10000));
    }

    // The signals the program blocks in its threads are not blocked in the
    // stamping process it starts from them: the process decides itself
    // which it takes.
    void stampingProcessesStartWithNoSignalBlocked()
    {
        auto list = sources("signals", {});
        const QString hungry = path("signals/hungry.pdf");
        // Seconds of work: the process lives while it is looked at.
        QVERIFY(makeMemoryHungryPdf(hungry, 1536));
        list->addFile(hungry);
        BatchJob job(*list);
        BatchJobOptions options;
        options.isolated = true;
        options.workers = 1;
        JobEnd end(job);
        {
            const TerminationSignalsBlocked blocked;
            QVERIFY(job.start(m_text, options));
        }
        QVERIFY(QTest::qWaitFor([] { return !stampingProcesses().isEmpty(); }, 60000));
        const pid_t stamper = stampingProcesses().first();
        QCOMPARE(blockedSignals(stamper), "0000000000000000");
        ::kill(stamper, SIGKILL);
        QVERIFY(end.wait());
        job.wait();
    }

    void optionsOverrideThePreferencesForOneRun()
    {
        auto list = sources("options", {{PageSpec{}, PageSpec{}}});
        QVERIFY(QDir().mkpath(path("options/out")));
        BatchJob job(*list);
        BatchJobOptions options;
        options.outputSettings = OutputSettings{OutputSettings::OutputFolder::OtherFolder, path("options/out"),
                                                OutputSettings::OutputName::KeepName, QString()};
        options.pageRange = Placement::PageRange::Odd;
        const BatchJobSummary summary = job.run(m_text, options);
        QCOMPARE(summary.revealPath, path("options/out/s1.pdf"));
        QVERIFY(hasText(summary.revealPath, "BATCHTEXT"));
        QVERIFY(!PdfInspection::textBounds(PdfInspection::textBoxes(summary.revealPath, 1), "BATCHTEXT"));
    }
};

BRINDLE_TEST_MAIN(TestBatchJob)
#include "tst_batchjob.moc"
