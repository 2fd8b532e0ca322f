#pragma once

#include <string>

namespace velmora {

// The UTF-8 of the character that a byte that is not UTF-8, so 0x80 or above, stands for in
// Windows-1252, the encoding of older Western European texts; empty for the five bytes that it
// leaves undefined.
std::string windows1252Character(unsigned char byte);

} // namespace velmora
