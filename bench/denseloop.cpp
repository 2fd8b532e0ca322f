#include "denseloop.h"

#include "machine/macchina.h"

#include <array>
#include <cstdint>

namespace velmora::bench {

// Like the machine it finds the instruction, checks for a halt, applies the instruction and then
// looks the next one up for the selection. The tables live in memory that the compiler must
// treat as changing between steps, as the machine's do, so neither lookup can be folded into the
// other.
void BM_ReferenceDenseLoop(benchmark::State &state)
{
    constexpr int kCells = kTapeCells;
    constexpr std::uint8_t kNone = 0xFF;
    enum Symbol : std::uint8_t { Blank, Zero, One, SymbolCount };
    enum State : std::uint8_t { Right, Carry };
    struct Action
    {
        std::uint8_t next;
        std::uint8_t written;
        int move;
    };
    std::array<Action, 6> actions{{
        {Right, Zero, 1},
        {Right, One, 1},
        {Carry, Blank, kCells - 1},
        {Carry, Zero, kCells - 1},
        {Right, One, 1},
        {Right, One, 1},
    }};
    // First instruction for each state and symbol.
    std::array<std::uint8_t, 2 * SymbolCount> firstMatch{2, 0, 1, 5, 4, 3};
    std::array<std::uint8_t, kCells> tape{};
    benchmark::DoNotOptimize(actions.data());
    benchmark::DoNotOptimize(firstMatch.data());
    benchmark::DoNotOptimize(tape.data());

    std::uint8_t current = Right;
    int head = 0;
    unsigned marks = 0; // the selections, so that they are not left out
    for (auto _ : state) {
        const std::uint8_t match = firstMatch[current * SymbolCount + tape[head]];
        if (match == kNone) {
            state.SkipWithError("the counter halted");
            break;
        }
        const Action &action = actions[match];
        current = action.next;
        tape[head] = action.written;
        head += action.move;
        if (head >= kCells)
            head -= kCells;
        marks += firstMatch[current * SymbolCount + tape[head]];
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(marks);
}

} // namespace velmora::bench
