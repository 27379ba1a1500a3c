/*
 * Checks that finished stamp documents are kept under a key made from their inputs and restored
 * for a later job with the same key. Template values are written to a record, makeStampDocuments
 * turns the record into documents in a job's StampFiles, and StampCache is then asked about the
 * record's key. The tests use different texts, so that one does not find documents kept by
 * another.
 */
#include "PdfInspection.h"
#include "TemplateFixtures.h"
#include "TestEnvironment.h"
#include "stamp/document/StampCache.h"
#include "stamp/document/StampFiles.h"
#include "stamp/document/StampGeneration.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace TemplateFixtures;

namespace {

// A file that cannot be opened reads as empty, just like an empty one, so a caller comparing two
// files has to check separately that there is content.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestStampCache : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

    QString path(const QString &name) const { return m_folder.filePath(name); }

    // A template with both stamps, so that both documents are kept.
    TemplateValues both(const QString &text) const
    {
        TemplateValues values = pictureOnly(path("blue.png"), 12, 30, 30);
        values.text = text;
        return values;
    }

    // Reads the record from disk again at each call, so a record rewritten under the same path
    // gives its new key. The record must be readable, as the result is unwrapped unchecked.
    static QByteArray keyOf(const QString &record)
    {
        return StampCache::keyFor(record, TemplateValues::readRecord(record).value());
    }

private Q_SLOTS:
    // The values from both() point to this picture, so it has to exist before a test uses them.
    void initTestCase() { writePicture(path("blue.png"), Qt::blue); }

    // The second job of a template restores what the first made: the same
    // documents, the same measured text, and no font looked up.
    void aSecondJobRestoresTheDocuments()
    {
        const QString record = writeRecord(m_folder.path(), "again", both("CACHED"));
        const StampFiles first = StampFiles::create().value();
        const Result<DecodedTemplate> made = StampGeneration::makeStampDocuments(record, first);
        QVERIFY(made);
        QVERIFY(made->text().font);
        QVERIFY(StampCache::contains(keyOf(record)));

        // A second StampFiles gives the new job its own place, so the documents found there must
        // have been put there by this run.
        const StampFiles second = StampFiles::create().value();
        const Result<DecodedTemplate> restored = StampGeneration::makeStampDocuments(record, second);
        QVERIFY(restored);
        // The missing font is the sign that the documents were restored: the first run, which had
        // to lay out the text, did set it.
        QVERIFY(!restored->text().font);
        // Without a font the box cannot be measured again, so the measurements have to be kept
        // along with the documents.
        QCOMPARE(restored->text().box(), made->text().box());
        QCOMPARE(StampGeneration::textOriginInStamp(*restored), StampGeneration::textOriginInStamp(*made));
        QVERIFY(restored->hasText() && restored->hasPicture());
        QCOMPARE(readAll(second.textStampPath()), readAll(first.textStampPath()));
        QCOMPARE(readAll(second.imageStampPath()), readAll(first.imageStampPath()));
        // Two missing files would pass the comparisons above as equal.
        QVERIFY(!readAll(second.imageStampPath()).isEmpty());
    }

    // brindle-cli stamps a template whose documents are kept without a GUI
    // application: with a platform that does not exist, one would abort.
    void theCommandLineNeedsNoGuiForKeptDocuments()
    {
        const QString record = writeRecord(m_folder.path(), "cli", redText("NOGUI"));
        QDir().mkpath(path("cli"));
        QVERIFY(PdfInspection::makePdf(path("cli/a.pdf"), {PdfInspection::PageSpec{}}));
        // This first run makes the documents and leaves them for the second run, which uses the
        // same record and so the same key.
        QCOMPARE(TestEnvironment::runCli({"stamp", "--record", record, "--suffix", "_1", path("cli/a.pdf")}).exitCode,
                 0);
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        qputenv("QT_QPA_PLATFORM", "no-such-platform");
        const auto kept = TestEnvironment::runCli({"stamp", "--record", record, "--suffix", "_2", path("cli/a.pdf")});
        // Put back before the check, because a failing QVERIFY2 returns at once and would leave
        // the later tests with the bad platform.
        qputenv("QT_QPA_PLATFORM", platform);
        QVERIFY2(kept.exitCode == 0, kept.err.constData());
        const auto first = PdfInspection::textBounds(PdfInspection::textBoxes(path("cli/a_1.pdf"), 0), "NOGUI");
        QVERIFY(first);
        QCOMPARE(PdfInspection::textBounds(PdfInspection::textBoxes(path("cli/a_2.pdf"), 0), "NOGUI"), first);
    }

    // Whatever the documents are made from changes the key: the record, the
    // picture's file, the fonts installed. The same inputs keep it.
    void theKeyFollowsWhatTheDocumentsAreMadeFrom_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("changesKey");
        QTest::newRow("nothing") << "nothing" << false;
        QTest::newRow("the text") << "text" << true;
        QTest::newRow("the picture rewritten") << "picture" << true;
        QTest::newRow("a font installed") << "font" << true;
    }

    void theKeyFollowsWhatTheDocumentsAreMadeFrom()
    {
        QFETCH(QString, change);
        QFETCH(bool, changesKey);
        // Each case has its own record and picture, so a change in one cannot alter the key of
        // another.
        const QString name = "key-" + change;
        writePicture(path(name + ".png"), Qt::blue);
        TemplateValues values = both("KEYED");
        values.picturePath = path(name + ".png");
        const QString record = writeRecord(m_folder.path(), name, values);
        const QByteArray before = keyOf(record);
        // An empty key would equal itself and make the unchanged case pass for no reason.
        QVERIFY(!before.isEmpty());
        QCOMPARE(keyOf(record), before);

        if (change == "text") {
            values.text = QStringLiteral("KEYED AGAIN");
            // Written under the same name, so the path in record now leads to the new text.
            writeRecord(m_folder.path(), name, values);
        } else if (change == "picture") {
            // The record stays as it was and still names the same path; the key can change only if
            // it takes in the picture file itself.
            writePicture(path(name + ".png"), Qt::red);
        } else if (change == "font") {
            // Making a folder for fonts is enough to change the key, even with no font file in it.
            const QString fonts = QDir::homePath() + "/.local/share/fonts/added";
            QVERIFY(QDir().mkpath(fonts));
        }
        QCOMPARE(keyOf(record) != before, changesKey);
    }

    // A substitute's warning is given at every job, so its stamp is not kept.
    void aSubstitutedFontIsNotKept()
    {
        TemplateValues values = redText("SUBSTITUTE");
        values.textFont = KeyedArchive::archiveFont({QStringLiteral("NoSuchFont-Regular"), 30, 16});
        const QString record = writeRecord(m_folder.path(), "substitute", values);
        const StampFiles files = StampFiles::create().value();
        const Result<DecodedTemplate> made = StampGeneration::makeStampDocuments(record, files);
        QVERIFY(made);
        QVERIFY(made->text().fontSubstituted);
        // The stamp itself was made, so the job succeeds. What must be absent is the kept copy, as
        // a restored one would skip the font lookup that finds the substitution.
        QVERIFY(!StampCache::contains(keyOf(record)));
    }
};

BRINDLE_TEST_MAIN(TestStampCache)
#include "tst_stampcache.moc"
