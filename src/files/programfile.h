#pragma once

#include <QString>

#include <string>
#include <string_view>

// Program files (and the DOT files of the export) as the string list reads and writes them.
namespace velmora {

// The file's text with its lines joined by the line rules: every line ended by "\n". A UTF-8
// byte-order mark is dropped; UTF-16 (little- or big-endian, with its mark) becomes UTF-8; any
// other content is taken byte for byte. Throws FileError.
std::string LoadFromFile(const QString &path);

// Writes the lines of text, each followed by "\n", without a byte-order mark. The old file is
// replaced only once the new one is complete, so a failure leaves it whole. Throws FileError.
void SaveToFile(const QString &path, std::string_view text);

} // namespace velmora
