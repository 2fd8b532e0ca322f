#pragma once

#include "machine/diagnostics.h"
#include "machine/macchina.h"

#include <string>
#include <string_view>

// Checks shared by the diagnostics' property tests and the compile fuzz target. Each returns a
// description of the first disagreement it finds, or the empty string.
namespace velmora {

// Holds a diagnosis of text to the machine m compiled from the same text: the same instructions,
// states and symbols, statements that quote the compiler's statements in order, and exactly the
// findings that a plain reading of the compiled program calls for, each inside its statement.
std::string disagreementWithCompiler(const Diagnostics &d, const Macchina &m,
                                     std::string_view text);

// Compares two diagnoses in everything they show: lines, statements, findings and their
// messages, the summary and the instructions; and how many names they hold.
std::string differenceBetween(const Diagnostics &a, const Diagnostics &b);

} // namespace velmora
