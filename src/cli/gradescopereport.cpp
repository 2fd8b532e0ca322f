#include "cli/gradescopereport.h"

#include "cli/feedbackreport.h"
#include "cli/textformats.h"
#include "testcases/verdicttext.h"

namespace velmora {

void writeGradescope(std::ostream &out, const GradeReport &report)
{
    const ProgramGrade &grade = report.grades.front();
    const bool graded = grade.status == GradeStatus::Graded;
    JsonWriter json(out);
    json.beginObject();
    json.member("score", grade.points(report.cases));
    json.member("output", programFeedback(report, grade));
    json.key("tests");
    json.beginArray();
    for (std::size_t i = 0; i < report.cases.size(); ++i) {
        const TestCase &c = report.cases[i];
        const bool passed = graded && grade.cases[i].result.verdict == CaseVerdict::Passed;
        json.beginObject();
        json.member("name", caseName(c, i));
        json.member("number", std::to_string(i + 1));
        json.member("score", passed ? c.points() : std::uint64_t{0});
        json.member("max_score", c.points());
        json.member("status", passed ? "passed" : "failed");
        json.member("output", graded ? caseFeedback(c, grade.cases[i].result)
                                     : terminalText(grade.problem()) + "\n");
        json.endObject();
    }
    json.endArray();
    json.endObject();
}

} // namespace velmora
