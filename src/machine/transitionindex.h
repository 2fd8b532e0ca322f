#pragma once

#include "machine/istruzione.h"
#include "machine/texttable.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora {

// Finds the first instruction that matches a state and a symbol without scanning the program.
// Rows are the machine's state indices, given at build time; a state added afterwards shares
// the last row. Symbols that some instruction reads get a column and every other text shares
// the last one. In shared rows and columns only wildcard instructions can match.
class TransitionIndex
{
public:
    static constexpr std::uint32_t kNoMatch = UINT32_MAX;
    static constexpr std::int32_t kAnyState = -1;

    TransitionIndex() { build({}, {}, 0); }

    // stateRows[i] is the row of instruction i's state, or kAnyState for "*"; rows run from 0
    // to stateCount - 1.
    void build(const std::vector<TIStruzione> &instructions,
               const std::vector<std::int32_t> &stateRows, std::size_t stateCount);

    int rowOf(std::size_t state) const
    {
        return static_cast<int>(state < sharedRow_ ? state : sharedRow_);
    }
    int columnOf(std::string_view symbol) const;

    // Index of the first instruction whose state and symbol fields match, or kNoMatch.
    std::uint32_t firstMatch(int row, int column) const
    {
        if (!dense_.empty())
            return dense_[static_cast<std::size_t>(row) * width_ + column];
        return sparseMatch(row, column);
    }

private:
    std::uint32_t sparseMatch(int row, int column) const;
    static std::uint64_t pairKey(int row, int column)
    {
        return (static_cast<std::uint64_t>(row) << 32) | static_cast<std::uint32_t>(column);
    }

    TextTable columns_;
    std::size_t sharedRow_ = 0;
    std::size_t width_ = 1; // columns including the shared last one
    // First instruction for: a row with symbol "*", state "*" with a column, "*" with "*".
    std::vector<std::uint32_t> rowWildcard_;
    std::vector<std::uint32_t> columnWildcard_;
    std::uint32_t bothWildcards_ = kNoMatch;
    // The answer for every row and column when that table is small enough; otherwise
    // the first instruction of each (row, column) pair that an instruction names.
    std::vector<std::uint32_t> dense_;
    std::unordered_map<std::uint64_t, std::uint32_t> exact_;
};

} // namespace velmora
