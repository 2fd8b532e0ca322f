#pragma once

#include <cstdio>
#include <cstdlib>

namespace velmora {

// Ends the run with a report when a property does not hold; libFuzzer keeps the input.
inline void require(bool holds, const char *property)
{
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", property);
        std::abort();
    }
}

} // namespace velmora
