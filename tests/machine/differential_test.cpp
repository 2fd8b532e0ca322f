#include "machine_test_support.h"
#include "program_generator.h"
#include "reference_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora {
namespace {

// What a user can do between two steps, and the step itself.
struct Action
{
    enum Kind {
        Step,
        RotateRight,
        RotateLeft,
        HeadRight,
        HeadLeft,
        HeadFiveRight,
        HeadFiveLeft,
        HeadTo,
        SelectState,
        ClearState,
        Start,
    } kind;
    int value = 0; // the cell for HeadTo, the index for SelectState
};

std::string describe(const Action &a)
{
    static const char *const names[] = {"step",   "rotate>",  "rotate<", "head>",
                                        "head<",  "head>>",   "head<<",  "head@",
                                        "state@", "no-state", "start"};
    std::string text = names[a.kind];
    if (a.kind == Action::HeadTo || a.kind == Action::SelectState)
        text += std::to_string(a.value);
    return text;
}

const char *outcomeName(StepOutcome outcome)
{
    switch (outcome) {
    case StepOutcome::NoProgram:
        return "no-program";
    case StepOutcome::Applied:
        return "applied";
    case StepOutcome::Halted:
        return "halted";
    }
    return "?";
}

template<typename Error, typename Call>
std::string resultOrError(Call &&call)
{
    try {
        return call();
    } catch (const Error &) {
        return "error";
    }
}

std::string rowName(std::optional<std::size_t> row)
{
    return row ? std::to_string(*row) : "none";
}

std::string selectionOf(const Macchina &m)
{
    return resultOrError<MachineError>([&] { return rowName(m.EvidenziaIstruzione()); });
}

std::string selectionOf(const ReferenceMachine &r)
{
    return resultOrError<std::out_of_range>([&] { return rowName(r.EvidenziaIstruzione()); });
}

// How much of what the test is meant to reach the random programs did reach.
struct Coverage
{
    int applied = 0;
    int halted = 0;
    int errors = 0;
    int foreignReads = 0; // the step read a text that the current program never names
    int trimmedReads = 0; // the step's trimmed reading differed from the cell
    int wrappedTapes = 0; // tape lines longer than the tape
};

// A machine and its reference, driven in lockstep; every comparison names the first difference.
class Twins
{
public:
    ::testing::AssertionResult compile(const std::string &text)
    {
        log_ = "compile";
        fast_.CompilaProgramma(text);
        ref_.CompilaProgramma(text);
        if (fast_.Istruzioni() != ref_.Istruzioni)
            return ::testing::AssertionFailure()
                   << "Istruzioni: " << ::testing::PrintToString(fast_.Istruzioni()) << " expected "
                   << ::testing::PrintToString(ref_.Istruzioni);
        if (fast_.Stati() != ref_.Stati)
            return ::testing::AssertionFailure()
                   << "Stati: " << ::testing::PrintToString(fast_.Stati()) << " expected "
                   << ::testing::PrintToString(ref_.Stati);
        if (fast_.Simboli() != ref_.Simboli)
            return ::testing::AssertionFailure()
                   << "Simboli: " << ::testing::PrintToString(fast_.Simboli()) << " expected "
                   << ::testing::PrintToString(ref_.Simboli);
        return same(true);
    }

    ::testing::AssertionResult perform(const Action &a, Coverage &coverage)
    {
        log_ += " " + describe(a);
        stalled_ = false;
        switch (a.kind) {
        case Action::Step:
            return step(coverage);
        case Action::RotateRight:
            fast_.RuotaNastroDestra();
            ref_.RuotaNastroDestra();
            break;
        case Action::RotateLeft:
            fast_.RuotaNastroSinistra();
            ref_.RuotaNastroSinistra();
            break;
        case Action::HeadRight:
            fast_.moveHead(1);
            ref_.Testina = (ref_.Testina + 1) % ReferenceMachine::kCells;
            break;
        case Action::HeadLeft:
            fast_.moveHead(-1);
            ref_.Testina = (ref_.Testina + 4999) % ReferenceMachine::kCells;
            break;
        case Action::HeadFiveRight:
            fast_.moveHead(5);
            ref_.Testina = (ref_.Testina + 5) % ReferenceMachine::kCells;
            break;
        case Action::HeadFiveLeft:
            fast_.moveHead(-5);
            ref_.Testina = (ref_.Testina + 4995) % ReferenceMachine::kCells;
            break;
        case Action::HeadTo:
            fast_.setHead(a.value);
            ref_.Testina = a.value;
            break;
        case Action::SelectState:
            fast_.selectState(static_cast<std::size_t>(a.value));
            ref_.ItemIndex = static_cast<std::size_t>(a.value);
            break;
        case Action::ClearState:
            fast_.selectState(std::nullopt);
            ref_.ItemIndex.reset();
            break;
        case Action::Start:
            fast_.setInEsecuzione(true);
            ref_.InEsecuzione = true;
            break;
        }
        return same(a.kind == Action::RotateRight || a.kind == Action::RotateLeft);
    }

    // The last action was a step that applied no instruction.
    bool stalled() const { return stalled_; }
    const ReferenceMachine &reference() const { return ref_; }
    const std::string &log() const { return log_; }

private:
    ::testing::AssertionResult step(Coverage &coverage)
    {
        noteReading(coverage);
        const std::string fast =
            resultOrError<MachineError>([&] { return outcomeName(fast_.step()); });
        const std::string ref =
            resultOrError<std::out_of_range>([&] { return outcomeName(ref_.Passo()); });
        if (fast != ref)
            return ::testing::AssertionFailure() << "step: " << fast << ", expected " << ref;
        if (ref == "applied" && fast_.appliedInstruction() != ref_.Applied)
            return ::testing::AssertionFailure()
                   << "applied instruction " << fast_.appliedInstruction().value_or(SIZE_MAX)
                   << ", expected " << ref_.Applied;
        stalled_ = ref != "applied";
        coverage.applied += ref == "applied";
        coverage.halted += ref == "halted";
        coverage.errors += ref == "error";
        return same(true);
    }

    void noteReading(Coverage &coverage) const
    {
        const std::string &cell = ref_.Nastro[ref_.Testina];
        std::string_view read = cell;
        while (!read.empty() && static_cast<unsigned char>(read.front()) < 33)
            read.remove_prefix(1);
        while (!read.empty() && static_cast<unsigned char>(read.back()) < 33)
            read.remove_suffix(1);
        coverage.trimmedReads += read != cell;
        const auto &names = ref_.Simboli;
        coverage.foreignReads +=
            !read.empty() && std::find(names.begin(), names.end(), read) == names.end();
    }

    // The whole tape is compared after whatever may change it, otherwise the cell under the head.
    ::testing::AssertionResult same(bool wholeTape) const
    {
        if (fast_.Testina() != ref_.Testina)
            return ::testing::AssertionFailure()
                   << "head " << fast_.Testina() << ", expected " << ref_.Testina;
        if (fast_.currentState() != ref_.ItemIndex)
            return ::testing::AssertionFailure()
                   << "current state " << rowName(fast_.currentState()) << ", expected "
                   << rowName(ref_.ItemIndex);
        if (fast_.InEsecuzione() != ref_.InEsecuzione)
            return ::testing::AssertionFailure() << "InEsecuzione " << fast_.InEsecuzione();
        // Most cells are blank: the sizes settle almost every comparison cheaply.
        const int first = wholeTape ? 0 : ref_.Testina;
        const int last = wholeTape ? ReferenceMachine::kCells - 1 : ref_.Testina;
        for (int i = first; i <= last; ++i) {
            const std::string &cell = fast_.Cella(i);
            const std::string &want = ref_.Nastro[i];
            if (cell.size() != want.size() || (!cell.empty() && cell.compare(want) != 0))
                return ::testing::AssertionFailure()
                       << "cell " << i << " holds " << ::testing::PrintToString(cell)
                       << ", expected " << ::testing::PrintToString(want);
        }
        const std::string fastRow = selectionOf(fast_);
        const std::string refRow = selectionOf(ref_);
        if (fastRow != refRow)
            return ::testing::AssertionFailure()
                   << "marked row " << fastRow << ", expected " << refRow;
        return ::testing::AssertionSuccess();
    }

    Macchina fast_;
    ReferenceMachine ref_;
    std::string log_;
    bool stalled_ = false;
};

// A step with stepPercent chance, otherwise one of the things a user does between steps.
Action randomAction(Random &random, const ReferenceMachine &ref, int stepPercent)
{
    if (random.percent(stepPercent))
        return {Action::Step};
    const int roll = random.below(30);
    if (roll < 5)
        return {Action::RotateRight};
    if (roll < 10)
        return {Action::RotateLeft};
    if (roll < 12)
        return {Action::HeadRight};
    if (roll < 14)
        return {Action::HeadLeft};
    if (roll < 15)
        return {Action::HeadFiveRight};
    if (roll < 16)
        return {Action::HeadFiveLeft};
    if (roll < 20) {
        // Mostly near the cells that tape lines fill, sometimes anywhere on the ring.
        const int cell = random.percent(70)   ? random.below(16)
                         : random.percent(50) ? 4990 + random.below(10)
                                              : random.below(ReferenceMachine::kCells);
        return {Action::HeadTo, cell};
    }
    if (roll < 25) {
        if (ref.Stati.empty() || random.percent(10))
            return {Action::ClearState};
        return {Action::SelectState, random.below(static_cast<int>(ref.Stati.size()))};
    }
    return {Action::Start};
}

// A step that did not apply mostly gets something changed before the next one; pressing on
// unchanged is tried too, but it only repeats itself. Rotations by five come from the tape
// view's buttons and take the ring's origin across zero in both directions.
void performRandomly(Twins &twins, Random &random, Coverage &coverage)
{
    const Action action =
        randomAction(random, twins.reference(), twins.stalled() && random.percent(90) ? 0 : 70);
    const bool fiveTimes =
        (action.kind == Action::RotateRight || action.kind == Action::RotateLeft) &&
        random.percent(30);
    for (int i = fiveTimes ? 5 : 1; i > 0; --i)
        ASSERT_TRUE(twins.perform(action, coverage)) << twins.log();
}

TEST(Differential, RandomProgramsStepLikeTheLiteralMachine)
{
    Coverage coverage;
    constexpr int kSessions = 700;
    constexpr int kProgramsPerSession = 3;
    for (int session = 0; session < kSessions; ++session) {
        SCOPED_TRACE("session seed " + std::to_string(session));
        Random random(static_cast<std::uint32_t>(session));
        // One machine for the whole session: later programs meet the tape that earlier ones
        // left, with texts that they never name.
        Twins twins;
        for (int program = 0; program < kProgramsPerSession; ++program) {
            const std::string text = smallProgram(random, coverage.wrappedTapes);
            SCOPED_TRACE("program " + ::testing::PrintToString(text));
            ASSERT_TRUE(twins.compile(text));
            ASSERT_TRUE(twins.perform({Action::Start}, coverage));
            for (int actions = random.below(30); actions > 0; --actions) {
                performRandomly(twins, random, coverage);
                if (::testing::Test::HasFatalFailure())
                    return;
            }
        }
    }
    // The generator must keep reaching what this test is for.
    EXPECT_GT(coverage.applied, 5000);
    EXPECT_GT(coverage.halted, 2000);
    EXPECT_GT(coverage.errors, 100);
    EXPECT_GT(coverage.foreignReads, 1000);
    EXPECT_GT(coverage.trimmedReads, 1000);
    EXPECT_GT(coverage.wrappedTapes, 5);
}

// A program whose states each read a few of many symbols: too many (state, symbol) pairs for
// a dense table, so the machine falls back to its sparse lookup. A chain of instructions walks
// the head across the tape line so that most steps hit exact pairs; wildcard rows and columns,
// next states without instructions, and the empty state are mixed in.
constexpr int kChainStates = 1200;
constexpr int kChainSymbols = 1100;

std::string chainProgram(Random &random, std::vector<int> &chainSymbols)
{
    const auto symbol = [](int k) { return "y" + std::to_string(k); };
    const auto state = [](int k) { return "q" + std::to_string(k); };
    chainSymbols.clear();
    std::string text = "I=";
    for (int j = 0; j < kChainStates; ++j) {
        chainSymbols.push_back(random.below(kChainSymbols));
        text += (j > 0 ? "," : "") + symbol(chainSymbols.back());
    }

    const auto nextState = [&] {
        const int roll = random.below(100);
        return roll < 80   ? state(random.below(kChainStates))
               : roll < 90 ? "z" + std::to_string(random.below(50))
               : roll < 95 ? std::string("*")
                           : std::string();
    };
    const auto written = [&] {
        return random.percent(80) ? symbol(random.below(kChainSymbols))
                                  : random.pick(std::vector<std::string>{"_", "", "*", "w\t"});
    };
    std::vector<std::string> rules;
    for (int j = 0; j < kChainStates; ++j) {
        // The chain step mostly writes back what it read, so a revisited cell still leads on.
        const std::string kept = symbol(chainSymbols[static_cast<std::size_t>(j)]);
        rules.push_back("(" + state(j) + "," + kept + "," + state(j + 1) + "," +
                        (random.percent(70) ? kept : written()) + ",>)");
        for (int extra = 0; extra < 2; ++extra)
            rules.push_back("(" + state(j) + "," + symbol(random.below(kChainSymbols)) + "," +
                            nextState() + "," + written() + "," + random.pick(kMoves) + ")");
    }
    for (int w = 0; w < 20; ++w) {
        rules.push_back("(*," + symbol(random.below(kChainSymbols)) + "," + nextState() + "," +
                        written() + ",-)");
        rules.push_back("(" + state(random.below(kChainStates)) + ",*," + nextState() + "," +
                        written() + ",<)");
    }
    std::shuffle(rules.begin() + 1, rules.end(), random.engine());
    for (const auto &rule : rules)
        text += "\n" + rule;
    return text;
}

bool needsSparseIndex(const ReferenceMachine &ref)
{
    std::set<std::string> rows;
    std::set<std::string> columns;
    for (const auto &ins : ref.Istruzioni) {
        if (ins.StatoCorrente != "*")
            rows.insert(ins.StatoCorrente);
        if (ins.SimboloLetto != "*")
            columns.insert(ins.SimboloLetto);
    }
    const std::size_t entries = (rows.size() + 1) * (columns.size() + 1);
    return entries > std::max<std::size_t>(std::size_t{1} << 20, 8 * ref.Istruzioni.size());
}

TEST(Differential, LargeProgramsUseTheSparseIndexAndStillAgree)
{
    Coverage coverage;
    for (std::uint32_t seed = 1; seed <= 2; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Random random(seed);
        std::vector<int> chainSymbols;
        Twins twins;
        ASSERT_TRUE(twins.compile(chainProgram(random, chainSymbols)));
        ASSERT_TRUE(needsSparseIndex(twins.reference()));
        ASSERT_TRUE(twins.perform({Action::Start}, coverage));

        // Rotations shift the tape line's cells; origin follows its first cell.
        int origin = 0;
        for (int actions = 0; actions < 2000; ++actions) {
            const auto &ref = twins.reference();
            Action action = randomAction(random, ref, 80);
            if (!ref.InEsecuzione) {
                // After a halt, restart somewhere along the chain.
                const int j = random.below(kChainStates);
                const std::string name = "q" + std::to_string(j);
                const auto at = std::find(ref.Stati.begin(), ref.Stati.end(), name);
                ASSERT_NE(at, ref.Stati.end());
                ASSERT_TRUE(twins.perform(
                    {Action::SelectState, static_cast<int>(at - ref.Stati.begin())}, coverage));
                ASSERT_TRUE(twins.perform({Action::HeadTo, (origin + j) % kTapeCells}, coverage));
                action = {Action::Start};
            }
            if (action.kind == Action::RotateRight)
                origin = (origin + 1) % kTapeCells;
            if (action.kind == Action::RotateLeft)
                origin = (origin + kTapeCells - 1) % kTapeCells;
            ASSERT_TRUE(twins.perform(action, coverage)) << twins.log();
        }
    }
    EXPECT_GT(coverage.applied, 1000);
    EXPECT_GT(coverage.halted, 100);
}

} // namespace
} // namespace velmora
