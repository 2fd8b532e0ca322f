#include "symbolpool.h"

#include "programtext.h"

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
    if (const auto it = ids_.find(text); it != ids_.end())
        return it->second;
    const auto id = static_cast<Id>(texts_.size());
    texts_.emplace_back(text);
    ids_.emplace(texts_.back(), id);
    stepColumns_.push_back(index.columnOf(asRead(trimControls(text))));
    selectionColumns_.push_back(index.columnOf(asRead(text)));
    return id;
}

} // namespace velmora
