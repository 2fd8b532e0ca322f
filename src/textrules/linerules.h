#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// A line ends at "\r\n", at a "\r" not followed by "\n", or at a "\n"; a break at the very end
// adds no empty line, and the empty text has no lines. Other bytes stay as they are.
std::vector<std::string> splitLines(std::string_view text);

// Every line followed by "\n", the last one too; no lines give the empty text.
std::string joinLines(const std::vector<std::string> &lines);

} // namespace velmora
