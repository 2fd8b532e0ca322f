#pragma once

#include <string>
#include <string_view>

// Path rules on UTF-8 byte strings. Both "/" and "\\" count as folder separators.
namespace velmora {

// Replaces the file name's last extension (from its last "." on) with ext, which is given with
// its dot or is empty. A name without extension, or whose only dot is its first character,
// gets ext appended.
std::string ChangeFileExt(std::string_view path, std::string_view ext);

// Everything after the last separator; the whole path when it holds none.
std::string ExtractFileName(std::string_view path);

} // namespace velmora
