#include "machine/programtext.h"

#include <array>

namespace velmora {

namespace {

// Replaces every occurrence of from, found from the left without overlaps, by to, which is no
// longer than from. The text is rewritten in place, only behind the point being searched.
void replaceAll(std::string &text, std::string_view from, std::string_view to)
{
    auto hit = text.find(from);
    if (hit == std::string::npos)
        return;
    std::size_t read = 0;
    std::size_t write = 0;
    for (; hit != std::string::npos; hit = text.find(from, read)) {
        std::char_traits<char>::move(text.data() + write, text.data() + read, hit - read);
        write += hit - read;
        std::char_traits<char>::copy(text.data() + write, to.data(), to.size());
        write += to.size();
        read = hit + from.size();
    }
    std::char_traits<char>::move(text.data() + write, text.data() + read, text.size() - read);
    text.resize(write + text.size() - read);
}

bool isControlOrSpace(char c)
{
    return static_cast<unsigned char>(c) < 33;
}

} // namespace

std::string normaliseText(std::string_view text)
{
    static constexpr std::array<std::string_view, 4> kLineBreaks{"\r\n", "\n\r", "\r", "\n"};
    std::string normalised(text);
    for (const auto brk : kLineBreaks)
        replaceAll(normalised, brk, ";");
    replaceAll(normalised, " ", "");
    return normalised;
}

std::vector<std::string_view> splitStatements(std::string_view text)
{
    std::vector<std::string_view> statements;
    std::size_t start = 0;
    for (auto sep = text.find(';'); sep != std::string_view::npos; sep = text.find(';', start)) {
        statements.push_back(text.substr(start, sep - start));
        start = sep + 1;
    }
    statements.push_back(text.substr(start));
    return statements;
}

std::string_view trimControls(std::string_view s)
{
    while (!s.empty() && isControlOrSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isControlOrSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

std::optional<std::string_view> tapeLineBody(std::string_view statement)
{
    if (!statement.starts_with("I="))
        return std::nullopt;
    return statement.substr(2);
}

void LeggiIstruzione(std::string_view statement, TIStruzione &r)
{
    r.StatoCorrente.clear();
    const auto open = statement.find('(');
    if (open == std::string_view::npos)
        return;
    std::string_view rest = statement.substr(open + 1);

    std::string *const fields[] = {&r.StatoCorrente, &r.SimboloLetto, &r.StatoFuturo,
                                   &r.SimboloScritto};
    for (std::string *field : fields) {
        const auto comma = rest.find(',');
        if (comma == std::string_view::npos) {
            r.StatoCorrente.clear();
            return;
        }
        field->assign(rest.substr(0, comma));
        rest = rest.substr(comma + 1);
    }

    const auto close = rest.find(')');
    if (close == std::string_view::npos) {
        r.StatoCorrente.clear();
        return;
    }
    const std::string_view move = rest.substr(0, close);
    r.Spostamento = (move == ">" || move == "<" || move == "-") ? move : "-";
}

} // namespace velmora
