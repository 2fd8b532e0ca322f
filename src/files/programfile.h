#pragma once

#include <QString>

#include <string>
#include <string_view>

// Program files (and the DOT files of the export) as the string list reads and writes them.
namespace velmora {

// The largest file LoadFromFile takes. A program is shown whole in the editor, whose cost grows
// with the text: ten times this took the editor 40 seconds and 3 GB to show. A program of
// 100,000 instructions takes about half of it.
inline constexpr qint64 kMaxProgramFileBytes = 5 * 1024 * 1024;

// The file's text with its lines joined by the line rules: every line ended by "\n". A UTF-8
// byte-order mark is dropped; UTF-16 (little- or big-endian, with its mark) becomes UTF-8; any
// other content is taken byte for byte. Throws FileError, also for a file larger than
// kMaxProgramFileBytes.
std::string LoadFromFile(const QString &path);

// Writes the lines of text, each followed by "\n", without a byte-order mark. The old file is
// replaced only once the new one is complete, so a failure leaves it whole. Throws FileError.
void SaveToFile(const QString &path, std::string_view text);

// Writes bytes as they stand, replacing the old file only once the new one is complete.
// Throws FileError.
void saveFileBytes(const QString &path, std::string_view bytes);

} // namespace velmora
