#include "textrules/filenames.h"

namespace velmora {
namespace {

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

} // namespace

std::string ChangeFileExt(std::string_view path, std::string_view ext)
{
    const std::size_t last = path.find_last_of("/\\.");
    // A dot that begins the file name (".prog") starts no extension.
    const bool extensionDot = last != std::string_view::npos && path[last] == '.' && last > 0 &&
                              !isSeparator(path[last - 1]);
    std::string result(extensionDot ? path.substr(0, last) : path);
    result.append(ext);
    return result;
}

std::string ExtractFileName(std::string_view path)
{
    const std::size_t last = path.find_last_of("/\\");
    return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

} // namespace velmora
