#pragma once

#include "cli/gradereport.h"

#include <ostream>
#include <string>

// The grades as JUnit XML, which CI systems read (GitLab, Jenkins, GitHub's test reporters).
namespace velmora {

// Where and when the grading ran, as JUnit files say it.
struct JunitRun
{
    std::string timestamp; // local time, "2026-12-13T10:15:00"
    std::string hostname;
};

// One testsuite per program, named after it, with one testcase per case, named after the case,
// its classname the program's name without ".vlm". A failed case holds a failure with the
// reason as its message and the case's feedback as its text; a program that was not graded
// holds an error in every case, or a skipped when the grading was interrupted before it. The
// program's feedback (what "controlla" says) is the suite's system-out.
void writeJunit(std::ostream &out, const GradeReport &report, const JunitRun &run);

} // namespace velmora
