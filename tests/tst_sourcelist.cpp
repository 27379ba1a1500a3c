/*
 * Tests the list of source PDFs in its two forms: SourceList, an item model with icons, tips and
 * signals, and PlainSourceList, which must accept the same files. An item has an id that stays
 * with it while rows move, and a job's marks (processed or failed, with a reason or an output
 * path) are addressed by that id. The tests go from adding and removing files, through the hold a
 * job takes on the list, to what each column shows. The last ones mark from a second thread, where
 * changes reach the views through the event loop of the model's thread.
 */
#include "TestEnvironment.h"
#include "batch/PlainSourceList.h"
#include "platform/ResourcePaths.h"
#include "sources/SourceList.h"

#include <QSignalSpy>
#include <QThread>
#include <thread>

namespace {

// Reads the cells as a view does. SourceList::paths() is compared separately, so the shown and the
// stored paths are both checked.
QStringList paths(const SourceList &source)
{
    QStringList shown;
    for (int row = 0; row < source.rowCount(); ++row)
        shown.append(source.index(row, SourceList::PathColumn).data().toString());
    return shown;
}

// The state icon as a screen at scale 2 shows it.
QImage icon(const SourceList &source, int row)
{
    // The icon is turned into an image because QIcon has no comparison of its own, while QImage
    // compares pixels.
    const QIcon shown = source.index(row, SourceList::IconColumn).data(Qt::DecorationRole).value<QIcon>();
    return shown.pixmap(QSize(16, 16), 2.0).toImage();
}

// Uses the same size and scale as icon(); if one of them changes, the other must too, or no image
// will match.
QImage resourceIcon(const char *name)
{
    return QIcon(ResourcePaths::resource(QLatin1String(name))).pixmap(QSize(16, 16), 2.0).toImage();
}

// The caller owns the returned list, and the tests put it straight into a unique_ptr. Files are
// offered one by one, so those that the list refuses are simply absent.
SourceList *listOf(const QStringList &offered)
{
    auto *source = new SourceList;
    for (const QString &path : offered)
        source->addFile(path);
    return source;
}

} // namespace

class TestSourceList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the paths offered and those expected in the list, in the order in which they
    // were first accepted.
    void acceptsPdfPathsOnce_data()
    {
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("PDF, pdf and txt")
            << QStringList{"/a/one.PDF", "/a/two.pdf", "/a/three.txt"} << QStringList{"/a/one.PDF", "/a/two.pdf"};
        QTest::newRow("the same path twice") << QStringList{"/a/x.pdf", "/a/x.pdf"} << QStringList{"/a/x.pdf"};
        // Paths are listed clean: a dot is the same file, another case another.
        QTest::newRow("another spelling") << QStringList{"/a/x.pdf", "/A/x.pdf", "/a/./x.pdf", "/a/b/../x.pdf"}
                                          << QStringList{"/a/x.pdf", "/A/x.pdf"};
        QTest::newRow("last extension only")
            << QStringList{"/a/x.pdf.txt", "/a/x.txt.Pdf"} << QStringList{"/a/x.txt.Pdf"};
        // A name that is nothing but an extension, such as .pdf, is refused like a name with no
        // extension.
        QTest::newRow("no extension") << QStringList{"/a/pdf", "/a/.pdf", "/a/x."} << QStringList{};
    }

    void acceptsPdfPathsOnce()
    {
        QFETCH(QStringList, offered);
        QFETCH(QStringList, listed);
        std::unique_ptr<SourceList> source(listOf(offered));
        QCOMPARE(paths(*source), listed);
        // The model's cells and its own list of paths must agree.
        QCOMPARE(source->paths(), listed);
        // A file that was just added has not been worked on, so each row starts with the ready
        // icon.
        for (int row = 0; row < source->rowCount(); ++row)
            QCOMPARE(icon(*source, row), resourceIcon("ready.svg"));

        // brindle-cli's list takes a file as the window's does.
        PlainSourceList plain;
        // Collects the offers for which addFile() returned true, to check its answer as well as
        // its effect.
        QStringList taken;
        for (const QString &path : std::as_const(offered)) {
            if (plain.addFile(path))
                taken.append(path);
        }
        QCOMPARE(plain.paths(), listed);
        // Only the number is compared. In the row with four spellings, the first two are taken and
        // the last two come out as /a/x.pdf again, so both counts are 2.
        QCOMPARE(taken.size(), listed.size());
        QCOMPARE(plain.fileCount(), listed.size());
    }

    // Its marks apply at once, by id; the job may offer any row or id.
    void plainListKeepsMarks()
    {
        PlainSourceList plain;
        for (const char *path : {"/a/1.pdf", "/a/2.pdf", "/a/3.pdf"})
            QVERIFY(plain.addFile(path));
        // The argument is the row to start from: 1 leaves out the first file, and 3, one past the
        // last row, gives an empty list.
        QCOMPARE(plain.paths(1), (QStringList{"/a/2.pdf", "/a/3.pdf"}));
        QCOMPARE(plain.paths(3), QStringList());
        // Rows outside 0 to 2 give nothing instead of an item, so a caller can test the result
        // before using it.
        QVERIFY(!plain.itemAt(-1));
        QVERIFY(!plain.itemAt(3));

        // The ids are read from the items, as an id is not a row number.
        const quint64 second = plain.itemAt(1)->id;
        const quint64 third = plain.itemAt(2)->id;
        plain.mark(second, SourceItem::Processed, {}, "/a/2-watermarked.pdf");
        plain.mark(third, SourceItem::Failed, "cannot open");
        // Neither 0 nor the number after the last id belongs to an item. Both marks must be
        // dropped without touching a neighbour, which the checks on all three items confirm.
        plain.mark(0, SourceItem::Failed, "no such item");
        plain.mark(third + 1, SourceItem::Failed, "no such item");
        QCOMPARE(plain.itemAt(0)->status, SourceItem::Ready);
        QCOMPARE(plain.itemAt(1)->output, QString("/a/2-watermarked.pdf"));
        QVERIFY(plain.itemAt(1)->isProcessed());
        QCOMPARE(plain.itemAt(2)->failure, QString("cannot open"));

        // Clearing resets the status, the reason and the output path together; a reason left on a
        // ready item would describe an earlier run.
        plain.clearMarks();
        for (int row = 0; row < plain.fileCount(); ++row) {
            QCOMPARE(plain.itemAt(row)->status, SourceItem::Ready);
            QVERIFY(plain.itemAt(row)->failure.isEmpty());
            QVERIFY(plain.itemAt(row)->output.isEmpty());
        }
        // The id survives, so a later mark can still find the item.
        QCOMPARE(plain.itemAt(2)->id, third);
    }

    // The rows come from the window's selection, in any order, perhaps twice.
    void removesTheGivenRows_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("the middle row") << QList<int>{1} << QStringList{"/a/1.pdf", "/a/3.pdf", "/a/4.pdf"};
        // The rows refer to the list as it was before the call. If row 0 were removed first and 3
        // then used as it stands, it would point past the end of the three files left; the
        // repeated 3 must not remove anything else.
        QTest::newRow("rows apart, unordered, twice") << QList<int>{3, 0, 3} << QStringList{"/a/2.pdf", "/a/3.pdf"};
        QTest::newRow("neighbours") << QList<int>{2, 1} << QStringList{"/a/1.pdf", "/a/4.pdf"};
        // Row 4 is one past the last of the four files. The valid row beside it is still removed.
        QTest::newRow("unlisted rows are ignored")
            << QList<int>{-1, 0, 4} << QStringList{"/a/2.pdf", "/a/3.pdf", "/a/4.pdf"};
        QTest::newRow("all") << QList<int>{0, 1, 2, 3} << QStringList{};
    }

    void removesTheGivenRows()
    {
        QFETCH(QList<int>, rows);
        QFETCH(QStringList, left);
        std::unique_ptr<SourceList> source(listOf({"/a/1.pdf", "/a/2.pdf", "/a/3.pdf", "/a/4.pdf"}));
        // No alert is returned as long as at least one listed row was given, even with unlisted
        // rows among them.
        QCOMPARE(source->removeFiles(rows), std::nullopt);
        QCOMPARE(paths(*source), left);
        QCOMPARE(source->paths(), left);
        // A removed path may be listed again.
        source->addFile("/a/1.pdf");
        // This holds for both kinds of rows: where the file had been removed it is listed again,
        // and where it had stayed the second offer is refused.
        QCOMPARE(source->paths().count("/a/1.pdf"), 1);
    }

    void removingNothingAsksForARow_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("no selection") << QList<int>{};
        // The list has three files, so -1 and 3 lie just outside it on either side.
        QTest::newRow("no listed row") << QList<int>{-1, 3};
    }

    void removingNothingAsksForARow()
    {
        QFETCH(QList<int>, rows);
        std::unique_ptr<SourceList> source(listOf({"/a/1.pdf", "/a/2.pdf", "/a/3.pdf"}));
        // Title and text are both compared. A selection without any listed row is answered like no
        // selection at all.
        QCOMPARE(source->removeFiles(rows), Alert::notice("Remove", "Please select a row first to remove !"));
        QCOMPARE(source->fileCount(), 3);
    }

    // Checks removeRows() as any Qt view or caller may use it: a first row, a count and a parent.
    void removeRowsIsTheStandardCall()
    {
        std::unique_ptr<SourceList> source(listOf({"/a/1.pdf", "/a/2.pdf", "/a/3.pdf"}));
        QSignalSpy removed(source.get(), &QAbstractItemModel::rowsRemoved);
        // Rows 2 and 3 are asked for but just row 2 exists; the call is refused as a whole and
        // does not remove the part that fits.
        QVERIFY(!source->removeRows(2, 2));
        // The list is flat, so an item has no rows below it, and a valid parent must be refused.
        QVERIFY(!source->removeRows(0, 1, source->index(0, 0)));
        QVERIFY(source->removeRows(0, 2));
        QCOMPARE(paths(*source), QStringList{"/a/3.pdf"});
        // Two neighbouring rows leave in one signal, and the two refused calls sent none.
        QCOMPARE(removed.count(), 1);
    }

    // While a job holds the list it only grows, whoever asks and whichever
    // thread took the hold; holds nest.
    void aListHeldByAJobOnlyGrows()
    {
        std::unique_ptr<SourceList> source(listOf({"/a/1.pdf", "/a/2.pdf"}));
        QSignalSpy locked(source.get(), &SourceList::lockedForJobChanged);
        // The thread is joined at once, so its hold is surely the first of the two and the order
        // does not vary between runs.
        std::thread([&] { source->lockForJob(); }).join();
        source->lockForJob();
        QVERIFY(source->isLockedForJob());

        QVERIFY(!source->removeRows(0, 1));
        const std::optional<Alert> refused = source->removeFiles({0});
        QVERIFY(refused);
        // The user did select a row, so the message must give another reason than a missing
        // selection.
        QVERIFY(refused->text != "Please select a row first to remove !");
        // Adding is allowed during a hold: it puts the new file at the end and leaves the rows
        // already there in place.
        source->addFile("/a/3.pdf");
        QCOMPARE(paths(*source), (QStringList{"/a/1.pdf", "/a/2.pdf", "/a/3.pdf"}));

        // One of two holds is released, and from a thread other than this one; the remaining hold
        // must still refuse the removal.
        std::thread([&] { source->unlockForJob(); }).join();
        QVERIFY(!source->removeRows(0, 1));
        source->unlockForJob();
        QVERIFY(!source->isLockedForJob());
        QVERIFY(source->removeRows(0, 1));
        // Told when the first hold was taken and the last released.
        QCOMPARE(locked.count(), 2);
    }

    // An empty list has nothing to preview, so the request sends a signal only after a file has
    // been added.
    void doubleClickNeedsRows()
    {
        SourceList source;
        QSignalSpy asked(&source, &SourceList::previewRequested);
        source.requestPreview();
        QCOMPARE(asked.count(), 0);
        source.addFile("/a/1.pdf");
        source.requestPreview();
        QCOMPARE(asked.count(), 1);
    }

    void marksShowTheirIcons()
    {
        std::unique_ptr<SourceList> source(listOf({"/a/1.pdf", "/a/2.pdf", "/a/3.pdf"}));
        QSignalSpy changed(source.get(), &SourceList::dataChanged);
        source->mark(source->itemAt(0)->id, SourceItem::Processed);
        source->mark(source->itemAt(1)->id, SourceItem::Failed, "cannot open");
        // Marks made on the model's own thread are announced one by one, unlike those from a job's
        // thread, which are gathered.
        QCOMPARE(changed.count(), 2);

        // Drawn from the SVGs: sharp at scale 2.
        QCOMPARE(icon(*source, 0), resourceIcon("ok.svg"));
        QCOMPARE(icon(*source, 1), resourceIcon("failed.svg"));
        QCOMPARE(icon(*source, 2), resourceIcon("ready.svg"));
        // 16 by 16 at scale 2 makes 32 by 32 real pixels.
        QCOMPARE(icon(*source, 0).size(), QSize(32, 32));
        // Two icons that failed to load would be equal empty images; this check and the one on
        // size keep the comparisons above from passing that way.
        QVERIFY(icon(*source, 0) != icon(*source, 1));
        // What a screen reader says for the state cell and the path cell.
        QCOMPARE(source->index(0, 0).data(Qt::AccessibleTextRole).toString(), QString("ok"));
        // The reason is part of the spoken text, since the icon alone does not tell why a file
        // failed.
        QCOMPARE(source->index(1, 0).data(Qt::AccessibleTextRole).toString(), QString("failed: cannot open"));
        QCOMPARE(source->index(2, 0).data(Qt::AccessibleTextRole).toString(), QString("ready"));
        // The path cell leads with the file's name, then its state.
        QCOMPARE(source->index(2, 1).data(Qt::AccessibleTextRole).toString(), QString("3.pdf, ready, /a/3.pdf"));
        QCOMPARE(source->index(1, 1).data(Qt::AccessibleTextRole).toString(),
                 QString("2.pdf, failed: cannot open, /a/2.pdf"));
        QCOMPARE(source->index(1, 1).data(Qt::ToolTipRole).toString(), QString("cannot open"));
        QCOMPARE(source->index(0, 0).data(SourceList::ProcessedRole).toBool(), true);
        QCOMPARE(source->index(1, 0).data(SourceList::ProcessedRole).toBool(), false);
        // Role names are the strings by which QML reaches a role, so a changed spelling would
        // break whatever binds to them.
        QCOMPARE(source->roleNames().value(SourceList::ProcessedRole), QByteArray("bProcessed"));
        QCOMPARE(source->roleNames().value(SourceList::PathRole), QByteArray("imgFilePathName"));

        // A later success clears the failure.
        source->mark(source->itemAt(1)->id, SourceItem::Processed);
        // Null, not an empty string: the model offers no tip at all once the reason is gone.
        QVERIFY(source->index(1, 1).data(Qt::ToolTipRole).isNull());
    }

    // The Output column shows the copy once written, whole in its tip, and
    // says there is none before; a later failure takes the copy away.
    void outputColumnShowsTheCopy()
    {
        std::unique_ptr<SourceList> source(listOf({"/a/1.pdf", "/a/2.pdf"}));
        QCOMPARE(source->columnCount(), 3);
        QCOMPARE(source->headerData(SourceList::OutputColumn, Qt::Horizontal).toString(), QString("Output"));
        QCOMPARE(source->headerData(SourceList::PathColumn, Qt::Horizontal).toString(), QString("File"));
        // The first column is narrow and shows icons, so its title is checked as text for a screen
        // reader.
        QCOMPARE(source->headerData(SourceList::IconColumn, Qt::Horizontal, Qt::AccessibleTextRole).toString(),
                 QString("State"));
        // The index stays valid throughout the test because marks change an item without moving
        // rows; each data() call reads the current state.
        const QModelIndex output = source->index(0, SourceList::OutputColumn);
        QVERIFY(output.data().toString().isEmpty());
        QVERIFY(output.data(Qt::ToolTipRole).isNull());
        QCOMPARE(output.data(Qt::AccessibleTextRole).toString(), QString("no copy written"));

        QSignalSpy changed(source.get(), &SourceList::dataChanged);
        source->mark(source->itemAt(0)->id, SourceItem::Processed, {}, "/out/1_new.pdf");
        QCOMPARE(changed.count(), 1);
        // A view repaints just the range it is told of, so the bottom right corner of the change
        // must reach the Output column.
        QVERIFY(changed.first().at(1).toModelIndex().column() >= SourceList::OutputColumn);
        QCOMPARE(output.data().toString(), QString("/out/1_new.pdf"));
        QCOMPARE(output.data(Qt::ToolTipRole).toString(), QString("Written to /out/1_new.pdf"));
        QCOMPARE(output.data(Qt::AccessibleTextRole).toString(), QString("/out/1_new.pdf"));
        // The other file must not take on the path of its neighbour.
        QVERIFY(source->index(1, SourceList::OutputColumn).data().toString().isEmpty());

        // The path is passed along with the failure, yet the cell must stay empty: a failed item
        // shows no copy, and its tip gives the reason.
        source->mark(source->itemAt(0)->id, SourceItem::Failed, "disk full", "/out/1_new.pdf");
        QVERIFY(output.data().toString().isEmpty());
        QCOMPARE(output.data(Qt::ToolTipRole).toString(), QString("disk full"));
    }

    // A mark finds its item wherever it moved, and never lands on another
    // one: not on the next file after a removal, not on the same path listed
    // again.
    void marksFollowTheirItem()
    {
        std::unique_ptr<SourceList> source(listOf({"/a/1.pdf", "/a/2.pdf", "/a/3.pdf"}));
        // Ids are noted before the removal, as a job would have them from the time it started.
        const quint64 first = source->itemAt(0)->id;
        const quint64 third = source->itemAt(2)->id;
        // After this and the next call, 2.pdf is in row 0, 3.pdf in row 1, and 1.pdf is back in
        // row 2 as a new item.
        QVERIFY(source->removeRows(0, 1));
        source->addFile("/a/1.pdf");
        QCOMPARE(paths(*source), (QStringList{"/a/2.pdf", "/a/3.pdf", "/a/1.pdf"}));

        QSignalSpy changed(source.get(), &SourceList::dataChanged);
        // The id belonged to the removed item. The same path in row 2 has another id, so nothing
        // changes and no signal is sent.
        source->mark(first, SourceItem::Processed);
        QCOMPARE(changed.count(), 0);
        source->mark(third, SourceItem::Failed, "cannot open");
        QCOMPARE(changed.count(), 1);
        // The item noted in row 2 is now found in row 1.
        QCOMPARE(changed.first().first().toModelIndex().row(), 1);
        QCOMPARE(source->itemAt(0)->status, SourceItem::Ready);
        QCOMPARE(source->itemAt(1)->status, SourceItem::Failed);
        QCOMPARE(source->itemAt(2)->status, SourceItem::Ready);
    }

    // A job marks from its own thread; the change reaches the views on the model's thread.
    void marksFromAnotherThreadArriveOnTheModelThread()
    {
        std::unique_ptr<SourceList> source(listOf({"/a/1.pdf"}));
        QThread *changedOn = nullptr;
        connect(source.get(), &SourceList::dataChanged, this, [&] { changedOn = QThread::currentThread(); });
        std::unique_ptr<QThread> worker(
            QThread::create([&] { source->mark(source->itemAt(0)->id, SourceItem::Processed); }));
        worker->start();
        // wait() blocks without running events, so a change queued for this thread can arrive only
        // in QTRY_COMPARE below, which runs the event loop until it does.
        QVERIFY(worker->wait());
        QTRY_COMPARE(changedOn, QThread::currentThread());
        QVERIFY(source->itemAt(0)->isProcessed());
    }

    // A job's marks from its own thread reach the views together, as one
    // change over the rows between, and before what the job tells once it
    // has released the list: its end finds every mark applied.
    void marksFromAnotherThreadArriveTogether()
    {
        std::unique_ptr<SourceList> source(listOf({"/a/1.pdf", "/a/2.pdf", "/a/3.pdf", "/a/4.pdf", "/a/5.pdf"}));
        // Leaves a mark for clearMarks() to remove, so row 0 is among the changed rows. The spy is
        // made afterwards and does not count this change.
        source->mark(source->itemAt(0)->id, SourceItem::Failed, "earlier job");
        QSignalSpy changed(source.get(), &SourceList::dataChanged);
        bool told = false;
        bool markedWhenTold = false;
        // The hold is taken here, before the worker starts, and released by the worker, as the two
        // calls need not come from the same thread.
        source->lockForJob();
        std::unique_ptr<QThread> worker(QThread::create([&] {
            source->clearMarks();
            // The rows are marked out of order, 3 before 1, so the announced range cannot simply
            // follow from the first and last call.
            source->mark(source->itemAt(3)->id, SourceItem::Failed, "cannot open");
            source->mark(source->itemAt(1)->id, SourceItem::Processed, {}, "/a/2_new.pdf");
            // The release must come before the queued call below: marks still waiting have to be
            // on their way to this thread ahead of it.
            source->unlockForJob();
            QMetaObject::invokeMethod(
                this,
                [&] {
                    // The status is read at the moment of the call. Read after QTRY_VERIFY
                    // instead, it could not show whether the marks came first.
                    told = true;
                    markedWhenTold = source->itemAt(3)->status == SourceItem::Failed;
                },
                Qt::QueuedConnection);
        }));
        worker->start();
        QVERIFY(worker->wait());
        QTRY_VERIFY(told);
        QVERIFY(markedWhenTold);
        // One clearing and two marks arrive as a single signal.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex(), source->index(0, 0));
        // The range runs from row 0, which was cleared, to row 3, which failed, over all columns.
        // Row 2 lies inside it though its status is the same as before; row 4 stays outside.
        QCOMPARE(changed.first().at(1).toModelIndex(), source->index(3, SourceList::ColumnCount - 1));
        const QList<SourceItem::Status> expected{SourceItem::Ready, SourceItem::Processed, SourceItem::Ready,
                                                 SourceItem::Failed, SourceItem::Ready};
        // Row 0 is ready again because the clearing was applied before the marks, in the order in
        // which the worker made them.
        for (int row = 0; row < 5; ++row)
            QCOMPARE(source->itemAt(row)->status, expected.at(row));
        QCOMPARE(source->itemAt(1)->output, QString("/a/2_new.pdf"));
    }
};

BRINDLE_TEST_MAIN(TestSourceList)
#include "tst_sourcelist.moc"
