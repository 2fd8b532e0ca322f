#pragma once

#include <array>
#include <string_view>

namespace velmora {

// The built-in example programs, in the order of the examples list: parity bit, binary
// increment, binary sum, and the compactor of repeated symbols.
extern const std::array<std::string_view, 4> kExamples;

} // namespace velmora
