#include "machine_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

enum class Move { Right, Left, FiveRight, FiveLeft, RotateRight, RotateLeft };

struct TapeCase
{
    std::string name;
    int startHead;
    std::vector<Move> moves;
    int head;
    int rotation; // net right rotations: the text of cell i ends up in cell i + rotation
};

std::vector<Move> repeated(Move move, int times)
{
    return std::vector<Move>(static_cast<std::size_t>(times), move);
}

std::vector<Move> joined(std::vector<Move> a, const std::vector<Move> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const TapeCase kTapeCases[] = {
    {"RightFromLastCellWraps", 4999, {Move::Right}, 0, 0},
    {"LeftFromCell0Wraps", 0, {Move::Left}, 4999, 0},
    {"FiveLeftFromCell2Wraps", 2, {Move::FiveLeft}, 4997, 0},
    {"FiveRightFromCell4997Wraps", 4997, {Move::FiveRight}, 2, 0},
    {"RotateRightWithHeadOnLastCell", 4999, {Move::RotateRight}, 0, 1},
    {"RotateLeftWithHeadOnCell0", 0, {Move::RotateLeft}, 4999, -1},
    {"FiveRightThenFiveLeftRestore", 1234,
     joined(repeated(Move::RotateRight, 5), repeated(Move::RotateLeft, 5)), 1234, 0},
    {"FiveLeftThenFiveRightRestore", 3,
     joined(repeated(Move::RotateLeft, 5), repeated(Move::RotateRight, 5)), 3, 0},
    {"RotationsAndMovesMixed", 0,
     joined(repeated(Move::RotateLeft, 7), {Move::Right, Move::RotateRight, Move::RotateRight}),
     4996, -5},
    {"FullTurnOfRotations", 10, repeated(Move::RotateLeft, 5001), 9, -5001},
};

void PrintTo(const TapeCase &c, std::ostream *os)
{
    *os << c.name;
}

class TapeTest : public ::testing::TestWithParam<TapeCase>
{};

TEST_P(TapeTest, MovesHeadAndRotatesEveryCell)
{
    const TapeCase &c = GetParam();
    // Every cell distinct, so any cell out of place shows.
    std::string text = "I=";
    for (int i = 0; i < kTapeCells; ++i)
        text += "c" + std::to_string(i) + ",";
    Macchina m;
    m.CompilaProgramma(text);
    m.setHead(c.startHead);

    for (const Move move : c.moves) {
        switch (move) {
        case Move::Right:
            m.moveHead(1);
            break;
        case Move::Left:
            m.moveHead(-1);
            break;
        case Move::FiveRight:
            m.moveHead(5);
            break;
        case Move::FiveLeft:
            m.moveHead(-5);
            break;
        case Move::RotateRight:
            m.RuotaNastroDestra();
            break;
        case Move::RotateLeft:
            m.RuotaNastroSinistra();
            break;
        }
    }

    EXPECT_EQ(m.Testina(), c.head);
    Cells cells;
    for (int i = 0; i < kTapeCells; ++i)
        cells[((i + c.rotation) % kTapeCells + kTapeCells) % kTapeCells] = "c" + std::to_string(i);
    EXPECT_TRUE(tapeHolds(m, cells));
}

INSTANTIATE_TEST_SUITE_P(Moves, TapeTest, ::testing::ValuesIn(kTapeCases),
                         [](const auto &info) { return info.param.name; });

} // namespace
} // namespace velmora
