/*
 * Checks how a page selection is read, from a typed list or from the stored settings, and how a
 * set of pages is put into words. Selections that read are resolved against a page count by the
 * helper pagesOf(), so the expected values are page numbers counted from 1. Slots ending in _data
 * fill a table, and Qt Test runs the slot of the same name once for each row. The settings object
 * is shared, so tests that store a value in it remove it again before they compare anything.
 */
#include "TestEnvironment.h"
#include "model/PageSelection.h"
#include "platform/Settings.h"

namespace {

// Resolves the selection for a file of count pages and turns the flags into page numbers: {false,
// true, true} becomes {2, 3}. A refusal gives an empty list and, if failure is passed, its reason;
// without failure a refusal looks the same as a selection with no page set.
QList<int> pagesOf(const PageSelection &selection, int count, QString *failure = nullptr)
{
    const Result<std::vector<bool>> pages = selection.pagesOf(count);
    if (!pages) {
        if (failure)
            *failure = pages.reason();
        return {};
    }
    QList<int> numbers;
    for (size_t index = 0; index < pages->size(); ++index)
        if ((*pages)[index])
            numbers.append(static_cast<int>(index) + 1);
    return numbers;
}

} // namespace

class TestPageSelection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first test. registeredListIsEveryPage() depends on it, as it stores no
    // list and reads the registered one.
    void initTestCase() { Preference::registerDefaults(); }

    // Lists on a 10-page file. A list that does not read is refused with what
    // is wrong in it; one that names no page of the file fails that file.
    void lists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<QString>("refusal"); // part of the reason; empty when it reads

        QTest::newRow("1-3,7") << "1-3,7" << QList<int>{1, 2, 3, 7} << QString();
        QTest::newRow("z") << "z" << QList<int>{10} << QString();
        // r counts from the end, so of 10 pages r1 is page 10 and r2 is page 9; z is the last
        // page.
        QTest::newRow("r2-z") << "r2-z" << QList<int>{9, 10} << QString();
        QTest::newRow("5-2, as qpdf reads it") << "5-2" << QList<int>{2, 3, 4, 5} << QString();
        // Both "10-" and "z" name page 10, which is still listed once: the result holds one flag
        // for each page.
        QTest::newRow("open end and spaces") << " 1-3 , 7,10- ,z" << QList<int>{1, 2, 3, 7, 10} << QString();
        QTest::newRow("past the end is left out") << "8-15" << QList<int>{8, 9, 10} << QString();
        QTest::newRow("up to the last from the last") << "10-" << QList<int>{10} << QString();
        QTest::newRow("z-1, backwards") << "z-1" << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << QString();
        // r12 of 10 pages would lie two places before page 1. The range is cut to the pages that
        // exist, while a single page outside the file is dropped.
        QTest::newRow("before the start is left out") << "r12-2" << QList<int>{1, 2} << QString();
        QTest::newRow("0") << "0" << QList<int>{} << "\"0\" names no page: pages count from 1";
        QTest::newRow("r0") << "r0-z" << QList<int>{} << "\"r0\" names no page";
        QTest::newRow("abc") << "abc" << QList<int>{} << "\"abc\" is not a page";
        QTest::newRow("half a range") << "-3" << QList<int>{} << "\"\" is not a page";
        QTest::newRow("empty item") << "1,,3" << QList<int>{} << "nothing between two commas";
        QTest::newRow("empty") << "  " << QList<int>{} << "it names no page";
    }

    void lists()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, pages);
        QFETCH(QString, refusal);
        const Result<PageSelection> selection = PageSelection::fromText(text);
        // An empty refusal column means that the list has to read, so one column decides both the
        // outcome and the wording.
        QCOMPARE(selection.ok(), refusal.isEmpty());
        if (!selection) {
            QVERIFY2(selection.reason().contains(refusal), qPrintable(selection.reason()));
            // The reason also has to quote the list as it was typed, not just the item that is
            // wrong.
            QVERIFY2(selection.reason().contains(text), qPrintable(selection.reason()));
            return;
        }
        QCOMPARE(pagesOf(*selection, 10), pages);
    }

    // Pages as a message names them: single pages, and runs as ranges.
    void describe_data()
    {
        QTest::addColumn<QList<bool>>("pages");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QList<bool>{false, false} << QString();
        QTest::newRow("one") << QList<bool>{false, true} << "2";
        QTest::newRow("single and run") << QList<bool>{true, false, true, true, true} << "1, 3-5";
        // Two neighbouring pages already count as a run: 1-2, not 1, 2.
        QTest::newRow("two in a row") << QList<bool>{true, true, false, true} << "1-2, 4";
        QTest::newRow("all") << QList<bool>{true, true, true} << "1-3";
    }

    void describe()
    {
        QFETCH(QList<bool>, pages);
        QFETCH(QString, text);
        QCOMPARE(PageSelection::describe(std::vector<bool>(pages.begin(), pages.end())), text);
    }

    void namingNoPageOfAFileFailsIt()
    {
        // "11-" runs from page 11 upwards: none of 10 pages, not the last one.
        const Result<PageSelection> selection = PageSelection::fromText(QStringLiteral("12,r11,11-"));
        QVERIFY(selection);
        QString failure;
        // Of 10 pages, 12 is past the end, r11 would be page 0 and 11- starts after the last page,
        // so nothing is left.
        QCOMPARE(pagesOf(*selection, 10, &failure), QList<int>{});
        QVERIFY2(failure.contains("\"12,r11,11-\" names no page of this file (pages 1 to 10)"), qPrintable(failure));
        // The same selection fits a longer file: of 12 pages r11 is page 2, and 11- gives 11 and
        // 12. The page count matters only when pages are resolved, not when the text is read.
        QCOMPARE(pagesOf(*selection, 12), (QList<int>{2, 11, 12}));
    }

    // The four stored codes keep their meaning, an unknown one still means
    // every page; 5 is the list, whose text is a setting of its own.
    void storedSettings_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QList<int>>("pages"); // of 4 pages
        QTest::addColumn<bool>("refused");
        // The list "2" is stored beside the codes that do not use it, to show that it has no
        // effect on them.
        QTest::newRow("all") << 1 << "2" << QList<int>{1, 2, 3, 4} << false;
        QTest::newRow("odd") << 2 << "2" << QList<int>{1, 3} << false;
        QTest::newRow("even") << 3 << "2" << QList<int>{2, 4} << false;
        QTest::newRow("first") << 4 << "2" << QList<int>{1} << false;
        QTest::newRow("unknown") << 9 << "2" << QList<int>{1, 2, 3, 4} << false;
        QTest::newRow("pages") << 5 << "2,z" << QList<int>{2, 4} << false;
        QTest::newRow("pages unreadable") << 5 << "two" << QList<int>{} << true;
    }

    void storedSettings()
    {
        QFETCH(int, tag);
        QFETCH(QString, list);
        QFETCH(QList<int>, pages);
        QFETCH(bool, refused);
        Settings &defaults = Settings::shared();
        defaults.setValue(Preference::pageRange, tag);
        defaults.setValue(Preference::pageRangePages, list);
        const Result<PageSelection> selection = PageSelection::fromSettings();
        // Removed before the first comparison: a failing QCOMPARE returns from the slot at once
        // and would leave the values behind for the tests that follow.
        defaults.remove(Preference::pageRange);
        defaults.remove(Preference::pageRangePages);
        QCOMPARE(!selection, refused);
        if (selection)
            QCOMPARE(pagesOf(*selection, 4), pages);
    }

    // The registered list is every page, so choosing "Pages:" alone stamps all.
    void registeredListIsEveryPage()
    {
        // Only the tag is stored; the list keeps its registered value.
        Settings::shared().setValue(Preference::pageRange, Placement::pageListTag);
        const Result<PageSelection> selection = PageSelection::fromSettings();
        Settings::shared().remove(Preference::pageRange);
        QVERIFY(selection);
        QCOMPARE(pagesOf(*selection, 3), (QList<int>{1, 2, 3}));
    }
};

BRINDLE_TEST_MAIN(TestPageSelection)
#include "tst_pageselection.moc"
