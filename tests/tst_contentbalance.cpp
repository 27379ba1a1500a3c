/*
 * Checks what a byte-wise reader of PDF content reports: unmatched saves and restores, constructs
 * left open at the end, operators short of operands, and open marked-content, text and
 * compatibility sections. Rows of content and expected results go through one shared helper, which
 * builds a balance, feeds it, finishes it and then lets the caller compare. The last test instead
 * builds a PDF in memory and asks for the balances of its pages with different thread counts. No
 * test depends on state left by another.
 */
#include "TestEnvironment.h"
#include "stamp/source/ContentBalance.h"
#include "stamp/source/PageBalance.h"

#include <functional>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <string>

namespace {

using Unclosed = ContentBalance::Unclosed;

// Fed whole and fed a byte at a time: content arrives in pieces.
template <typename Check>
void feedInPieces(const QByteArray &content, Check check, const std::function<void(ContentBalance &)> &prepare = {})
{
    // Two passes: the first piece size is the whole content, the second is one byte. The second
    // pass puts a cut inside each token of several bytes, such as "<<", "BDC" or an escape in a
    // string.
    for (const int piece : {int(content.size()), 1}) {
        // A new balance for each pass, since the counts of the first would otherwise add to those
        // of the second. That is also why prepare runs inside the loop and before the first byte
        // is fed.
        ContentBalance balance;
        if (prepare)
            prepare(balance);
        for (qsizetype at = 0; at < content.size(); at += piece)
            balance.feed(reinterpret_cast<const unsigned char *>(content.constData() + at),
                         size_t(std::min<qsizetype>(piece, content.size() - at)));
        // Comes before check, so that the comparisons see the state at the end of the content and
        // not in the middle of a last token.
        balance.finish();
        // A failing QCOMPARE inside check returns from check alone, so the byte-wise pass still
        // runs and can report a failure of its own.
        check(balance);
    }
}

// Gives unclosedAtTheEnd text to compare, so that a failure prints words. QCOMPARE compares C
// strings by their characters, not by pointer.
const char *nameOf(Unclosed unclosed)
{
    switch (unclosed) {
    case Unclosed::Nothing: return "nothing";
    case Unclosed::String: return "string";
    case Unclosed::HexString: return "hex string";
    case Unclosed::InlineImage: return "inline image";
    case Unclosed::Dictionary: return "dictionary";
    case Unclosed::Array: return "array";
    }
    // Reached by a value without a case above. Two such values would compare as equal, so a new
    // enumerator needs its own case.
    return "?";
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in _data adds. The
// QFETCH names and types must match the columns added there.
class TestContentBalance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void counting_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Restores that find nothing left to undo, counted apart from the net depth, because a
        // later q can hide them in the sum.
        QTest::addColumn<int>("extraRestores");
        // Saves minus restores over the whole content; it goes below zero when restores prevail.
        QTest::addColumn<int>("netDepth");
        QTest::newRow("balanced") << QByteArray("q 1 0 0 1 5 5 cm Q q Q") << 0 << 0;
        QTest::newRow("left open") << QByteArray("q q 0.1 0 0 0.1 0 0 cm BT ET") << 0 << 2;
        // The second Q finds depth 0 and counts as one extra restore. The last q brings the sum
        // back to 2 - 2 = 0, so the net depth alone would not show it.
        QTest::newRow("restores too often") << QByteArray("q Q Q q") << 1 << 0;
        QTest::newRow("operators without spaces") << QByteArray("q[1 2]0 d Q\nq/GS1 gs Q") << 0 << 0;
        // The escaped parenthesis does not close the last string and the nested (b) closes only
        // itself, so the q and Q between them stay text. The hex digits 71 are the code of the
        // letter q.
        QTest::newRow("in strings and names") << QByteArray("(q) Tj <71> Tj /q Do (a\\) q (b) Q) Tj") << 0 << 0;
        QTest::newRow("in comments") << QByteArray("% q q q\nq Q") << 0 << 0;
        QTest::newRow("in dictionaries") << QByteArray("/Span << /Q 1 /q (Q) >> BDC EMC q") << 0 << 1;
        // A dictionary is no hex string, however the content is cut.
        QTest::newRow("dictionary opened across pieces")
            << QByteArray("/Span <</ActualText (1 > (2) Q)>> BDC q Q EMC <> Tj <7151> Tj") << 0 << 0;
        // The q Q q between ID and EI is image data. What counts is one q before and two Q after:
        // one extra restore, and 1 - 2 = -1.
        QTest::newRow("inline image data") << QByteArray("q BI /W 1 /H 1 ID q Q q\nEI Q Q") << 1 << -1;
        // Only the last word is an operator on its own; qq, QQ and q1 must not be split into saves
        // and restores.
        QTest::newRow("longer words") << QByteArray("qq QQ q1 Q") << 1 << -1;
        // A number ends where a character cannot go on with it.
        QTest::newRow("numbers run into operators") << QByteArray("1q 2.5.q 3Q 0 0 m") << 0 << 1;
    }

    void counting()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, extraRestores);
        QFETCH(int, netDepth);
        feedInPieces(content, [&](const ContentBalance &balance) {
            QCOMPARE(balance.extraRestores(), extraRestores);
            QCOMPARE(balance.netDepth(), netDepth);
        });
    }

    // Content that ends inside something would take whatever is drawn after
    // it along; closed content, stray closers and look-alikes in strings and
    // comments must not be taken for that.
    void unclosedAtTheEnd_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<Unclosed>("unclosed");
        QTest::newRow("all closed") << QByteArray("q (a) Tj <41> Tj [1 2] 0 d /P << /A [1] >> BDC EMC "
                                                  "BI /W 1 /H 1 ID x EI Q")
                                    << Unclosed::Nothing;
        QTest::newRow("string") << QByteArray("BT /F1 12 Tf (never closed") << Unclosed::String;
        // The depth goes 1, 2, 1: the one closing parenthesis belongs to the inner pair.
        QTest::newRow("nested string") << QByteArray("(a (b) c") << Unclosed::String;
        QTest::newRow("escaped parenthesis") << QByteArray("(a\\) Tj") << Unclosed::String;
        QTest::newRow("escape at the end") << QByteArray("(a\\") << Unclosed::String;
        QTest::newRow("hex string") << QByteArray("<4142") << Unclosed::HexString;
        // At the end of the content no second angle can follow to make it a dictionary, so it
        // counts as a hex string.
        QTest::newRow("lone opening angle") << QByteArray("1 0 0 RG <") << Unclosed::HexString;
        QTest::newRow("empty hex string") << QByteArray("<> Tj") << Unclosed::Nothing;
        QTest::newRow("array") << QByteArray("[1 2") << Unclosed::Array;
        QTest::newRow("nested array closed once") << QByteArray("[[1] 2") << Unclosed::Array;
        QTest::newRow("dictionary") << QByteArray("/Span <</MCID 0") << Unclosed::Dictionary;
        QTest::newRow("nested dictionary closed once") << QByteArray("/P <</A <</B 1>>") << Unclosed::Dictionary;
        // The inner dictionary is closed, so what is reported is the array still open around it.
        QTest::newRow("dictionary in array") << QByteArray("[<< /A 1 >>") << Unclosed::Array;
        QTest::newRow("array in dictionary") << QByteArray("<< /A [1 2] ") << Unclosed::Dictionary;
        QTest::newRow("inline image data") << QByteArray("BI /W 1 /H 1 ID \x01\x02") << Unclosed::InlineImage;
        QTest::newRow("inline image dictionary") << QByteArray("BI /W 1 /H 1") << Unclosed::InlineImage;
        // No white space follows EI here; the end of the content must end the image as well.
        QTest::newRow("inline image ending the content") << QByteArray("BI /W 1 ID x EI") << Unclosed::Nothing;
        QTest::newRow("stray closers") << QByteArray("] >> > ) } q Q") << Unclosed::Nothing;
        // The stray closer must not be booked as minus one: a plain sum of closers and openers
        // would give 0 and miss the open array.
        QTest::newRow("stray closer before an array") << QByteArray("] [1") << Unclosed::Array;
        QTest::newRow("openers in a comment") << QByteArray("% ( [ << <\nq Q") << Unclosed::Nothing;
        QTest::newRow("comment at the end") << QByteArray("q Q % ( [") << Unclosed::Nothing;
        QTest::newRow("openers in a string") << QByteArray("([<< <) Tj") << Unclosed::Nothing;
        QTest::newRow("names against delimiters") << QByteArray("/P<</MCID 0>>BDC[/a]0 d(x)Tj") << Unclosed::Nothing;
    }

    // An operator with fewer operands than it takes makes poppler stop
    // reading the content, so what is drawn after it is lost.
    void shortOperators_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("shortOperator");
        QTest::newRow("all complete") << QByteArray("q /F1 12 Tf 1 0 0 1 0 0 cm (x) Tj [1 2] 0 d /P <</MCID 0>> BDC "
                                                    "EMC 1 0 0 RG 0 0 5 5 re f true false null 1 2 3 4 5 6 c Q")
                                      << false;
        QTest::newRow("font without size") << QByteArray("BT /F1 Tf (x) Tj ET") << true;
        QTest::newRow("rectangle of three numbers") << QByteArray("0 0 5 re f") << true;
        // re takes four operands, and the array counts as one whatever it holds.
        QTest::newRow("numbers in an array are one operand") << QByteArray("[1 2 3 4] re") << true;
        // foo uses up 1 and 2 although it is unknown, which leaves m with none of its two.
        QTest::newRow("unknown operator takes the operands") << QByteArray("1 2 foo m") << true;
        // Only 86.4, 216 and 36 count, one fewer than re takes, so the run with the control
        // character must give no operand. The \x1e escape ends at the point, which is no hex
        // digit.
        QTest::newRow("number run into other characters") << QByteArray("25\x1e.000 86.4 216 36 re") << true;
        // The second point starts a new number: 1.2, .3, 4 and 5 make the four that re takes. The
        // next row has one fewer and is short.
        QTest::newRow("number of two points") << QByteArray("1.2.3 4 5 re") << false;
        QTest::newRow("number of two points, three in all") << QByteArray("1.2.3 4 re") << true;
        QTest::newRow("operands after an inline image") << QByteArray("BI /W 1 /H 1 ID x EI 1 0 0 RG") << false;
        // The three numbers stand before the image and are gone after it, so rg finds none.
        QTest::newRow("operator after an inline image") << QByteArray("1 1 1 BI /W 1 ID x EI rg") << true;
        // The bracket discards 43.2 and 650.6; Td is left with 2 alone and takes two.
        QTest::newRow("stray closer takes the operands") << QByteArray("43.2 650.6]2 Td") << true;
        QTest::newRow("stray dictionary end takes the operands") << QByteArray("1 >> 2 m") << true;
        QTest::newRow("variable counts") << QByteArray("0.5 sc 1 2 3 4 5 /P1 scn") << false;
    }

    void shortOperators()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, shortOperator);
        feedInPieces(content, [&](const ContentBalance &balance) { QCOMPARE(balance.shortOperator(), shortOperator); });
    }

    // Marked-content sections, text objects and compatibility sections left
    // open, also by the form /Fm drawn (its effect given), and what is open
    // where the XObject named by stopAt is drawn.
    void sections_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("formLeaves");    // as poppler reads it
        QTest::addColumn<int>("formCloses");    // as MuPDF reads it
        QTest::addColumn<int>("formOpens");     // as MuPDF reads it
        QTest::addColumn<QByteArray>("stopAt"); // none when empty
        QTest::addColumn<int>("open");          // as poppler reads it
        QTest::addColumn<int>("inlineCloses");  // as MuPDF reads it
        QTest::addColumn<int>("inlineOpens");   // as MuPDF reads it
        QTest::addColumn<bool>("textObject");
        QTest::addColumn<int>("compatibility");
        QTest::addColumn<bool>("stopped");
        const QByteArray all;
        QTest::newRow("balanced") << QByteArray("/P <</MCID 0>> BDC EMC /Span BMC EMC BT ET BX EX") << 0 << 0 << 0
                                  << all << 0 << 0 << 0 << false << 0 << false;
        QTest::newRow("left open") << QByteArray("/OC /Hidden BDC /Span BMC BT BX BX EX") << 0 << 0 << 0 << all << 2
                                   << 0 << 2 << true << 1 << false;
        // The two readings differ here. For poppler the stray EMCs vanish and one section is open;
        // for MuPDF two closes are kept beside the one open.
        QTest::newRow("EMC that closes nothing")
            << QByteArray("EMC EMC /X BMC") << 0 << 0 << 0 << all << 1 << 2 << 1 << false << 0 << false;
        // DP marks a single point and opens no section, unlike BDC with the same operands.
        QTest::newRow("look-alikes") << QByteArray("(BDC BT) Tj [/BMC /BX] 0 d /BDC /EMC /P <</BT 1>> DP") << 0 << 0
                                     << 0 << all << 0 << 0 << 0 << false << 0 << false;
        QTest::newRow("form leaves a section open")
            << QByteArray("/Fm Do") << 1 << 0 << 1 << all << 1 << 0 << 1 << false << 0 << false;
        // For poppler the form cannot close the section of the page: 1 + 1 = 2 open. For MuPDF its
        // close ends /X and its open remains, which gives 0 closes and 1 open.
        QTest::newRow("form closes one it did not open")
            << QByteArray("/X BMC /Fm Do") << 1 << 1 << 1 << all << 2 << 0 << 1 << false << 0 << false;
        // Neither Do draws /Fm: the first names a longer name, the second has 1 as its last
        // operand. The effect given for the form must not be added.
        QTest::newRow("another form") << QByteArray("/Fm2 Do /Fm 1 Do") << 1 << 0 << 1 << all << 0 << 0 << 0 << false
                                      << 0 << false;
        // The EMC after the drawing is not counted, so /X is still open in the result.
        QTest::newRow("stops at the drawing")
            << QByteArray("/X BMC /St Do EMC") << 0 << 0 << 0 << QByteArray("/St") << 1 << 0 << 1 << false << 0 << true;
        // /Stamp only begins like /St: the names must match as a whole, and the reading goes on to
        // the end.
        QTest::newRow("drawing not reached") << QByteArray("/X BMC EMC /Stamp Do") << 0 << 0 << 0 << QByteArray("/St")
                                             << 0 << 0 << 0 << false << 0 << false;
    }

    void sections()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, formLeaves);
        QFETCH(int, formCloses);
        QFETCH(int, formOpens);
        QFETCH(QByteArray, stopAt);
        QFETCH(int, open);
        QFETCH(int, inlineCloses);
        QFETCH(int, inlineOpens);
        QFETCH(bool, textObject);
        QFETCH(int, compatibility);
        QFETCH(bool, stopped);
        const auto prepare = [&](ContentBalance &balance) {
            // One form, with the depth it leaves for poppler first and then the pair of closes and
            // opens for MuPDF.
            balance.readFormsAs({{"/Fm", {formLeaves, {formCloses, formOpens}}}});
            if (!stopAt.isEmpty())
                balance.stopAtDrawing(stopAt.toStdString());
        };
        feedInPieces(
            content,
            [&](const ContentBalance &balance) {
                QCOMPARE(balance.openSections(), open);
                QCOMPARE(balance.inlineSections().closes, inlineCloses);
                QCOMPARE(balance.inlineSections().opens, inlineOpens);
                QCOMPARE(balance.textObjectOpen(), textObject);
                QCOMPARE(balance.openCompatibilitySections(), compatibility);
                QCOMPARE(balance.stoppedAtDrawing(), stopped);
            },
            prepare);
    }

    void unclosedAtTheEnd()
    {
        QFETCH(QByteArray, content);
        QFETCH(Unclosed, unclosed);
        feedInPieces(content,
                     [&](const ContentBalance &balance) { QCOMPARE(nameOf(balance.unclosed()), nameOf(unclosed)); });
    }

    void pageBalancesOnThreads_data()
    {
        QTest::addColumn<int>("threads");
        QTest::newRow("one") << 1;
        QTest::newRow("four") << 4;
        QTest::newRow("all cores") << 0;
    }

    // Pages heavy enough to be counted on several threads give each page
    // its own balance, however many threads count them.
    void pageBalancesOnThreads()
    {
        QFETCH(int, threads);
        constexpr int pageCount = 48;
        QPDF pdf;
        pdf.emptyPDF();
        std::string filler;
        // 14 bytes each time, so about 112,000 bytes a page. The filler has no save, restore or
        // section, and so leaves the expected values alone.
        for (int i = 0; i < 8000; ++i)
            filler += "0 0 m 1 1 l S\n";
        QPDFPageDocumentHelper pageTree(pdf);
        // Depth and sections follow from the page number: page 3 has depth 3 and one open section,
        // page 6 has depth 2 and none. Neighbouring pages differ, so a balance stored under the
        // wrong neighbour shows.
        for (int page = 0; page < pageCount; ++page) {
            std::string content;
            for (int save = 0; save < page % 4; ++save)
                content += "q\n";
            content += filler + (page % 2 ? "/Artifact BMC\n" : "");
            QPDFObjectHandle object =
                pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 200 200] >>"));
            object.replaceKey("/Contents", pdf.newStream(content));
            // False appends the page at the end, which keeps the index in the tree equal to the
            // page number that the checks use.
            pageTree.addPage(QPDFPageObjectHelper(object), false);
        }
        std::vector<QPDFPageObjectHelper> pages = pageTree.getAllPages();
        const std::vector<PageBalance> balances = pageBalances(pages, std::vector<bool>(pageCount, true), threads);
        // Must come before the loop: a failure returns here, before a missing entry would be
        // indexed.
        QCOMPARE(balances.size(), size_t(pageCount));
        for (int page = 0; page < pageCount; ++page) {
            QCOMPARE(balances[size_t(page)].netDepth, page % 4);
            QCOMPARE(balances[size_t(page)].openSections, page % 2);
            QVERIFY(!balances[size_t(page)].damaged);
        }
    }
};

BRINDLE_TEST_MAIN(TestContentBalance)
#include "tst_contentbalance.moc"
