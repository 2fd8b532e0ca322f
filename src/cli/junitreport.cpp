#include "cli/junitreport.h"

#include "cli/feedbackreport.h"
#include "cli/textformats.h"
#include "testcases/verdicttext.h"

#include <cstdio>

namespace velmora {

namespace {

std::string seconds(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

struct SuiteCounts
{
    std::size_t failures = 0;
    std::size_t errors = 0;
    std::size_t skipped = 0;
    double seconds = 0;
};

SuiteCounts countsOf(const ProgramGrade &grade, std::size_t caseCount)
{
    SuiteCounts counts;
    switch (grade.status) {
    case GradeStatus::Graded:
        counts.failures = caseCount - grade.passed();
        for (const CaseGrade &c : grade.cases)
            counts.seconds += c.seconds;
        break;
    case GradeStatus::NotReached:
        counts.skipped = caseCount;
        break;
    case GradeStatus::Unreadable:
    case GradeStatus::NoProgram:
        counts.errors = caseCount;
        break;
    }
    return counts;
}

// The element inside a case's testcase, if any.
void writeCaseOutcome(std::ostream &out, const GradeReport &report, const ProgramGrade &grade,
                      std::size_t i)
{
    const char *const indent = "      ";
    switch (grade.status) {
    case GradeStatus::Graded: {
        const CaseResult &result = grade.cases[i].result;
        if (result.verdict == CaseVerdict::Passed)
            return;
        out << indent << "<failure message=\""
            << xmlAttribute(failureReason(report.cases[i], result)) << "\" type=\""
            << xmlAttribute(verdictText(result.verdict)) << "\">"
            << xmlContent(caseFeedback(report.cases[i], result)) << "</failure>\n";
        return;
    }
    case GradeStatus::NotReached:
        out << indent << "<skipped/>\n";
        return;
    case GradeStatus::Unreadable:
    case GradeStatus::NoProgram:
        out << indent << "<error message=\"" << xmlAttribute(grade.problem()) << "\" type=\""
            << problemWord(grade.status) << "\"/>\n";
        return;
    }
}

} // namespace

void writeJunit(std::ostream &out, const GradeReport &report, const JunitRun &run)
{
    const std::size_t caseCount = report.cases.size();
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites>\n";
    for (std::size_t p = 0; p < report.grades.size(); ++p) {
        const ProgramGrade &grade = report.grades[p];
        const SuiteCounts counts = countsOf(grade, caseCount);
        const std::string name = xmlAttribute(grade.name);
        out << "  <testsuite name=\"" << name << "\" package=\"" << name << "\" id=\"" << p
            << "\" timestamp=\"" << run.timestamp << "\" hostname=\"" << xmlAttribute(run.hostname)
            << "\" tests=\"" << caseCount << "\" failures=\"" << counts.failures << "\" errors=\""
            << counts.errors << "\" skipped=\"" << counts.skipped << "\" time=\""
            << seconds(counts.seconds) << "\">\n";
        out << "    <properties>\n"
            << "      <property name=\"prove\" value=\"" << xmlAttribute(report.testFile)
            << "\"/>\n"
            << "      <property name=\"punteggio\" value=\"" << grade.points(report.cases)
            << "\"/>\n"
            << "      <property name=\"punteggio_massimo\" value=\"" << totalPoints(report.cases)
            << "\"/>\n"
            << "    </properties>\n";
        const std::string classname = xmlAttribute(programStem(grade.name));
        for (std::size_t i = 0; i < caseCount; ++i) {
            const double time = grade.status == GradeStatus::Graded ? grade.cases[i].seconds : 0;
            out << "    <testcase name=\"" << xmlAttribute(caseName(report.cases[i], i))
                << "\" classname=\"" << classname << "\" time=\"" << seconds(time) << "\">\n";
            writeCaseOutcome(out, report, grade, i);
            out << "    </testcase>\n";
        }
        out << "    <system-out>" << xmlContent(programFeedback(report, grade))
            << "</system-out>\n    <system-err/>\n  </testsuite>\n";
    }
    out << "</testsuites>\n";
}

} // namespace velmora
