#include "PdfInspection.h"
#include "TemplateFixtures.h"
#include "TestEnvironment.h"
#include "batch/BatchJob.h"
#include "platform/UserDefaults.h"
#include "sources/FilesTableViewSource.h"
#include "stamp/StampFiles.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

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

QList<FilesTableviewItem::Status> statuses(const FilesTableViewSource &sources)
{
    QList<FilesTableviewItem::Status> found;
    for (int row = 0; row < sources.itemCount(); ++row)
        found.append(sources.itemAt(row)->status);
    return found;
}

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
    std::unique_ptr<FilesTableViewSource> sources(const QString &folder, const QList<QList<PageSpec>> &documents)
    {
        QDir(path(folder)).removeRecursively();
        QDir().mkpath(path(folder));
        auto list = std::make_unique<FilesTableViewSource>();
        for (qsizetype i = 0; i < documents.size(); ++i) {
            const QString pdf = path(QStringLiteral("%1/s%2.pdf").arg(folder).arg(i + 1));
            if (!PdfInspection::makePdf(pdf, documents.at(i)))
                qWarning() << "cannot make" << pdf;
            list->acceptFilenameDrag(pdf);
        }
        return list;
    }

    // Runs the job on its worker, as the Process command does, and waits for its end.
    static BatchJobSummary runOnWorker(BatchJob &job, const QString &record)
    {
        QSignalSpy finished(&job, &BatchJob::finished);
        if (!job.start(record))
            return {};
        if (!finished.wait(120000))
            return {};
        job.wait();
        return finished.first().first().value<BatchJobSummary>();
    }

private Q_SLOTS:
    void initTestCase()
    {
        Preference::registerDefaults();
        const QString blue = writePicture(path("blue.png"), Qt::blue, QSize(40, 40));
        m_text = writeRecord(m_folder.path(), "text", redText("BATCHTEXT"));
        m_picture = writeRecord(m_folder.path(), "picture", pictureOnly(blue, 12, 300, 300));
        TemplateValues both = pictureOnly(blue, 12, 300, 300);
        both.strTextDicVal = QStringLiteral("BATCHTEXT");
        m_both = writeRecord(m_folder.path(), "both", both);
        const QString gone = writePicture(path("gone.png"), Qt::blue);
        m_nothing = writeRecord(m_folder.path(), "nothing", pictureOnly(gone, 12, 40, 40));
        QVERIFY(QFile::remove(gone));
    }

    void cleanup()
    {
        for (const QString &key : {Preference::radioOutputFolder, Preference::radioOutputName,
                                   Preference::outputFileNameSuffix, Preference::outputFolderPath})
            UserDefaults::standard().removeObject(key);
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
        QFile::remove(StampFiles::intermediatePath());
        const BatchJobSummary summary = runOnWorker(job, m_folder.filePath(name + "_conf.plist"));

        QCOMPARE(summary.written, 2);
        QVERIFY(summary.failures.isEmpty());
        QCOMPARE(statuses(*list), (QList{FilesTableviewItem::Processed, FilesTableviewItem::Processed}));
        const QString second = path(name + "/s2_new.pdf");
        QCOMPARE(summary.revealPath, second);
        for (const QString &output : {path(name + "/s1_new.pdf"), second}) {
            QCOMPARE(PdfInspection::rotation(output, 0), 0);
            QCOMPARE(hasText(output, "BATCHTEXT"), textInContent);
            const QImage page = PdfInspection::renderPage(output, 0);
            QCOMPARE(PdfInspection::pageImageBounds(page, PdfInspection::isReddish).isValid(), redVisible);
            QCOMPARE(isBlue(page.pixel(page.width() / 2, page.height() / 2)), blueInTheMiddle);
        }
        QCOMPARE(QFile::exists(StampFiles::intermediatePath()), name == "both");
    }

    // Stop answered during the first of three files.
    void stopEndsAfterTheFileInProgress()
    {
        auto list = sources("stop", {{PageSpec{}}, {PageSpec{}}, {PageSpec{}}});
        BatchJob job(*list);
        connect(
            &job, &BatchJob::fileStarted, &job,
            [&job](int row) {
                if (row == 0)
                    job.requestStop();
            },
            Qt::DirectConnection);
        const BatchJobSummary summary = runOnWorker(job, m_text);

        QVERIFY(summary.stopped);
        QCOMPARE(statuses(*list),
                 (QList{FilesTableviewItem::Processed, FilesTableviewItem::Ready, FilesTableviewItem::Ready}));
        QCOMPARE(summary.revealPath, path("stop/s1_new.pdf"));
        QVERIFY(!QFile::exists(path("stop/s2_new.pdf")));
        QVERIFY(!job.isProcessing());
    }

    void refusedCombinationEndsTheJobAfterItsAlert()
    {
        UserDefaults::standard().setInteger(1, Preference::radioOutputFolder);
        UserDefaults::standard().setInteger(1, Preference::radioOutputName);
        auto list = sources("refused", {{PageSpec{}}, {PageSpec{}}});
        const QByteArray before = readAll(path("refused/s1.pdf"));
        BatchJob job(*list);
        QStringList alerts;
        connect(
            &job, &BatchJob::refusalAlert, &job, [&](const QString &message) { alerts.append(message); },
            Qt::BlockingQueuedConnection);
        const BatchJobSummary summary = runOnWorker(job, m_text);

        QCOMPARE(alerts, QStringList{"You can't save watermarked file to original folder with original name!, "
                                     "please open 'Preference' panel to reset."});
        QVERIFY(summary.refused);
        QVERIFY(summary.revealPath.isEmpty());
        QCOMPARE(statuses(*list), (QList{FilesTableviewItem::Ready, FilesTableviewItem::Ready}));
        QCOMPARE(QDir(path("refused")).entryList(QDir::Files), (QStringList{"s1.pdf", "s2.pdf"}));
        QCOMPARE(readAll(path("refused/s1.pdf")), before);
    }

    // A broken source, and an output that would replace another listed
    // source, fail; the others are stamped.
    void failuresAreMarkedAndSummed()
    {
        auto list = sources("fail", {{PageSpec{}}, {PageSpec{}}});
        QFile broken(path("fail/broken.pdf"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("%PDF-1.4 no more");
        broken.close();
        list->acceptFilenameDrag(broken.fileName());
        QVERIFY(PdfInspection::makePdf(path("fail/s1_new.pdf"), {PageSpec{}}));
        list->acceptFilenameDrag(path("fail/s1_new.pdf"));
        const QByteArray listedOutput = readAll(path("fail/s1_new.pdf"));

        BatchJob job(*list);
        const BatchJobSummary summary = runOnWorker(job, m_text);

        QCOMPARE(statuses(*list), (QList{FilesTableviewItem::Failed, FilesTableviewItem::Processed,
                                         FilesTableviewItem::Failed, FilesTableviewItem::Processed}));
        QCOMPARE(summary.written, 2);
        QCOMPARE(summary.failures.size(), 2);
        QCOMPARE(summary.failures.at(0).source, path("fail/s1.pdf"));
        QVERIFY(summary.failures.at(0).reason.contains(path("fail/s1_new.pdf")));
        QCOMPARE(list->itemAt(2)->failure, summary.failures.at(1).reason);
        QVERIFY(!summary.failures.at(1).reason.isEmpty());
        QCOMPARE(readAll(path("fail/s1_new.pdf")), listedOutput);
        QVERIFY(hasText(path("fail/s1_new_new.pdf"), "BATCHTEXT"));
        QVERIFY(summary.failureAlertText().startsWith("2 file(s) could not be watermarked:"));
        QVERIFY(summary.failureAlertText().contains(path("fail/broken.pdf")));
    }

    void nothingToStampWritesNothing()
    {
        auto list = sources("nothing", {{PageSpec{}}, {PageSpec{}}});
        BatchJob job(*list);
        const BatchJobSummary summary = runOnWorker(job, m_nothing);
        QCOMPARE(summary.written, 0);
        QCOMPARE(statuses(*list), (QList{FilesTableviewItem::Failed, FilesTableviewItem::Failed}));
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
                list->acceptFilenameDrag(path("live/late.pdf"));
                UserDefaults::standard().setObject(QString("_later"), Preference::outputFileNameSuffix);
            }
        });
        const BatchJobSummary summary = job.threadProcessWatermark(m_text);
        QCOMPARE(summary.written, 2);
        QVERIFY(QFile::exists(path("live/s1_new.pdf")));
        QVERIFY(QFile::exists(path("live/late_later.pdf")));
    }

    void optionsOverrideThePreferencesForOneRun()
    {
        auto list = sources("options", {{PageSpec{}, PageSpec{}}});
        QVERIFY(QDir().mkpath(path("options/out")));
        BatchJob job(*list);
        BatchJobOptions options;
        options.outputSettings = OutputSettings{OutputSettings::OutputFolder::OtherFolder, path("options/out"),
                                                OutputSettings::OutputName::KeepName, QString()};
        options.pageRange = 2;
        const BatchJobSummary summary = job.threadProcessWatermark(m_text, options);
        QCOMPARE(summary.revealPath, path("options/out/s1.pdf"));
        QVERIFY(hasText(summary.revealPath, "BATCHTEXT"));
        QVERIFY(!PdfInspection::textBounds(PdfInspection::textBoxes(summary.revealPath, 1), "BATCHTEXT"));
    }
};

BRINDLE_TEST_MAIN(TestBatchJob)
#include "tst_batchjob.moc"
