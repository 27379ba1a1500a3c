/*
 * Builds small PDF files in a temporary folder and checks the object count that MemoryEstimate
 * gives for their paths. The samples share a body of two objects; where an ending follows, its
 * startxref offset is the size of the text before the section it points to. Other cases have no
 * ending, claim too much, or are not regular files, for which the answer is zero.
 */
#include "TestEnvironment.h"
#include "batch/MemoryEstimate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace {

// Two whole objects, closed by a newline, so header.size() is the offset of whatever is appended
// next and a count by objects starts from 2.
const QByteArray header = "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
                          "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";

// A classic cross-reference section (its table left out: only the trailer
// is read) that ends the file.
QByteArray classicEnd(const QByteArray &trailer, qsizetype xrefAt)
{
    // xrefAt has to be the size of all text placed before this ending, because startxref gives the
    // offset of the word "xref" from the start of the file.
    return "xref\n0 1\n0000000000 65535 f \ntrailer\n" + trailer + "\nstartxref\n" + QByteArray::number(xrefAt)
           + "\n%%EOF\n";
}

} // namespace

class TestMemoryEstimate : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

private Q_SLOTS:
    // The objects a file says it holds, from its end; a file that says
    // nothing is counted by its objects.
    void objectCountReadsTheLastSection_data()
    {
        QTest::addColumn<QByteArray>("pdf");
        QTest::addColumn<qint64>("objects");

        QTest::newRow("classic trailer") << header + classicEnd("<< /Size 3 /Root 1 0 R >>", header.size()) << 3LL;
        // /SizeOf begins with the same letters as /Size, so a plain prefix match would read 90
        // instead of 3.
        QTest::newRow("a longer name first")
            << header + classicEnd("<< /SizeOf 90 /Size 3 /Root 1 0 R >>", header.size()) << 3LL;
        const QByteArray first = header + classicEnd("<< /Size 3 /Root 1 0 R >>", header.size());
        const QByteArray update = first + "3 0 obj\n[1 2]\nendobj\n4 0 obj\n(x)\nendobj\n";
        // The file now holds two trailers, /Size 3 and then /Size 5, and the last startxref leads
        // to the second.
        QTest::newRow("incremental update")
            << update + classicEnd("<< /Size 5 /Root 1 0 R /Prev 9 >>", update.size()) << 5LL;
        const QByteArray stream = header
                                  + "3 0 obj\n<< /Type /XRef /Size 40 /W [1 2 1] /Length 0 >>\nstream\n"
                                    "\nendstream\nendobj\n";
        QTest::newRow("cross-reference stream")
            << stream + "startxref\n" + QByteArray::number(header.size()) + "\n%%EOF\n"
            << 40LL;
        const QByteArray mixed = first
                                 + "3 0 obj\n<< /Type /XRef /Size 6 /W [1 2 1] /Length 0 >>\nstream\n"
                                   "\nendstream\nendobj\n";
        // The older trailer with /Size 3 is still in the file, so looking for the last "trailer"
        // keyword would give 3; following startxref to first.size() gives 6.
        QTest::newRow("a stream after a classic section")
            << mixed + "startxref\n" + QByteArray::number(first.size()) + "\n%%EOF\n"
            << 6LL;
        QTest::newRow("no trailer") << header + "3 0 obj\n(x)\nendobj\n" << 3LL;
        // The claimed size is beyond 32 bits and far beyond the file, so the count is held to the
        // file's length in bytes.
        const QByteArray lying = header + classicEnd("<< /Size 99999999999 /Root 1 0 R >>", header.size());
        QTest::newRow("more objects than bytes") << lying << qint64(lying.size());
    }

    void objectCountReadsTheLastSection()
    {
        QFETCH(QByteArray, pdf);
        QFETCH(qint64, objects);
        const QString path = m_folder.filePath(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pdf);
        file.close();
        QCOMPARE(MemoryEstimate::objectCount(path), objects);
    }

    // The "endobj" keywords are counted across the parts the file is read in.
    void objectCountOfALargeFileWithoutTrailer()
    {
        const QString path = m_folder.filePath("large.pdf");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(header);
        constexpr int objects = 200000; // several parts of the file's reading
        // The padding of 0 to 6 spaces varies the object lengths, so the keywords do not fall at a
        // fixed stride. The two objects of the header make the total 200002.
        for (int i = 3; i < objects + 3; ++i)
            file.write(QByteArray::number(i) + " 0 obj\n" + QByteArray(i % 7, ' ') + "null\nendobj\n");
        file.close();
        QCOMPARE(MemoryEstimate::objectCount(path), objects + 2LL);
    }

    // Nothing is read of what is no regular file: a pipe would hold the
    // job, a device feed it without end.
    void whatIsNoRegularFileHasNoObjects_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << "missing.pdf";
        QTest::newRow("folder") << "folder.pdf";
        QTest::newRow("pipe") << "pipe.pdf";
        QTest::newRow("device") << "device.pdf";
    }

    void whatIsNoRegularFileHasNoObjects()
    {
        QFETCH(QString, name);
        const QString path = m_folder.filePath(name);
        if (name == "folder.pdf")
            QVERIFY(QDir().mkpath(path));
        // Opening a pipe for reading waits for a writer, and none comes here: an estimate that
        // opened it would hang the test rather than fail it.
        if (name == "pipe.pdf")
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        if (name == "device.pdf")
            QVERIFY(QFile::link("/dev/zero", path));
        QCOMPARE(MemoryEstimate::objectCount(path), 0LL);
        QCOMPARE(MemoryEstimate::of(path), 0LL);
    }
};

BRINDLE_TEST_MAIN(TestMemoryEstimate)
#include "tst_memoryestimate.moc"
