#include "cli/gradereport.h"

#include "cli/textformats.h"
#include "testcases/tapetext.h"

#include <algorithm>
#include <array>

namespace velmora {

namespace {

constexpr std::string_view kReadError = "errore di lettura";

char verdictMark(CaseVerdict verdict)
{
    // In the order of CaseVerdict.
    static constexpr std::array<char, 5> kMarks{'.', 'N', 'S', 'L', 'X'};
    return kMarks[static_cast<std::size_t>(verdict)];
}

std::string padded(std::string_view text, std::size_t width)
{
    const std::size_t shown = displayWidth(text);
    return std::string(text) + std::string(width > shown ? width - shown : 0, ' ');
}

std::string score(const ProgramGrade &grade, std::size_t cases)
{
    return std::to_string(grade.passed()) + "/" + std::to_string(cases);
}

std::size_t passedPrograms(const GradeReport &report)
{
    return static_cast<std::size_t>(
        std::count_if(report.grades.begin(), report.grades.end(), [&](const ProgramGrade &g) {
            return !g.error && g.passed() == report.cases.size();
        }));
}

std::string caseLabel(const TestCase &c, std::size_t index)
{
    std::string label = "prova " + std::to_string(index + 1);
    if (!c.nome.empty())
        label += " «" + terminalText(c.nome) + "»";
    return label;
}

// The expected and the obtained value that a CSV row shows: the states when the state was
// wrong or is all the case checks, the tapes otherwise.
std::pair<std::string, std::string> csvComparison(const TestCase &c, const CaseResult &result)
{
    if (result.verdict == CaseVerdict::WrongState || !c.uscita)
        return {c.stato.value_or(""), result.run.state.value_or("")};
    return {expectedTape(*c.uscita), result.run.tape};
}

void csvRow(std::ostream &out, std::initializer_list<std::string_view> fields)
{
    bool first = true;
    for (const auto field : fields) {
        out << (first ? "" : ",") << csvField(field);
        first = false;
    }
    out << "\r\n";
}

} // namespace

std::string_view runEndText(RunEnd end)
{
    static constexpr std::array<std::string_view, 3> kEnds{"fermata", "limite di passi",
                                                           "nessuno stato"};
    return kEnds[static_cast<std::size_t>(end)];
}

void writeTable(std::ostream &out, const GradeReport &report)
{
    const std::size_t caseCount = report.cases.size();
    out << "Prove: " << terminalText(report.testFile) << " (" << caseCount
        << (caseCount == 1 ? " prova" : " prove") << ")\n\n";

    std::vector<std::string> names;
    std::size_t nameWidth = displayWidth("Programma");
    for (const auto &grade : report.grades) {
        names.push_back(terminalText(grade.file));
        nameWidth = std::max(nameWidth, displayWidth(names.back()));
    }
    const std::size_t scoreWidth =
        std::max<std::size_t>(displayWidth("Superate"), 2 * std::to_string(caseCount).size() + 1);

    out << padded("Programma", nameWidth) << "  " << padded("Superate", scoreWidth);
    for (std::size_t i = 1; i <= caseCount; ++i)
        out << " " << i;
    out << "\n";
    for (std::size_t p = 0; p < report.grades.size(); ++p) {
        const ProgramGrade &grade = report.grades[p];
        std::string row =
            padded(names[p], nameWidth) + "  " + padded(score(grade, caseCount), scoreWidth);
        if (grade.error) {
            row += " " + terminalText(*grade.error);
        } else {
            for (std::size_t i = 0; i < caseCount; ++i)
                row += " " + std::string(std::to_string(i + 1).size() - 1, ' ') +
                       verdictMark(grade.results[i].verdict);
        }
        out << row << "\n";
    }
    out << "\nLegenda: . superata, N nastro errato, S stato errato, L limite di passi raggiunto, "
           "X nessuno stato\n";

    bool heading = false;
    for (std::size_t p = 0; p < report.grades.size(); ++p) {
        const ProgramGrade &grade = report.grades[p];
        if (!grade.error && grade.passed() == caseCount)
            continue;
        if (!heading)
            out << "\nProve non superate:\n";
        heading = true;
        out << names[p] << "\n";
        if (grade.error) {
            out << "  " << terminalText(*grade.error) << "\n";
            continue;
        }
        for (std::size_t i = 0; i < caseCount; ++i) {
            if (grade.results[i].verdict != CaseVerdict::Passed)
                out << "  " << caseLabel(report.cases[i], i) << ": "
                    << terminalText(failureReason(report.cases[i], grade.results[i])) << "\n";
        }
    }
    out << "\nProgrammi che superano tutte le prove: " << passedPrograms(report) << " su "
        << report.grades.size() << "\n";
}

void writeCsv(std::ostream &out, const GradeReport &report)
{
    csvRow(out, {"file", "prova", "esito", "passi", "atteso", "ottenuto"});
    for (const auto &grade : report.grades) {
        for (std::size_t i = 0; i < report.cases.size(); ++i) {
            const TestCase &c = report.cases[i];
            const std::string name = caseName(c, i);
            if (grade.error) {
                const std::string expected =
                    c.uscita ? expectedTape(*c.uscita) : c.stato.value_or("");
                csvRow(out, {grade.file, name, kReadError, "", expected, *grade.error});
                continue;
            }
            const CaseResult &result = grade.results[i];
            const auto [expected, obtained] = csvComparison(c, result);
            csvRow(out, {grade.file, name, verdictText(result.verdict),
                         std::to_string(result.run.steps), expected, obtained});
        }
    }
}

void writeJson(std::ostream &out, const GradeReport &report)
{
    JsonWriter json(out);
    json.beginObject();
    json.member("prove", report.testFile);
    json.member("numero_prove", std::uint64_t{report.cases.size()});
    json.member("programmi_superati", std::uint64_t{passedPrograms(report)});
    json.key("programmi");
    json.beginArray();
    for (const auto &grade : report.grades) {
        json.beginObject();
        json.member("file", grade.file);
        json.member("errore", grade.error);
        json.member("superate", std::uint64_t{grade.passed()});
        json.key("esiti");
        json.beginArray();
        for (std::size_t i = 0; i < grade.results.size(); ++i) {
            const TestCase &c = report.cases[i];
            const CaseResult &result = grade.results[i];
            json.beginObject();
            json.member("prova", caseName(c, i));
            json.member("esito", verdictText(result.verdict));
            json.member("passi", std::uint64_t{result.run.steps});
            json.member("fine", runEndText(result.run.end));
            json.member("stato", result.run.state);
            json.member("nastro", result.run.tape);
            json.member("testina", std::int64_t{result.run.head});
            json.member("uscita_attesa",
                        c.uscita ? std::optional(expectedTape(*c.uscita)) : std::nullopt);
            json.member("stato_atteso", c.stato);
            json.endObject();
        }
        json.endArray();
        json.endObject();
    }
    json.endArray();
    json.endObject();
}

} // namespace velmora
