#pragma once

#include "cli/grading.h"
#include "testcases/testfile.h"
#include "testcases/verdicttext.h"

#include <ostream>
#include <string>
#include <vector>

// The three forms of the grades of "valuta": a table for people, CSV and JSON for programs.
namespace velmora {

struct GradeReport
{
    std::string testFile; // as given on the command line
    const std::vector<TestCase> &cases;
    const std::vector<ProgramGrade> &grades;
};

// Programs down, cases across (one mark each), then every failed case with its reason.
void writeTable(std::ostream &out, const GradeReport &report);

// One row per program and case: file, case, result, steps, expected, obtained.
void writeCsv(std::ostream &out, const GradeReport &report);

void writeJson(std::ostream &out, const GradeReport &report);

// How a run ended, in the JSON of both subcommands.
std::string_view runEndText(RunEnd end);

} // namespace velmora
