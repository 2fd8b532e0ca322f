#include "machine/symbolpool.h"

#include "machine/programtext.h"

namespace velmora {

namespace {

// A cell that reads as nothing reads as the blank.
std::string_view asRead(std::string_view text)
{
    return text.empty() ? kBlank : text;
}

} // namespace

SymbolPool::SymbolPool(const TransitionIndex &index)
{
    intern("", index);
}

SymbolPool::Id SymbolPool::intern(std::string_view text, const TransitionIndex &index)
{
    const std::size_t known = texts_.size();
    const auto id = static_cast<Id>(texts_.add(text));
    if (id == known) {
        stepColumns_.push_back(index.columnOf(asRead(trimControls(text))));
        selectionColumns_.push_back(index.columnOf(asRead(text)));
    }
    return id;
}

} // namespace velmora
