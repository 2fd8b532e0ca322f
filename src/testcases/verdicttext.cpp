#include "testcases/verdicttext.h"

#include "testcases/tapetext.h"

#include <array>

namespace velmora {

std::string_view verdictText(CaseVerdict verdict)
{
    // In the order of CaseVerdict.
    static constexpr std::array<std::string_view, 5> kWords{
        "superata", "nastro errato", "stato errato", "limite di passi", "nessuno stato"};
    return kWords[static_cast<std::size_t>(verdict)];
}

std::string stepsText(std::uint64_t steps)
{
    return std::to_string(steps) + (steps == 1 ? " passo" : " passi");
}

std::string shownState(const std::optional<std::string> &state)
{
    return state ? *state : "(nessuno stato)";
}

std::string shownTapeText(const std::string &tape)
{
    return tape.empty() ? "(tutto bianco)" : tape;
}

std::string tallyText(std::size_t passed, std::size_t total, std::size_t notRun, bool stopped)
{
    std::string text = stopped ? "Prove fermate: " : "";
    text += std::to_string(passed) + (passed == 1 ? " prova su " : " prove su ") +
            std::to_string(total) + (passed == 1 ? " superata" : " superate");
    if (notRun > 0)
        text += ", " + std::to_string(notRun) + (notRun == 1 ? " non eseguita" : " non eseguite");
    return text;
}

std::string failureReason(const TestCase &testCase, const CaseResult &result)
{
    const RunOutcome &run = result.run;
    const std::string steps = " (" + stepsText(run.steps) + ")";
    switch (result.verdict) {
    case CaseVerdict::WrongTape:
        return "nastro errato: atteso " +
               shownTapeText(expectedTape(testCase.uscita.value_or(""))) + ", ottenuto " +
               shownTapeText(run.tape) + steps;
    case CaseVerdict::WrongState:
        return "stato errato: atteso " + shownState(testCase.stato) + ", ottenuto " +
               shownState(run.state) + steps;
    case CaseVerdict::StepLimit:
        return "limite di " + stepsText(run.steps) + " raggiunto";
    case CaseVerdict::NoState:
        return std::string(kNoStateText);
    case CaseVerdict::Passed:
        break;
    }
    return std::string(verdictText(result.verdict));
}

} // namespace velmora
