/*
 * Checks the tape geometry with no window involved. TapeLayout is given a cell size by measure and
 * then a client size by layOut, in that order, and the tests read back the cell rectangles, row
 * counts and head bounds it derives. The large-font and wide-cell builders start from the example,
 * so its 13 cells per row are latched before their second measure. rotationFor is checked on a
 * ring of 5000 cells, cellAt on the example's edges and gaps, and describeCells on its text.
 */
#include "windows/tape/tapelayout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// GoogleTest finds this function by lookup in CellRect's namespace, so a failed comparison prints
// a cell as (Left, Top, Right, Bottom).
inline void PrintTo(const CellRect &r, std::ostream *os)
{
    *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

namespace {

// Cells 40 wide and text 22 high in a client area of 609 × 180.
TapeLayout exampleLayout()
{
    TapeLayout layout;
    layout.measure(40, 22);
    layout.layOut(609, 180);
    return layout;
}

// The example's rows latched first, then a font so large that only the first row shows: four
// cells of 115 × 81 pixels, the next row's top at 189.
TapeLayout largeFontLayout()
{
    // Starting from the example is what keeps CellePerRiga latched at 13 when the larger measure
    // comes.
    TapeLayout layout = exampleLayout();
    layout.measure(115, 65);
    layout.layOut(609, 180);
    return layout;
}

// The example's rows latched first, then cells 70 wide for a longer symbol: seven to a row.
TapeLayout wideCellLayout()
{
    TapeLayout layout = exampleLayout();
    layout.measure(70, 22);
    layout.layOut(609, 180);
    return layout;
}

// The pitch is 45 both ways: 40 + 5 across and 27 + 18 down. So Celle[12].Left is 5 + 12 × 45 =
// 545, and cell 13 would reach 630, past 609, so it opens the next row at 63. The rows below the
// first end at 90, 135 and 180, which gives RigheNastro 3. upperBound is 13 × 3 − 4 = 35. Each row
// line lies halfway down the 18-pixel gap: 45 + 9 = 54.
TEST(TapeLayoutTest, ExampleGeometry)
{
    const TapeLayout layout = exampleLayout();
    EXPECT_EQ(layout.SpazioOrizzontale, 5);
    EXPECT_EQ(layout.AltezzaCella, 27);
    EXPECT_EQ(layout.SpazioVerticale, 18);
    EXPECT_EQ(layout.textOffset(), 2);
    EXPECT_EQ(layout.CellePerRiga, 13);
    EXPECT_EQ(layout.RigheNastro, 3);
    EXPECT_EQ(layout.margin(), 4);
    EXPECT_EQ(layout.upperBound(), 35);
    ASSERT_EQ(layout.Celle.size(), std::size_t{53});
    EXPECT_EQ(layout.Celle[12], (CellRect{545, 18, 585, 45}));
    EXPECT_EQ(layout.Celle[13], (CellRect{5, 63, 45, 90}));
    EXPECT_EQ(layout.Celle[52], (CellRect{5, 198, 45, 225}));
    EXPECT_EQ(layout.rowLines, (std::vector<int>{54, 99, 144, 189}));
}

TEST(TapeLayoutTest, CellWidthComesFromTheLongestSymbolAndCellsPerRowStayLatched)
{
    // The sample is the longest symbol's byte count plus 2, so an empty list still gives 2 and the
    // two-byte "è" gives 4.
    EXPECT_EQ(TapeLayout::widthSampleLength({}), 2);
    EXPECT_EQ(TapeLayout::widthSampleLength({"a", "abcde", "_"}), 7);
    EXPECT_EQ(TapeLayout::widthSampleLength({"\xc3\xa8"}), 4); // "è" is two bytes

    TapeLayout layout = exampleLayout();
    // A narrower measure of 12 leaves LarghezzaCella at 40.
    layout.measure(12, 22);
    EXPECT_EQ(layout.LarghezzaCella, 40);
    // At 1000 pixels cell 13 fits on the first row (top 18), yet CellePerRiga and RigheNastro keep
    // the values latched by the example.
    layout.layOut(1000, 180);
    EXPECT_EQ(layout.CellePerRiga, 13);
    EXPECT_EQ(layout.RigheNastro, 3);
    EXPECT_EQ(layout.Celle[13].Top, 18);

    // In a view too narrow for one cell every cell opens a row: the wrap at cell 0 latches
    // nothing, the one at cell 1 latches 1.
    TapeLayout narrow;
    narrow.measure(40, 22);
    narrow.layOut(40, 180);
    EXPECT_EQ(narrow.firstRowCells, 0);
    EXPECT_EQ(narrow.CellePerRiga, 1);
    // Cell 0 wraps to row 1 at 63, and cell 1 to row 2 at 108.
    EXPECT_EQ(narrow.Celle[1].Top, 18 + 2 * 45);
}

enum class Layout { Example, LargeFont, WideCells };

struct HeadCase
{
    const char *name;
    Layout layout;
    int head;
    int expected;
};

class HeadIntoViewTest : public ::testing::TestWithParam<HeadCase>
{};

// Adding 5000 before the modulo keeps the result of a negative rotation in 0..4999. The limit of
// 2500 means the tape turns the shorter way round the ring.
TEST_P(HeadIntoViewTest, TheShorterWayRound)
{
    const HeadCase &c = GetParam();
    const TapeLayout layout = c.layout == Layout::Example     ? exampleLayout()
                              : c.layout == Layout::LargeFont ? largeFontLayout()
                                                              : wideCellLayout();
    const int rotation = layout.rotationFor(c.head);
    EXPECT_EQ((c.head + rotation + 5000) % 5000, c.expected);
    EXPECT_LE(std::abs(rotation), 2500);
}

constexpr auto kExample = Layout::Example;
constexpr auto kLargeFont = Layout::LargeFont;
constexpr auto kWideCells = Layout::WideCells;

// With seven cells to a row the first three rows end at cell 20, yet 13 stay latched: the
// bound counts the seven, 7 × 3 − 4.
INSTANTIATE_TEST_SUITE_P(
    Heads, HeadIntoViewTest,
    ::testing::Values(HeadCase{"zero_goes_to_M", kExample, 0, 4},
                      HeadCase{"below_M", kExample, 3, 4}, HeadCase{"M_stays", kExample, 4, 4},
                      HeadCase{"U_stays", kExample, 35, 35}, HeadCase{"above_U", kExample, 36, 35},
                      HeadCase{"2500_comes_down_to_U", kExample, 2500, 35},
                      HeadCase{"2501_goes_on_round_to_M", kExample, 2501, 4},
                      HeadCase{"4999", kExample, 4999, 4},
                      HeadCase{"large_font_0", kLargeFont, 0, 3},
                      HeadCase{"large_font_in_the_row", kLargeFont, 2, 3},
                      HeadCase{"large_font_far", kLargeFont, 2000, 3},
                      HeadCase{"large_font_2501", kLargeFont, 2501, 3},
                      HeadCase{"wide_cells_last_row_stays", kWideCells, 17, 17},
                      HeadCase{"wide_cells_latched_bound_comes_down", kWideCells, 35, 17},
                      HeadCase{"wide_cells_far", kWideCells, 2000, 17}),
    [](const auto &info) { return std::string(info.param.name); });

// Only four cells fit on the first row, so upperBound drops to 3, below the margin of 4. Every
// large-font head in the table ends on cell 3, whose bottom lies above 180.
TEST(TapeLayoutTest, ALargeFontLeavesOnlyTheFirstRowAndTheHeadInIt)
{
    const TapeLayout layout = largeFontLayout();
    EXPECT_EQ(layout.RigheNastro, 0);
    EXPECT_EQ(layout.CellePerRiga, 13);
    EXPECT_EQ(layout.firstRowCells, 4);
    EXPECT_GT(layout.margin(), layout.upperBound());
    EXPECT_LT(layout.Celle[std::size_t(layout.upperBound())].Bottom, 180);
}

// Seven cells to a row give 7 × 3 − 4 = 17, even though 13 stays latched.
TEST(TapeLayoutTest, WiderCellsBoundTheHeadByTheRowsNowDrawn)
{
    const TapeLayout layout = wideCellLayout();
    EXPECT_EQ(layout.CellePerRiga, 13);
    EXPECT_EQ(layout.firstRowCells, 7);
    EXPECT_EQ(layout.RigheNastro, 3);
    EXPECT_EQ(layout.upperBound(), 17);
    EXPECT_LT(layout.Celle[17].Bottom, 180);
}

TEST(TapeLayoutTest, AClickFindsTheCellWithItsEdges)
{
    struct Click
    {
        const char *where;
        int x;
        int y;
        std::optional<int> cell;
    };
    // Edges count as inside: x = 45 is cell 0's right edge, and (50, 18) is cell 1's top-left
    // corner. Cell 52 is still hit below the view, while (100, 200) falls where row 4 has no cell.
    const Click clicks[] = {
        {"inside", 20, 30, 0},
        {"top-left corner", 50, 18, 1},
        {"right edge", 45, 30, 0},
        {"bottom edge", 70, 45, 1},
        {"second row", 60, 63, 14},
        {"gap between cells", 47, 30, std::nullopt},
        {"gap between rows", 20, 50, std::nullopt},
        {"right of the last column", 600, 30, std::nullopt},
        {"placed out of sight", 20, 200, 52},
        {"below the last row", 100, 200, std::nullopt},
    };
    const TapeLayout layout = exampleLayout();
    for (const Click &click : clicks)
        EXPECT_EQ(layout.cellAt(click.x, click.y), click.cell) << click.where;
}

TEST(TapeLayoutTest, TheDescriptionListsTheCellsAndMarksTheHead)
{
    struct Description
    {
        std::vector<std::string> symbols;
        int head;
        std::string text;
    };
    // Runs of blanks are counted, "vuota" for one and "vuote" for more. The head's cell splits a
    // run and is named by its symbol or as "cella vuota". A head of −1 marks nothing, and no
    // symbols give "Nessuna cella visibile".
    const Description descriptions[] = {
        {{"", "", "1", "0", "", "_", "", ""},
         3,
         "Celle da 0 a 7: 2 vuote, 1, testina su 0, 1 vuota, _, 2 vuote"},
        {{"", "", ""}, 1, "Celle da 0 a 2: 1 vuota, testina su cella vuota, 1 vuota"},
        {{"a"}, -1, "Celle da 0 a 0: a"},
        {{}, -1, "Nessuna cella visibile"},
    };
    for (const Description &d : descriptions)
        EXPECT_EQ(describeCells(d.symbols, d.head), d.text);
}

} // namespace
} // namespace velmora
