#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Distinct texts, each at a position and found by its hash. Positions follow the order in which
// the texts were first added, unless remove() freed some: later texts take those first. The
// hash slots are a flat array of small entries, so that a lookup in a table of many thousands
// of texts touches one slot and, only when the hashes agree, one text.
class TextTable
{
public:
    static constexpr std::int32_t kAbsent = -1;

    // Every position; one that remove() freed holds the empty text until it is taken again.
    const std::vector<std::string> &texts() const { return texts_; }
    std::size_t size() const { return texts_.size(); }
    // The texts held, which is size() less the freed positions.
    std::size_t count() const { return texts_.size() - freed_.size(); }

    // The position of text, or kAbsent.
    std::int32_t find(std::string_view text) const;
    // The position of text, given one when absent.
    std::int32_t add(std::string_view text);
    // Drops the text at position, which must hold one, and frees the position.
    void remove(std::int32_t position);
    void clear();

private:
    struct Slot
    {
        std::uint32_t hash; // the low bits of the text's hash, which also choose its first slot
        std::int32_t position;
    };

    // The slot that holds text, or the empty slot where it would go.
    std::size_t locate(std::string_view text, std::uint32_t hash) const;
    void grow();

    std::vector<std::string> texts_;
    std::vector<std::int32_t> freed_;
    std::vector<Slot> slots_; // a power of two in size and at most half full, or empty
};

// The length in bytes of the longest of texts; 0 when there are none.
std::size_t longestByteLength(const std::vector<std::string> &texts);

} // namespace velmora
