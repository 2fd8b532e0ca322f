/*
 * Works out the tape view's geometry in plain integers. measure derives the cell and gap sizes
 * from the measured text, layOut places cells left to right and wraps them into rows, and margin
 * and upperBound read the result to bound where the head may sit. measure must run before layOut,
 * which reads the sizes it sets; CellePerRiga is latched by the first layout that wraps and is
 * never reset here. describeCells turns the visible symbols into a spoken summary.
 */
#include "windows/tape/tapelayout.h"

#include "machine/texttable.h"

#include <algorithm>

namespace velmora {

int TapeLayout::widthSampleLength(const std::vector<std::string> &symbols)
{
    // Two more than the longest symbol's byte length; for symbols "a" and "abc" this gives 5.
    return static_cast<int>(longestByteLength(symbols)) + 2;
}

void TapeLayout::measure(int sampleWidth, int textHeight)
{
    // Cells are never narrower than 40 pixels; a width of 40 gives a horizontal gap of 40 / 8 = 5.
    LarghezzaCella = std::max(sampleWidth, 40);
    SpazioOrizzontale = LarghezzaCella / 8;
    AltezzaTesto = textHeight;
    // Integer arithmetic: a text height of 16 gives a cell height of 20 and a vertical gap of 20 *
    // 2 / 3 = 13.
    AltezzaCella = AltezzaTesto * 5 / 4;
    SpazioVerticale = AltezzaCella * 2 / 3;
}

void TapeLayout::layOut(int width, int height)
{
    const int x0 = SpazioOrizzontale;
    const int dx = LarghezzaCella + SpazioOrizzontale;
    const int dy = AltezzaCella + SpazioVerticale;
    Celle.clear();
    rowLines.clear();
    RigheNastro = 0;
    firstRowCells = 0;
    int x = x0;
    int y = SpazioVerticale;
    for (int i = 0; i < kTapeCells && y <= height; ++i) {
        // A row wraps when the next cell's right edge would reach the width; with width 200, cell
        // 40 and gap 5, cells start at x 5, 50, 95 and 140, and the fifth would end at 225, so it
        // opens the second row.
        if (x + LarghezzaCella >= width) {
            x = x0;
            y += dy;
            // i is the number of cells placed so far, which is the first row's count only at the
            // first wrap.
            if (CellePerRiga == 0)
                CellePerRiga = i;
            // A row whose top lies at or below the bottom is still placed but not counted.
            if (y < height)
                ++RigheNastro;
            rowLines.push_back(y - SpazioVerticale / 2);
        }
        if (rowLines.empty())
            ++firstRowCells;
        Celle.push_back({x, y, x + LarghezzaCella, y + AltezzaCella});
        x += dx;
    }
}

int TapeLayout::margin() const
{
    // A third of the latched row, at most 5: 4 cells per row give 1, 18 give 5, and 0 before any
    // wrap gives 0.
    return std::min(CellePerRiga / 3, 5);
}

// With 4 cells per row, 4 in the first row, 2 further rows and a margin of 1, the bound is 4 * 2 -
// 1 = 7; with no further rows it is -1, so 3 is used instead.
int TapeLayout::upperBound() const
{
    // The latched count may exceed the cells that rows hold now (wider cells, a narrower view);
    // the rows being drawn then bound the head.
    const int bound = std::min(CellePerRiga, firstRowCells) * RigheNastro - margin();
    // Negative only when no row after the first shows: no head position would satisfy it, so
    // the head is kept in the first row instead.
    return bound >= 0 ? bound : std::max(firstRowCells - 1, 0);
}

std::optional<int> TapeLayout::cellAt(int x, int y) const
{
    const auto cell = std::find_if(Celle.begin(), Celle.end(),
                                   [x, y](const CellRect &r) { return r.contains(x, y); });
    if (cell == Celle.end())
        return std::nullopt;
    return static_cast<int>(cell - Celle.begin());
}

std::string describeCells(const std::vector<std::string> &symbols, int head)
{
    if (symbols.empty())
        return "Nessuna cella visibile";
    std::string text = "Celle da 0 a " + std::to_string(symbols.size() - 1) + ": ";
    bool first = true;
    const auto append = [&](const std::string &item) {
        text += first ? "" : ", ";
        text += item;
        first = false;
    };
    int blanks = 0;
    const auto appendBlanks = [&] {
        if (blanks > 0)
            append(std::to_string(blanks) + (blanks == 1 ? " vuota" : " vuote"));
        blanks = 0;
    };
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        const std::string &symbol = symbols[i];
        // The head's cell never joins a run of blanks; a head of -1 matches no index. {"a", "",
        // "", "b"} with head 1 gives "Celle da 0 a 3: a, testina su cella vuota, 1 vuota, b".
        if (static_cast<int>(i) == head) {
            appendBlanks();
            append("testina su " + (symbol.empty() ? std::string("cella vuota") : symbol));
        } else if (symbol.empty()) {
            ++blanks;
        } else {
            appendBlanks();
            append(symbol);
        }
    }
    // Flushes a run of blanks that reaches the last cell.
    appendBlanks();
    return text;
}

} // namespace velmora
