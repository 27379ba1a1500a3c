#include "TestEnvironment.h"
#include "platform/ResourcePaths.h"
#include "sources/FilesTableViewSource.h"

#include <QSignalSpy>
#include <QThread>

namespace {

QStringList paths(const FilesTableViewSource &source)
{
    QStringList shown;
    for (int row = 0; row < source.rowCount(); ++row)
        shown.append(source.index(row, FilesTableViewSource::PathColumn).data().toString());
    return shown;
}

QImage icon(const FilesTableViewSource &source, int row)
{
    return source.index(row, FilesTableViewSource::IconColumn).data(Qt::DecorationRole).value<QImage>();
}

FilesTableViewSource *listOf(const QStringList &offered)
{
    auto *source = new FilesTableViewSource;
    for (const QString &path : offered)
        source->acceptFilenameDrag(path);
    return source;
}

} // namespace

class TestSourceList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void acceptsPdfPathsOnce_data()
    {
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("PDF, pdf and txt")
            << QStringList{"/a/one.PDF", "/a/two.pdf", "/a/three.txt"} << QStringList{"/a/one.PDF", "/a/two.pdf"};
        QTest::newRow("the same path twice") << QStringList{"/a/x.pdf", "/a/x.pdf"} << QStringList{"/a/x.pdf"};
        QTest::newRow("another spelling is another item")
            << QStringList{"/a/x.pdf", "/A/x.pdf", "/a/./x.pdf"} << QStringList{"/a/x.pdf", "/A/x.pdf", "/a/./x.pdf"};
        QTest::newRow("last extension only")
            << QStringList{"/a/x.pdf.txt", "/a/x.txt.Pdf"} << QStringList{"/a/x.txt.Pdf"};
        QTest::newRow("no extension") << QStringList{"/a/pdf", "/a/.pdf", "/a/x."} << QStringList{};
    }

    void acceptsPdfPathsOnce()
    {
        QFETCH(QStringList, offered);
        QFETCH(QStringList, listed);
        std::unique_ptr<FilesTableViewSource> source(listOf(offered));
        QCOMPARE(paths(*source), listed);
        QCOMPARE(source->itemPaths(), listed);
        for (int row = 0; row < source->rowCount(); ++row)
            QCOMPARE(icon(*source, row), QImage(ResourcePaths::resource("ready.png")));
    }

    void removesTheSelectedRow()
    {
        std::unique_ptr<FilesTableViewSource> source(listOf({"/a/1.pdf", "/a/2.pdf", "/a/3.pdf"}));
        QCOMPARE(source->selectedRowOfTableView(), -1);
        QCOMPARE(source->removeItem(), QString("Please select a row first to remove !"));
        QCOMPARE(source->itemCount(), 3);

        source->selectRow(1);
        QCOMPARE(source->selectedRowOfTableView(), 1);
        QCOMPARE(source->removeItem(), std::nullopt);
        QCOMPARE(paths(*source), (QStringList{"/a/1.pdf", "/a/3.pdf"}));
    }

    void selectRowReplacesTheSelection()
    {
        std::unique_ptr<FilesTableViewSource> source(listOf({"/a/1.pdf", "/a/2.pdf", "/a/3.pdf"}));
        source->selectRow(2);
        source->selectRow(-1);
        QCOMPARE(source->selectedRowOfTableView(), 0);
        QCOMPARE(source->selectionModel()->selectedRows().size(), 1);
    }

    void doubleClickNeedsRows()
    {
        FilesTableViewSource source;
        QSignalSpy asked(&source, &FilesTableViewSource::sourceTableViewDoubleClicked);
        source.doubleClickActionForTableView();
        QCOMPARE(asked.count(), 0);
        source.acceptFilenameDrag("/a/1.pdf");
        source.doubleClickActionForTableView();
        QCOMPARE(asked.count(), 1);
    }

    void marksShowTheirIcons()
    {
        std::unique_ptr<FilesTableViewSource> source(listOf({"/a/1.pdf", "/a/2.pdf", "/a/3.pdf"}));
        QSignalSpy changed(source.get(), &FilesTableViewSource::dataChanged);
        source->markItem(0, "/a/1.pdf", FilesTableviewItem::Processed);
        source->markItem(1, "/a/2.pdf", FilesTableviewItem::Failed, "cannot open");
        source->markItem(2, "/a/other.pdf", FilesTableviewItem::Processed);
        QCOMPARE(changed.count(), 2);

        QCOMPARE(icon(*source, 0), QImage(ResourcePaths::resource("ok.png")));
        QCOMPARE(icon(*source, 1), QImage(ResourcePaths::resource("failed.png")));
        QCOMPARE(icon(*source, 2), QImage(ResourcePaths::resource("ready.png")));
        QCOMPARE(source->index(1, 1).data(Qt::ToolTipRole).toString(), QString("cannot open"));
        QCOMPARE(source->index(0, 0).data(FilesTableViewSource::ProcessedRole).toBool(), true);
        QCOMPARE(source->index(1, 0).data(FilesTableViewSource::ProcessedRole).toBool(), false);
        QCOMPARE(source->roleNames().value(FilesTableViewSource::ProcessedRole), QByteArray("bProcessed"));
        QCOMPARE(source->roleNames().value(FilesTableViewSource::PathRole), QByteArray("imgFilePathName"));

        // A later success clears the failure.
        source->markItem(1, "/a/2.pdf", FilesTableviewItem::Processed);
        QVERIFY(source->index(1, 1).data(Qt::ToolTipRole).isNull());
    }

    // A job marks from its own thread; the change reaches the views on the model's thread.
    void marksFromAnotherThreadArriveOnTheModelThread()
    {
        std::unique_ptr<FilesTableViewSource> source(listOf({"/a/1.pdf"}));
        QThread *changedOn = nullptr;
        connect(source.get(), &FilesTableViewSource::dataChanged, this, [&] { changedOn = QThread::currentThread(); });
        std::unique_ptr<QThread> worker(
            QThread::create([&] { source->markItem(0, "/a/1.pdf", FilesTableviewItem::Processed); }));
        worker->start();
        QVERIFY(worker->wait());
        QTRY_COMPARE(changedOn, QThread::currentThread());
        QVERIFY(source->itemAt(0)->bProcessed());
    }
};

BRINDLE_TEST_MAIN(TestSourceList)
#include "tst_sourcelist.moc"
