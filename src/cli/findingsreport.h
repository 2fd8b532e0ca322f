#pragma once

#include "cli/textformats.h"
#include "machine/diagnostics.h"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// The two forms of the findings of "controlla": lines for people and editors, and JSON.
namespace velmora {

// The 1-based column at which a finding starts, counted in characters as editors count them
// when they jump to a line and column: a tab is one, and so is every byte that is not UTF-8.
std::size_t characterColumn(const Diagnostics &diagnostics, const Finding &finding);

// One finding as "controlla" tells it.
struct ReportedFinding
{
    std::size_t line;
    std::size_t column; // as characterColumn counts it
    std::string_view kind;
    std::string message;
};

// The editor's findings, and first a warning for a program without instructions, which the
// editor does not give while a program is still being written.
std::vector<ReportedFinding> reportedFindings(const Diagnostics &diagnostics);

// "FILE:LINE:COLUMN: kind: message", one line per reported finding, as compilers write them.
void writeFindingLines(std::ostream &out, std::string_view file, const Diagnostics &diagnostics);

// One program's object in the JSON of "controlla": its file and, when it could be read, its
// summary and findings; otherwise why not.
void writeFindingsJson(JsonWriter &json, std::string_view file,
                       const std::optional<std::string> &error, const Diagnostics &diagnostics);

} // namespace velmora
