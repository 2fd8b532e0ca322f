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
    if (machine_.Istruzioni().empty()) {
        end_ = RunEnd::EmptyProgram;
        return true;
    }
    if (!machine_.currentState()) {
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

Expectation::Expectation(const TestCase &testCase)
    : state_(testCase.stato)
    , head_(testCase.testina)
{
    if (testCase.uscita)
        tape_ = expectedTape(*testCase.uscita);
}

std::vector<CaseVerdict> Expectation::missedBy(const RunOutcome &run) const
{
    std::vector<CaseVerdict> missed;
    if (tape_ && *tape_ != run.tape)
        missed.push_back(CaseVerdict::WrongTape);
    if (state_ && state_ != run.state)
        missed.push_back(CaseVerdict::WrongState);
    if (head_ && *head_ != run.head)
        missed.push_back(CaseVerdict::WrongHead);
    return missed;
}

CaseRun::CaseRun(const Macchina &program, const TestCase &testCase, std::uint64_t defaultLimit)
    : run_(program, testCase.passi.value_or(defaultLimit), testCase.ingresso)
    , expected_(testCase)
{}

CaseResult CaseRun::result() const
{
    CaseResult result{CaseVerdict::Passed, run_.outcome()};
    switch (result.run.end) {
    case RunEnd::Halted:
        if (const auto missed = expected_.missedBy(result.run); !missed.empty())
            result.verdict = missed.front();
        break;
    case RunEnd::StepLimit:
        result.verdict = CaseVerdict::StepLimit;
        break;
    case RunEnd::NoState:
        result.verdict = CaseVerdict::NoState;
        break;
    case RunEnd::EmptyProgram:
        result.verdict = CaseVerdict::EmptyProgram;
        break;
    }
    return result;
}

CaseResult runCase(const Macchina &program, const TestCase &testCase, std::uint64_t defaultLimit)
{
    CaseRun run(program, testCase, defaultLimit);
    run.advance(std::numeric_limits<std::uint64_t>::max());
    return run.result();
}

} // namespace velmora
