#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Random program texts for the tests that hold the core to its reference and to the compiler.
namespace velmora {

class Random
{
public:
    explicit Random(std::uint32_t seed)
        : engine_(seed)
    {}
    int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint32_t>(n)); }
    bool percent(int p) { return below(100) < p; }
    template<typename T>
    const T &pick(const std::vector<T> &items)
    {
        return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
    }
    std::mt19937 &engine() { return engine_; }

private:
    std::mt19937 engine_;
};

// Move texts, valid and not, as instructions write them.
extern const std::vector<std::string> kMoves;

// A short program of well-formed and malformed statements: a tape line now and then, wildcards,
// blanks, control characters, every kind of line break and stray spaces. Adds 1 to wrappedTapes
// when the tape line is longer than the tape.
std::string smallProgram(Random &random, int &wrappedTapes);

} // namespace velmora
