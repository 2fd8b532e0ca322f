#include "machine/transitionindex.h"

#include "machine/programtext.h"

#include <algorithm>
#include <utility>

namespace velmora {

namespace {

// Dense tables up to this many entries, or a few per instruction for larger programs.
constexpr std::size_t kDenseEntriesAlwaysAllowed = std::size_t{1} << 20;
constexpr std::size_t kDenseEntriesPerInstruction = 8;

} // namespace

void TransitionIndex::build(const std::vector<TIStruzione> &instructions,
                            const std::vector<std::int32_t> &stateRows, std::size_t stateCount)
{
    columns_.clear();
    exact_.clear();
    dense_.clear();
    bothWildcards_ = kNoMatch;

    std::vector<int> symbolColumns;
    symbolColumns.reserve(instructions.size());
    for (const auto &ins : instructions) {
        if (ins.SimboloLetto == kWildcard) {
            symbolColumns.push_back(-1);
            continue;
        }
        symbolColumns.push_back(columns_.add(ins.SimboloLetto));
    }
    sharedRow_ = stateCount;
    const std::size_t height = stateCount + 1;
    width_ = columns_.size() + 1;
    rowWildcard_.assign(height, kNoMatch);
    columnWildcard_.assign(width_, kNoMatch);

    // Walking the program backwards leaves the first match in every slot.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> pairs;
    for (std::size_t i = instructions.size(); i-- > 0;) {
        const auto index = static_cast<std::uint32_t>(i);
        const int row = stateRows[i];
        const int column = symbolColumns[i];
        if (row < 0 && column < 0)
            bothWildcards_ = index;
        else if (row < 0)
            columnWildcard_[column] = index;
        else if (column < 0)
            rowWildcard_[row] = index;
        else
            pairs.emplace_back(pairKey(row, column), index);
    }

    const std::size_t budget =
        std::max(kDenseEntriesAlwaysAllowed, kDenseEntriesPerInstruction * instructions.size());
    if (height <= budget / width_) {
        dense_.resize(height * width_);
        for (std::size_t r = 0; r < height; ++r)
            for (std::size_t c = 0; c < width_; ++c)
                dense_[r * width_ + c] =
                    std::min({rowWildcard_[r], columnWildcard_[c], bothWildcards_});
        for (const auto &[key, index] : pairs) {
            auto &slot = dense_[(key >> 32) * width_ + (key & 0xFFFFFFFFu)];
            slot = std::min(slot, index);
        }
    } else {
        exact_.reserve(pairs.size());
        for (const auto &[key, index] : pairs)
            exact_.insert_or_assign(key, index);
    }
}

int TransitionIndex::columnOf(std::string_view symbol) const
{
    const std::int32_t column = columns_.find(symbol);
    return column == TextTable::kAbsent ? static_cast<int>(columns_.size()) : column;
}

std::uint32_t TransitionIndex::sparseMatch(int row, int column) const
{
    std::uint32_t first = std::min({rowWildcard_[row], columnWildcard_[column], bothWildcards_});
    if (const auto it = exact_.find(pairKey(row, column)); it != exact_.end())
        first = std::min(first, it->second);
    return first;
}

} // namespace velmora
