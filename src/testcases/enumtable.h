#pragma once

#include <cstddef>

namespace velmora {

// Whether every row of a table looked up by an enum's value holds that value in its field key:
// the rows are in the order of the enum, with none missing in between.
template<typename Table, typename Key>
constexpr bool inEnumOrder(const Table &table, Key key)
{
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (static_cast<std::size_t>(table[i].*key) != i)
            return false;
    }
    return true;
}

} // namespace velmora
