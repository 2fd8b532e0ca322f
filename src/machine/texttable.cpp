#include "machine/texttable.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace velmora {

namespace {

constexpr std::size_t kFirstSlotCount = 16;

std::uint32_t hashOf(std::string_view text)
{
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(text));
}

} // namespace

std::size_t TextTable::locate(std::string_view text, std::uint32_t hash) const
{
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot &slot = slots_[i];
        if (slot.position == kAbsent ||
            (slot.hash == hash && texts_[static_cast<std::size_t>(slot.position)] == text))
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
    if (2 * (count() + 1) > slots_.size())
        grow();
    const std::uint32_t hash = hashOf(text);
    Slot &slot = slots_[locate(text, hash)];
    if (slot.position == kAbsent) {
        if (freed_.empty()) {
            slot = {hash, static_cast<std::int32_t>(texts_.size())};
            texts_.emplace_back(text);
        } else {
            slot = {hash, freed_.back()};
            freed_.pop_back();
            texts_[static_cast<std::size_t>(slot.position)] = text;
        }
    }
    return slot.position;
}

void TextTable::remove(std::int32_t position)
{
    std::string &text = texts_[static_cast<std::size_t>(position)];
    // The entries after the emptied slot that would no longer be found past it move back into
    // it, so that no slot is ever marked as deleted.
    const std::size_t mask = slots_.size() - 1;
    std::size_t hole = locate(text, hashOf(text));
    for (std::size_t i = (hole + 1) & mask; slots_[i].position != kAbsent; i = (i + 1) & mask) {
        const std::size_t home = slots_[i].hash & mask;
        if (((i - home) & mask) >= ((i - hole) & mask)) {
            slots_[hole] = slots_[i];
            hole = i;
        }
    }
    slots_[hole].position = kAbsent;
    std::string().swap(text);
    freed_.push_back(position);
}

void TextTable::clear()
{
    texts_.clear();
    freed_.clear();
    slots_.clear();
}

void TextTable::grow()
{
    const std::vector<Slot> old = std::exchange(
        slots_,
        std::vector<Slot>(slots_.empty() ? kFirstSlotCount : 2 * slots_.size(), Slot{0, kAbsent}));
    const std::size_t mask = slots_.size() - 1;
    for (const Slot &slot : old) {
        if (slot.position == kAbsent)
            continue;
        std::size_t i = slot.hash & mask;
        while (slots_[i].position != kAbsent)
            i = (i + 1) & mask;
        slots_[i] = slot;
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
