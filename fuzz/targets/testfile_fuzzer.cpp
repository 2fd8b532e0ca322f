// Puts any bytes through the reader of test files (.vlmt): reading either gives cases or stops
// at a line of the text with the whole reason, and what it reads writes a file that reads back
// as the same cases with the same comments, and writes again as the same text.
#include "fuzzcheck.h"
#include "testcases/testfile.h"
#include "textrules/linerules.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace velmora;
    const std::string_view text(reinterpret_cast<const char *>(data), size);

    std::vector<CommentedCase> cases;
    try {
        cases = readCommentedTestFile(text);
    } catch (const TestFileError &e) {
        require(e.line() >= 1 && e.line() <= splitLines(text).size(),
                "an error names a line of the text");
        require(e.message() == "riga " + std::to_string(e.line()) + ": " + e.reason(),
                "the message holds the whole reason");
        return 0;
    }

    const std::string written = writeTestFile(cases);
    const std::vector<CommentedCase> again = readCommentedTestFile(written);
    require(again == cases, "what is read writes a file that reads back as the same cases");
    require(writeTestFile(again) == written, "a written file writes again as the same text");
    std::vector<TestCase> plain;
    for (const CommentedCase &c : cases)
        plain.push_back(c.testCase);
    require(readTestFile(text) == plain, "both readers read the same cases");
    return 0;
}
