#include "cli/textformats.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace velmora {
namespace {

struct Escaped
{
    std::string bytes;
    std::string json;
    std::string csv;
    std::string terminal;
};

const Escaped kEscaped[] = {
    {"", "\"\"", "", ""},
    {"a b", "\"a b\"", "a b", "a b"},
    {"a,b", "\"a,b\"", "\"a,b\"", "a,b"},
    {"say \"x\"", "\"say \\\"x\\\"\"", "\"say \"\"x\"\"\"", "say \"x\""},
    {"a\\b", "\"a\\\\b\"", "a\\b", "a\\b"},
    {"l1\r\nl2", "\"l1\\r\\nl2\"", "\"l1\r\nl2\"", "l1\\x0D\\x0Al2"},
    {"\t\x01\x1b[1m\x7f", "\"\\t\\u0001\\u001b[1m\x7f\"", "\t\x01\x1b[1m\x7f",
     "\\x09\\x01\\x1B[1m\\x7F"},
    {"Parità €", "\"Parità €\"", "Parità €", "Parità €"},
    {"\xC2\x85", "\"\xC2\x85\"", "\xC2\x85", "\\xC2\\x85"},
    // Not UTF-8: a lone byte, a cut sequence, an encoded surrogate.
    {"x\xE0y", "\"x\\udce0y\"", "x\xE0y", "x\\xE0y"},
    {"\xC3", "\"\\udcc3\"", "\xC3", "\\xC3"},
    {"\xED\xA0\x80", "\"\\udced\\udca0\\udc80\"", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
};

TEST(TextFormats, EscapeEachOutputByItsRules)
{
    for (const auto &row : kEscaped) {
        const std::string shown = ::testing::PrintToString(row.bytes);
        EXPECT_EQ(jsonString(row.bytes), row.json) << shown;
        EXPECT_EQ(csvField(row.bytes), row.csv) << shown;
        EXPECT_EQ(terminalText(row.bytes), row.terminal) << shown;
    }
}

TEST(TextFormats, DisplayWidthCountsCharacters)
{
    EXPECT_EQ(displayWidth(""), 0u);
    EXPECT_EQ(displayWidth("Parità"), 6u);
    EXPECT_EQ(displayWidth("x\xE0y"), 3u);
}

TEST(JsonWriter, NestsAndSeparates)
{
    std::ostringstream out;
    JsonWriter json(out);
    json.beginObject();
    json.member("a", std::uint64_t{1});
    json.key("b");
    json.beginArray();
    json.value(std::int64_t{-2});
    json.value(true);
    json.value(std::optional<std::string>());
    json.beginObject();
    json.endObject();
    json.endArray();
    json.member("c", "x");
    json.endObject();
    EXPECT_EQ(out.str(), "{\n  \"a\": 1,\n  \"b\": [\n    -2,\n    true,\n    null,\n    {}\n  ],\n"
                         "  \"c\": \"x\"\n}\n");
}

} // namespace
} // namespace velmora
