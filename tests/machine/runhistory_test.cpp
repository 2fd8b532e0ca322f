#include "machine/examples.h"
#include "machine/runhistory.h"
#include "machine/tracecsv.h"
#include "reference_machine.h"
#include "support/programs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace velmora {

void PrintTo(const Halt &halt, std::ostream *os)
{
    *os << "(" << halt.state << ", " << halt.symbol << ")";
}

namespace {

// What the window can show of the machine: every cell, the head, the current state, the marked
// instruction and the latest applied one.
struct Observed
{
    std::vector<std::string> cells;
    int head;
    std::optional<std::size_t> state;
    std::optional<std::size_t> marked;
    std::optional<std::size_t> applied;
    std::uint64_t steps;
};

Observed observe(const Macchina &m, std::uint64_t steps)
{
    Observed seen{{}, m.Testina(), m.currentState(), {}, m.appliedInstruction(), steps};
    for (int i = 0; i < kTapeCells; ++i)
        seen.cells.push_back(m.Cella(i));
    if (m.currentState() || m.Istruzioni().empty())
        seen.marked = m.EvidenziaIstruzione();
    return seen;
}

::testing::AssertionResult same(const Observed &actual, const Observed &expected)
{
    const auto differs = [](const char *what, const auto &a, const auto &e) {
        return ::testing::AssertionFailure() << what << " is " << ::testing::PrintToString(a)
                                             << ", expected " << ::testing::PrintToString(e);
    };
    for (int i = 0; i < kTapeCells; ++i)
        if (actual.cells[i] != expected.cells[i])
            return differs(("cell " + std::to_string(i)).c_str(), actual.cells[i],
                           expected.cells[i]);
    if (actual.head != expected.head)
        return differs("the head", actual.head, expected.head);
    if (actual.state != expected.state)
        return differs("the state", actual.state, expected.state);
    if (actual.marked != expected.marked)
        return differs("the marked instruction", actual.marked, expected.marked);
    if (actual.applied != expected.applied)
        return differs("the applied instruction", actual.applied, expected.applied);
    if (actual.steps != expected.steps)
        return differs("the step count", actual.steps, expected.steps);
    return ::testing::AssertionSuccess();
}

Observed observe(const RunHistory &history)
{
    return observe(history.machine(), history.steps());
}

struct Action
{
    enum class Kind {
        Step,
        Run,
        RunFollowed, // run with the view, which turns the tape after the steps that leave it
        MoveHead,
        SetHead,
        RotateTape,
        ViewRotate,
        SelectState,
        Back
    };
    Kind kind;
    int value = 0;
    HeadRange view{};
};

using K = Action::Kind;

void turn(Macchina &m, int places)
{
    for (; places > 0; --places)
        m.RuotaNastroDestra();
    for (; places < 0; ++places)
        m.RuotaNastroSinistra();
}

void perform(RunHistory &history, const Action &a)
{
    switch (a.kind) {
    case K::Step:
        history.step();
        break;
    case K::Run:
        history.run(static_cast<std::uint64_t>(a.value));
        break;
    case K::RunFollowed:
        history.run(static_cast<std::uint64_t>(a.value), a.view);
        break;
    case K::MoveHead:
        history.moveHead(a.value);
        break;
    case K::SetHead:
        history.setHead(a.value);
        break;
    case K::RotateTape:
        history.rotateTape(a.value);
        break;
    case K::ViewRotate:
        history.rotateTapeForView(a.value);
        break;
    case K::SelectState:
        history.selectState(a.value < 0 ? std::nullopt
                                        : std::optional<std::size_t>(std::size_t(a.value)));
        break;
    case K::Back:
        history.stepBack();
        break;
    }
}

// The same action on a bare machine, one step at a time; true when it is a change that a step
// back takes back: an applied step, or a change by hand that changed something.
bool performOn(Macchina &m, const Action &a)
{
    if (a.kind == K::Step)
        return m.step() == StepOutcome::Applied;
    const Observed before = observe(m, 0);
    switch (a.kind) {
    case K::MoveHead:
        m.moveHead(a.value % kTapeCells);
        break;
    case K::SetHead:
        m.setHead(a.value);
        break;
    case K::RotateTape:
        turn(m, a.value);
        break;
    case K::ViewRotate:
        turn(m, a.value);
        return false;
    case K::SelectState:
        m.selectState(a.value < 0 ? std::nullopt
                                  : std::optional<std::size_t>(std::size_t(a.value)));
        break;
    case K::Step:
    case K::Run:
    case K::RunFollowed:
    case K::Back:
        ADD_FAILURE() << "not a single change by hand";
        return false;
    }
    return !same(observe(m, 0), before);
}

// A fresh run on a bare machine: the configuration at each point that stepping back reaches,
// from the compile on. A step back removes from the script the latest change that it can take
// back, with what followed it.
std::vector<Observed> freshRun(const std::string &program, const std::vector<Action> &script)
{
    std::vector<Action> actions;
    std::vector<bool> changes;
    Macchina m;
    const auto replayAll = [&] {
        m = Macchina();
        m.CompilaProgramma(program);
        for (const Action &a : actions)
            performOn(m, a);
    };
    replayAll();
    for (const Action &a : script) {
        if (a.kind == K::Back) {
            while (!changes.back()) {
                actions.pop_back();
                changes.pop_back();
            }
            actions.pop_back();
            changes.pop_back();
            replayAll();
            continue;
        }
        const int count = a.kind == K::Run ? a.value : 1;
        const Action single = a.kind == K::Run ? Action{K::Step} : a;
        for (int i = 0; i < count; ++i) {
            actions.push_back(single);
            changes.push_back(performOn(m, single));
        }
    }

    std::vector<Observed> points;
    m = Macchina();
    m.CompilaProgramma(program);
    std::uint64_t steps = 0;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (changes[i])
            points.push_back(observe(m, steps));
        performOn(m, actions[i]);
        if (changes[i] && actions[i].kind == K::Step)
            ++steps;
    }
    points.push_back(observe(m, steps));
    return points;
}

// Steps back as far as the history goes, checking each configuration against the fresh run's
// point; returns how many steps back were made.
std::size_t stepBackThrough(RunHistory &history, const std::vector<Observed> &points)
{
    EXPECT_TRUE(same(observe(history), points.back())) << "before stepping back";
    std::size_t back = 0;
    while (history.canStepBack()) {
        EXPECT_TRUE(history.stepBack());
        ++back;
        if (back >= points.size()) {
            ADD_FAILURE() << "stepped back past the compile";
            break;
        }
        EXPECT_TRUE(same(observe(history), points[points.size() - 1 - back]))
            << "after " << back << " steps back";
    }
    const Observed last = observe(history);
    EXPECT_FALSE(history.stepBack());
    EXPECT_TRUE(same(observe(history), last)) << "a refused step back changed the machine";
    return back;
}

struct BackCase
{
    std::string name;
    std::string program;
    std::vector<Action> script;
};

const std::string kParity{kExamples[0]};
const std::string kSum{kExamples[2]};
const std::string kCompactor{kExamples[3]};

const BackCase kBackCases[] = {
    {"Steps", kSum, {{K::Step}, {K::Step}, {K::Step}, {K::Run, 200}}},
    {"HeadButtons",
     kParity,
     {{K::Step},
      {K::MoveHead, -5},
      {K::MoveHead, 1},
      {K::Step},
      {K::MoveHead, 5},
      {K::MoveHead, -1},
      {K::Step},
      {K::MoveHead, -1},
      {K::Run, 10}}},
    {"TapeButtons",
     kParity,
     {{K::Step},
      {K::RotateTape, 5},
      {K::Step},
      {K::RotateTape, -1},
      {K::RotateTape, 1},
      {K::RotateTape, -5},
      {K::Run, 10}}},
    {"CellClick", kParity, {{K::Step}, {K::SetHead, 3}, {K::Step}, {K::SetHead, 0}, {K::Run, 10}}},
    {"StatePick",
     kParity,
     {{K::Step},
      {K::SelectState, 0},
      {K::Step},
      {K::SelectState, 2},
      {K::Step},
      {K::SelectState, 1},
      {K::Run, 10}}},
    {"ViewRotations",
     kSum,
     {{K::ViewRotate, 4},
      {K::Step},
      {K::ViewRotate, -1},
      {K::Step},
      {K::Step},
      {K::ViewRotate, 3},
      {K::ViewRotate, -2},
      {K::MoveHead, 1},
      {K::ViewRotate, -1},
      {K::Run, 30},
      {K::ViewRotate, 2499},
      {K::RotateTape, 1},
      {K::ViewRotate, -2500},
      {K::Run, 200},
      {K::ViewRotate, 1}}},
    {"ChangesNothingIsNoChange",
     kParity,
     {{K::SetHead, 0},
      {K::Step},
      {K::SelectState, 1},
      {K::MoveHead, kTapeCells},
      {K::RotateTape, -kTapeCells},
      {K::Step}}},
    {"NewChangesAfterStepsBack",
     kCompactor,
     {{K::Run, 40},
      {K::Back},
      {K::Back},
      {K::SetHead, 2},
      {K::ViewRotate, 1},
      {K::Back},
      {K::Run, 10},
      {K::SelectState, 1},
      {K::Back},
      {K::Back},
      {K::Back},
      {K::RotateTape, -5},
      {K::Run, 300}}},
};

void PrintTo(const BackCase &c, std::ostream *os)
{
    *os << c.name;
}

struct NamedLimits
{
    std::string name;
    HistoryLimits limits;
};

void PrintTo(const NamedLimits &l, std::ostream *os)
{
    *os << l.name;
}

// Few recent records and few, thinned checkpoints: most steps back replay.
const NamedLimits kLimits[] = {
    {"Default", {}},
    {"Tight", {.recentChanges = 2, .checkpointSpacing = 3, .maxCheckpoints = 2}},
};

class StepBackTest : public ::testing::TestWithParam<std::tuple<BackCase, NamedLimits>>
{};

TEST_P(StepBackTest, ReturnsEachEarlierConfigurationBackToTheCompile)
{
    const auto &[c, limits] = GetParam();
    RunHistory history(limits.limits);
    history.compile(c.program);
    for (const Action &a : c.script)
        perform(history, a);

    const auto points = freshRun(c.program, c.script);
    EXPECT_EQ(stepBackThrough(history, points), points.size() - 1);
    EXPECT_EQ(history.steps(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Changes, StepBackTest,
                         ::testing::Combine(::testing::ValuesIn(kBackCases),
                                            ::testing::ValuesIn(kLimits)),
                         [](const auto &info) {
                             return std::get<0>(info.param).name + "_" +
                                    std::get<1>(info.param).name;
                         });

struct ForgetCase
{
    std::string name;
    std::string program;
    std::vector<Action> script;
    HistoryLimits limits;
};

void PrintTo(const ForgetCase &c, std::ostream *os)
{
    *os << c.name;
}

std::vector<Action> irregularViewRotations()
{
    std::vector<Action> script;
    for (int i = 0; i < 60; ++i) {
        script.push_back({K::Run, 1 + i % 3});
        script.push_back({K::ViewRotate, i % 2 ? 1 : -1});
    }
    script.push_back({K::MoveHead, -2});
    script.push_back({K::Run, 20});
    return script;
}

// In every script each record holds a step at least: the view turns the tape only after one.
const ForgetCase kForgetCases[] = {
    {"IrregularViewRotations",
     kCompactor,
     irregularViewRotations(),
     {.recentChanges = 4, .checkpointSpacing = 4, .maxCheckpoints = 4, .maxRecords = 16}},
    // Plain steps spread the checkpoints apart; then the view's turns fill the records between
    // two of them.
    {"ViewRotationsAfterALongRun",
     "(A,*,B,1,>)\n(B,*,C,1,>)\n(C,*,A,1,-)",
     {{K::Run, 2000}, {K::RunFollowed, 400, HeadRange{10, 60}}},
     {.recentChanges = 8, .checkpointSpacing = 16, .maxCheckpoints = 4, .maxRecords = 64}},
};

class ForgetTest : public ::testing::TestWithParam<ForgetCase>
{};

// A tape view that turns the tape at irregular moments makes a record each time; past
// maxRecords the oldest half of them goes, and stepping back ends at the earliest point kept,
// exactly as a history that forgets nothing steps back, and no sooner than the newer half.
TEST_P(ForgetTest, KeepsTheNewerHalfExactly)
{
    const ForgetCase &c = GetParam();
    RunHistory history(c.limits);
    RunHistory whole;
    history.compile(c.program);
    whole.compile(c.program);
    for (const Action &a : c.script) {
        perform(history, a);
        perform(whole, a);
    }
    ASSERT_TRUE(same(observe(history), observe(whole)));
    std::size_t back = 0;
    while (history.stepBack()) {
        ++back;
        ASSERT_TRUE(whole.stepBack());
        ASSERT_TRUE(same(observe(history), observe(whole))) << "after " << back << " steps back";
    }
    EXPECT_GE(back, c.limits.maxRecords / 2);
    EXPECT_TRUE(whole.canStepBack());
    EXPECT_EQ(history.earliestStep(), history.steps());
    EXPECT_GT(history.earliestStep(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Limits, ForgetTest, ::testing::ValuesIn(kForgetCases),
                         [](const auto &info) { return info.param.name; });

TEST(StepBackLimits, MemoryStopsGrowingWithIrregularViewRotations)
{
    RunHistory history(
        {.recentChanges = 16, .checkpointSpacing = 8, .maxCheckpoints = 8, .maxRecords = 64});
    // The binary counter of the long-run test below, wide enough not to halt here.
    history.compile("I=#,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n(right,#,right,#,>)\n"
                    "(right,0,right,0,>)\n(right,1,right,1,>)\n(right,_,carry,_,<)\n"
                    "(carry,1,carry,0,<)\n(carry,0,right,1,>)\n");
    const auto churn = [&history](int rounds) {
        std::size_t most = 0;
        for (int i = 0; i < rounds; ++i) {
            history.run(1 + i % 7);
            history.rotateTapeForView(i % 3 - 1);
            most = std::max(most, history.memoryBytes());
        }
        return most;
    };
    const std::size_t early = churn(2'000);
    EXPECT_LE(churn(20'000), early);
}

TEST(StepBack, AfterCompileOrWithoutProgramThereIsNothingToTakeBack)
{
    RunHistory history;
    EXPECT_FALSE(history.canStepBack());
    EXPECT_FALSE(history.stepBack());
    EXPECT_EQ(history.step(), StepOutcome::NoProgram);
    EXPECT_FALSE(history.canStepBack());

    history.compile(kParity);
    history.run(3);
    history.compile(kParity);
    EXPECT_EQ(history.steps(), 0u);
    EXPECT_FALSE(history.stepBack());
}

struct HaltCase
{
    std::string name;
    std::string program;
    std::uint64_t steps;
    Halt halt;
};

const HaltCase kHaltCases[] = {
    {"EndOfExample1", kParity, 6, {"FERMA", "1"}},
    {"BlankShowsAsUnderscore", "(a,x,a,x,-)", 0, {"a", "_"}},
    {"UnderscoreOnTheTape", "I=_;(a,x,a,x,-)", 0, {"a", "_"}},
    {"SymbolAsTheStepReadsIt", "I=1;(a,1,b,x\t,-)", 1, {"b", "x"}},
};

void PrintTo(const HaltCase &c, std::ostream *os)
{
    *os << c.name;
}

class HaltTest : public ::testing::TestWithParam<HaltCase>
{};

TEST_P(HaltTest, TellsWhyUntilSomethingChanges)
{
    const HaltCase &c = GetParam();
    RunHistory history;
    history.compile(c.program);
    EXPECT_EQ(history.run(1000).applied, c.steps);
    ASSERT_TRUE(history.halt());
    EXPECT_EQ(*history.halt(), c.halt);
    EXPECT_EQ(history.step(), StepOutcome::Halted);
    EXPECT_EQ(history.steps(), c.steps);
    ASSERT_TRUE(history.halt());
    EXPECT_EQ(*history.halt(), c.halt);

    // The tape view's turns change nothing that shows; a change by hand does.
    history.rotateTapeForView(3);
    EXPECT_TRUE(history.halt());
    history.moveHead(1);
    EXPECT_FALSE(history.halt());
    history.stepBack();
    EXPECT_EQ(history.step(), StepOutcome::Halted);
    EXPECT_TRUE(history.halt());
    if (c.steps > 0) {
        EXPECT_TRUE(history.stepBack());
        EXPECT_FALSE(history.halt());
    }
}

INSTANTIATE_TEST_SUITE_P(Halts, HaltTest, ::testing::ValuesIn(kHaltCases),
                         [](const auto &info) { return info.param.name; });

TEST(StepBack, PastAHaltTakesBackTheLastAppliedStep)
{
    RunHistory history;
    history.compile(kParity);
    history.run(1000);
    history.step();
    const auto points = freshRun(kParity, {{K::Run, 6}});
    ASSERT_TRUE(history.stepBack());
    EXPECT_TRUE(same(observe(history), points[5]));
    EXPECT_FALSE(history.halt());
}

// Each example run to its end in slices, as the window does, against the slow reference.
TEST(RunToEnd, ExamplesEndAsWhenStepped)
{
    const std::uint64_t kSteps[] = {6, 9, 86, 125};
    for (std::size_t e = 0; e < kExamples.size(); ++e) {
        SCOPED_TRACE("example " + std::to_string(e + 1));
        RunHistory history;
        history.compile(kExamples[e]);
        RunResult slice;
        std::uint64_t total = 0;
        do {
            slice = history.run(7);
            total += slice.applied;
            EXPECT_TRUE(slice.applied == 7 || slice.halted);
        } while (!slice.halted && total < 1000);
        EXPECT_EQ(total, kSteps[e]);
        EXPECT_EQ(history.steps(), kSteps[e]);
        EXPECT_FALSE(history.machine().InEsecuzione());

        ReferenceMachine reference;
        reference.CompilaProgramma(std::string(kExamples[e]));
        std::uint64_t steps = 0;
        while (reference.Passo() == StepOutcome::Applied)
            ++steps;
        EXPECT_EQ(steps, kSteps[e]);
        const Macchina &m = history.machine();
        EXPECT_EQ(m.Testina(), reference.Testina);
        EXPECT_EQ(m.currentState(), reference.ItemIndex);
        for (int i = 0; i < kTapeCells; ++i)
            ASSERT_EQ(m.Cella(i), reference.Nastro[i]) << "cell " << i;
    }
}

TEST(RunToEnd, LongCounterEndsAsWhenSteppedAndStepsBack)
{
    constexpr std::uint64_t kSteps = (std::uint64_t{1} << 24) - 2;
    const std::string program = haltingCounter(22);
    RunHistory history;
    history.compile(program);
    const RunResult result = history.run(UINT64_MAX);
    EXPECT_TRUE(result.halted);
    EXPECT_EQ(result.applied, kSteps);
    const Observed end = observe(history);

    // Back once from the recent records, then far enough to replay from a checkpoint.
    constexpr std::uint64_t kFar = HistoryLimits{}.recentChanges + 2;
    ASSERT_TRUE(history.stepBack());
    const Observed oneBack = observe(history);
    for (std::uint64_t i = 1; i < kFar; ++i)
        ASSERT_TRUE(history.stepBack());
    const Observed farBack = observe(history);

    Macchina m;
    m.CompilaProgramma(program);
    for (std::uint64_t i = 0; i < kSteps - kFar; ++i)
        ASSERT_EQ(m.step(), StepOutcome::Applied);
    EXPECT_TRUE(same(farBack, observe(m, kSteps - kFar)));
    for (std::uint64_t i = 1; i < kFar; ++i)
        m.step();
    EXPECT_TRUE(same(oneBack, observe(m, kSteps - 1)));
    m.step();
    EXPECT_TRUE(same(end, observe(m, kSteps)));
    EXPECT_EQ(m.step(), StepOutcome::Halted);
}

struct FollowedCase
{
    const char *name;
    const char *program;
    HeadRange view;
};

const FollowedCase kFollowedCases[] = {
    // Sweeps over 40 cells, wider than the view keeps the head in.
    {"sweeps_wider_than_the_view",
     "I=a,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,b\n"
     "(L,a,R,a,>)\n(R,0,R,0,>)\n(R,b,L,b,<)\n(L,0,L,0,<)",
     {4, 35}},
    {"walks_left", "(A,*,A,x,<)", {4, 35}},
    // A font so large that only the first row shows: the head is kept at the bound.
    {"bound_below_the_margin", "(A,*,A,x,>)", {3, 2}},
    // A view of more cells than half the ring carries the head on round through cell 0.
    {"view_past_the_middle_of_the_ring", "(A,*,A,x,>)", {4, 3000}},
};

class FollowedRunTest : public ::testing::TestWithParam<FollowedCase>
{};

// A run that follows the view ends, and steps back, exactly where steps each followed by the
// view's turn before a paint do.
TEST_P(FollowedRunTest, EndsAndStepsBackAsStepsShownOneByOne)
{
    const FollowedCase &c = GetParam();
    constexpr std::uint64_t kSteps = 3000;
    RunHistory followed;
    RunHistory shown;
    followed.compile(c.program);
    shown.compile(c.program);
    std::uint64_t total = 0;
    while (total < kSteps)
        total += followed.run(std::min<std::uint64_t>(37, kSteps - total), c.view).applied;
    for (std::uint64_t i = 0; i < kSteps; ++i) {
        ASSERT_EQ(shown.step(), StepOutcome::Applied);
        shown.rotateTapeForView(c.view.rotationFor(shown.machine().Testina()));
    }
    ASSERT_TRUE(same(observe(followed), observe(shown)));
    for (int i = 0; i < 100; ++i) {
        followed.stepBack();
        shown.stepBack();
        ASSERT_TRUE(same(observe(followed), observe(shown))) << "after " << i + 1 << " back";
    }
}

INSTANTIATE_TEST_SUITE_P(Views, FollowedRunTest, ::testing::ValuesIn(kFollowedCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A run asked to stop before some instructions, and where it stands then. Example 1 applies the
// instructions 1, 2, 2, 3, 1, 5 and halts.
struct BreakpointCase
{
    const char *name;
    std::string program;
    std::vector<std::size_t> stopBefore;
    bool passFirst;
    std::uint64_t applied; // steps until the stop or the halt
    bool halted;
};

const BreakpointCase kBreakpointCases[] = {
    {"stops_before_the_instruction", kParity, {2}, false, 1, false},
    {"stops_before_the_first_step", kParity, {1}, false, 0, false},
    {"passes_the_first_step_and_stops_when_it_comes_back", kParity, {1}, true, 4, false},
    {"passes_only_the_first_step", kParity, {2}, true, 1, false},
    {"stops_at_the_first_of_several", kParity, {5, 3}, false, 3, false},
    {"never_reached_runs_to_the_halt", kParity, {0, 4}, false, 6, true},
    // The step reads the written "x\t" as "x" and applies (b,x,...); the grid's mark would
    // point at (b,*,...).
    {"stops_where_the_step_matches",
     "I=1;(a,1,b,x\t,-);(b,x,c,x,-);(b,*,d,x,-)",
     {1},
     false,
     1,
     false},
    {"not_where_the_grid_marks", "I=1;(a,1,b,x\t,-);(b,x,c,x,-);(b,*,d,x,-)", {2}, false, 2, true},
};

using BreakpointRunTest = ::testing::TestWithParam<BreakpointCase>;

// Every way that run() steps stops at the same place: unwatched, watched for a cycle, taking
// again unwatched the steps that the watch has seen, in slices of one step and following a view.
TEST_P(BreakpointRunTest, StopsBeforeTheInstructionInEveryKindOfRun)
{
    const BreakpointCase &c = GetParam();
    Macchina compiled;
    compiled.CompilaProgramma(c.program);
    std::vector<bool> stopBefore(compiled.Istruzioni().size());
    for (const std::size_t instruction : c.stopBefore)
        stopBefore[instruction] = true;

    enum class Kind { Plain, Watched, Replayed, OneByOne, Followed };
    for (const Kind kind :
         {Kind::Plain, Kind::Watched, Kind::Replayed, Kind::OneByOne, Kind::Followed}) {
        SCOPED_TRACE("kind " + std::to_string(static_cast<int>(kind)));
        RunHistory history;
        history.compile(c.program);
        history.watchCycles(kind != Kind::Plain);
        if (kind == Kind::Replayed) {
            history.run(UINT64_MAX);
            while (history.stepBack()) {
            }
        }
        RunResult result;
        if (kind == Kind::OneByOne) {
            bool first = true;
            do {
                const RunResult slice = history.run(1, std::nullopt, stopBefore,
                                                    c.passFirst && std::exchange(first, false));
                result.applied += slice.applied;
                result.halted = slice.halted;
                result.atBreakpoint = slice.atBreakpoint;
            } while (!result.halted && !result.atBreakpoint);
        } else {
            const std::optional<HeadRange> view =
                kind == Kind::Followed ? std::optional<HeadRange>({4, 6}) : std::nullopt;
            result = history.run(UINT64_MAX, view, stopBefore, c.passFirst);
        }
        EXPECT_EQ(result.applied, c.applied);
        EXPECT_EQ(result.halted, c.halted);
        EXPECT_EQ(result.atBreakpoint, !c.halted);
        EXPECT_FALSE(result.inCycle);
        EXPECT_EQ(history.steps(), c.applied);
        EXPECT_EQ(history.halt().has_value(), c.halted);
        if (!c.halted) {
            const std::optional<std::size_t> next = history.machine().stepInstruction();
            ASSERT_TRUE(next);
            EXPECT_TRUE(stopBefore[*next]) << "stands before instruction " << *next;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Breakpoints, BreakpointRunTest, ::testing::ValuesIn(kBreakpointCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The window keeps the run that a compile ends for its trace; the compile goes on from the
// machine as the run left it, so a program without a tape line finds the tape as it was.
TEST(TakeRun, KeepsTheRunAndStartsAgainFromTheMachineAsItStands)
{
    RunHistory history;
    history.compile(kParity);
    history.run(1000);
    const std::string trace = traceCsv(history);
    const Observed end = observe(history);

    RunHistory run = history.takeRun();
    EXPECT_EQ(traceCsv(run), trace);
    EXPECT_TRUE(same(observe(run), end));
    Observed restarted = end;
    restarted.steps = 0;
    EXPECT_TRUE(same(observe(history), restarted));
    EXPECT_FALSE(history.canStepBack());
    EXPECT_TRUE(run.stepBack());

    history.compile("(FERMA,*,FERMA,*,-)");
    for (int i = 0; i < kTapeCells; ++i)
        ASSERT_EQ(history.machine().Cella(i), end.cells[std::size_t(i)]) << "cell " << i;
}

TEST(TraceCsv, Example1)
{
    RunHistory history;
    history.compile(kParity);
    history.run(1000);
    EXPECT_EQ(traceCsv(history), "Passo,Stato corrente,Simbolo letto,Simbolo scritto,"
                                 "Spostamento,Stato futuro,Cella (0 = partenza),Riga\r\n"
                                 "1,PARI,1,1,>,DISPARI,0,2\r\n"
                                 "2,DISPARI,0,0,>,DISPARI,1,3\r\n"
                                 "3,DISPARI,0,0,>,DISPARI,2,3\r\n"
                                 "4,DISPARI,1,1,>,PARI,3,4\r\n"
                                 "5,PARI,1,1,>,DISPARI,4,2\r\n"
                                 "6,DISPARI,_,1,-,FERMA,5,6\r\n");
}

// Cells count from the start of the run whatever the view turns; a click moves the count with
// the head; quotes are doubled; the row limit cuts the trace; undone steps leave it.
TEST(TraceCsv, FollowsTheSymbolsAndQuotes)
{
    RunHistory history;
    history.compile("I=a,b;(\"s\",a,t,x\"y,<);(t,_,u,_,>);(u,*,u,*,>)");
    history.rotateTapeForView(3);
    history.step();
    history.rotateTapeForView(-1);
    history.step();
    history.rotateTape(-5);
    history.setHead(history.machine().Testina() + 1);
    history.step();
    const std::string header = "Passo,Stato corrente,Simbolo letto,Simbolo scritto,"
                               "Spostamento,Stato futuro,Cella (0 = partenza),Riga\r\n";
    const std::string rows[] = {"1,\"\"\"s\"\"\",a,\"x\"\"y\",<,t,0,1\r\n", "2,t,_,_,>,u,-1,2\r\n",
                                "3,u,b,*,>,u,1,3\r\n"};
    EXPECT_EQ(traceCsv(history), header + rows[0] + rows[1] + rows[2]);
    EXPECT_EQ(traceCsv(history, 2), header + rows[0] + rows[1]);

    int visited = 0;
    EXPECT_FALSE(history.forEachTraceRow(2, [&visited](const TraceRow &) { ++visited; }));
    EXPECT_EQ(visited, 2);
    EXPECT_TRUE(history.forEachTraceRow(3, [](const TraceRow &) {}));

    history.stepBack();
    EXPECT_EQ(traceCsv(history), header + rows[0] + rows[1]);
}

} // namespace
} // namespace velmora
