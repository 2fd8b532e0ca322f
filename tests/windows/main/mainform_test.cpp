/*
 * Checks the main window's layout and behaviour through its named child widgets. It covers the
 * start state, compiling on a page change, the marking of the current instruction in the grid, the
 * state list's width and tooltips, the font size box, tab order and resizing. Each test gets a
 * freshly shown window in init, and cleanup destroys it, so no test sees another's program or
 * size. The accessors look each widget up by object name on every call. cellColour grabs the
 * grid's viewport to read the colour actually painted rather than a model value.
 */
#include "support/windowtesting.h"
#include "windows/main/mainform.h"
#include "windows/widgets/shapeindicator.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolTip>

#include <memory>

namespace velmora {

namespace {

// The colour the grid shows inside a cell, away from its text.
QColor cellColour(QTableView *grid, int row, int column)
{
    // Sampling 3 pixels in from the cell's right edge, at mid-height, stays inside the cell and
    // away from both its text and the grid line.
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    return grid->viewport()->grab().toImage().pixelColor(cell.right() - 3, cell.center().y());
}

} // namespace

class MainFormTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { window = showMainWindow(); }
    void cleanup() { window.reset(); }

    void startsOnAnEmptyProgramPage()
    {
        // The start state is the first page, an empty editor, an empty grid and state list, and a
        // red run indicator.
        QCOMPARE(window->windowTitle(), QString("Velmora by Quarsden"));
        QCOMPARE(tabs()->currentIndex(), 0);
        QVERIFY(child<QPlainTextEdit>(*window, "txtProgramma")->toPlainText().isEmpty());
        QCOMPARE(grid()->model()->rowCount(), 0);
        QCOMPARE(states()->count(), 0);
        QCOMPARE(child<ShapeIndicator>(*window, "shpRun")->brushColor(), QColor(255, 0, 0));
        const QStringList titles{"Stato corrente", "Simbolo letto", "Stato futuro",
                                 "Simbolo scritto", "Spostamento"};
        // Each of the five grid columns has its own title in the horizontal header.
        for (int column = 0; column < titles.size(); ++column)
            QCOMPARE(grid()->model()->headerData(column, Qt::Horizontal).toString(),
                     titles[column]);

        // A 19-pixel window font is 14 points on a 96 dpi screen.
        const int points = qRound(19 * 72.0 / window->logicalDpiY());
        // The size box shows the window font's point size; the program editor runs 2 points above
        // the other controls.
        QCOMPARE(fontSizeBox()->currentText(), QString::number(points));
        QCOMPARE(child<QPlainTextEdit>(*window, "txtProgramma")->font().pointSize(), points + 2);
        for (const char *name : {"grdLog", "lstStato", "pnlNastro"})
            QCOMPARE(child<QWidget>(*window, name)->font().pointSize(), points);
        // The label "Esempi" shows its whole text and keeps the right edge of its design box,
        // 7 pixels left of the list: it grows to the left, never into the list.
        const auto *examples = child<QLabel>(*window, "Label2");
        QVERIFY(examples->width() >= examples->fontMetrics().horizontalAdvance(examples->text()));
        // QRect::right() is x + width - 1, so a gap of 7 empty pixels shows as a difference of 8.
        QCOMPARE(child<QWidget>(*window, "cmbEsempi")->x() - examples->geometry().right(), 8);
    }

    void pageChangesCompileButTheProgramPageDoesNot()
    {
        setProgramText(*window, exampleText(0));
        clickPage(*window, 1);
        // Moving to page 1 compiles the first example: 7 grid rows and 3 states.
        QCOMPARE(grid()->model()->rowCount(), 7);
        QCOMPARE(states()->count(), 3);

        clickButton(*window, "btnStep");
        clickButton(*window, "btnStep");
        QCOMPARE(states()->currentItem()->text(), QString("DISPARI"));
        // Two steps move the head; the move to page 2 compiles again, which puts the head back at
        // 0 and the state list back on its first row.
        QVERIFY(window->machine().Testina() != 0);
        clickPage(*window, 2);
        QCOMPARE(window->machine().Testina(), 0);
        QCOMPARE(states()->currentRow(), 0);

        // Page 0 does not compile, so the grid keeps its 7 rows until page 1 compiles the single
        // instruction into 2 rows, the second with an empty first column.
        setProgramText(*window, "(A,_,B,1,>)");
        clickPage(*window, 0);
        QCOMPARE(grid()->model()->rowCount(), 7);
        clickPage(*window, 1);
        QCOMPARE(grid()->model()->rowCount(), 2);
        QCOMPARE(grid()->model()->index(0, 2).data().toString(), QString("B"));
        QCOMPARE(grid()->model()->index(1, 0).data().toString(), QString());
    }

    void currentRowIsYellowOrRedAndOtherRowsKeepTheGridColours()
    {
        setProgramText(*window, exampleText(0));
        clickPage(*window, 1);
        // Compiling marks row 1, painted yellow in every column, while rows 0 and 6 keep the
        // palette's base colour.
        QCOMPARE(grid()->currentIndex().row(), 1);
        for (int column = 0; column < 5; ++column)
            QCOMPARE(cellColour(grid(), 1, column), QColor(255, 255, 0));
        const QColor gridBase = grid()->palette().color(QPalette::Base);
        QCOMPARE(cellColour(grid(), 0, 0), gridBase);
        QCOMPARE(cellColour(grid(), 6, 0), gridBase);

        // Page 2 compiles the new text and page 1 shows it; with this instruction the marked row
        // paints red in column 3, and row 0 keeps the base colour.
        setProgramText(*window, "(A,x,A,x,>)");
        clickPage(*window, 2);
        clickPage(*window, 1);
        QCOMPARE(grid()->currentIndex().row(), 1);
        QCOMPARE(cellColour(grid(), 1, 3), QColor(255, 0, 0));
        QCOMPARE(cellColour(grid(), 0, 3), gridBase);
    }

    void theMarkedRowIsScrolledIntoView()
    {
        // I=z puts z under the head, so the instruction marked is the last one, which reads z: row
        // 300, after the 300 q rows.
        QString program = "I=z\n";
        for (int i = 0; i < 300; ++i)
            program += QString("(A,q%1,A,q,>)\n").arg(i);
        program += "(A,z,A,z,>)\n";
        setProgramText(*window, program);
        clickPage(*window, 1);

        const QModelIndex marked = grid()->currentIndex();
        QCOMPARE(marked.row(), 300);
        // The marked row lies wholly inside the viewport and row 0 is out of it, so the grid
        // scrolled down to the mark.
        QVERIFY(grid()->viewport()->rect().contains(grid()->visualRect(marked)));
        QVERIFY(!grid()->viewport()->rect().intersects(
            grid()->visualRect(grid()->model()->index(0, 0))));
    }

    void stateListHoldsTheStatesAndIsAsWideAsTheLongestName()
    {
        setProgramText(*window, exampleText(0));
        clickPage(*window, 1);
        QStringList names;
        for (int row = 0; row < states()->count(); ++row)
            names << states()->item(row)->text();
        QCOMPARE(names, QStringList({"PARI", "DISPARI", "FERMA"}));

        auto *panel = child<QWidget>(*window, "pnlNastro");
        // The natural width is the width of length + 1 X's plus 20, and at least 50; DISPARI has 7
        // letters, so eight X's.
        const int eightXs = QFontMetrics(panel->font()).horizontalAdvance(QString(8, 'X'));
        QCOMPARE(states()->width(), std::max(eightXs + 20, 50));
        const QRect label = child<QLabel>(*window, "lblStato")->geometry();
        const QRect list = states()->geometry();
        // The tape panel starts 10 pixels right of whichever ends further right, the state label
        // or the list, and ends 3 pixels short of the page's right edge.
        QCOMPARE(panel->x(), 10 + std::max(label.x() + label.width(), list.x() + list.width()));
        QCOMPARE(panel->x() + panel->width(), child<QWidget>(*window, "pgEsecuzione")->width() - 3);

        // An empty next state is a state of its own, shown as an empty item.
        setProgramText(*window, "(A,0,,0,>)");
        clickPage(*window, 2);
        // The list holds A and the empty next state; two X's plus 20 stay under the 50-pixel
        // floor, so the width is 50.
        QCOMPARE(states()->count(), 2);
        QCOMPARE(states()->item(1)->text(), QString());
        QCOMPARE(states()->width(), 50);
    }

    void aLongStateNameLeavesTheTapeViewItsRoom_data()
    {
        // The rows run from names narrower than a third of the page to names far wider, at the
        // starting size of 14 and at 42 and 100.
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("size");
        QTest::addRow("8 letters") << 8 << "14";
        QTest::addRow("33 letters") << 33 << "14";
        QTest::addRow("1000 letters") << 1000 << "14";
        QTest::addRow("100,000 letters") << 100'000 << "14";
        QTest::addRow("8 letters, size 42") << 8 << "42";
        QTest::addRow("100,000 letters, size 100") << 100'000 << "100";
    }

    // The state list takes at most a third of the page, also when the window is resized; up to
    // that it is as wide as the longest name asks. A name that it cuts shows whole as the item's
    // tooltip.
    void aLongStateNameLeavesTheTapeViewItsRoom()
    {
        QFETCH(int, length);
        QFETCH(QString, size);
        // The state's name is length S's; natural uses length + 1 X's plus 20, the same rule as
        // the 8-letter case above.
        const QString name(length, u'S');
        setProgramText(*window, "(" + name + ",0,B,0,>)");
        fontSizeBox()->setEditText(size);
        clickPage(*window, 1);
        auto *page = child<QWidget>(*window, "pgEsecuzione");
        auto *panel = child<QWidget>(*window, "pnlNastro");
        const int natural = std::max(
            QFontMetrics(panel->font()).horizontalAdvance(QString(length + 1, 'X')) + 20, 50);

        // Widening by 500 and shrinking back checks that the cap follows the window both ways.
        for (const int growth : {0, 500, 0}) {
            window->resize(QSize(780 + growth, 670));
            // The page lags the resize, so the test waits until it matches the tab widget's
            // current page before measuring.
            QTRY_COMPARE(page->width(), tabs()->currentWidget()->width());
            QCoreApplication::processEvents();
            // share is a third of the page, rounded down: a page 760 wide gives 253.
            const int share = page->width() / 3;
            QCOMPARE(states()->width(), std::min(natural, share));
            // The panel keeps at least the rest of the page less 17 pixels of gaps; on failure the
            // message shows both widths.
            QVERIFY2(panel->width() >= page->width() - share - 17,
                     qPrintable(QString("%1 of %2").arg(panel->width()).arg(page->width())));
            QCOMPARE(panel->x() + panel->width(), page->width() - 3);

            const QRect item = states()->visualItemRect(states()->item(0));
            // A ToolTip help event at the item's centre, in viewport and in global coordinates,
            // asks the list for its tooltip as a hover would.
            QHelpEvent help(QEvent::ToolTip, item.center(),
                            states()->viewport()->mapToGlobal(item.center()));
            QApplication::sendEvent(states()->viewport(), &help);
            // The rows keep well away from the few pixels of the item's margins.
            const bool cut = QFontMetrics(states()->font()).horizontalAdvance(name) >
                             states()->viewport()->width();
            // A tooltip appears only when the name is wider than the viewport, and then it carries
            // the whole name.
            QCOMPARE(QToolTip::isVisible(), cut);
            if (cut)
                QCOMPARE(QToolTip::text(), states()->item(0)->text());
            // A tooltip goes a moment after it is told to.
            QToolTip::hideText();
            // Waiting until the tooltip is gone lets the next width start without one.
            QTRY_VERIFY(!QToolTip::isVisible());
        }
    }

    void stepAppliesTheFirstInstructionOfTheParityExample()
    {
        setProgramText(*window, exampleText(0));
        clickPage(*window, 1);
        // Compiling leaves the first example in PARI.
        QCOMPARE(states()->currentItem()->text(), QString("PARI"));
        // The tape view's paint turns the tape to bring the head into view.
        QCoreApplication::processEvents();
        // The head is read only after that paint, so it is the position the step starts from.
        const int head = window->machine().Testina();

        clickButton(*window, "btnStep");
        QCOMPARE(states()->currentItem()->text(), QString("DISPARI"));
        // The step wrote 1 at the old head position and moved the head one cell right.
        QCOMPARE(window->machine().Testina(), head + 1);
        QCOMPARE(window->machine().Cella(head), std::string("1"));
        // DISPARI now reads the tape's second symbol, "0": the instruction "(DISPARI, 0, ...)".
        QCOMPARE(grid()->currentIndex().row(), 2);
    }

    void pickingAStateWithTheKeyboardMarksItsInstruction()
    {
        setProgramText(*window, exampleText(0));
        clickPage(*window, 1);
        // Down moves the selection to row 1, and the machine's current state follows the list to
        // index 1.
        states()->setFocus();
        QTest::keyClick(states(), Qt::Key_Down);
        QCOMPARE(window->machine().currentState(), std::optional<std::size_t>(1));
        // DISPARI reading "1": the instruction "(DISPARI, 1, PARI, 1, >)".
        QCOMPARE(grid()->currentIndex().row(), 3);
    }

    // A click on the current state marks its instruction again, after the user has picked
    // another row of the grid; Ctrl+click leaves it selected.
    void everyClickOnTheStateListMarksTheInstructionAgain_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addRow("click") << Qt::KeyboardModifiers();
        QTest::addRow("Ctrl+click") << Qt::KeyboardModifiers(Qt::ControlModifier);
    }

    void everyClickOnTheStateListMarksTheInstructionAgain()
    {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        setProgramText(*window, exampleText(0));
        clickPage(*window, 1);
        QCOMPARE(grid()->currentIndex().row(), 1);
        // Clicking grid row 4 moves the current row away from the marked instruction.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                          grid()->visualRect(grid()->model()->index(4, 0)).center());
        QCOMPARE(grid()->currentIndex().row(), 4);

        QListWidgetItem *current = states()->item(0);
        // Clicking state 0, already current, must mark instruction row 1 again and leave that item
        // as the only selection, with or without Ctrl.
        QTest::mouseClick(states()->viewport(), Qt::LeftButton, modifiers,
                          states()->visualItemRect(current).center());
        QCOMPARE(window->machine().currentState(), std::optional<std::size_t>(0));
        QCOMPARE(states()->selectedItems(), QList<QListWidgetItem *>{current});
        QCOMPARE(grid()->currentIndex().row(), 1);
    }

    void fontSizeBoxAppliesOnlyWholeSizesFrom8To100_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("applied");
        // Accepted text is a whole number from 8 to 100, with a leading blank and sign allowed; a
        // trailing blank, a fraction, letters or nothing are refused.
        QTest::addRow("8") << "8" << true;
        QTest::addRow("100") << "100" << true;
        QTest::addRow("leading blank and sign") << " +12" << true;
        QTest::addRow("7") << "7" << false;
        QTest::addRow("101") << "101" << false;
        QTest::addRow("12.5") << "12.5" << false;
        QTest::addRow("abc") << "abc" << false;
        QTest::addRow("empty") << "" << false;
        QTest::addRow("trailing blank") << "14 " << false;
    }

    void fontSizeBoxAppliesOnlyWholeSizesFrom8To100()
    {
        QFETCH(QString, text);
        QFETCH(bool, applied);
        const int before = grid()->font().pointSize();

        QLineEdit *edit = fontSizeBox()->lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // Typing alone changes no font; the size waits for a compile.
        QCOMPARE(grid()->font().pointSize(), before);

        // A typed size waits for the next compile.
        clickPage(*window, 1);
        // trimmed() drops the leading blank and toInt() takes the sign, so " +12" applies 12; a
        // refused text leaves before in place.
        const int expected = applied ? text.trimmed().toInt() : before;
        QCOMPARE(grid()->font().pointSize(), expected);
        QCOMPARE(states()->font().pointSize(), expected);
        QCOMPARE(child<QWidget>(*window, "pnlNastro")->font().pointSize(), expected);
        QCOMPARE(child<QPlainTextEdit>(*window, "txtProgramma")->font().pointSize(), expected + 2);
    }

    void pickingASizeAppliesItAtOnceAndTypingAddsNoItem()
    {
        QComboBox *box = fontSizeBox();
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), "13");
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        // Return on typed text must add no item: the box keeps its 11 sizes.
        QCOMPARE(box->count(), 11);

        box->showPopup();
        QAbstractItemView *list = box->view();
        QTRY_VERIFY(list->isVisible());
        // End picks the list's last size, 42; Return applies it at once with no page change, and
        // the editor gets 44.
        QTest::keyClick(list, Qt::Key_End);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(box->currentText(), QString("42"));
        QCOMPARE(grid()->font().pointSize(), 42);
        QCOMPARE(child<QPlainTextEdit>(*window, "txtProgramma")->font().pointSize(), 44);
    }

    void aProgramWithoutStatesIsReportedAndChangesNothing()
    {
        DialogCatcher dialogs;
        // This program gives no states, so compiling raises one dialog, yet the grid still shows 2
        // rows.
        setProgramText(*window, "I=7\n(*,7,*,8,>)");
        clickPage(*window, 1);
        QCOMPARE(dialogs.texts.size(), 1);
        QCOMPARE(states()->count(), 0);
        QCOMPARE(grid()->model()->rowCount(), 2);

        const int head = window->machine().Testina();
        QCOMPARE(window->machine().Cella(head), std::string("7"));
        // A step with no states raises a second dialog and leaves the cell, the head, the red
        // indicator and the window's updates as they were.
        clickButton(*window, "btnStep");
        QCOMPARE(dialogs.texts.size(), 2);
        QCOMPARE(window->machine().Cella(head), std::string("7"));
        QCOMPARE(window->machine().Testina(), head);
        QCOMPARE(child<ShapeIndicator>(*window, "shpRun")->brushColor(), QColor(255, 0, 0));
        QVERIFY(window->updatesEnabled());

        // A program with states then compiles on page 2 without a new dialog.
        setProgramText(*window, "(A,7,B,8,>)");
        clickPage(*window, 2);
        QCOMPARE(states()->count(), 2);
        QCOMPARE(dialogs.texts.size(), 2);
    }

    void gridColumnsShareTheVisibleWidth_data()
    {
        QTest::addColumn<int>("extraWidth");
        QTest::addColumn<int>("instructions");
        // The rows add 0, 203 or 151 pixels of width; 100 instructions bring the vertical scroll
        // bar, 3 do not.
        QTest::addRow("design size") << 0 << 3;
        QTest::addRow("a width that 5 does not divide") << 203 << 3;
        QTest::addRow("a vertical scroll bar") << 0 << 100;
        QTest::addRow("wider, with a vertical scroll bar") << 151 << 100;
    }

    void gridColumnsShareTheVisibleWidth()
    {
        QFETCH(int, extraWidth);
        QFETCH(int, instructions);
        window->resize(window->width() + extraWidth, window->height());
        QString program;
        for (int i = 0; i < instructions; ++i)
            program += QString("(A,%1,A,%1,>)\n").arg(i);
        setProgramText(*window, program);
        clickPage(*window, 1);

        // The scroll bar shows only above 10 instructions at these sizes.
        QTRY_COMPARE(grid()->verticalScrollBar()->isVisible(), instructions > 10);
        QHeaderView *header = grid()->horizontalHeader();
        const int visible = grid()->viewport()->width();
        // Each column gets the viewport width divided by 5, rounded down, so no horizontal bar
        // appears: a 703-pixel viewport gives 140-pixel columns with 3 pixels left over.
        QTRY_COMPARE(grid()->columnWidth(4), visible / 5);
        for (int column = 0; column < 4; ++column)
            QCOMPARE(grid()->columnWidth(column), visible / 5);
        QVERIFY(!grid()->horizontalScrollBar()->isVisible());
        QVERIFY(header->sectionViewportPosition(4) + header->sectionSize(4) <= visible);
        // The first section keeps the Interactive resize mode even though the columns were sized
        // to the view.
        QCOMPARE(header->sectionResizeMode(0), QHeaderView::Interactive);
    }

    // At 36 points no title fits its column: none loses letters at its start, none runs past its
    // end, and each shows its whole text as a tooltip.
    void titlesTooWideForTheirColumnsAreShortenedAtTheirEnd()
    {
        QLineEdit *size = fontSizeBox()->lineEdit();
        size->selectAll();
        // The size typed here is applied by the compile on the page change.
        QTest::keyClicks(size, "36");
        clickPage(*window, 1);
        QHeaderView *header = grid()->horizontalHeader();
        QCOMPARE(header->font().pointSize(), 36);

        const QImage image = header->grab().toImage();
        // inkAt tells whether any pixel in column x of the header image has a lightness under 100,
        // meaning dark text.
        const auto inkAt = [&image](int x) {
            for (int y = 0; y < image.height(); ++y) {
                if (image.pixelColor(x, y).lightness() < 100)
                    return true;
            }
            return false;
        };
        for (int column = 0; column < 5; ++column) {
            const QString title = grid()->model()->headerData(column, Qt::Horizontal).toString();
            const int left = header->sectionViewportPosition(column);
            const int right = left + header->sectionSize(column) - 1;
            // Each title is wider than its section, so each must be shortened.
            QVERIFY(QFontMetrics(header->font()).horizontalAdvance(title) > right - left);
            // The two pixels inside each edge must hold no ink: no letter is cut at the start, and
            // none runs past the end.
            for (const int x : {left + 1, left + 2, right - 2, right - 1})
                QVERIFY2(!inkAt(x), qPrintable(QString("%1 at %2").arg(title).arg(x)));

            const QPoint middle((left + right) / 2, header->height() / 2);
            QHelpEvent help(QEvent::ToolTip, middle, header->viewport()->mapToGlobal(middle));
            QApplication::sendEvent(header->viewport(), &help);
            // The tooltip comes a moment after the help event, hence the retrying compare.
            QTRY_COMPARE(QToolTip::text(), title);
        }
    }

    void tabFollowsThePageInItsOrder_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("order");
        // Each row lists the page's controls in the order Tab visits them, starting from the
        // page's first control.
        QTest::addRow("Programma") << 0 << QStringList{"txtProgramma", "btnLoad",  "btnSave",
                                                       "cmbEsempi",    "btnReset", "lblDiagnosi"};
        QTest::addRow("Esecuzione")
            << 1 << QStringList{"lstStato",      "grdLog",         "btnStep",      "btnAvvia",
                                "btnStop",       "cmbDelay",       "btnLeftH",     "btnRightH",
                                "btnLeftLeftH",  "btnRightRightH", "btnLeftLeftN", "btnLeftN",
                                "btnRightN",     "btnRightRightN", "pnlNastro",    "btnIndietro",
                                "btnRicomincia", "btnFine"};
        QTest::addRow("Varie") << 2
                               << QStringList{"btnEsportaDOT", "btnDiagramma", "btnTraccia",
                                              "txtLogVarie"};
        QTest::addRow("Prove") << 3 << QStringList{"grdProve",         "txtEsitoProva",
                                                   "btnCaricaProve",   "btnSalvaProve",
                                                   "btnAggiungiProva", "btnEliminaProve",
                                                   "btnEseguiProve"};
    }

    // From the page's first control Tab goes through the page, on to the size box and the page
    // tabs and back into the page; Shift+Tab goes the same way back. Neither moves the marked
    // row of the grid.
    void tabFollowsThePageInItsOrder()
    {
        QFETCH(int, page);
        QFETCH(QStringList, order);
        setProgramText(*window, exampleText(0));
        clickPage(*window, page);
        // The marked row is recorded so that tabbing through the grid can be shown to leave it
        // alone.
        const int marked = grid()->currentIndex().row();
        child<QWidget>(*window, order.first().toLatin1().constData())->setFocus();
        // The cycle adds the size box, the tab bar and the first control again, closing the loop.
        const QStringList cycle = order + QStringList{"cmbFontSize", "pgControllo", order.first()};

        // press sends Tab to whatever widget has the focus and returns the named control that
        // receives it.
        const auto press = [](Qt::KeyboardModifiers modifiers) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
            return focusedControl();
        };
        QStringList forward{focusedControl()};
        for (int i = 1; i < cycle.size(); ++i)
            forward << press(Qt::NoModifier);
        QCOMPARE(forward, cycle);
        QStringList backward{focusedControl()};
        for (int i = 1; i < cycle.size(); ++i)
            backward << press(Qt::ShiftModifier);
        // Shift+Tab from the cycle's end must walk the same controls in reverse.
        QStringList reversed(cycle.crbegin(), cycle.crend());
        QCOMPARE(backward, reversed);
        QCOMPARE(grid()->currentIndex().row(), marked);
    }

    void anchoredControlsFollowTheWindowAndItStopsAtItsSmallestSize()
    {
        clickPage(*window, 1);
        auto *page = child<QWidget>(*window, "pgEsecuzione");
        auto *step = child<QWidget>(*window, "btnStep");
        auto *rightButton = child<QWidget>(*window, "btnRightRightN");
        // The distances from the page's bottom and right edges and the grid's margins are taken at
        // the design size, before the resize.
        const int stepFromBottom = page->height() - step->y();
        const int buttonFromRight = page->width() - rightButton->x();
        const QSize gridMargins = page->size() - grid()->size();

        window->resize(window->width() + 150, window->height() + 90);
        QTRY_COMPARE(page->height() - step->y(), stepFromBottom);
        // After growing, btnStep stays at x 4 and keeps its distance from the bottom,
        // btnRightRightN keeps its distance from the right, and the grid grows with the page.
        QCOMPARE(step->x(), 4);
        QCOMPARE(page->width() - rightButton->x(), buttonFromRight);
        QCOMPARE(page->size() - grid()->size(), gridMargins);

        QCOMPARE(window->minimumSize(), QSize(770, 460));
        // A resize below the minimum size stops at 770 by 460.
        window->resize(300, 200);
        QTRY_COMPARE(window->size(), QSize(770, 460));
    }

private:
    // The named control that has the focus, or holds the unnamed part of it that has.
    static QString focusedControl()
    {
        // The loop climbs from the focused widget past unnamed widgets and Qt's own "qt_" children
        // to the named control; the result is empty when nothing has the focus.
        QWidget *widget = QApplication::focusWidget();
        while (widget && (widget->objectName().isEmpty() || widget->objectName().startsWith("qt_")))
            widget = widget->parentWidget();
        return widget ? widget->objectName() : QString();
    }

    QTabWidget *tabs() const { return child<QTabWidget>(*window, "pgControllo"); }
    QTableView *grid() const { return child<QTableView>(*window, "grdLog"); }
    QListWidget *states() const { return child<QListWidget>(*window, "lstStato"); }
    QComboBox *fontSizeBox() const { return child<QComboBox>(*window, "cmbFontSize"); }

    std::unique_ptr<TfrmMain> window;
};

} // namespace velmora

QTEST_MAIN(velmora::MainFormTest)
#include "mainform_test.moc"
