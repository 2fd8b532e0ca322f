#pragma once

#include "machine/headrange.h"

#include <optional>
#include <string>
#include <vector>

namespace velmora {

// A cell's box in the tape view's client area; all four edges belong to it.
struct CellRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    bool contains(int x, int y) const { return Left <= x && x <= Right && Top <= y && y <= Bottom; }
    friend bool operator==(const CellRect &, const CellRect &) = default;
};

// The tape view's arithmetic, apart from any toolkit: the sizes taken from the measured text,
// the placement of the cells in rows, and where the head may lie. The view measures, asks,
// rotates the tape and draws; everything here is plain integers.
struct TapeLayout
{
    // The cells that the latest paint placed, cell 0 first. Cells beyond them were not placed.
    std::vector<CellRect> Celle;
    // Cells in the first row of the first layout that wrapped a row; 0 until then. Kept for good.
    int CellePerRiga = 0;
    // Rows after the first whose top lies above the bottom of the client area.
    int RigheNastro = 0;
    int LarghezzaCella = 0;
    int AltezzaCella = 0;
    int SpazioOrizzontale = 0; // also the left margin
    int SpazioVerticale = 0;   // also the top margin
    int AltezzaTesto = 0;
    // Cells placed in the first row by the latest layout.
    int firstRowCells = 0;
    // Where the latest layout draws a line: the y across the gap above each new row.
    std::vector<int> rowLines;

    // The number of "X" whose width gives the cell width: the longest symbol's bytes plus 2.
    static int widthSampleLength(const std::vector<std::string> &symbols);

    // Takes the sizes from the width of the sample string and the height of "X".
    void measure(int sampleWidth, int textHeight);
    // Places the cells row by row in a client area of width × height, from the top-left margin
    // until a row's top lies below the bottom; the cell that opens that row is placed as well.
    void layOut(int width, int height);

    // The cells kept free at the start of the view (M), and the highest cell the head may take
    // (U). U counts the rows' cells by the smaller of the latched and the current first row.
    // When not even one row after the first shows, U is the last cell of the first row.
    int margin() const;
    int upperBound() const;
    HeadRange headRange() const { return {margin(), upperBound()}; }
    // Rotations to the right (negative: to the left) that bring a head at cell head between
    // margin() and upperBound(), the shorter way round the ring.
    int rotationFor(int head) const { return headRange().rotationFor(head); }

    // Vertical offset of a line of text inside its cell.
    int textOffset() const { return (AltezzaCella - AltezzaTesto) / 2; }
    // The lowest placed cell whose box holds the point.
    std::optional<int> cellAt(int x, int y) const;
};

// What the view shows, for assistive technology: the symbols of the visible cells from cell 0,
// the head's cell marked, runs of blanks counted. head is -1 when the head's cell is not visible.
std::string describeCells(const std::vector<std::string> &symbols, int head);

} // namespace velmora
