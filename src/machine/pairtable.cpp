#include "machine/pairtable.h"

#include <algorithm>

namespace velmora {

void PairTable::reset(std::size_t expected)
{
    int bits = 4;
    while ((std::size_t{1} << bits) < 2 * expected)
        ++bits;
    if (bits > bits_ || ++generation_ == 0) {
        bits_ = std::max(bits, bits_);
        slots_.assign(std::size_t{1} << bits_, Slot{0, 0, 0});
        generation_ = 1;
    }
}

std::uint32_t PairTable::findOrAdd(std::uint64_t key, std::uint32_t value)
{
    const std::size_t mask = slots_.size() - 1;
    // The high bits of the product depend on every bit of the key.
    for (std::size_t i = (key * 0x9E3779B97F4A7C15u) >> (64 - bits_);; i = (i + 1) & mask) {
        Slot &slot = slots_[i];
        if (slot.generation != generation_) {
            slot = {key, value, generation_};
            return value;
        }
        if (slot.key == key)
            return slot.value;
    }
}

} // namespace velmora
