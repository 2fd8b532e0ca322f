#include "testcases/caserun.h"

#include "testcases/tapetext.h"

#include <limits>

namespace velmora {

void startAsCase(Macchina &machine, std::string_view input)
{
    machine.writeTapeLine(input);
    machine.setHead(0);
    machine.selectState(machine.Stati().empty() ? std::nullopt : std::optional<std::size_t>(0));
}

BoundedRun::BoundedRun(const Macchina &machine, std::uint64_t limit,
                       std::optional<std::string_view> input)
    : machine_(machine)
    , limit_(limit)
{
    if (input)
        startAsCase(machine_, *input);
}

bool BoundedRun::advance(std::uint64_t maxSteps)
{
    if (finished())
        return true;
    if (!machine_.Istruzioni().empty() && !machine_.currentState()) {
        end_ = RunEnd::NoState;
        return true;
    }
    const std::uint64_t stop = steps_ + std::min(maxSteps, limit_ - steps_);
    while (steps_ < stop) {
        if (machine_.step() != StepOutcome::Applied) {
            end_ = RunEnd::Halted;
            return true;
        }
        ++steps_;
    }
    if (steps_ == limit_)
        end_ = machine_.stepApplies() ? RunEnd::StepLimit : RunEnd::Halted;
    return finished();
}

RunOutcome BoundedRun::outcome() const
{
    RunOutcome out;
    out.end = end_.value();
    out.steps = steps_;
    if (machine_.currentState())
        out.state = machine_.currentStateName();
    out.tape = shownTape(machine_);
    out.head = headPosition(machine_);
    return out;
}

CaseRun::CaseRun(const Macchina &program, const TestCase &testCase, std::uint64_t defaultLimit)
    : run_(program, testCase.passi.value_or(defaultLimit), testCase.ingresso)
    , expectedState_(testCase.stato)
{
    if (testCase.uscita)
        expectedTape_ = expectedTape(*testCase.uscita);
}

CaseResult CaseRun::result() const
{
    CaseResult result{CaseVerdict::Passed, run_.outcome()};
    const RunOutcome &run = result.run;
    if (run.end == RunEnd::StepLimit)
        result.verdict = CaseVerdict::StepLimit;
    else if (run.end == RunEnd::NoState)
        result.verdict = CaseVerdict::NoState;
    else if (expectedTape_ && *expectedTape_ != run.tape)
        result.verdict = CaseVerdict::WrongTape;
    else if (expectedState_ && expectedState_ != run.state)
        result.verdict = CaseVerdict::WrongState;
    return result;
}

CaseResult runCase(const Macchina &program, const TestCase &testCase, std::uint64_t defaultLimit)
{
    CaseRun run(program, testCase, defaultLimit);
    run.advance(std::numeric_limits<std::uint64_t>::max());
    return run.result();
}

} // namespace velmora
