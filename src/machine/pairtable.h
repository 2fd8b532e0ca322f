#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora {

// A map from 64-bit keys to the first value stored for each, kept from one use to the next:
// reset() starts a new generation instead of clearing, so a large table costs nothing to empty.
class PairTable
{
public:
    // Empties the table, making room for expected keys.
    void reset(std::size_t expected);
    // The value held for key; when there is none, value is stored and returned.
    std::uint32_t findOrAdd(std::uint64_t key, std::uint32_t value);

private:
    struct Slot
    {
        std::uint64_t key;
        std::uint32_t value;
        std::uint32_t generation; // the slot is empty unless this is the table's
    };
    std::vector<Slot> slots_; // 2 to the power bits_, at most half full
    int bits_ = 0;
    std::uint32_t generation_ = 0;
};

} // namespace velmora
