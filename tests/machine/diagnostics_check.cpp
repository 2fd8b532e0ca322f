#include "diagnostics_check.h"

#include "machine/programtext.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace velmora {
namespace {

constexpr auto npos = std::string_view::npos;

std::string shown(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 32) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", static_cast<unsigned char>(c));
            out += code;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string withoutSpaces(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (c != ' ')
            out += c;
    }
    return out;
}

// The lines as the editor shows them: a break at the end starts one more, empty, line.
std::vector<std::string_view> editorLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

bool padded(std::string_view s)
{
    return !s.empty() && (static_cast<unsigned char>(s.front()) < 33 ||
                          static_cast<unsigned char>(s.back()) < 33);
}

// A finding reduced to what a plain reading of the program can tell: the statement it belongs
// to (counting the non-empty ones from 0), its kind and its detail.
using Expected = std::tuple<std::size_t, FindingKind, std::size_t>;

std::string describe(const Expected &e)
{
    return "statement " + std::to_string(std::get<0>(e)) + " kind " +
           std::to_string(static_cast<int>(std::get<1>(e))) + " detail " +
           std::to_string(std::get<2>(e));
}

// Where the compiler finds the "(", the fourth "," and the ")" in a normalised statement.
struct Delimiters
{
    std::size_t open = npos;
    std::size_t commas = 0;
    std::size_t fourth = npos;
    std::size_t close = npos;
};

Delimiters delimitersOf(std::string_view s)
{
    Delimiters d;
    d.open = s.find('(');
    if (d.open == npos)
        return d;
    std::size_t at = d.open;
    while (d.commas < 4 && (at = s.find(',', at + 1)) != npos) {
        ++d.commas;
        d.fourth = at;
    }
    if (d.commas == 4)
        d.close = s.find(')', d.fourth + 1);
    return d;
}

// What the non-empty statements of a compiled program call for. Only the text's very first
// statement, which may be empty, can be its tape line.
std::vector<Expected> expectedFindings(const std::vector<std::string_view> &statements,
                                       bool firstIsTapeLine, const std::vector<TIStruzione> &rules,
                                       const std::vector<std::string> &stati)
{
    std::vector<Expected> expected;
    std::vector<std::size_t> ruleStatement;
    for (std::size_t k = 0; k < statements.size(); ++k) {
        const std::string_view s = statements[k];
        const bool tape = k == 0 && firstIsTapeLine;
        TIStruzione r;
        LeggiIstruzione(s, r);
        const bool compiled = !r.StatoCorrente.empty();
        const Delimiters d = delimitersOf(s);
        if (tape) {
            std::size_t pieces = 0;
            forEachTapePiece(*tapeLineBody(s), [&](std::string_view) { ++pieces; });
            if (pieces > static_cast<std::size_t>(kTapeCells))
                expected.emplace_back(k, FindingKind::TapeWraps, pieces);
            if (compiled)
                expected.emplace_back(k, FindingKind::TapeLineAndInstruction, 0);
        }
        if (!compiled && !tape) {
            FindingKind why = d.open == npos    ? FindingKind::NoOpenParenthesis
                              : d.commas < 4    ? FindingKind::TooFewCommas
                              : d.close == npos ? FindingKind::NoCloseParenthesis
                                                : FindingKind::EmptyState;
            if (s.starts_with("I="))
                why = FindingKind::LateTapeLine;
            expected.emplace_back(k, why, why == FindingKind::TooFewCommas ? d.commas : 0);
        }
        if (!compiled)
            continue;
        ruleStatement.push_back(k);
        const std::string_view move = s.substr(d.fourth + 1, d.close - d.fourth - 1);
        if (move.find(',') != npos)
            expected.emplace_back(k, FindingKind::TooManyFields, 0);
        else if (move != ">" && move != "<" && move != "-")
            expected.emplace_back(k, FindingKind::UnknownMove, move.empty() ? 1 : 0);
        if (r.SimboloScritto == "*")
            expected.emplace_back(k, FindingKind::WildcardWritten, 0);
        if (!tape && d.open > 0)
            expected.emplace_back(k, FindingKind::IgnoredText, 0);
        if (!tape && d.close + 1 < s.size())
            expected.emplace_back(k, FindingKind::IgnoredText, 0);
    }

    // Rules, compared pairwise: the first earlier rule whose state and symbol each equal this
    // one's or are "*".
    bool anyStateRule = false;
    std::vector<bool> canApply;
    for (std::size_t j = 0; j < rules.size(); ++j) {
        const TIStruzione &r = rules[j];
        const std::size_t k = ruleStatement[j];
        anyStateRule = anyStateRule || r.StatoCorrente == "*";
        canApply.push_back(false);
        if (r.SimboloLetto.empty()) {
            expected.emplace_back(k, FindingKind::ReadsEmptySymbol, 0);
            continue;
        }
        if (padded(r.SimboloLetto)) {
            expected.emplace_back(k, FindingKind::ReadsPaddedSymbol, 0);
            continue;
        }
        canApply.back() = true;
        for (std::size_t i = 0; i < j; ++i) {
            const TIStruzione &e = rules[i];
            if ((e.StatoCorrente == r.StatoCorrente || e.StatoCorrente == "*") &&
                (e.SimboloLetto == r.SimboloLetto || e.SimboloLetto == "*")) {
                expected.emplace_back(k, FindingKind::ShadowedRule, i);
                canApply.back() = false;
                break;
            }
        }
    }

    // The states that rules which can apply lead to from the first one, until no rule adds one.
    std::set<std::string> reached;
    if (!stati.empty())
        reached.insert(stati.front());
    for (bool grew = !reached.empty(); grew;) {
        grew = false;
        for (std::size_t j = 0; j < rules.size(); ++j) {
            const TIStruzione &r = rules[j];
            if (canApply[j] && (r.StatoCorrente == "*" || reached.contains(r.StatoCorrente)) &&
                r.StatoFuturo != "*")
                grew = reached.insert(r.StatoFuturo).second || grew;
        }
    }

    // States: where each is first the state of a rule and first entered.
    std::map<std::string, std::size_t> firstRule;
    std::map<std::string, std::size_t> firstEntered;
    for (std::size_t j = 0; j < rules.size(); ++j) {
        if (rules[j].StatoCorrente != "*")
            firstRule.try_emplace(rules[j].StatoCorrente, j);
        if (rules[j].StatoFuturo != "*")
            firstEntered.try_emplace(rules[j].StatoFuturo, j);
    }
    if (!rules.empty() && stati.empty())
        expected.emplace_back(ruleStatement[0], FindingKind::NoState, 0);
    for (const auto &[state, j] : firstRule) {
        if (!reached.contains(state))
            expected.emplace_back(ruleStatement[j], FindingKind::UnreachableState,
                                  firstEntered.contains(state) ? kEnteredInVain : kNothingEnters);
    }
    for (const auto &[state, j] : firstEntered) {
        if (firstRule.contains(state))
            continue;
        if (!reached.contains(state))
            expected.emplace_back(ruleStatement[j], FindingKind::UnreachableState,
                                  state.empty() ? kEmptyStateInVain : kNoRulesEither);
        else if (!anyStateRule)
            expected.emplace_back(ruleStatement[j], FindingKind::StateWithoutRules,
                                  state.empty() ? 1 : 0);
    }
    return expected;
}

} // namespace

std::string disagreementWithCompiler(const Diagnostics &d, const Macchina &m, std::string_view text)
{
    const auto &rules = m.Istruzioni();
    if (d.summary().instructions != rules.size())
        return std::to_string(d.summary().instructions) + " instructions, the compiler has " +
               std::to_string(rules.size());
    for (std::size_t i = 0; i < rules.size(); ++i) {
        if (d.instruction(i) != rules[i])
            return "instruction " + std::to_string(i) + " differs from the compiler's";
    }
    if (d.summary().states != m.Stati().size() || d.summary().symbols != m.Simboli().size())
        return "states or symbols counted differently from Stati and Simboli";

    const std::string normal = normaliseText(text);
    const auto all = splitStatements(normal);
    const bool firstIsTapeLine = tapeLineBody(all.front()).has_value();
    std::vector<std::string_view> statements;
    for (const auto s : all) {
        if (!s.empty())
            statements.push_back(s);
    }
    const auto lines = editorLines(text);
    if (d.lineCount() != lines.size())
        return std::to_string(d.lineCount()) + " lines, the editor shows " +
               std::to_string(lines.size());

    // Every statement, with its line and column span, so that findings can be placed in them.
    struct Placed
    {
        std::size_t line;
        Statement statement;
    };
    std::vector<Placed> placed;
    std::size_t ignored = 0;
    for (std::size_t line = 1; line <= d.lineCount(); ++line) {
        for (const Statement &s : d.statementsOn(line)) {
            const std::size_t k = placed.size();
            if (k >= statements.size())
                return "more statements than the compiler reads";
            const std::string_view quoted = lines[line - 1].substr(s.begin, s.end - s.begin);
            if (withoutSpaces(quoted) != statements[k])
                return "statement " + std::to_string(k) + " quotes " + shown(quoted) +
                       ", the compiler reads " + shown(statements[k]);
            if (quoted.front() == ' ' || quoted.back() == ' ')
                return "statement " + std::to_string(k) + " is quoted with spaces around it";
            if (s.tapeLine != (k == 0 && firstIsTapeLine))
                return "statement " + std::to_string(k) + " is marked as tape line wrongly";
            TIStruzione r;
            LeggiIstruzione(statements[k], r);
            const bool compiled = !r.StatoCorrente.empty();
            if (compiled != s.instruction.has_value() ||
                (!compiled && !s.tapeLine) != s.ignoredBecause.has_value())
                return "statement " + std::to_string(k) + " has the wrong outcome";
            if (s.instruction && d.lineOfInstruction(*s.instruction) != line)
                return "instruction " + std::to_string(*s.instruction) + " on the wrong line";
            ignored += s.ignoredBecause.has_value();
            placed.push_back({line, s});
        }
    }
    if (placed.size() != statements.size())
        return "fewer statements than the compiler reads";
    if (d.summary().ignoredStatements != ignored)
        return "ignored statements counted wrongly";

    std::vector<Expected> actual;
    for (const Finding &f : d.findings()) {
        // The last statement that starts before the finding must hold it.
        auto in = std::upper_bound(
            placed.begin(), placed.end(), f, [](const Finding &f, const Placed &p) {
                return f.line != p.line ? f.line < p.line : f.begin < p.statement.begin;
            });
        if (in == placed.begin() || (--in)->line != f.line || f.begin >= f.end ||
            f.end > in->statement.end)
            return "a finding on line " + std::to_string(f.line) + " lies in no statement";
        if (f.severity != severityOf(f.kind))
            return "a finding has the wrong severity";
        actual.emplace_back(static_cast<std::size_t>(in - placed.begin()), f.kind, f.detail);
        if (isIgnoredStatement(f.kind) && in->statement.ignoredBecause != f.kind)
            return "an ignored statement's finding differs from its reason";
    }
    auto expected = expectedFindings(statements, firstIsTapeLine, rules, m.Stati());
    std::sort(actual.begin(), actual.end());
    std::sort(expected.begin(), expected.end());
    std::vector<Expected> unexpected;
    std::vector<Expected> missing;
    std::set_difference(actual.begin(), actual.end(), expected.begin(), expected.end(),
                        std::back_inserter(unexpected));
    std::set_difference(expected.begin(), expected.end(), actual.begin(), actual.end(),
                        std::back_inserter(missing));
    if (!unexpected.empty())
        return "finding not expected: " + describe(unexpected.front());
    if (!missing.empty())
        return "finding missing: " + describe(missing.front());
    return {};
}

std::string differenceBetween(const Diagnostics &a, const Diagnostics &b)
{
    if (a.lineCount() != b.lineCount())
        return "line count " + std::to_string(a.lineCount()) + " and " +
               std::to_string(b.lineCount());
    for (std::size_t line = 1; line <= a.lineCount(); ++line) {
        if (a.statementsOn(line) != b.statementsOn(line))
            return "statements on line " + std::to_string(line);
    }
    if (!(a.summary() == b.summary()))
        return "summary";
    if (a.heldNames() != b.heldNames())
        return "names held " + std::to_string(a.heldNames()) + " and " +
               std::to_string(b.heldNames());
    if (a.findings() != b.findings())
        return "findings";
    for (const Finding &f : a.findings()) {
        if (a.message(f) != b.message(f))
            return "message of a finding on line " + std::to_string(f.line) + ": " + a.message(f) +
                   " | " + b.message(f);
    }
    for (std::size_t i = 0; i < a.summary().instructions; ++i) {
        if (a.instruction(i) != b.instruction(i) ||
            a.lineOfInstruction(i) != b.lineOfInstruction(i))
            return "instruction " + std::to_string(i);
    }
    return {};
}

} // namespace velmora
