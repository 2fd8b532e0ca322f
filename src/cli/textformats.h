#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// Writing names, states and tapes, which may hold any bytes, into the three outputs.
namespace velmora {

// A JSON string literal. Valid UTF-8 stays as it is; quotes, backslashes and control
// characters are escaped; every byte that is not part of valid UTF-8 is written as the escape
// of U+DC00 + the byte, the lossless mapping the editor uses for such bytes, so that nothing
// is lost or guessed.
std::string jsonString(std::string_view bytes);

// A CSV field as RFC 4180 quotes it: in double quotes, doubled inside, when it holds a comma, a
// double quote, a carriage return or a line feed. Other bytes go out unchanged.
std::string csvField(std::string_view bytes);

// Text for a terminal: every byte of a control character or of invalid UTF-8 becomes "\xNN",
// so that names cannot move the cursor or break a table's rows, and the output stays UTF-8.
std::string terminalText(std::string_view bytes);

// Columns the text takes on a terminal: one per character, one per byte of invalid UTF-8.
std::size_t displayWidth(std::string_view text);

// Writes indented JSON, member by member; the caller keeps the nesting right.
class JsonWriter
{
public:
    explicit JsonWriter(std::ostream &out);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(std::string_view name);
    void value(std::string_view text);
    void value(const char *text) { value(std::string_view(text)); }
    void value(const std::string &text) { value(std::string_view(text)); }
    void value(const std::optional<std::string> &text);
    void value(std::uint64_t number);
    void value(std::int64_t number);
    void value(bool flag);
    template<typename T>
    void member(std::string_view name, const T &v)
    {
        key(name);
        value(v);
    }

private:
    void beforeValue();
    void open(char bracket);
    void close(char bracket);

    std::ostream &out_;
    std::vector<bool> empty_; // per open bracket: nothing written inside yet
    bool afterKey_ = false;
};

} // namespace velmora
