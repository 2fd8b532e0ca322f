#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Distinct texts in the order they were first added, each found by its hash. The hash slots
// are a flat array of small entries, so that a lookup in a table of many thousands of texts
// touches one slot and, only when the hashes agree, one text.
class TextTable
{
public:
    static constexpr std::int32_t kAbsent = -1;

    const std::vector<std::string> &texts() const { return texts_; }
    std::size_t size() const { return texts_.size(); }

    // The position of text, or kAbsent.
    std::int32_t find(std::string_view text) const;
    // The position of text, appended at the end when absent.
    std::int32_t add(std::string_view text);
    void clear();

private:
    struct Slot
    {
        std::uint32_t tag; // high bits of the text's hash
        std::int32_t position;
    };

    // The slot that holds text, or the empty slot where it would go.
    std::size_t locate(std::string_view text, std::size_t hash) const;
    void grow();

    std::vector<std::string> texts_;
    std::vector<std::size_t> hashes_; // of texts_, so that growing reads no text
    std::vector<Slot> slots_;         // a power of two in size and at most half full, or empty
};

// The length in bytes of the longest of texts; 0 when there are none.
std::size_t longestByteLength(const std::vector<std::string> &texts);

} // namespace velmora
