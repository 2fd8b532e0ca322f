#pragma once

#include "machine/macchina.h"
#include "testcases/caserun.h"
#include "testcases/testfile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// One program file against every case.
struct ProgramGrade
{
    std::string file;                 // as given on the command line
    std::optional<std::string> error; // why the file could not be read; then no results
    std::vector<CaseResult> results;  // one per case, in the cases' order

    std::size_t passed() const;
};

// Reads a program file with the window's loader and compiles it. The name is the command
// line's bytes. Throws FileError.
Macchina loadProgram(const std::string &file);

// Grades every file against every case, on `threads` threads (the calling one when 1); the
// grades come in the files' order. Only the cases are shared, and only read.
std::vector<ProgramGrade> gradePrograms(const std::vector<TestCase> &cases,
                                        const std::vector<std::string> &files,
                                        std::uint64_t defaultLimit, unsigned threads);

} // namespace velmora
