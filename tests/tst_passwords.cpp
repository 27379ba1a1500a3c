/*
 * Takes password protected PDFs through opening, preview, stamping, batch jobs and the command
 * line, and inspects the outputs with qpdf and poppler. initTestCase() makes what the tests share:
 * a record that stamps PWSTAMP, a plain file of two pages and its protected copy. Job tests take
 * their input from sources() and compare the questions asked with the answers prepared. Slots
 * ending in _data supply the rows for the slot of the same name. Rows of one test reuse the same
 * paths, so leftovers that could pass for a new result are removed first.
 */
#include "PdfInspection.h"
#include "TemplateFixtures.h"
#include "TestEnvironment.h"
#include "batch/BatchJob.h"
#include "model/BatesNumbering.h"
#include "render/PagePicture.h"
#include "render/WatermarkRenderer.h"
#include "sources/SourceList.h"
#include "stamp/FileStamper.h"
#include "stamp/document/StampGeneration.h"
#include "stamp/source/SourcePdf.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <poppler-qt6.h>
#include <qpdf/QPDF.hh>
#include <sys/stat.h>

using namespace TemplateFixtures;
using PdfInspection::PageSpec;

namespace {

// The protected sample: RC4 128-bit, user password "user", owner "owner".
QString protectedSample()
{
    // Empty without a samples folder; callers then leave out the rows or files that need the
    // sample.
    const QString folder = TestEnvironment::samplesFolder();
    return folder.isEmpty() ? QString() : folder + "/qpdf-20-pages.pdf";
}

// A copy of plain protected with AES-256, user password "user", owner "owner".
bool protect(const QString &plain, const QString &output)
{
    // The user password comes before the owner password, then the key length. execute() returns a
    // negative number when qpdf cannot be started, so a missing tool counts as a failure too.
    return QProcess::execute("qpdf", {"--encrypt", "user", "owner", "256", "--", plain, output}) == 0;
}

// Asks qpdf directly whether the password opens the file; a null password stands for none. Any
// error gives false, also a missing or damaged file, so the tests pair a refusal with a password
// that does open the same file.
bool opensWith(const QString &path, const char *password)
{
    try {
        QPDF pdf;
        // Keeps qpdf's warnings about a file out of the test's output.
        pdf.setSuppressWarnings(true);
        pdf.processFile(QFile::encodeName(path).constData(), password);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Whether poppler, opened with password, finds text on the page.
bool showsText(const QString &path, const QByteArray &password, const QString &text, int pageIndex = 0)
{
    // The password is passed both as owner and as user password, so the caller need not say which
    // one it is.
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path, password, password);
    if (!document || document->isLocked() || pageIndex >= document->numPages())
        return false;
    // The words are joined without spaces. A text containing a space would not be found, so look
    // for single words such as PW-001.
    QString words;
    for (const std::unique_ptr<Poppler::TextBox> &word : document->page(pageIndex)->textList())
        words += word->text();
    return words.contains(text);
}

// How qpdf describes the file's encryption, opened with its owner password.
QByteArray encryptionOf(const QString &path)
{
    // Both protected files have the owner password "owner", so one fixed argument serves for a
    // source and for its output.
    QProcess qpdf;
    qpdf.start("qpdf", {"--show-encryption", "--password=owner", path});
    qpdf.waitForFinished();
    return qpdf.readAllStandardOutput();
}

} // namespace

// Sources protected by a user password: opened with it, stamped into outputs
// that keep their encryption and passwords, or failed with a clear reason.
class TestPasswords : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    // Set in initTestCase(): the record that stamps PWSTAMP, the plain file of two pages and its
    // AES-256 copy. The _data slots run after it, so they can use these paths in their rows.
    QString m_record;
    QString m_plain;
    QString m_aes;

    QString path(const QString &name) const { return m_folder.filePath(name); }

    // The sources of a job: the protected ones named, plain ones elsewhere.
    QStringList sources(const QString &folder, const QStringList &kinds)
    {
        // Makes one file for each kind, in order, and returns the paths in that order, so an index
        // into kinds is also the row in a job. The index is part of the name: {"plain",
        // "protected"} in "job" gives "job/plain 0.pdf" and "job/protected 1.pdf". A plain file
        // has one page, a protected one has the two pages of m_aes.
        QDir().mkpath(path(folder));
        QStringList made;
        for (qsizetype i = 0; i < kinds.size(); ++i) {
            const QString file = path(QStringLiteral("%1/%2 %3.pdf").arg(folder, kinds.at(i)).arg(i));
            // QFile::copy() does not overwrite, so a file left by an earlier row would make the
            // copy fail.
            QFile::remove(file);
            if (kinds.at(i) == "protected")
                QFile::copy(m_aes, file);
            else
                PdfInspection::makePdf(file, {PageSpec{}});
            made.append(file);
        }
        return made;
    }

    // Outputs land beside their sources with _new before the extension. The job tests build the
    // paths they look for by the same rule.
    static OutputSettings suffixed()
    {
        OutputSettings settings;
        settings.suffix = "_new";
        return settings;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_record = writeRecord(m_folder.path(), "pw", redText("PWSTAMP"));
        m_plain = path("plain.pdf");
        m_aes = path("aes.pdf");
        // The protected copy is made from this file, so the order matters. Two pages let the tests
        // tell a page count or a Bates number of this file from those of a file with one page.
        QVERIFY(PdfInspection::makePdf(m_plain, {PageSpec{}, PageSpec{}}));
        QVERIFY(protect(m_plain, m_aes));
    }

    void sourceOpensWithItsPasswords_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QString>("reason"); // empty: it opens
        // The same four attempts for both encryptions: no password, a wrong one, the user's and
        // the owner's.
        for (const auto &[name, file] :
             {std::pair(QString("aes-256"), m_aes), std::pair(QString("sample"), protectedSample())}) {
            if (file.isEmpty())
                continue;
            QTest::newRow(qPrintable(name + " without")) << file << QByteArray() << "password required";
            QTest::newRow(qPrintable(name + " wrong")) << file << QByteArray("resu") << "wrong password";
            QTest::newRow(qPrintable(name + " user")) << file << QByteArray("user") << QString();
            QTest::newRow(qPrintable(name + " owner")) << file << QByteArray("owner") << QString();
        }
        // A password given for a file that needs none is ignored and not reported as an error.
        QTest::newRow("plain with one") << m_plain << QByteArray("user") << QString();
    }

    void sourceOpensWithItsPasswords()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, password);
        QFETCH(QString, reason);
        const auto opened = SourcePdf::open(file, password);
        // The reason is empty when the file opened, so this one comparison covers success and
        // failure.
        QCOMPARE(opened.reason(), reason);
        // The kind marks both cases, missing and wrong, as a matter of the password; only the
        // wording of the reason tells them apart.
        if (!reason.isEmpty())
            QCOMPARE(opened.failure().kind, Failure::Kind::PasswordNeeded);
        // The previews open it alike.
        QCOMPARE(PagePicture::isLocked(file, password), !reason.isEmpty());
        QCOMPARE(PagePicture::firstPage(file, std::chrono::seconds(10), password).ok(), reason.isEmpty());
    }

    // A text that counts the pages counts those of a protected source too.
    void previewCountsTheProtectedPages()
    {
        const QString record = writeRecord(m_folder.path(), "pages", redText("{PAGES}"));
        // The picture handed over as the page is blank, so any difference between two results
        // comes from the drawn text alone.
        QImage blank(300, 300, QImage::Format_ARGB32);
        blank.fill(Qt::white);
        const QImage plain = drawWatermark(blank, false, QRectF(), false, m_plain, record).picture;
        // The protected file is a copy of the plain one and has its two pages, so with the
        // password both previews must show the same number, pixel for pixel.
        QCOMPARE(drawWatermark(blank, false, QRectF(), false, m_aes, record, nullptr, 1, "user").picture, plain);
        // Without the password the count cannot be the same. This also shows that the comparison
        // above does not hold merely because the number is missing from both pictures.
        QVERIFY(drawWatermark(blank, false, QRectF(), false, m_aes, record).picture != plain);
    }

    // Text, picture and both (through the intermediate file), fresh and
    // replacing: the output opens with the source's passwords alone, is
    // encrypted as the source was and shows the watermark.
    void outputKeepsTheEncryption_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("stamps");
        QTest::addColumn<bool>("replace");
        QTest::newRow("aes-256 text") << m_aes << "text" << false;
        QTest::newRow("aes-256 both") << m_aes << "both" << false;
        QTest::newRow("aes-256 replacing") << m_aes << "text" << true;
        if (!protectedSample().isEmpty()) {
            QTest::newRow("sample text") << protectedSample() << "text" << false;
            QTest::newRow("sample both") << protectedSample() << "both" << false;
        }
    }

    void outputKeepsTheEncryption()
    {
        QFETCH(QString, file);
        QFETCH(QString, stamps);
        QFETCH(bool, replace);
        TemplateValues values = redText("PWSTAMP");
        // Copies the picture's fields into the text template, so that a single record carries a
        // text and a picture.
        if (stamps == "both") {
            const TemplateValues picture = pictureOnly(writePicture(path("blue.png"), Qt::blue), 12, 40, 40);
            values.picturePath = picture.picturePath;
            values.pictureLocation = picture.pictureLocation;
            values.pictureWidth = picture.pictureWidth;
            values.pictureHeight = picture.pictureHeight;
        }
        const Result<StampFiles> files = StampFiles::create();
        QVERIFY(files.ok());
        const Result<DecodedTemplate> stamp =
            StampGeneration::makeStampDocuments(writeRecord(m_folder.path(), "pw-" + stamps, values), *files);
        QVERIFY(stamp.ok());
        const QString output = path("kept.pdf");
        // All rows write to the same path. An output left by the row before would satisfy the
        // checks below even if nothing had been written.
        QFile::remove(output);
        StampOptions options;
        // Only the user password is given, yet the output has to open with the owner password as
        // well.
        options.password = "user";
        // Both functions take the same arguments, so the row only picks which one is called.
        const Result<Stamped> stamped = (replace ? restampFile : stampFile)(
            file, output, *stamp, *files, Placement::PageRange::All, std::move(options));
        QVERIFY2(stamped.ok(), qPrintable(stamped.reason()));

        QCOMPARE(PdfInspection::isEncrypted(output), std::optional(true));
        // The output must not open without a password or with a wrong one; the two lines after
        // these show that the refusals are not due to a broken file.
        QVERIFY(!opensWith(output, nullptr));
        QVERIFY(!opensWith(output, "resu"));
        QVERIFY(opensWith(output, "user"));
        QVERIFY(opensWith(output, "owner"));
        // Compares the whole description that qpdf prints, so the permissions and the methods have
        // to match and not only the passwords.
        QCOMPARE(encryptionOf(output), encryptionOf(file));
        QVERIFY(showsText(output, "user", "PWSTAMP"));
    }

    void stampingWithoutTheRightPasswordFails_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QString>("reason");
        QTest::newRow("none") << QByteArray() << "password required";
        QTest::newRow("wrong") << QByteArray("resu") << "wrong password";
    }

    void stampingWithoutTheRightPasswordFails()
    {
        QFETCH(QByteArray, password);
        QFETCH(QString, reason);
        const Result<StampFiles> files = StampFiles::create();
        QVERIFY(files.ok());
        const Result<DecodedTemplate> stamp = StampGeneration::makeStampDocuments(m_record, *files);
        QVERIFY(stamp.ok());
        // Stamping afresh and replacing have to refuse alike. The options are built anew in each
        // pass because the call moves them away.
        for (const auto stamper : {stampFile, restampFile}) {
            StampOptions options;
            options.password = password;
            const Result<Stamped> stamped =
                stamper(m_aes, path("never.pdf"), *stamp, *files, Placement::PageRange::All, std::move(options));
            QCOMPARE(stamped.reason(), reason);
            QCOMPARE(stamped.failure().kind, Failure::Kind::PasswordNeeded);
            // A refusal must not leave an output behind, not even an empty one.
            QVERIFY(!QFile::exists(path("never.pdf")));
        }
    }

    // The question comes for the protected file alone, again after a wrong
    // answer; without an answer the file fails and the others are written.
    void jobAsksForThePassword_data()
    {
        QTest::addColumn<QList<QByteArray>>("answers"); // an empty one: Cancel
        QTest::addColumn<QString>("failure");
        QTest::newRow("right") << QList<QByteArray>{"user"} << QString();
        QTest::newRow("owner's") << QList<QByteArray>{"owner"} << QString();
        QTest::newRow("cancelled") << QList<QByteArray>{{}} << "password required";
        QTest::newRow("wrong, then right") << QList<QByteArray>{"resu", "user"} << QString();
        QTest::newRow("wrong, then cancelled") << QList<QByteArray>{"resu", {}} << "wrong password";
    }

    void jobAsksForThePassword()
    {
        QFETCH(QList<QByteArray>, answers);
        QFETCH(QString, failure);
        // The protected file is in the middle, so there is a plain file on either side that must
        // not be affected by it.
        const QStringList files = sources("job", {"plain", "protected", "plain"});
        SourceList list;
        for (const QString &file : files)
            list.addFile(file);
        QList<std::pair<QString, bool>> asked;
        BatchJobOptions options;
        options.outputSettings = suffixed();
        options.askPassword = [&](const QString &source, bool wrongBefore, const PasswordAnswer &answer) {
            // The number of questions so far picks the answer, so it is read before the question
            // is added to the list. Past the end value() gives an empty answer, which counts as
            // Cancel: a question too many ends there and shows up in the comparison of asked.
            const QByteArray given = answers.value(asked.size());
            asked.append({source, wrongBefore});
            // No value means that the question was cancelled; an empty password is never passed
            // on.
            answer(given.isEmpty() ? std::nullopt : std::optional(given));
        };
        BatchJob job(list);
        const BatchJobSummary summary = job.run(m_record, options);

        // One question for each prepared answer, all for the protected file, and marked as a
        // repeat from the second one on. For "resu", "user" that is (file, false), then (file,
        // true).
        QList<std::pair<QString, bool>> expected;
        for (qsizetype i = 0; i < answers.size(); ++i)
            expected.append({files.at(1), i > 0});
        QCOMPARE(asked, expected);
        // The two plain files are written in either case; the protected one makes the third.
        QCOMPARE(summary.written, failure.isEmpty() ? 3 : 2);
        QCOMPARE(list.itemAt(0)->status, SourceItem::Processed);
        QCOMPARE(list.itemAt(2)->status, SourceItem::Processed);
        QCOMPARE(list.itemAt(1)->status, failure.isEmpty() ? SourceItem::Processed : SourceItem::Failed);
        if (!failure.isEmpty()) {
            QCOMPARE(summary.failures.size(), 1);
            QCOMPARE(summary.failures.first().source, files.at(1));
            // Cancelling after a wrong answer reports "wrong password", not "password required":
            // the last attempt decides the reason.
            QCOMPARE(summary.failures.first().reason, failure);
            return;
        }
        const QString output = QString(files.at(1)).replace(".pdf", "_new.pdf");
        QVERIFY(opensWith(output, "user"));
        QVERIFY(!opensWith(output, nullptr));
        QVERIFY(showsText(output, "user", "PWSTAMP"));
    }

    // With {BATES}, the question comes before the file is counted, once: it
    // is stamped with the answer. Without one it takes no numbers.
    void batesNumbersAskBeforeCounting_data()
    {
        QTest::addColumn<QList<QByteArray>>("answers"); // an empty one: Cancel
        QTest::addColumn<QString>("failure");
        QTest::newRow("right") << QList<QByteArray>{"user"} << QString();
        QTest::newRow("wrong, then right") << QList<QByteArray>{"resu", "user"} << QString();
        QTest::newRow("cancelled") << QList<QByteArray>{{}}
                                   << "its pages cannot be counted for the Bates numbers: password required";
    }

    void batesNumbersAskBeforeCounting()
    {
        QFETCH(QList<QByteArray>, answers);
        QFETCH(QString, failure);
        // One page, two protected, one.
        const QStringList files = sources("bates", {"plain", "protected", "plain"});
        // sources() has already created the folder that the record is written to.
        const QString record = writeRecord(path("bates"), "bates", redText("PW-{BATES}"));
        SourceList list;
        for (const QString &file : files)
            list.addFile(file);
        QList<std::pair<QString, bool>> asked;
        BatchJobOptions options;
        options.outputSettings = suffixed();
        // Numbering starts at 1 with three digits, which gives PW-001 for the first page.
        options.bates = BatesNumbering{1, 3};
        options.askPassword = [&](const QString &source, bool wrongBefore, const PasswordAnswer &answer) {
            const QByteArray given = answers.value(asked.size());
            asked.append({source, wrongBefore});
            answer(given.isEmpty() ? std::nullopt : std::optional(given));
        };
        BatchJob job(list);
        const BatchJobSummary summary = job.run(record, options);

        QList<std::pair<QString, bool>> expected;
        for (qsizetype i = 0; i < answers.size(); ++i)
            expected.append({files.at(1), i > 0});
        // A file is opened for counting and again for stamping. One question for each answer shows
        // that the password found while counting is kept for the stamping.
        QCOMPARE(asked, expected);
        const auto output = [&](int row) {
            return QString(files.at(row)).replace(".pdf", "_new.pdf");
        };
        // The first file has one page and takes 001, whatever happens to the protected file after
        // it.
        QVERIFY(showsText(output(0), {}, "PW-001"));
        if (!failure.isEmpty()) {
            QCOMPARE(summary.failures.size(), 1);
            QCOMPARE(summary.failures.first().reason, failure);
            // The file that failed leaves no gap: its two pages are not counted, so the last file
            // follows with 002.
            QVERIFY(showsText(output(2), {}, "PW-002"));
            return;
        }
        QCOMPARE(summary.written, 3);
        // The two protected pages take 002 and 003, which moves the last file to 004.
        QVERIFY(showsText(output(1), "user", "PW-002", 0));
        QVERIFY(showsText(output(1), "user", "PW-003", 1));
        QVERIFY(showsText(output(2), {}, "PW-004"));
    }

    // One worker: the protected file waits for its answer while the files
    // after it are written.
    void othersGoOnWhileTheQuestionIsOut()
    {
        const QStringList files = sources("waiting", {"protected", "plain", "plain"});
        SourceList list;
        for (const QString &file : files)
            list.addFile(file);
        // Empty until the question arrives, so it can be tested like a flag further down.
        PasswordAnswer pending;
        BatchJobOptions options;
        options.outputSettings = suffixed();
        // With a single worker, the other files can be written only if the question does not hold
        // that worker up.
        options.workers = 1;
        // The answer is taken by value because it is called long after this function has returned.
        // The queued call stores it on the test's thread while a QTRY macro runs the event loop,
        // so pending is touched by that thread alone.
        options.askPassword = [&](const QString &, bool, PasswordAnswer answer) {
            // Answered later, from the test's thread.
            QMetaObject::invokeMethod(
                this, [&pending, answer = std::move(answer)] { pending = answer; }, Qt::QueuedConnection);
        };
        BatchJob job(list);
        // Both spies are attached before the start, so no signal can be missed.
        QSignalSpy finished(&job, &BatchJob::fileFinished);
        QSignalSpy ended(&job, &BatchJob::finished);
        QVERIFY(job.start(m_record, options));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 60000);
        // The first argument of the signal is the row: 1 and 2 finish while row 0, the protected
        // file, is still waiting.
        QCOMPARE(finished.at(0).at(0).toInt(), 1);
        QCOMPARE(finished.at(1).at(0).toInt(), 2);
        QTRY_VERIFY(pending);
        // With two of three files done and the question open, the job must not count itself as
        // finished.
        QVERIFY(job.isProcessing());
        pending("user");
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 60000);
        QCOMPARE(finished.count(), 3);
        // Once answered, the first row is the last to finish, so the signals follow completion and
        // not the order of the list.
        QCOMPARE(finished.at(2).at(0).toInt(), 0);
        QCOMPARE(finished.at(2).at(3).toString(), QString());
        QTRY_COMPARE(list.itemAt(0)->status, SourceItem::Processed);
    }

    // A job stopped (its window closing, say) while a question is out ends
    // without waiting for the answer, the file failed; also one asked
    // before its pages are counted for the Bates numbers.
    void stoppedWhileTheQuestionIsOut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("failure");
        QTest::newRow("stamping") << "PWSTAMP"
                                  << "password required";
        QTest::newRow("counting") << "PW-{BATES}"
                                  << "its pages cannot be counted for the Bates numbers: password required";
    }

    void stoppedWhileTheQuestionIsOut()
    {
        QFETCH(QString, text);
        QFETCH(QString, failure);
        const QStringList files = sources("stopped", {"plain", "protected"});
        const QString record = writeRecord(path("stopped"), "stopped", redText(text));
        SourceList list;
        for (const QString &file : files)
            list.addFile(file);
        // Atomic because the question may be put on another thread than the one that polls it
        // here.
        std::atomic<bool> asked = false;
        BatchJobOptions options;
        options.outputSettings = suffixed();
        // Takes note of the question and drops the answer function, so no answer can ever come.
        options.askPassword = [&](const QString &, bool, const PasswordAnswer &) {
            asked = true;
        };
        BatchJob job(list);
        QSignalSpy ended(&job, &BatchJob::finished);
        QVERIFY(job.start(record, options));
        QTRY_VERIFY_WITH_TIMEOUT(asked, 60000);
        // Stopped only once the question is known to be out; an earlier stop could end the job
        // without reaching the case under test.
        job.requestStop();
        // Without an answer, the job ends only if the stop itself settles the open question;
        // otherwise this runs into the time limit.
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 60000);
        const auto summary = ended.first().first().value<BatchJobSummary>();
        // The plain file is still written, and the one waiting fails with the same reason as after
        // Cancel.
        QCOMPARE(summary.written, 1);
        QCOMPARE(summary.failures.size(), 1);
        QCOMPARE(summary.failures.first().reason, failure);
    }

    // The command line reads the password from a file, never from its
    // arguments; a wrong one fails that file alone.
    void passwordFile_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no --password-file
        QTest::addColumn<QString>("failure");
        // Only the first line counts; what follows it is not part of the password.
        QTest::newRow("right") << QByteArray("user\nnot read\n") << QString();
        // The carriage return has to go with the line end, or the password would be one character
        // too long.
        QTest::newRow("with CRLF") << QByteArray("user\r\n") << QString();
        QTest::newRow("without a line end") << QByteArray("owner") << QString();
        // The three bytes of the mark are skipped; taken as part of the password they would make
        // it wrong.
        QTest::newRow("after a byte order mark") << QByteArray("\xEF\xBB\xBFuser\n") << QString();
        QTest::newRow("wrong") << QByteArray("resu\n") << "wrong password";
        QTest::newRow("none") << QByteArray() << "password required";
    }

    void passwordFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, failure);
        QStringList files = sources("cli", {"plain", "protected"});
        // One password file serves a whole run. The sample has the same user and owner passwords
        // as the AES-256 file, so both succeed or fail together in each row.
        if (!protectedSample().isEmpty()) {
            QFile::remove(path("cli/sample.pdf"));
            QVERIFY(QFile::copy(protectedSample(), path("cli/sample.pdf")));
            files.append(path("cli/sample.pdf"));
        }
        QStringList arguments{"stamp", "--record", m_record, "--output-folder", path("cli/out"), "--keep-name"};
        if (!content.isEmpty()) {
            QFile passwords(path("passwords"));
            QVERIFY(passwords.open(QIODevice::WriteOnly | QIODevice::Truncate));
            passwords.write(content);
            passwords.close();
            arguments << "--password-file" << passwords.fileName();
        }
        // Emptied for each row, because the outputs keep the names of their sources and those of a
        // row that succeeded would still be there when the next one must write none.
        QDir(path("cli/out")).removeRecursively();
        QVERIFY(QDir().mkpath(path("cli/out")));
        const auto result = TestEnvironment::runCli(arguments + files);
        // One failed file is enough for exit code 1, although the plain file of the same run is
        // written, as its "ok" line below shows.
        QCOMPARE(result.exitCode, failure.isEmpty() ? 0 : 1);
        // A protected file says nothing on standard error: its line tells.
        QVERIFY2(!result.err.contains("PDFDocumentRef"), result.err);
        QVERIFY2(result.out.contains(QStringLiteral("ok %1 -> ").arg(files.at(0)).toLocal8Bit()), result.out);
        // The first file is the plain one, so the rest are the protected ones.
        for (const QString &file : files.mid(1)) {
            const QString output = path("cli/out/" + QFileInfo(file).fileName());
            if (!failure.isEmpty()) {
                // The line end is part of the search, so nothing may follow the reason on that
                // line.
                QVERIFY2(result.out.contains(QStringLiteral("failed %1: %2\n").arg(file, failure).toLocal8Bit()),
                         result.out);
                QVERIFY(!QFile::exists(output));
                continue;
            }
            QVERIFY(!opensWith(output, nullptr));
            QVERIFY(opensWith(output, "user"));
            QVERIFY(showsText(output, "user", "PWSTAMP"));
        }
    }

    // Follows one file through three commands: stamped as a layer, cleaned again by unstamp, and
    // previewed. unstamp and preview are each run without the password file first, so that the
    // success afterwards can be put down to it.
    void unstampAndPreviewTakeThePasswordFile()
    {
        const QString source = sources("other", {"protected"}).first();
        QFile passwords(path("other/passwords"));
        QVERIFY(passwords.open(QIODevice::WriteOnly));
        passwords.write("user\n");
        passwords.close();
        // The "--option=VALUE" form; passwordFile() gives the option its value apart.
        const QStringList password{"--password-file=" + passwords.fileName()};
        const QString layered = path("other/layered.pdf");
        QVERIFY(QDir().mkpath(path("other/out")));
        QCOMPARE(TestEnvironment::runCli(QStringList{"stamp", "--layer", "--record", m_record, "--output-folder",
                                                     path("other/out"), "--keep-name"}
                                         + password + QStringList{source})
                     .exitCode,
                 0);
        // The output has the name of its source. The new name sets it apart from that source and
        // gives the cleaned file the path expected below.
        QVERIFY(QFile::rename(path("other/out/" + QFileInfo(source).fileName()), layered));

        const auto locked = TestEnvironment::runCli({"unstamp", "--suffix", "_clean", layered});
        QCOMPARE(locked.exitCode, 1);
        QVERIFY2(locked.out.contains("password required"), locked.out);
        QCOMPARE(TestEnvironment::runCli(QStringList{"unstamp", "--suffix", "_clean"} + password + QStringList{layered})
                     .exitCode,
                 0);
        const QString clean = path("other/layered_clean.pdf");
        // Removing the watermark keeps the protection. That the file opens with the password also
        // gives the next check its meaning, as showsText() is false for a file it cannot open.
        QVERIFY(!opensWith(clean, nullptr));
        QVERIFY(opensWith(clean, "user"));
        QVERIFY(!showsText(clean, "user", "PWSTAMP"));

        // preview tells of the missing password on standard error, while unstamp reports it in the
        // file's line on standard output.
        const auto unshown = TestEnvironment::runCli({"preview", "--record", m_record, "-o", path("p.png"), source});
        QCOMPARE(unshown.exitCode, 1);
        QVERIFY2(unshown.err.contains("protected by a password"), unshown.err);
        QCOMPARE(TestEnvironment::runCli(QStringList{"preview", "--record", m_record, "-o", path("p.png")} + password
                                         + QStringList{source})
                     .exitCode,
                 0);
        QVERIFY(!QImage(path("p.png")).isNull());
    }

    // The password may come through a pipe, read once; a regular file
    // that its group or others can read is warned of, a private one or a
    // pipe not.
    void passwordFileKinds_data()
    {
        // Either the octal mode given to a regular file or the words put after --password-file in
        // the shell command.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("warned");
        QTest::newRow("readable by others") << "0644" << true;
        QTest::newRow("readable by the group") << "0640" << true;
        QTest::newRow("private") << "0600" << false;
        QTest::newRow("process substitution") << "<(printf user)" << false;
        QTest::newRow("standard input") << "/dev/stdin" << false;
    }

    void passwordFileKinds()
    {
        QFETCH(QString, kind);
        QFETCH(bool, warned);
        const QString source = sources("kinds", {"protected"}).first();
        const QString outputs = path("kinds/out");
        QDir(outputs).removeRecursively();
        QVERIFY(QDir().mkpath(outputs));
        const QString passwords = path("kinds/password");
        QFile::remove(passwords);
        QFile file(passwords);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("user\n");
        file.close();
        // The mode is set explicitly, as that of a new file depends on the umask. Read in base 8,
        // "0640" lets the group read. The other kinds are no numbers and give mode 0, which does
        // no harm because those rows do not read this file.
        QVERIFY(::chmod(QFile::encodeName(passwords).constData(), mode_t(kind.toUInt(nullptr, 8))) == 0);
        // Only the modes start with a 0, so this tells a regular file from a pipe.
        const bool fromFile = kind.startsWith('0');
        // The shell makes the pipe: "$0" is brindle-cli.
        const QString command = QStringLiteral("\"$0\" stamp --record \"$1\" --output-folder \"$2\" --keep-name "
                                               "--password-file %1 \"$3\"")
                                    .arg(fromFile ? QStringLiteral("\"$4\"") : kind);
        // What follows the command reaches bash as $0, $1 and so on. The paths are therefore never
        // parsed by the shell, and the space in "protected 0.pdf" does not split the name. A pipe
        // kind is put into the command unquoted, since the shell has to act on it.
        QProcess bash;
        bash.start("bash", {"-c", command, BRINDLE_CLI_PATH, m_record, outputs, source, passwords});
        // Written in each row, though only the one with /dev/stdin reads it. Closing the channel
        // marks the end of the input, so that a reader does not wait for more.
        bash.write("user\n");
        bash.closeWriteChannel();
        QVERIFY(bash.waitForFinished(120000));
        const QByteArray err = bash.readAllStandardError();
        QVERIFY2(bash.exitCode() == 0, err.constData());
        const QString output = outputs + "/" + QFileInfo(source).fileName();
        QVERIFY(opensWith(output, "user"));
        QVERIFY(showsText(output, "user", "PWSTAMP"));
        const QByteArray warning = "brindle-cli: warning: the password file " + QFile::encodeName(passwords)
                                   + " can be read by other users; make it private with chmod 600\n";
        // The whole message is compared, with the path and the advice, so a change in its wording
        // has to be made here too.
        QCOMPARE(err.contains(warning), warned);
        // Where no warning is due, the program must not print any message of its own, not just not
        // this one.
        QVERIFY2(warned || !err.contains("brindle-cli: "), err.constData());
    }

    void unusablePasswordFilesAreRefused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << path("no such file") << "cannot read the password file";
        QTest::newRow("empty first line") << path("blank") << "holds no password on its first line";
        QTest::newRow("a folder") << m_folder.path() << "cannot read the password file";
    }

    void unusablePasswordFilesAreRefused()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        // Written for each row, though only "empty first line" names it. Its second line holds the
        // right password, so the refusal shows that the search does not go on past the first line.
        QFile blank(path("blank"));
        QVERIFY(blank.open(QIODevice::WriteOnly | QIODevice::Truncate));
        blank.write("\nuser\n");
        blank.close();
        for (const QString command : {"stamp", "unstamp", "preview"}) {
            QStringList arguments{command, "--password-file", file};
            // unstamp is run without a record; the other two get one, so that the password file is
            // the only thing wrong with their arguments.
            if (command != "unstamp")
                arguments << "--record" << m_record;
            if (command == "preview")
                arguments << "-o" << path("refused.png");
            const auto result = TestEnvironment::runCli(arguments << m_aes);
            // Exit code 2 sets a password file that cannot be used apart from code 1, which the
            // tests above expect when a source fails for want of the right password.
            QCOMPARE(result.exitCode, 2);
            QVERIFY2(result.err.startsWith("brindle-cli: error: "), result.err);
            QVERIFY2(result.err.contains(message.toLocal8Bit()), result.err);
        }
    }
};

BRINDLE_TEST_MAIN(TestPasswords)
#include "tst_passwords.moc"
