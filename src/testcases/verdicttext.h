#pragma once

#include "testcases/caserun.h"
#include "testcases/testfile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The Italian words for results, the same in the window and in the command. Texts are returned
// as they are; a caller that writes to a terminal escapes them.
namespace velmora {

inline constexpr std::string_view kNoStateText =
    "nessuno stato: ogni istruzione ha «*» come stato e come stato futuro";

// "superata", "nastro errato", "stato errato", "limite di passi", "nessuno stato".
std::string_view verdictText(CaseVerdict verdict);

// "1 passo", "N passi".
std::string stepsText(std::uint64_t steps);

// A final state or tape as people read it: the name or the symbols, or words in brackets with a
// space, which no state name and no tape can hold.
std::string shownState(const std::optional<std::string> &state);
std::string shownTapeText(const std::string &tape);

// The outcome of a run of several cases: "3 prove su 4 superate", with ", 1 non eseguita" when
// some did not run (a case that could not be read, or a run that was stopped before them), and
// "Prove fermate: " in front when the run was stopped.
std::string tallyText(std::size_t passed, std::size_t total, std::size_t notRun, bool stopped);

// Why the case failed, with what was expected and what came out, or "superata".
std::string failureReason(const TestCase &testCase, const CaseResult &result);

} // namespace velmora
