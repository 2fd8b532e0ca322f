#pragma once

#include "machine/texttable.h"
#include "machine/transitionindex.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Every text that a tape cell can hold, stored once and named by a small integer, with the
// column of the transition index under which the step and the selection read it. Id 0 is the
// empty text, the blank.
class SymbolPool
{
public:
    using Id = std::uint32_t;
    static constexpr Id kBlankId = 0;

    // The pool reads its columns from index, and is rebuilt whenever index is.
    explicit SymbolPool(const TransitionIndex &index);

    Id intern(std::string_view text, const TransitionIndex &index);
    const std::string &text(Id id) const { return texts_.texts()[id]; }

    // The step trims control characters off the cell first; the selection reads it unchanged.
    int stepColumn(Id id) const { return stepColumns_[id]; }
    int selectionColumn(Id id) const { return selectionColumns_[id]; }

private:
    TextTable texts_;
    std::vector<int> stepColumns_;
    std::vector<int> selectionColumns_;
};

} // namespace velmora
