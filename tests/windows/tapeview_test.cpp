/*
 * Tests TapeView with Qt Test, both as bare geometry and inside the main window. The first tests
 * build views by hand with measure and then layOut, and check cell rectangles, latched row counts,
 * the head bounds used by rotationFor, hit-testing by cellAt and the text from describeCells. The
 * rest show the main window with the parity example and check drawing, accessibility text, clicks,
 * head and tape buttons, and the largest font size. In the window tests the layout fields are read
 * through window->tapeView(), while events and grabs go to the widget found as "pnlNastro".
 */
#include "machine/examples.h"
#include "windows/mainform.h"
#include "windows/tapelayout.h"
#include "windowtesting.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTableView>
#include <QTest>

#include <memory>

namespace velmora {

namespace {

// Cells 40 wide and text 22 high in a client area of 609 × 180.
TapeView exampleView()
{
    // measure supplies the cell width and text height; layOut then fits them into the 609 × 180
    // client area.
    TapeView view;
    view.measure(40, 22);
    view.layOut(609, 180);
    return view;
}

// The example's rows latched first, then a font so large that only the first row shows: four
// cells of 115 × 81 pixels, the next row's top at 189.
TapeView largeFontView()
{
    // The copy keeps the example's CellePerRiga of 13, latched before the larger measure.
    TapeView view = exampleView();
    view.measure(115, 65);
    view.layOut(609, 180);
    return view;
}

// Adding 5000 before the modulo lets a negative rotation still give a head in 0..4999. For
// example, head 0 in the example rotates by 4 and lands on 4.
int headAfter(const TapeView &view, int testina)
{
    return (testina + view.rotationFor(testina) + 5000) % 5000;
}

} // namespace

class TapeViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Cells and rows both repeat every 45 pixels: 40 + 5 across and 27 + 18 down. So
    // Celle[12].Left is 5 + 12 × 45 = 545, and cell 13 starts row 1 at 63. Row lines lie 9 pixels
    // below each row's bottom, in the middle of the 18-pixel gap. upperBound is 13 × 3 − 4 = 35.
    void exampleGeometry()
    {
        const TapeView view = exampleView();
        QCOMPARE(view.SpazioOrizzontale, 5);
        QCOMPARE(view.AltezzaCella, 27);
        QCOMPARE(view.SpazioVerticale, 18);
        QCOMPARE(view.textOffset(), 2);
        QCOMPARE(view.CellePerRiga, 13);
        QCOMPARE(view.RigheNastro, 3);
        QCOMPARE(view.margin(), 4);
        QCOMPARE(view.upperBound(), 35);
        // The 53 cells reach into a row below the view; cell 52 starts it at top 198.
        QCOMPARE(view.Celle.size(), std::size_t{53});
        QCOMPARE(view.Celle[12], (CellRect{545, 18, 585, 45}));
        QCOMPARE(view.Celle[13], (CellRect{5, 63, 45, 90}));
        QCOMPARE(view.Celle[52], (CellRect{5, 198, 45, 225}));
        QCOMPARE(view.rowLines, (std::vector<int>{54, 99, 144, 189}));
    }

    void cellWidthComesFromTheLongestSymbolAndCellsPerRowStayLatched()
    {
        // The sample counts bytes, not characters: the longest symbol plus 2, or 2 for no symbols.
        QCOMPARE(TapeView::widthSampleLength({}), 2);
        QCOMPARE(TapeView::widthSampleLength({"a", "abcde", "_"}), 7);
        QCOMPARE(TapeView::widthSampleLength({"\xc3\xa8"}), 4); // "è" is two bytes

        TapeView view = exampleView();
        // A narrower measure leaves the cell width at 40.
        view.measure(12, 22);
        QCOMPARE(view.LarghezzaCella, 40);
        // At 1000 pixels cell 13 fits on the first row (top 18), while the latched counts stay as
        // they were.
        view.layOut(1000, 180);
        QCOMPARE(view.CellePerRiga, 13);
        QCOMPARE(view.RigheNastro, 3);
        QCOMPARE(view.Celle[13].Top, 18);

        // In a panel too narrow for one cell every cell opens a row: the wrap at cell 0 latches
        // nothing, the one at cell 1 latches 1.
        TapeView narrow;
        narrow.measure(40, 22);
        narrow.layOut(40, 180);
        QCOMPARE(narrow.firstRowCells, 0);
        QCOMPARE(narrow.CellePerRiga, 1);
        // Cell 0 wraps to row 1 at 63, and cell 1 to row 2 at 108.
        QCOMPARE(narrow.Celle[1].Top, 18 + 2 * 45);
    }

    // In the example M is the margin (4) and U the upper bound (35). Heads between them stay,
    // heads below M rise to it, heads from 36 to 2500 come back to U, and heads from 2501 on end
    // at M. With the large font every head ends on cell 3.
    void theHeadIsBroughtIntoView_data()
    {
        QTest::addColumn<bool>("largeFont");
        QTest::addColumn<int>("testina");
        QTest::addColumn<int>("expected");
        QTest::addRow("0 goes to M") << false << 0 << 4;
        QTest::addRow("below M") << false << 3 << 4;
        QTest::addRow("M stays") << false << 4 << 4;
        QTest::addRow("U stays") << false << 35 << 35;
        QTest::addRow("above U") << false << 36 << 35;
        QTest::addRow("2500 comes down to U") << false << 2500 << 35;
        QTest::addRow("2501 goes on round to M") << false << 2501 << 4;
        QTest::addRow("4999") << false << 4999 << 4;
        QTest::addRow("large font, 0") << true << 0 << 3;
        QTest::addRow("large font, in the row") << true << 2 << 3;
        QTest::addRow("large font, far") << true << 2000 << 3;
        QTest::addRow("large font, 2501") << true << 2501 << 3;
    }

    void theHeadIsBroughtIntoView()
    {
        QFETCH(bool, largeFont);
        QFETCH(int, testina);
        QFETCH(int, expected);
        const TapeView view = largeFont ? largeFontView() : exampleView();
        QCOMPARE(headAfter(view, testina), expected);
        // Keeping the rotation within 2500 means the tape turns the shorter way round.
        QVERIFY(std::abs(view.rotationFor(testina)) <= 2500);
    }

    // Only four cells fit on the first row, so upperBound (3) falls below the margin and still
    // names a cell inside the view.
    void aLargeFontLeavesOnlyTheFirstRowAndTheHeadInIt()
    {
        const TapeView view = largeFontView();
        QCOMPARE(view.RigheNastro, 0);
        QCOMPARE(view.CellePerRiga, 13);
        QCOMPARE(view.firstRowCells, 4);
        QVERIFY(view.margin() > view.upperBound());
        QVERIFY(view.Celle[std::size_t(view.upperBound())].Bottom < 180);
    }

    // Edges belong to a cell. Cell 52 lies below the view but is still hit. At (100, 200) row 4
    // has no cell, because cell 52 is its only one.
    void aClickFindsTheCellWithItsEdges_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("cell");
        QTest::addRow("inside") << 20 << 30 << 0;
        QTest::addRow("top-left corner") << 50 << 18 << 1;
        QTest::addRow("right edge") << 45 << 30 << 0;
        QTest::addRow("bottom edge") << 70 << 45 << 1;
        QTest::addRow("second row") << 60 << 63 << 14;
        QTest::addRow("gap between cells") << 47 << 30 << -1;
        QTest::addRow("gap between rows") << 20 << 50 << -1;
        QTest::addRow("right of the last column") << 600 << 30 << -1;
        QTest::addRow("placed out of sight") << 20 << 200 << 52;
        QTest::addRow("below the last row") << 100 << 200 << -1;
    }

    void aClickFindsTheCellWithItsEdges()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, cell);
        // value_or(-1) turns "no cell" into the −1 used in the table.
        QCOMPARE(exampleView().cellAt(x, y).value_or(-1), cell);
    }

    // Blank runs are counted with singular or plural wording. The head's cell breaks a run and is
    // named by its symbol or as "cella vuota". A head of −1 adds no mark.
    void theDescriptionListsTheCellsAndMarksTheHead_data()
    {
        QTest::addColumn<std::vector<std::string>>("symbols");
        QTest::addColumn<int>("head");
        QTest::addColumn<QString>("text");
        QTest::addRow("blank runs")
            << std::vector<std::string>{"", "", "1", "0", "", "_", "", ""} << 3
            << "Celle da 0 a 7: 2 vuote, 1, testina su 0, 1 vuota, _, "
               "2 vuote";
        QTest::addRow("head on a blank") << std::vector<std::string>{"", "", ""} << 1
                                         << "Celle da 0 a 2: 1 vuota, testina su cella vuota, "
                                            "1 vuota";
        QTest::addRow("head out of view")
            << std::vector<std::string>{"a"} << -1 << "Celle da 0 a 0: a";
    }

    void theDescriptionListsTheCellsAndMarksTheHead()
    {
        QFETCH(std::vector<std::string>, symbols);
        QFETCH(int, head);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(describeCells(symbols, head)), text);
    }

    // The window: what it draws and how it answers clicks and buttons.

    void afterACompileTheHeadIsDrawnAtTheMargin()
    {
        const auto window = parityWindow();
        const TapeView &view = window->tapeView();
        const int m = view.margin();
        QVERIFY(m >= 1);
        // The compile puts the head on the margin's cell; before it the tape is blank, and under
        // it is the first "1".
        QCOMPARE(window->machine().Testina(), m);
        for (int i = 0; i < m; ++i)
            QCOMPARE(window->machine().Cella(i), std::string());
        QCOMPARE(window->machine().Cella(m), std::string("1"));

        // Pixels 4 in from a cell's bottom-left corner miss its text. Yellow marks the head, light
        // grey the other cells, and white the background outside cell 0.
        const QImage image = panel(*window)->grab().toImage();
        const auto fill = [&](int cell) {
            const CellRect &r = view.Celle[std::size_t(cell)];
            return image.pixelColor(r.Left + 4, r.Bottom - 4);
        };
        QCOMPARE(fill(m), QColor(255, 255, 0));
        QCOMPARE(fill(m + 1), QColor(0xF0, 0xF0, 0xF0));
        QCOMPARE(fill(0), QColor(0xF0, 0xF0, 0xF0));
        QCOMPARE(image.pixelColor(view.Celle[0].Left - 2, view.Celle[0].Top - 2),
                 QColor(Qt::white));
        QCOMPARE(panel(*window)->accessibleName(), QString("Nastro"));
        // Cells are listed in order, so after the head's "1" come 0, 0, 1, 1. After a step the
        // head is one cell further on.
        QVERIFY(panel(*window)->accessibleDescription().contains(", testina su 1, 0, 0, 1, 1,"));

        clickButton(*window, "btnStep");
        QTRY_VERIFY(
            panel(*window)->accessibleDescription().contains(", 1, testina su 0, 0, 1, 1,"));
    }

    void aClickOnACellPutsTheHeadThere_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<int>("cellOffset"); // from the head's cell
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("moves");
        QTest::addColumn<int>("gridRow"); // the instruction the head's symbol in PARI selects
        QTest::addRow("left, inside") << Qt::LeftButton << 1 << "inside" << true << 0;
        // The bottom-right corner still belongs to the cell, while the gap one pixel to its right
        // leaves the head on its "1", instruction 1.
        QTest::addRow("right, on the bottom-right corner")
            << Qt::RightButton << 1 << "corner" << true << 0;
        QTest::addRow("middle, on a blank") << Qt::MiddleButton << 6 << "inside" << true << 4;
        QTest::addRow("in the gap after it") << Qt::LeftButton << 1 << "gap" << false << 1;
    }

    void aClickOnACellPutsTheHeadThere()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(int, cellOffset);
        QFETCH(QString, where);
        QFETCH(bool, moves);
        QFETCH(int, gridRow);
        const auto window = parityWindow();
        const int start = window->machine().Testina();
        const int target = start + cellOffset;
        const CellRect cell = window->tapeView().Celle[std::size_t(target)];
        // The point is in the panel's coordinates, which are the ones Celle uses.
        const QPoint at = where == "inside"   ? QPoint(cell.Left + 3, cell.Top + 3)
                          : where == "corner" ? QPoint(cell.Right, cell.Bottom)
                                              : QPoint(cell.Right + 1, cell.Top + 3);

        int paints = 0;
        // Each case, including the gap, must repaint at least once after the press.
        PaintWatch watch(panel(*window), [&paints] { ++paints; });
        QTest::mousePress(panel(*window), button, {}, at);
        QCOMPARE(window->machine().Testina(), moves ? target : start);
        QCOMPARE(grid(*window)->currentIndex().row(), gridRow);
        QTRY_VERIFY(paints > 0);
    }

    void headAndTapeButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("shift");
        QTest::addColumn<bool>("tape");
        QTest::addRow("Testina <<") << "btnLeftLeftH" << -5 << false;
        QTest::addRow("Testina <") << "btnLeftH" << -1 << false;
        QTest::addRow("Testina >") << "btnRightH" << 1 << false;
        QTest::addRow("Testina >>") << "btnRightRightH" << 5 << false;
        QTest::addRow("Nastro <<") << "btnLeftLeftN" << -5 << true;
        QTest::addRow("Nastro <") << "btnLeftN" << -1 << true;
        QTest::addRow("Nastro >") << "btnRightN" << 1 << true;
        QTest::addRow("Nastro >>") << "btnRightRightN" << 5 << true;
    }

    // From the head on the first "0" of the parity tape, with the user's own row picked in the
    // grid: the head buttons move the head over the tape and mark its instruction again; the
    // tape buttons carry the tape along with the head and leave the grid alone.
    void headAndTapeButtons()
    {
        QFETCH(QString, button);
        QFETCH(int, shift);
        QFETCH(bool, tape);
        const auto window = parityWindow();
        const Macchina &machine = window->machine();
        // start is the first "0", the cell after the margin's "1". Clicking its centre moves the
        // head there before the snapshot of all 5000 cells.
        const int start = machine.Testina() + 1;
        QTest::mousePress(panel(*window), Qt::LeftButton, {}, centre(*window, start));
        QCOMPARE(machine.Cella(start), std::string("0"));
        std::vector<std::string> before;
        for (int i = 0; i < 5000; ++i)
            before.push_back(machine.Cella(i));
        // Picking row 3 by hand shows whether a button changes the grid's row or leaves it alone.
        const QModelIndex picked = grid(*window)->model()->index(3, 0);
        QTest::mouseClick(grid(*window)->viewport(), Qt::LeftButton, {},
                          grid(*window)->visualRect(picked).center());
        QCOMPARE(grid(*window)->currentIndex().row(), 3);

        clickButton(*window, button.toLatin1().constData());
        const int head = (start + shift + 5000) % 5000;
        QCOMPARE(machine.Testina(), head);
        for (int i = 0; i < 5000; ++i)
            QCOMPARE(machine.Cella(tape ? (i + shift + 5000) % 5000 : i), before[std::size_t(i)]);
        // In PARI: "0" is instruction 0, "1" instruction 1, a blank instruction 4.
        const std::string &symbol = machine.Cella(head);
        const int marked = symbol == "0" ? 0 : symbol == "1" ? 1 : 4;
        // Tape buttons keep the hand-picked row 3; head buttons mark the instruction for the
        // symbol now under the head.
        QCOMPARE(grid(*window)->currentIndex().row(), tape ? 3 : marked);
    }

    // The example's rows are latched at the first paint; at 42 points not even the second row
    // shows, yet the paint ends with the head on a drawn cell of the first row.
    void aFontTooLargeForTwoRowsStillShowsTheHead()
    {
        const auto window = parityWindow();
        QComboBox *sizes = child<QComboBox>(*window, "cmbFontSize");
        sizes->showPopup();
        QTRY_VERIFY(sizes->view()->isVisible());
        // End and Return pick the combo box's last size, which the check below shows is 42 points.
        QTest::keyClick(sizes->view(), Qt::Key_End);
        QTest::keyClick(sizes->view(), Qt::Key_Return);
        QCOMPARE(panel(*window)->font().pointSize(), 42);

        const TapeView &view = window->tapeView();
        // QTRY waits for the repaint at 42 points, after which no row below the first fits.
        QTRY_COMPARE(view.RigheNastro, 0);
        QVERIFY(view.CellePerRiga >= 3);
        const int head = window->machine().Testina();
        // CellePerRiga keeps its latched count, yet the head falls within the cells actually drawn
        // on the first row and still reads "1".
        QVERIFY(head < view.firstRowCells);
        QVERIFY(view.Celle[std::size_t(head)].Right < panel(*window)->width());
        QCOMPARE(window->machine().Cella(head), std::string("1"));
    }

private:
    // The parity example compiled on the page "Esecuzione", its tape view painted once.
    static std::unique_ptr<TfrmMain> parityWindow()
    {
        // The page switch and processEvents paint the panel once, so its layout is in place before
        // any test reads it.
        auto window = showMainWindow();
        setProgramText(*window, QString::fromStdString(std::string(kExamples[0])));
        clickPage(*window, 1);
        QCoreApplication::processEvents();
        return window;
    }
    // The panel is found by object name as a plain QWidget; its layout fields are read through
    // tapeView() instead.
    static QWidget *panel(const TfrmMain &window) { return child<QWidget>(window, "pnlNastro"); }
    static QTableView *grid(const TfrmMain &window) { return child<QTableView>(window, "grdLog"); }
    static QPoint centre(const TfrmMain &window, int cell)
    {
        const CellRect &r = window.tapeView().Celle[std::size_t(cell)];
        // Integer halves round down, which keeps the centre inside the cell.
        return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
};

} // namespace velmora

QTEST_MAIN(velmora::TapeViewTest)
#include "tapeview_test.moc"
