/*
 * Checks the stamp geometry in Placement against worked numbers: the corner a placement code gives
 * a text or picture, the turn about that corner, the tiles that cover a frame and the pages a
 * range tag selects. Coordinates are y-up from the frame's lower left corner, so the top
 * placements have the large y values. The tests call Placement directly, draw nothing and share no
 * state.
 */
#include "TestEnvironment.h"
#include "model/Placement.h"

#include <QLineF>
#include <cmath>

// Qt Test runs a slot once for each row of the slot with the same name plus _data, so rename such
// a pair together.
class TestPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textAnchor_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("offH");
        QTest::addColumn<int>("offV");
        QTest::addColumn<QPointF>("expected");
        // 612 x 792 frame, 100 x 20 text.
        QTest::newRow("8 top left") << 8 << 0 << 0 << QPointF(0, 772);
        // The anchor is the text's lower left corner: x = (612 - 100) / 2 = 256 and y = 792 - 20 =
        // 772.
        QTest::newRow("9 top center") << 9 << 0 << 0 << QPointF(256, 772);
        QTest::newRow("10 top right") << 10 << 0 << 0 << QPointF(512, 772);
        QTest::newRow("11 center left") << 11 << 0 << 0 << QPointF(0, 386);
        QTest::newRow("12 centre") << 12 << 0 << 0 << QPointF(256, 386);
        QTest::newRow("13 center right") << 13 << 0 << 0 << QPointF(512, 386);
        QTest::newRow("14 bottom left") << 14 << 0 << 0 << QPointF(0, 0);
        // Offsets are added right and up without clamping to the frame: 256 + 5 = 261 and 0 - 5 =
        // -5.
        QTest::newRow("15 bottom center") << 15 << 5 << -5 << QPointF(261, -5);
        QTest::newRow("16 with offsets") << 16 << -10 << 10 << QPointF(502, 10);
    }

    void textAnchor()
    {
        // The type and name must match the column added in the _data slot, or the fetch aborts the
        // test.
        QFETCH(int, code);
        QFETCH(int, offH);
        QFETCH(int, offV);
        QFETCH(QPointF, expected);
        QCOMPARE(Placement::textAnchor(code, QSizeF(612, 792), QSizeF(100, 20), offH, offV), expected);
    }

    void codesOutsideThePlacementsHaveNoAnchor()
    {
        // 7 and 17 lie just outside the valid codes 8 to 16. The empty result must stay distinct
        // from (0, 0), the proper anchor of code 14.
        for (int code : {0, 7, 17, -1})
            QVERIFY(!Placement::textAnchor(code, QSizeF(612, 792), QSizeF(100, 20), 0, 0));
        QVERIFY(!Placement::pictureAnchor(0, QSizeF(612, 792), 10, 10, 0, 0));
    }

    // Halves of the picture size are integer quotients: 101 x 51 centres by 50 and 25.
    void pictureAnchor_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QPointF>("expected");
        // 306 - 50 = 256 and 396 - 25 = 371; exact halves would give 255.5 and 370.5.
        QTest::newRow("12") << 12 << QPointF(256, 371);
        QTest::newRow("9") << 9 << QPointF(256, 741);
        QTest::newRow("13") << 13 << QPointF(511, 371);
        QTest::newRow("14") << 14 << QPointF(0, 0);
    }

    void pictureAnchor()
    {
        QFETCH(int, code);
        QFETCH(QPointF, expected);
        QCOMPARE(Placement::pictureAnchor(code, QSizeF(612, 792), 101, 51, 0, 0), expected);
    }

    // What is drawn turns counter-clockwise about origin, its point inner
    // landing there; origin (100, 200) throughout.
    void turnedAt_data()
    {
        QTest::addColumn<int>("degrees");
        QTest::addColumn<QPointF>("inner");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QPointF>("expected");
        QTest::newRow("0 moves") << 0 << QPointF() << QPointF(10, 5) << QPointF(110, 205);
        QTest::newRow("0, inner lands on origin") << 0 << QPointF(3, 4) << QPointF(3, 4) << QPointF(100, 200);
        QTest::newRow("90: right becomes up") << 90 << QPointF() << QPointF(10, 0) << QPointF(100, 210);
        QTest::newRow("90: up becomes left") << 90 << QPointF() << QPointF(0, 10) << QPointF(90, 200);
        // The point lies (10, 0) from inner; a quarter turn makes that (0, 10), added to the
        // origin (100, 200).
        QTest::newRow("90 about inner") << 90 << QPointF(5, 2) << QPointF(15, 2) << QPointF(100, 210);
        QTest::newRow("180") << 180 << QPointF() << QPointF(10, 5) << QPointF(90, 195);
        QTest::newRow("270") << 270 << QPointF() << QPointF(10, 0) << QPointF(100, 190);
        QTest::newRow("-90 is 270") << -90 << QPointF() << QPointF(10, 0) << QPointF(100, 190);
        QTest::newRow("450 is 90") << 450 << QPointF() << QPointF(10, 0) << QPointF(100, 210);
        QTest::newRow("30") << 30 << QPointF() << QPointF(10, 0) << QPointF(100 + 10 * std::sqrt(3.0) / 2, 205);
        QTest::newRow("-20 about inner") << -20 << QPointF(4, 6) << QPointF(4, 6) << QPointF(100, 200);
    }

    void turnedAt()
    {
        QFETCH(int, degrees);
        QFETCH(QPointF, inner);
        QFETCH(QPointF, point);
        QFETCH(QPointF, expected);
        const QPointF mapped = Placement::turnedAt(QPointF(100, 200), degrees, inner).map(point);
        // The distance is bounded, not compared exactly, because sines and cosines carry rounding
        // errors.
        QVERIFY2(QLineF(mapped, expected).length() < 1e-5,
                 qPrintable(QStringLiteral("(%1, %2)").arg(mapped.x()).arg(mapped.y())));
    }

    // A 300 x 40 stamp whose box starts at (5, 3) inside it, turned a quarter:
    // it stands 40 wide and 300 tall, left of and above the placement point,
    // and the single-precision angle leaves no visible skew across a page.
    void quarterTurnMapsTheCorners()
    {
        const QTransform turn = Placement::turnedAt(QPointF(100, 200), 90, QPointF(5, 3));
        QCOMPARE(turn.map(QPointF(5, 3)), QPointF(100, 200));
        // Here (x, y) goes to (100 - (y - 3), 200 + (x - 5)), so (300, 40) lands on (100 - 37, 200
        // + 295) = (63, 495).
        const QList<QPair<QPointF, QPointF>> corners{{QPointF(0, 0), QPointF(103, 195)},
                                                     {QPointF(300, 0), QPointF(103, 495)},
                                                     {QPointF(300, 40), QPointF(63, 495)},
                                                     {QPointF(0, 40), QPointF(63, 195)}};
        for (const auto &[corner, expected] : corners)
            QVERIFY(QLineF(turn.map(corner), expected).length() < 1e-4);
        // These are the cosine terms, ideally zero. They need an absolute bound, as the fuzzy
        // comparison of doubles is relative and fails near zero.
        QVERIFY(std::abs(turn.m11()) < 1e-7 && std::abs(turn.m22()) < 1e-7);
        QCOMPARE(turn.m12(), 1.0);
        QCOMPARE(turn.m21(), -1.0);
        // A far point magnifies any error in the angle: 1e-7 over 2000 units is 2e-4, still within
        // the bound.
        QVERIFY(QLineF(turn.map(QPointF(2000, 2000)), QPointF(100 - 1997, 200 + 1995)).length() < 1e-3);
    }

    void coverTiles()
    {
        const Placement::Tiles tiles = Placement::coverTiles(QSizeF(600, 800), QSizeF(100, 20));
        // Counts round to the nearest number of boxes with a 10-unit gap: 800 / 30 = 26.7 gives 27
        // rows, 600 / 110 = 5.45 gives 5 columns.
        QCOMPARE(tiles.rows, 27);
        QCOMPARE(tiles.cols, 5);
        QCOMPARE(tiles.colStep, 200);
        QCOMPARE(tiles.rowStep, 75);
        // 4 / 30 rounds to 0, so a caller must cope with no tiles.
        QCOMPARE(Placement::coverTiles(QSizeF(10, 4), QSizeF(100, 20)).rows, 0);
    }

    void pageRange_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<QList<bool>>("stamped"); // pages 1 to 3
        QTest::newRow("all") << 1 << QList<bool>{true, true, true};
        QTest::newRow("odd") << 2 << QList<bool>{true, false, true};
        QTest::newRow("even") << 3 << QList<bool>{false, true, false};
        QTest::newRow("first") << 4 << QList<bool>{true, false, false};
        // Tags without a meaning fall back to all pages, so a bad stored number still stamps the
        // document.
        QTest::newRow("0 means all") << 0 << QList<bool>{true, true, true};
        QTest::newRow("9 means all") << 9 << QList<bool>{true, true, true};
    }

    void pageRange()
    {
        QFETCH(int, range);
        QFETCH(QList<bool>, stamped);
        // Pages count from 1 but the list from 0, hence page - 1.
        for (int page = 1; page <= 3; ++page)
            QCOMPARE(Placement::pageInRange(Placement::pageRangeFromTag(range), page), stamped.at(page - 1));
    }
};

BRINDLE_TEST_MAIN(TestPlacement)
#include "tst_placement.moc"
