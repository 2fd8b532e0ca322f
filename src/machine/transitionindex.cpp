#include "transitionindex.h"

#include "programtext.h"

#include <algorithm>
#include <utility>

namespace velmora {

namespace {

// Dense tables up to this many entries, or a few per instruction for larger programs.
constexpr std::size_t kDenseEntriesAlwaysAllowed = std::size_t{1} << 20;
constexpr std::size_t kDenseEntriesPerInstruction = 8;

int lookupOrShared(const auto &table, std::string_view name)
{
    const auto it = table.find(name);
    return it == table.end() ? static_cast<int>(table.size()) : it->second;
}

} // namespace

void TransitionIndex::build(const std::vector<TIStruzione> &istruzioni)
{
    rows_.clear();
    columns_.clear();
    exact_.clear();
    dense_.clear();
    bothWildcards_ = kNoMatch;

    for (const auto &ins : istruzioni) {
        if (ins.StatoCorrente != kJolly)
            rows_.try_emplace(ins.StatoCorrente, static_cast<int>(rows_.size()));
        if (ins.SimboloLetto != kJolly)
            columns_.try_emplace(ins.SimboloLetto, static_cast<int>(columns_.size()));
    }
    const std::size_t height = rows_.size() + 1;
    width_ = columns_.size() + 1;
    rowWildcard_.assign(height, kNoMatch);
    columnWildcard_.assign(width_, kNoMatch);

    // Walking the program backwards leaves the first match in every slot.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> pairs;
    for (std::size_t i = istruzioni.size(); i-- > 0;) {
        const auto &ins = istruzioni[i];
        const auto index = static_cast<std::uint32_t>(i);
        const bool anyState = ins.StatoCorrente == kJolly;
        const bool anySymbol = ins.SimboloLetto == kJolly;
        if (anyState && anySymbol)
            bothWildcards_ = index;
        else if (anyState)
            columnWildcard_[columnOf(ins.SimboloLetto)] = index;
        else if (anySymbol)
            rowWildcard_[rowOf(ins.StatoCorrente)] = index;
        else
            pairs.emplace_back(pairKey(rowOf(ins.StatoCorrente), columnOf(ins.SimboloLetto)),
                               index);
    }

    const std::size_t budget =
        std::max(kDenseEntriesAlwaysAllowed, kDenseEntriesPerInstruction * istruzioni.size());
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

int TransitionIndex::rowOf(std::string_view state) const
{
    return lookupOrShared(rows_, state);
}

int TransitionIndex::columnOf(std::string_view symbol) const
{
    return lookupOrShared(columns_, symbol);
}

std::uint32_t TransitionIndex::sparseMatch(int row, int column) const
{
    std::uint32_t first = std::min({rowWildcard_[row], columnWildcard_[column], bothWildcards_});
    if (const auto it = exact_.find(pairKey(row, column)); it != exact_.end())
        first = std::min(first, it->second);
    return first;
}

} // namespace velmora
