#include "TestEnvironment.h"
#include "stamp/base/PdfWriter.h"
#include "stamp/output/OutputCommit.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The output's commit in its two steps: nothing reaches the output before
// publish(), and nothing at all when verification fails.
class TestOutputCommit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_folder.isValid());
        m_pdf = std::make_unique<QPDF>();
        m_pdf->emptyPDF();
        QPDFPageDocumentHelper(*m_pdf).addPage(QPDFPageObjectHelper(m_pdf->makeIndirectObject(QPDFObjectHandle::parse(
                                                   "<< /Type /Page /MediaBox [0 0 200 200] >>"))),
                                               false);
        m_path = m_folder.filePath(QStringLiteral("out.pdf"));
        QFile old(m_path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the old output");
    }

    void publishedOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("publish");
        QTest::newRow("prepared and dropped") << false;
        QTest::newRow("prepared and published") << true;
    }

    // A prepared output that is dropped (a later step failed, the job
    // stopped) leaves the old file and no temporary file behind.
    void publishedOnlyWhenAsked()
    {
        QFETCH(bool, publish);
        {
            OutputCommit commit(m_path);
            QVERIFY(commit.prepare({*m_pdf, nullptr, m_noStamps, m_noPassword, 1}));
            QCOMPARE(contentOf(m_path), QByteArray("the old output"));
            if (publish)
                QVERIFY(commit.publish());
        }
        QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.pdf")});
        const QByteArray written = contentOf(m_path);
        if (!publish) {
            QCOMPARE(written, QByteArray("the old output"));
            return;
        }
        QVERIFY(written.startsWith("%PDF-"));
        QPDF read;
        read.processMemoryFile("out", written.constData(), size_t(written.size()));
        QCOMPARE(QPDFPageDocumentHelper(read).getAllPages().size(), size_t(1));
    }

    // Kept in memory, the bytes come back only when published, and the path
    // is left alone.
    void inMemoryLeavesThePathAlone()
    {
        QByteArray bytes;
        OutputCommit commit(m_path, &bytes);
        QVERIFY(commit.prepare({*m_pdf, nullptr, m_noStamps, m_noPassword, 1}));
        QVERIFY(bytes.isEmpty());
        QVERIFY(commit.publish());
        QVERIFY(bytes.startsWith("%PDF-"));
        QCOMPARE(contentOf(m_path), QByteArray("the old output"));
    }

    // Bytes that do not draw the stamp expected never reach the output, and
    // leave no temporary file behind.
    void unverifiedBytesAreNotWritten()
    {
        const std::vector<StampVerification::PageStamp> expected{{0, "/BrindleStamp", {}, false, 0, 1}};
        OutputCommit commit(m_path);
        const Done prepared = commit.prepare({*m_pdf, nullptr, expected, m_noPassword, 1});
        QVERIFY(!prepared);
        QCOMPARE(prepared.reason(), QStringLiteral("the watermark could not be verified"));
        QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.pdf")});
        QCOMPARE(contentOf(m_path), QByteArray("the old output"));
    }

    // A temporary file that cannot take the whole output (a full disk, a
    // file size limit) fails in prepare() with the system's reason, and the
    // old output stays; so does one whose document reports a failure once
    // written, in memory or in the file.
    void failuresOnceWrittenLeaveNothing_data()
    {
        QTest::addColumn<bool>("inMemory");
        QTest::addColumn<bool>("sizeLimit");
        QTest::addColumn<bool>("writtenFails");
        QTest::newRow("file beyond the size limit") << false << true << false;
        QTest::newRow("file, document failing") << false << false << true;
        QTest::newRow("memory, document failing") << true << false << true;
    }

    void failuresOnceWrittenLeaveNothing()
    {
        QFETCH(bool, inMemory);
        QFETCH(bool, sizeLimit);
        QFETCH(bool, writtenFails);
        // A page of content that does not compress, larger than the limit.
        QList<quint32> noise(64 * 1024);
        QRandomGenerator(32).fillRange(noise.data(), noise.size());
        QPDFObjectHandle content =
            QPDFObjectHandle::newStream(m_pdf.get(), std::string(reinterpret_cast<const char *>(noise.constData()),
                                                                 noise.size() * sizeof(quint32)));
        QPDFPageDocumentHelper(*m_pdf).getAllPages().front().getObjectHandle().replaceKey("/Contents", content);
        int calls = 0;
        const auto written = [&]() -> Done {
            ++calls;
            if (writtenFails)
                return failure(Failure::Kind::Unreadable, QStringLiteral("the source changed while it was stamped"));
            return {};
        };
        QByteArray bytes;
        OutputCommit commit(m_path, inMemory ? &bytes : nullptr);
        const Done prepared = TestEnvironment::withFileSizeLimit(sizeLimit ? 64 * 1024 : RLIM_INFINITY, [&] {
            return commit.prepare({*m_pdf, nullptr, m_noStamps, m_noPassword, 1, written});
        });
        QVERIFY(!prepared);
        QCOMPARE(calls, 1);
        if (sizeLimit) {
            QCOMPARE(prepared.failure().kind, Failure::Kind::Unwritable);
            QVERIFY2(prepared.reason().startsWith(QStringLiteral("cannot write the output: ")),
                     qPrintable(prepared.reason()));
        } else {
            QCOMPARE(prepared.reason(), QStringLiteral("the source changed while it was stamped"));
        }
        QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.pdf")});
        QCOMPARE(contentOf(m_path), QByteArray("the old output"));
        QVERIFY(bytes.isEmpty());
    }

    // A folder that cannot take the output fails in prepare(), with the
    // system's reason.
    void unwritableFolderFailsInPrepare()
    {
        OutputCommit commit(m_folder.filePath(QStringLiteral("missing/out.pdf")));
        const Done prepared = commit.prepare({*m_pdf, nullptr, m_noStamps, m_noPassword, 1});
        QVERIFY(!prepared);
        QCOMPARE(prepared.failure().kind, Failure::Kind::Unwritable);
        QVERIFY(prepared.reason().startsWith(QStringLiteral("cannot write the output: ")));
    }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<QPDF> m_pdf;
    QString m_path;
    const std::vector<StampVerification::PageStamp> m_noStamps{};
    const QByteArray m_noPassword;
};

BRINDLE_TEST_MAIN(TestOutputCommit)
#include "tst_outputcommit.moc"
