#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The test file (.vlmt): cases separated by empty lines, each line "key: value", "#" comments.
namespace velmora {

inline constexpr std::uint64_t kDefaultStepLimit = 1'000'000;

// One case as the file writes it. Every value is kept as written (trimmed), so that saving
// gives back what was read.
struct TestCase
{
    std::string nome;                  // empty: none, reports say "prova N"
    std::string ingresso;              // the input, written like the body of a tape line
    std::optional<std::string> uscita; // the expected tape, in the form of shownTape()
    std::optional<std::string> stato;  // the expected final state, compared exactly
    std::optional<std::uint64_t> passi;

    friend bool operator==(const TestCase &, const TestCase &) = default;
};

// A test file that cannot be read; line() is 1-based.
class TestFileError : public std::runtime_error
{
public:
    TestFileError(std::size_t line, const std::string &message);
    std::size_t line() const { return line_; }
    // The reason without the line.
    const std::string &reason() const { return reason_; }

private:
    std::size_t line_;
    std::string reason_;
};

// The cases of a file's text (lines by the line rules). Throws TestFileError at the first line
// that breaks a rule; a text without cases gives none.
std::vector<TestCase> readTestFile(std::string_view text);

// The text of a file that reads back as cases, each line ended by "\n". Throws
// std::invalid_argument, naming the case, when caseProblem finds one.
std::string writeTestFile(const std::vector<TestCase> &cases);

// Why the file could not hold this case as it stands (in Italian), or nothing.
std::optional<std::string> caseProblem(const TestCase &c);

// Why text cannot be a case's input (in Italian), or nothing.
std::optional<std::string> inputProblem(std::string_view ingresso);

// A step limit written in decimal digits, or nothing when text is anything else or too large.
std::optional<std::uint64_t> parseStepLimit(std::string_view text);

// The name reports show for the case at index (0 first).
std::string caseName(const TestCase &c, std::size_t index);

} // namespace velmora
