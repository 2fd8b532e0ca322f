/*
 * Drives the tape view inside the main window and checks what it draws, what it reports to
 * accessibility tools, and how clicks, buttons and keys move the head. Every case starts from
 * parityWindow, which compiles the first example and paints the view once, so the layout read
 * through view() matches the screen. The row picked in grdLog follows the symbol under the head in
 * the parity program: 0 for "0", 1 for "1" and 4 for a blank, except after a tape shift. The last
 * cases change width, symbol or font after the first paint and check that the latched rows still
 * keep the head in view.
 */
#include "machine/examples.h"
#include "machine/macchina.h"
#include "support/windowtesting.h"
#include "windows/main/mainform.h"
#include "windows/run/machinesession.h"
#include "windows/tape/tapeview.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTableView>
#include <QTest>

#include <memory>

namespace velmora {

class TapeViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void afterACompileTheHeadIsDrawnAtTheMargin()
    {
        const auto window = parityWindow();
        const TapeLayout &layout = view(*window)->layout();
        const int m = layout.margin();
        QVERIFY(m >= 1);
        // After the compile the head sits on the margin's cell, every cell before it is blank, and
        // the tape's first symbol "1" is under the head.
        QCOMPARE(window->machine().Testina(), m);
        for (int i = 0; i < m; ++i)
            QCOMPARE(window->machine().Cella(i), std::string());
        QCOMPARE(window->machine().Cella(m), std::string("1"));

        // Pixels are sampled 4 in from a cell's bottom-left corner, away from its text. Yellow
        // marks the head, light grey the other cells, and 2 pixels above and left of cell 0 is the
        // white background.
        const QImage image = view(*window)->grab().toImage();
        const auto fill = [&](int cell) {
            const CellRect &r = layout.Celle[std::size_t(cell)];
            return image.pixelColor(r.Left + 4, r.Bottom - 4);
        };
        QCOMPARE(fill(m), QColor(255, 255, 0));
        QCOMPARE(fill(m + 1), QColor(0xF0, 0xF0, 0xF0));
        QCOMPARE(fill(0), QColor(0xF0, 0xF0, 0xF0));
        QCOMPARE(image.pixelColor(layout.Celle[0].Left - 2, layout.Celle[0].Top - 2),
                 QColor(Qt::white));
        QCOMPARE(view(*window)->accessibleName(), QString("Nastro"));
        // The description lists cells in order, so the head is on "1" followed by 0, 0, 1, 1.
        // After one step it reads one cell further on.
        QVERIFY(view(*window)->accessibleDescription().contains(", testina su 1, 0, 0, 1, 1,"));

        clickButton(*window, "btnStep");
        // QTRY keeps running the event loop until the description catches up with the step.
        QTRY_VERIFY(view(*window)->accessibleDescription().contains(", 1, testina su 0, 0, 1, 1,"));
    }

    // Edges belong to a cell, so its bottom-right corner selects it. One pixel right of the edge
    // is the gap, and the head stays where it was.
    void aClickOnACellPutsTheHeadThere_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<int>("cellOffset"); // from the head's cell
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("moves");
        QTest::addColumn<int>("gridRow"); // the instruction the head's symbol in PARI selects
        QTest::addRow("left, inside") << Qt::LeftButton << 1 << "inside" << true << 0;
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
        const CellRect cell = view(*window)->layout().Celle[std::size_t(target)];
        // The point is in the view's own coordinates, the same ones Celle is laid out in.
        const QPoint at = where == "inside"   ? QPoint(cell.Left + 3, cell.Top + 3)
                          : where == "corner" ? QPoint(cell.Right, cell.Bottom)
                                              : QPoint(cell.Right + 1, cell.Top + 3);

        // Every case, the gap one included, expects at least one paint after the press.
        int paints = 0;
        PaintWatch watch(view(*window), [&paints] { ++paints; });
        QTest::mousePress(view(*window), button, {}, at);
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
        // start is the cell after the margin's "1", the first "0". The press puts the head there
        // before the snapshot is taken.
        const int start = machine.Testina() + 1;
        QTest::mousePress(view(*window), Qt::LeftButton, {}, centre(*window, start));
        QCOMPARE(machine.Cella(start), std::string("0"));
        std::vector<std::string> before;
        // All 5000 cells are copied so the comparison below covers the whole ring.
        for (int i = 0; i < 5000; ++i)
            before.push_back(machine.Cella(i));
        const QModelIndex picked = grid(*window)->model()->index(3, 0);
        QTest::mouseClick(grid(*window)->viewport(), Qt::LeftButton, {},
                          grid(*window)->visualRect(picked).center());
        QCOMPARE(grid(*window)->currentIndex().row(), 3);

        clickButton(*window, button.toLatin1().constData());
        // Adding 5000 before the modulo wraps shifts below 0 round to the far end of the ring.
        const int head = (start + shift + 5000) % 5000;
        QCOMPARE(machine.Testina(), head);
        for (int i = 0; i < 5000; ++i)
            QCOMPARE(machine.Cella(tape ? (i + shift + 5000) % 5000 : i), before[std::size_t(i)]);
        // In PARI: "0" is instruction 0, "1" instruction 1, a blank instruction 4.
        const std::string &symbol = machine.Cella(head);
        const int marked = symbol == "0" ? 0 : symbol == "1" ? 1 : 4;
        // Tape buttons leave the user's row 3 picked; head buttons select the instruction for the
        // new symbol.
        QCOMPARE(grid(*window)->currentIndex().row(), tape ? 3 : marked);
    }

    // With the focus the view draws a frame inside its border, and Left and Right move the head
    // as the buttons "<" and ">" of the row "Testina" do, marking its instruction again.
    void withTheFocusTheArrowKeysMoveTheHead_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("shift");
        QTest::addRow("Left") << int(Qt::Key_Left) << -1;
        QTest::addRow("Right") << int(Qt::Key_Right) << 1;
    }

    void withTheFocusTheArrowKeysMoveTheHead()
    {
        QFETCH(int, key);
        QFETCH(int, shift);
        const auto window = parityWindow();
        TapeView *tape = view(*window);
        // The frame is checked one pixel inside the contents rectangle, halfway down.
        const QPoint frame(tape->contentsRect().left() + 1, tape->height() / 2);
        const QColor highlight = tape->palette().color(QPalette::Highlight);
        QVERIFY(tape->grab().toImage().pixelColor(frame) != highlight);

        tape->setFocus();
        // QTRY waits for the repaint that taking the focus brings.
        QTRY_COMPARE(tape->grab().toImage().pixelColor(frame), highlight);
        const int start = window->machine().Testina();
        QTest::keyClick(tape, Qt::Key(key));
        QCOMPARE(window->machine().Testina(), (start + shift + 5000) % 5000);
        // In PARI: the blank before the tape is instruction 4, its second symbol "0" instruction 0.
        QCOMPARE(grid(*window)->currentIndex().row(), shift < 0 ? 4 : 0);
    }

    // The rows latched at the first paint hold more cells than the rows of a later layout; after
    // every step of a machine that walks right the head's cell still lies wholly in the view,
    // which says so.
    void theHeadStaysInViewWhenRowsHoldFewerCells_data()
    {
        QTest::addColumn<int>("firstWidth");
        QTest::addColumn<int>("firstPoints");
        QTest::addColumn<QString>("firstSymbol");
        QTest::addColumn<int>("laterWidth");
        QTest::addColumn<int>("laterPoints");
        QTest::addColumn<QString>("laterSymbol");
        QTest::addRow("the same layout") << 609 << 14 << "a" << 609 << 14 << "a";
        QTest::addRow("a symbol of 3 bytes") << 609 << 14 << "" << 609 << 14 << "abc";
        QTest::addRow("a symbol of 5 bytes") << 609 << 14 << "" << 609 << 14 << "abcde";
        QTest::addRow("an arrow") << 609 << 14 << "a" << 609 << 14 << "\u2192";
        QTest::addRow("a narrower view") << 1076 << 14 << "a" << 609 << 14 << "a";
        QTest::addRow("a larger font") << 609 << 14 << "a" << 609 << 36 << "a";
    }

    void theHeadStaysInViewWhenRowsHoldFewerCells()
    {
        QFETCH(int, firstWidth);
        QFETCH(int, firstPoints);
        QFETCH(QString, firstSymbol);
        QFETCH(int, laterWidth);
        QFETCH(int, laterPoints);
        QFETCH(QString, laterSymbol);
        MachineSession session;
        TapeView tape;
        tape.follow(session);
        // Each call sets the font and size, compiles a one-instruction machine that writes the
        // symbol and moves right, and grabs. The grab paints and lays the view out again. The
        // first call's grab is what latches CellePerRiga.
        const auto layOut = [&](int width, int points, const QString &symbol) {
            QFont font = tape.font();
            font.setPointSize(points);
            tape.setFont(font);
            tape.resize(width, 180);
            session.compile("(a,*,a," + symbol.toStdString() + ",>)");
            tape.grab();
        };
        layOut(firstWidth, firstPoints, firstSymbol);
        const int latched = tape.layout().CellePerRiga;
        layOut(laterWidth, laterPoints, laterSymbol);
        // The later first row holds no more than the latched count, which is the case these rows
        // are built to reach.
        QVERIFY(tape.layout().firstRowCells <= latched);

        const QRect panel = tape.rect();
        // Each step is followed by a grab, so the layout checked is the one just painted.
        for (int step = 1; step <= 80; ++step) {
            QCOMPARE(session.step(), StepOutcome::Applied);
            tape.grab();
            const int head = session.machine().Testina();
            // The head needs a cell in Celle before its rectangle can be read.
            QVERIFY(head < int(tape.layout().Celle.size()));
            const CellRect &cell = tape.layout().Celle[std::size_t(head)];
            // Both corners go into a QRect, so containment covers the whole cell, edges included.
            QVERIFY2(
                panel.contains(QRect(QPoint(cell.Left, cell.Top), QPoint(cell.Right, cell.Bottom))),
                qPrintable(QString("step %1, head %2").arg(step).arg(head)));
            QVERIFY(tape.accessibleDescription().contains("testina su"));
        }
    }

    // The example's rows are latched at the first paint; at 42 points not even the second row
    // shows, yet the paint ends with the head on a drawn cell of the first row.
    void aFontTooLargeForTwoRowsStillShowsTheHead()
    {
        const auto window = parityWindow();
        QComboBox *sizes = child<QComboBox>(*window, "cmbFontSize");
        // The popup is opened and the keyboard picks its last entry, which the check below shows
        // is 42 points.
        sizes->showPopup();
        QTRY_VERIFY(sizes->view()->isVisible());
        QTest::keyClick(sizes->view(), Qt::Key_End);
        QTest::keyClick(sizes->view(), Qt::Key_Return);
        QCOMPARE(view(*window)->font().pointSize(), 42);

        const TapeLayout &layout = view(*window)->layout();
        // RigheNastro reaches 0 only after the view repaints at the new font, hence QTRY.
        QTRY_COMPARE(layout.RigheNastro, 0);
        // CellePerRiga keeps the count latched at the first paint, even though fewer cells fit on
        // a row now.
        QVERIFY(layout.CellePerRiga >= 3);
        const int head = window->machine().Testina();
        // The head still falls within the drawn first row, its cell ends left of the view's width,
        // and it is still on the "1".
        QVERIFY(head < layout.firstRowCells);
        QVERIFY(layout.Celle[std::size_t(head)].Right < view(*window)->width());
        QCOMPARE(window->machine().Cella(head), std::string("1"));
    }

private:
    // The parity example compiled on the page "Esecuzione", its tape view painted once.
    static std::unique_ptr<TfrmMain> parityWindow()
    {
        // processEvents lets the page switch paint the tape view once, laying it out and latching
        // its rows before any check reads Celle.
        auto window = showMainWindow();
        setProgramText(*window, QString::fromStdString(std::string(kExamples[0])));
        clickPage(*window, 1);
        QCoreApplication::processEvents();
        return window;
    }
    // Widgets are found by object name: the tape view is "pnlNastro" and the log grid is "grdLog".
    static TapeView *view(const TfrmMain &window) { return child<TapeView>(window, "pnlNastro"); }
    static QTableView *grid(const TfrmMain &window) { return child<QTableView>(window, "grdLog"); }
    static QPoint centre(const TfrmMain &window, int cell)
    {
        const CellRect &r = view(window)->layout().Celle[std::size_t(cell)];
        // Integer halves round down, so the point stays inside the cell even when a side has odd
        // length.
        return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
};

} // namespace velmora

QTEST_MAIN(velmora::TapeViewTest)
#include "tapeview_test.moc"
