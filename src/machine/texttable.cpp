#include "machine/texttable.h"

#include <algorithm>
#include <functional>

namespace velmora {

namespace {

constexpr std::size_t kFirstSlotCount = 16;

std::size_t hashOf(std::string_view text)
{
    return std::hash<std::string_view>{}(text);
}

std::uint32_t tagOf(std::size_t hash)
{
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32);
}

} // namespace

std::size_t TextTable::locate(std::string_view text, std::size_t hash) const
{
    const std::size_t mask = slots_.size() - 1;
    const std::uint32_t tag = tagOf(hash);
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot &slot = slots_[i];
        if (slot.position == kAbsent ||
            (slot.tag == tag && texts_[static_cast<std::size_t>(slot.position)] == text))
            return i;
    }
}

std::int32_t TextTable::find(std::string_view text) const
{
    if (slots_.empty())
        return kAbsent;
    return slots_[locate(text, hashOf(text))].position;
}

std::int32_t TextTable::add(std::string_view text)
{
    if (2 * (texts_.size() + 1) > slots_.size())
        grow();
    const std::size_t hash = hashOf(text);
    Slot &slot = slots_[locate(text, hash)];
    if (slot.position == kAbsent) {
        slot = {tagOf(hash), static_cast<std::int32_t>(texts_.size())};
        texts_.emplace_back(text);
        hashes_.push_back(hash);
    }
    return slot.position;
}

void TextTable::clear()
{
    texts_.clear();
    hashes_.clear();
    slots_.clear();
}

void TextTable::grow()
{
    slots_.assign(slots_.empty() ? kFirstSlotCount : 2 * slots_.size(), Slot{0, kAbsent});
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t position = 0; position < hashes_.size(); ++position) {
        const std::size_t hash = hashes_[position];
        std::size_t i = hash & mask;
        while (slots_[i].position != kAbsent)
            i = (i + 1) & mask;
        slots_[i] = {tagOf(hash), static_cast<std::int32_t>(position)};
    }
}

std::size_t longestByteLength(const std::vector<std::string> &texts)
{
    std::size_t longest = 0;
    for (const auto &text : texts)
        longest = std::max(longest, text.size());
    return longest;
}

} // namespace velmora
