#include "testcases/testfile.h"

#include "machine/programtext.h"
#include "textrules/linerules.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace velmora {

namespace {

using Key = CaseKey;

struct KeyName
{
    Key key;
    std::string_view name;
};

constexpr std::array<KeyName, 5> kKeys{{
    {Key::Nome, "nome"},
    {Key::Ingresso, "ingresso"},
    {Key::Uscita, "uscita"},
    {Key::Stato, "stato"},
    {Key::Passi, "passi"},
}};

std::string quoted(std::string_view text)
{
    return "«" + std::string(text) + "»";
}

std::string withoutSpaces(std::string_view text)
{
    std::string out;
    std::copy_if(text.begin(), text.end(), std::back_inserter(out),
                 [](char c) { return c != ' '; });
    return out;
}

// Reads the lines of one case into a TestCase; the reader checks it once the case ends.
class CaseBuilder
{
public:
    bool empty() const { return seen_.empty(); }

    void addComment(std::string_view line) { comments_.emplace_back(line); }

    void add(std::size_t line, std::string_view text)
    {
        const auto colon = text.find(':');
        if (colon == std::string_view::npos)
            throw TestFileError(line, "attesa una riga «chiave: valore», un commento «#» o una "
                                      "riga vuota tra due prove");
        const std::string_view name = trimControls(text.substr(0, colon));
        const std::string_view value = trimControls(text.substr(colon + 1));
        const auto known = std::find_if(kKeys.begin(), kKeys.end(),
                                        [&](const KeyName &k) { return k.name == name; });
        if (known == kKeys.end())
            throw TestFileError(line, "chiave sconosciuta " + quoted(name) +
                                          ": le chiavi sono nome, ingresso, uscita, stato, passi");
        if (std::find(seen_.begin(), seen_.end(), known->key) != seen_.end())
            throw TestFileError(line, "la chiave " + quoted(name) +
                                          " compare due volte nella stessa prova");
        if (const auto problem = valueProblem(known->key, value))
            throw TestFileError(line, *problem);
        if (seen_.empty())
            firstLine_ = line;
        seen_.push_back(known->key);
        store(known->key, value);
    }

    CommentedCase finish()
    {
        if (std::find(seen_.begin(), seen_.end(), Key::Ingresso) == seen_.end())
            throw TestFileError(firstLine_, "la prova non ha la chiave «ingresso»");
        if (const auto problem = expectationProblem(case_))
            throw TestFileError(firstLine_, *problem);
        CommentedCase done{std::move(comments_), std::move(case_)};
        *this = CaseBuilder();
        return done;
    }

private:
    // The value has passed valueProblem.
    void store(Key key, std::string_view value)
    {
        switch (key) {
        case Key::Nome:
            case_.nome = value;
            break;
        case Key::Ingresso:
            case_.ingresso = value;
            break;
        case Key::Uscita:
            case_.uscita = value;
            break;
        case Key::Stato:
            case_.stato = value;
            break;
        case Key::Passi:
            case_.passi = parseStepLimit(value);
            break;
        }
    }

    TestCase case_;
    std::vector<std::string> comments_;
    std::vector<Key> seen_;
    std::size_t firstLine_ = 0;
};

} // namespace

TestFileError::TestFileError(std::size_t line, const std::string &message)
    : std::runtime_error("riga " + std::to_string(line) + ": " + message)
    , line_(line)
    , reason_(message)
{}

std::vector<CommentedCase> readCommentedTestFile(std::string_view text)
{
    std::vector<CommentedCase> cases;
    CaseBuilder current;
    std::size_t number = 0;
    for (const auto &line : splitLines(text)) {
        ++number;
        const std::string_view trimmed = trimControls(line);
        if (trimmed.empty()) {
            if (!current.empty())
                cases.push_back(current.finish());
        } else if (trimmed.starts_with('#')) {
            current.addComment(trimmed);
        } else {
            current.add(number, line);
        }
    }
    if (!current.empty())
        cases.push_back(current.finish());
    return cases;
}

std::vector<TestCase> readTestFile(std::string_view text)
{
    std::vector<TestCase> cases;
    for (auto &c : readCommentedTestFile(text))
        cases.push_back(std::move(c.testCase));
    return cases;
}

std::optional<std::string> valueProblem(CaseKey key, std::string_view value)
{
    const std::string_view name = kKeys[static_cast<std::size_t>(key)].name;
    if (value.find_first_of("\r\n") != std::string_view::npos)
        return quoted(name) + " deve stare su una riga sola";
    if (key == Key::Ingresso || key == Key::Uscita) {
        // A tape line ends at ";", so no cell can ever hold one.
        if (value.find(';') != std::string_view::npos)
            return quoted(name) + " non può contenere «;»: nessuna cella del nastro lo contiene";
        if (key == Key::Ingresso && withoutSpaces(value).starts_with("I="))
            return "«ingresso» si scrive senza «I=» davanti: solo i simboli separati da «,»";
    }
    if (key == Key::Passi && !parseStepLimit(value))
        return "«passi» vuole un numero intero di passi, scritto con le sole cifre e non oltre "
               "18446744073709551615: " +
               quoted(value);
    return std::nullopt;
}

std::optional<std::string> expectationProblem(const TestCase &c)
{
    if (!c.uscita && !c.stato)
        return std::string("la prova non ha né «uscita» né «stato»: ne serve almeno una");
    return std::nullopt;
}

std::optional<std::string> caseProblem(const TestCase &c)
{
    auto problem = valueProblem(Key::Nome, c.nome);
    if (!problem)
        problem = valueProblem(Key::Ingresso, c.ingresso);
    if (!problem && c.uscita)
        problem = valueProblem(Key::Uscita, *c.uscita);
    if (!problem && c.stato)
        problem = valueProblem(Key::Stato, *c.stato);
    return problem ? problem : expectationProblem(c);
}

std::string writeTestFile(const std::vector<CommentedCase> &cases)
{
    std::string text;
    const auto line = [&](std::string_view key, std::string_view value) {
        text.append(key).append(":");
        value = trimControls(value);
        if (!value.empty())
            text.append(" ").append(value);
        text.append("\n");
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const TestCase &c = cases[i].testCase;
        if (const auto problem = caseProblem(c))
            throw std::invalid_argument(caseName(c, i) + ": " + *problem);
        if (i > 0)
            text.append("\n");
        for (const std::string &comment : cases[i].comments)
            text.append(comment).append("\n");
        if (!trimControls(c.nome).empty())
            line("nome", c.nome);
        line("ingresso", c.ingresso);
        if (c.uscita)
            line("uscita", *c.uscita);
        if (c.stato)
            line("stato", *c.stato);
        if (c.passi)
            line("passi", std::to_string(*c.passi));
    }
    return text;
}

std::string writeTestFile(const std::vector<TestCase> &cases)
{
    std::vector<CommentedCase> uncommented;
    uncommented.reserve(cases.size());
    for (const TestCase &c : cases)
        uncommented.push_back({{}, c});
    return writeTestFile(uncommented);
}

std::optional<std::string> inputProblem(std::string_view ingresso)
{
    return valueProblem(Key::Ingresso, ingresso);
}

std::optional<std::uint64_t> parseStepLimit(std::string_view text)
{
    std::uint64_t value = 0;
    const char *const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

std::string caseName(const TestCase &c, std::size_t index)
{
    return c.nome.empty() ? "prova " + std::to_string(index + 1) : c.nome;
}

} // namespace velmora
