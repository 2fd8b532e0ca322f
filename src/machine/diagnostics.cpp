/*
 * Reads a program text statement by statement as the compiler does, keeping per line the parsed
 * statements and the findings that a line shows alone, then works out the findings that depend on
 * the whole program. update() finds the common prefix and suffix of the old and new text and reads
 * only the lines between them again into fresh_. It releases the names of the replaced statements
 * only after the fresh ones hold theirs, splices the fresh lines in, and calls analyse().
 * analyse() walks every statement in line order to count states and symbols, detect shadowed rules
 * and link the rules leading out of each state; addStateFindings() then checks reachability, and
 * all findings are stable-sorted by line and column. Field texts live in names_ with use counts
 * kept by holdName() and releaseName().
 */
#include "machine/diagnostics.h"

#include "machine/macchina.h"
#include "machine/programtext.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace velmora {

namespace {

// Marks a position that was not found; update() also uses it as the stop when reading goes to the
// end of the text.
constexpr std::size_t npos = std::string_view::npos;

// Where the "(", the four "," and the ")" of an instruction stand in a line, found as the
// compiler finds them. None of them is a space, so the spaces that the compiler removes first
// change nothing about which ones are found.
struct Shape
{
    std::size_t open = npos;
    // Only the first commaCount entries are valid.
    std::array<std::size_t, 4> commas{};
    std::size_t commaCount = 0;
    // Looked for only once four commas were found.
    std::size_t close = npos;

    // Field 0 to 3 is a state or a symbol, field 4 the move.
    std::size_t fieldBegin(std::size_t k) const { return k == 0 ? open + 1 : commas[k - 1] + 1; }
    // Field k runs from just after its opening delimiter to the next one; in "(a,b,c,d,>)" the
    // commas stand at 2, 4, 6 and 8, so field 0 is [1,2) and field 4 is [9,10).
    std::size_t fieldEnd(std::size_t k) const { return k == 4 ? close : commas[k]; }
};

// Returns as soon as a delimiter is missing, so callers must check open, then commaCount, then
// close, in that order.
Shape shapeOf(std::string_view line, std::size_t begin, std::size_t end)
{
    // Cutting only at the end keeps every position a column of the whole line, while the search
    // from begin skips earlier statements.
    const std::string_view statement = line.substr(0, end);
    Shape shape;
    shape.open = statement.find('(', begin);
    if (shape.open == npos)
        return shape;
    std::size_t from = shape.open + 1;
    while (shape.commaCount < shape.commas.size()) {
        const auto comma = statement.find(',', from);
        if (comma == npos)
            return shape;
        shape.commas[shape.commaCount++] = comma;
        from = comma + 1;
    }
    // Searched after the fourth comma, so a fifth comma falls inside the move field, where
    // readStatement reports TooManyFields.
    shape.close = statement.find(')', from);
    return shape;
}

// Only ' ' counts as a space; the result is to when the whole range is spaces.
std::size_t skipSpaces(std::string_view line, std::size_t from, std::size_t to)
{
    while (from < to && line[from] == ' ')
        ++from;
    return from;
}

// Never moves below from, so an all-space range gives to == from.
std::size_t backOverSpaces(std::string_view line, std::size_t from, std::size_t to)
{
    while (to > from && line[to - 1] == ' ')
        --to;
    return to;
}

bool onlySpaces(std::string_view line, std::size_t from, std::size_t to)
{
    return skipSpaces(line, from, to) == to;
}

// The first two bytes that are not spaces are "I=".
bool startsWithTapeMark(std::string_view line, std::size_t begin, std::size_t end)
{
    // begin must already be past leading spaces; spaces between "I" and "=" are allowed, so "I =
    // ab" counts.
    if (begin == end || line[begin] != 'I')
        return false;
    const std::size_t second = skipSpaces(line, begin + 1, end);
    return second < end && line[second] == '=';
}

// Spaces are already removed by normalised(), so this catches a first or last byte that is a
// control character.
bool isPadded(std::string_view symbol)
{
    return !symbol.empty() && (static_cast<unsigned char>(symbol.front()) < 33 ||
                               static_cast<unsigned char>(symbol.back()) < 33);
}

// line stays 0 here; analyse() and addStateFindings() set it.
Finding finding(FindingKind kind, std::size_t begin, std::size_t end, std::size_t detail = 0)
{
    return {0, begin, end, kind, severityOf(kind), detail};
}

// A field's text without the spaces around it, or the delimiter after it when it is empty.
Finding fieldFinding(FindingKind kind, std::string_view line, const Shape &shape, std::size_t k,
                     std::size_t emptyDetail = 0, std::size_t detail = 0)
{
    // An empty field gives the one-byte span of the delimiter after it: in "(,a,b,c,>)" field 0
    // yields [1,2), the comma.
    const std::size_t begin = skipSpaces(line, shape.fieldBegin(k), shape.fieldEnd(k));
    if (begin == shape.fieldEnd(k))
        return finding(kind, begin, begin + 1, emptyDetail);
    return finding(kind, begin, backOverSpaces(line, begin, shape.fieldEnd(k)), detail);
}

// Compares 256-byte blocks with memcmp first, then single bytes; the result is never above the
// shorter length.
std::size_t commonPrefix(std::string_view a, std::string_view b)
{
    constexpr std::size_t kBlock = 256;
    const std::size_t limit = std::min(a.size(), b.size());
    std::size_t n = 0;
    while (n + kBlock <= limit && std::memcmp(a.data() + n, b.data() + n, kBlock) == 0)
        n += kBlock;
    while (n < limit && a[n] == b[n])
        ++n;
    return n;
}

// Same as commonPrefix but from the ends; update() calls it on the remainders after the prefix, so
// prefix and suffix never overlap.
std::size_t commonSuffix(std::string_view a, std::string_view b)
{
    constexpr std::size_t kBlock = 256;
    const std::size_t limit = std::min(a.size(), b.size());
    std::size_t n = 0;
    while (n + kBlock <= limit && std::memcmp(a.data() + a.size() - n - kBlock,
                                              b.data() + b.size() - n - kBlock, kBlock) == 0)
        n += kBlock;
    while (n < limit && a[a.size() - 1 - n] == b[b.size() - 1 - n])
        ++n;
    return n;
}

} // namespace

Severity severityOf(FindingKind kind)
{
    switch (kind) {
    case FindingKind::NoOpenParenthesis:
    case FindingKind::TooFewCommas:
    case FindingKind::NoCloseParenthesis:
    case FindingKind::EmptyState:
    case FindingKind::LateTapeLine:
    case FindingKind::NoState:
        return Severity::Error;
    case FindingKind::TapeLineAndInstruction:
    case FindingKind::TapeWraps:
    case FindingKind::IgnoredText:
    case FindingKind::UnknownMove:
    case FindingKind::TooManyFields:
    case FindingKind::WildcardWritten:
    case FindingKind::ShadowedRule:
    case FindingKind::ReadsEmptySymbol:
    case FindingKind::ReadsPaddedSymbol:
    case FindingKind::UnreachableState:
        return Severity::Warning;
    case FindingKind::StateWithoutRules:
        return Severity::Information;
    }
    // Reached only for a value outside the enumeration.
    return Severity::Warning;
}

bool isIgnoredStatement(FindingKind kind)
{
    // Depends on the five ignored-statement kinds being declared first.
    return kind <= FindingKind::LateTapeLine;
}

bool isNeverApplicable(FindingKind kind)
{
    return kind == FindingKind::ShadowedRule || kind == FindingKind::ReadsEmptySymbol ||
           kind == FindingKind::ReadsPaddedSymbol;
}

Diagnostics::Diagnostics()
{
    // Starts as the diagnosis of the empty text, with "*" and the empty text already held.
    reset();
}

void Diagnostics::reset()
{
    text_.clear();
    // The empty text still has one line, starting at 0, and endLine() gives that line its empty
    // slot.
    lineStarts_.assign(1, 0);
    statements_.clear();
    statements_.endLine();
    lineFindings_.clear();
    lineFindings_.endLine();
    names_.clear();
    nameUses_.clear();
    wildcard_ = names_.add(kWildcard);
    emptyName_ = names_.add("");
    // The extra hold keeps the use counts of these two names above zero, so releaseName() never
    // drops them.
    holdName(wildcard_);
    holdName(emptyName_);
    tapeSymbols_.clear();
    // So that summary and findings are valid for the empty text.
    analyse();
}

void Diagnostics::diagnose(std::string_view text)
{
    // reset() also frees the old text, so update() sees an empty old text and reads everything.
    reset();
    update(text);
}

void Diagnostics::update(std::string_view text)
{
    // The tables keep the room that the largest text took. A text far smaller than that starts
    // afresh, so that a large program cleared or replaced by a small one gives its memory back.
    if (text.size() < text_.capacity() / 4 && text_.capacity() > kRoomKept)
        *this = Diagnostics();
    // A view of text_, which is changed only at the very end; after the reassignment above it is
    // empty and the whole text is read again.
    const std::string_view old = text_;
    const std::size_t prefix = commonPrefix(old, text);
    // An identical text keeps the current diagnosis without analysing again.
    if (prefix == old.size() && prefix == text.size())
        return;
    const std::size_t suffix = commonSuffix(old.substr(prefix), text.substr(prefix));

    // Whether a position starts a line depends only on the byte before it and the byte at it.
    // So the lines that start before the change, or more than one byte into the unchanged end,
    // start at the same place in the new text (shifted, at the end). The line that holds the
    // byte before the change is read again too, since its break may now end differently.
    const std::size_t firstLine =
        prefix == 0 ? 0
                    : static_cast<std::size_t>(
                          std::upper_bound(lineStarts_.begin(), lineStarts_.end(), prefix - 1) -
                          lineStarts_.begin()) -
                          1;
    const std::size_t keptLine = static_cast<std::size_t>(
        std::lower_bound(lineStarts_.begin(), lineStarts_.end(), old.size() - suffix + 1) -
        lineStarts_.begin());
    // The new start of the first kept line; reading stops exactly there, or at the end of the text
    // when no line is kept.
    const std::size_t stop =
        keptLine < lineStarts_.size() ? lineStarts_[keptLine] + text.size() - old.size() : npos;

    // Cleared but not freed, so repeated edits reuse the capacity.
    fresh_.starts.clear();
    fresh_.statements.clear();
    fresh_.findings.clear();
    // The names of the rules read last may have been dropped since.
    previousState_ = wildcard_;
    previousNext_ = wildcard_;
    // A break at the very end leads to one more pass with start equal to text.size(), which reads
    // the empty last line.
    for (std::size_t start = lineStarts_[firstLine]; start != stop;) {
        fresh_.starts.push_back(start);
        std::size_t end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        // Only the text's first line may hold the tape line.
        readLine(text.substr(start, end - start), firstLine == 0 && fresh_.starts.size() == 1);
        if (end == text.size())
            break;
        // "\r\n" is one break of two bytes; a lone "\r" or "\n" is one byte.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }

    // Released only now, so that names that the fresh lines use again stay where they are.
    for (std::size_t s = statements_.firstOf(firstLine); s < statements_.firstOf(keptLine); ++s)
        releaseNames(parsed(s));
    // Non-empty only when the first line was read again, since readLine() swapped the old tape
    // symbols here.
    for (const std::int32_t symbol : replacedTapeSymbols_)
        releaseName(symbol);
    replacedTapeSymbols_.clear();

    // Every old line was replaced, so nothing needs shifting or splicing.
    if (firstLine == 0 && keptLine == lineStarts_.size()) {
        // Every line was read again: the fresh ones are taken whole rather than copied.
        std::swap(lineStarts_, fresh_.starts);
        std::swap(statements_, fresh_.statements);
        std::swap(lineFindings_, fresh_.findings);
    } else {
        // Unsigned arithmetic wraps, so this also shifts correctly when the text got shorter.
        for (std::size_t i = keptLine; i < lineStarts_.size(); ++i)
            lineStarts_[i] = lineStarts_[i] + text.size() - old.size();
        splice(lineStarts_, firstLine, keptLine, std::span<const std::size_t>(fresh_.starts));
        statements_.replaceLines(firstLine, keptLine, fresh_.statements);
        lineFindings_.replaceLines(firstLine, keptLine, fresh_.findings);
    }
    // Done last because old views text_ and is used up to here.
    text_.replace(prefix, old.size() - prefix - suffix,
                  text.substr(prefix, text.size() - prefix - suffix));
    // Whole-program findings are always worked out afresh.
    analyse();
}

void Diagnostics::readLine(std::string_view line, bool first)
{
    // Moves the old tape symbols aside so that readTapeLine() fills an empty list; update()
    // releases them once the new ones are held.
    if (first)
        std::swap(tapeSymbols_, replacedTapeSymbols_);
    std::size_t from = 0;
    // Only the first statement of the first line can be the tape line.
    for (bool firstStatement = first;; firstStatement = false) {
        const std::size_t semicolon = line.find(';', from);
        readStatement(line, from, semicolon == npos ? line.size() : semicolon, firstStatement);
        if (semicolon == npos)
            break;
        from = semicolon + 1;
    }
    // Closes the line even when it had no statements, keeping the per-line tables aligned with
    // lineStarts_.
    fresh_.statements.endLine();
    fresh_.findings.endLine();
}

void Diagnostics::readStatement(std::string_view line, std::size_t begin, std::size_t end,
                                bool first)
{
    begin = skipSpaces(line, begin, end);
    end = backOverSpaces(line, begin, end);
    // Empty statements are not stored, so statementsOn() never shows them.
    if (begin == end)
        return;
    ParsedStatement st;
    st.begin = begin;
    st.end = end;
    auto &findings = fresh_.findings;
    const bool tapeMark = startsWithTapeMark(line, begin, end);
    // A tape line is still checked as an instruction below, since the compiler may read it as one
    // too.
    if (first && tapeMark) {
        st.tapeLine = true;
        readTapeLine(line.substr(begin, end - begin));
        // The detail carries the symbol count.
        if (tapeSymbols_.size() > static_cast<std::size_t>(kTapeCells))
            findings.add(finding(FindingKind::TapeWraps, begin, end, tapeSymbols_.size()));
    }

    const Shape shape = shapeOf(line, begin, end);
    std::optional<FindingKind> skipped;
    if (shape.open == npos)
        skipped = FindingKind::NoOpenParenthesis;
    else if (shape.commaCount < shape.commas.size())
        skipped = FindingKind::TooFewCommas;
    else if (shape.close == npos)
        skipped = FindingKind::NoCloseParenthesis;
    else if (onlySpaces(line, shape.fieldBegin(0), shape.fieldEnd(0)))
        skipped = FindingKind::EmptyState;
    // The first failing check wins, in the order above.
    if (skipped) {
        // A tape line that is not an instruction is stored without a finding.
        if (!st.tapeLine) {
            // Any "I=" statement after the first is reported as LateTapeLine, whatever its shape
            // lacks.
            st.ignoredBecause = tapeMark ? FindingKind::LateTapeLine : *skipped;
            // Only TooFewCommas carries a count: the commas found.
            const bool counted = st.ignoredBecause == FindingKind::TooFewCommas;
            findings.add(finding(*st.ignoredBecause, begin, end, counted ? shape.commaCount : 0));
        }
        fresh_.statements.add(st);
        return;
    }

    st.instruction = true;
    // Rules mostly share the state of the rule before them or go on from the state it entered,
    // and comparing with those two is cheaper than a lookup in a large table.
    const std::string_view state = normalised(line, shape.fieldBegin(0), shape.fieldEnd(0));
    // state may point into scratch_, which the next normalised() call overwrites, so it is
    // compared and added before field 1 is read.
    const auto &names = names_.texts();
    st.state = state == names[static_cast<std::size_t>(previousState_)]  ? previousState_
               : state == names[static_cast<std::size_t>(previousNext_)] ? previousNext_
                                                                         : names_.add(state);
    st.read = intern(line, shape.fieldBegin(1), shape.fieldEnd(1));
    st.next = intern(line, shape.fieldBegin(2), shape.fieldEnd(2));
    st.written = intern(line, shape.fieldBegin(3), shape.fieldEnd(3));
    previousState_ = st.state;
    previousNext_ = st.next;
    // Each of the four fields is held once per instruction, exactly what releaseNames() gives
    // back.
    for (const std::int32_t name : {st.state, st.read, st.next, st.written})
        holdName(name);
    const std::string_view move = normalised(line, shape.fieldBegin(4), shape.fieldEnd(4));
    // Only these three texts, after spaces are removed, are moves; an empty field gives
    // UnknownMove with detail 1.
    if (move == ">" || move == "<" || move == "-")
        st.move = move.front();
    else if (move.find(',') != npos)
        findings.add(fieldFinding(FindingKind::TooManyFields, line, shape, 4));
    else
        findings.add(fieldFinding(FindingKind::UnknownMove, line, shape, 4, 1));

    if (st.written == wildcard_)
        findings.add(fieldFinding(FindingKind::WildcardWritten, line, shape, 3));
    // A rule gets at most one of these two findings; neverApplies keeps it out of shadowing and
    // reachability in analyse().
    if (st.read == emptyName_) {
        st.neverApplies = true;
        findings.add(fieldFinding(FindingKind::ReadsEmptySymbol, line, shape, 1));
    } else if (isPadded(names_.texts()[static_cast<std::size_t>(st.read)])) {
        st.neverApplies = true;
        findings.add(fieldFinding(FindingKind::ReadsPaddedSymbol, line, shape, 1));
    }

    if (st.tapeLine) {
        // Whatever stands around the parentheses is part of the tape line.
        findings.add(finding(FindingKind::TapeLineAndInstruction, begin, end));
    } else {
        // The span ends at the last non-space byte before "(".
        if (shape.open > begin)
            findings.add(
                finding(FindingKind::IgnoredText, begin, backOverSpaces(line, begin, shape.open)));
        const std::size_t after = skipSpaces(line, shape.close + 1, end);
        if (after < end)
            findings.add(finding(FindingKind::IgnoredText, after, end));
    }
    fresh_.statements.add(st);
}

void Diagnostics::readTapeLine(std::string_view statement)
{
    std::string body;
    // startsWithTapeMark() made sure a "=" is present, so find() does not return npos here.
    for (const char c : statement.substr(statement.find('=') + 1)) {
        if (c != ' ')
            body += c;
    }
    forEachTapePiece(body, [&](std::string_view piece) {
        tapeSymbols_.push_back(names_.add(piece));
        // Each tape symbol is held, so its name outlives edits to instructions that use the same
        // text.
        holdName(tapeSymbols_.back());
    });
}

std::string_view Diagnostics::normalised(std::string_view line, std::size_t begin, std::size_t end)
{
    const std::string_view field = line.substr(begin, end - begin);
    // With no space the field is returned as a view into line; otherwise the view into scratch_
    // stays valid only until the next call.
    if (field.find(' ') == npos)
        return field;
    scratch_.clear();
    for (const char c : field) {
        if (c != ' ')
            scratch_ += c;
    }
    return scratch_;
}

std::int32_t Diagnostics::intern(std::string_view line, std::size_t begin, std::size_t end)
{
    return names_.add(normalised(line, begin, end));
}

void Diagnostics::holdName(std::int32_t name)
{
    const auto at = static_cast<std::size_t>(name);
    // New ids start with zero uses.
    if (at >= nameUses_.size())
        nameUses_.resize(at + 1, 0);
    ++nameUses_[at];
}

void Diagnostics::releaseName(std::int32_t name)
{
    // When the count reaches zero the text leaves names_.
    if (--nameUses_[static_cast<std::size_t>(name)] == 0)
        names_.remove(name);
}

void Diagnostics::releaseNames(const ParsedStatement &statement)
{
    // Only instructions hold names; tape symbols are released through replacedTapeSymbols_.
    if (!statement.instruction)
        return;
    for (const std::int32_t name :
         {statement.state, statement.read, statement.next, statement.written})
        releaseName(name);
}

void Diagnostics::analyse()
{
    // Per-name tables are indexed by name id, so they cover every id names_ has given.
    const std::size_t names = names_.size();
    firstInState_.assign(names, kNone);
    firstEntering_.assign(names, kNone);
    firstReadingAny_.assign(names, kNone);
    firstInAnyState_.assign(names, kNone);
    counted_.assign(names, 0);
    lastRuleOut_.assign(names, kNone);
    lastExact_.assign(names, kNone);
    exactCount_.assign(names, 0);
    // Sized for every statement, which is at least as many as there are instructions.
    previousExact_.assign(statements_.items().size(), kNone);
    exactRead_.resize(statements_.items().size());
    rulesOut_.resize(statements_.items().size());
    enteredFromAnyState_.clear();
    // Also sized per statement, bounding the instruction indices it will hold.
    pairs_.reset(statements_.items().size());
    instructionStatements_.clear();
    instructionLines_.clear();
    findings_.clear();
    summary_ = {};
    startState_.reset();
    anyStateRule_ = false;

    constexpr std::uint8_t kCountedState = 1;
    constexpr std::uint8_t kCountedSymbol = 2;
    // One role bit per name, so a name counts once as a state and once as a symbol; "*" never
    // counts. Returns true only the first time.
    const auto countName = [&](std::int32_t id, std::uint8_t role, std::size_t &count) {
        auto &flags = counted_[static_cast<std::size_t>(id)];
        if (id == wildcard_ || (flags & role) != 0)
            return false;
        flags |= role;
        ++count;
        return true;
    };
    // Tape symbols are counted before any instruction's symbols.
    for (const std::int32_t symbol : tapeSymbols_)
        countName(symbol, kCountedSymbol, summary_.symbols);

    // The earliest applicable rule in state "*" that reads "*".
    std::uint32_t firstAnyAny = kNone;
    for (std::size_t line = 0; line < lineCount(); ++line) {
        for (std::size_t s = statements_.firstOf(line); s < statements_.firstOf(line + 1); ++s) {
            const ParsedStatement &st = parsed(s);
            // Ignored statements are counted; a tape line that is not an instruction is passed
            // over silently.
            if (st.ignoredBecause) {
                ++summary_.ignoredStatements;
                continue;
            }
            if (!st.instruction)
                continue;

            // Statements are walked in line order, so i is the instruction's index as the compiler
            // numbers it.
            const auto i = static_cast<std::uint32_t>(instructionStatements_.size());
            instructionStatements_.push_back(s);
            instructionLines_.push_back(line + 1);
            for (const std::int32_t state : {st.state, st.next}) {
                // The start state is the first name other than "*" among the state and next state
                // of the rules in order: for a first rule "(*,a,q1,b,>)" it is q1.
                if (countName(state, kCountedState, summary_.states) && !startState_)
                    startState_ = state;
            }
            countName(st.read, kCountedSymbol, summary_.symbols);
            countName(st.written, kCountedSymbol, summary_.symbols);

            const auto state = static_cast<std::size_t>(st.state);
            const auto read = static_cast<std::size_t>(st.read);
            const bool anyState = st.state == wildcard_;
            const bool anyRead = st.read == wildcard_;
            anyStateRule_ = anyStateRule_ || anyState;
            // Recorded before the neverApplies check, so rules that never apply still count as
            // being in or entering a state.
            if (!anyState && firstInState_[state] == kNone)
                firstInState_[state] = i;
            if (st.next != wildcard_ && firstEntering_[static_cast<std::size_t>(st.next)] == kNone)
                firstEntering_[static_cast<std::size_t>(st.next)] = i;
            if (st.neverApplies)
                continue;

            // The earliest rule that matches every state and symbol that this one matches.
            std::uint32_t cover = firstAnyAny;
            // kNone is the largest value, so std::min keeps any real rule over it.
            if (!anyState)
                cover = std::min(cover, firstReadingAny_[state]);
            if (!anyRead)
                cover = std::min(cover, firstInAnyState_[read]);
            // Always called for a rule with both fields named, even when a cover was already
            // found, because it also records rule i.
            if (!anyState && !anyRead)
                cover = std::min(cover, earlierSameRule(state, st.read, i));
            // A shadowed rule adds no edge, so it leads nowhere in findReachedStates().
            if (cover != kNone) {
                Finding f = finding(FindingKind::ShadowedRule, st.begin, st.end, cover);
                f.line = line + 1;
                findings_.push_back(f);
            } else if (st.next != wildcard_) {
                if (anyState) {
                    enteredFromAnyState_.push_back(st.next);
                } else {
                    // Prepends rule i to its state's chain of rules out.
                    rulesOut_[i] = {lastRuleOut_[state], st.next};
                    lastRuleOut_[state] = i;
                }
            }
            // Rules without "*" were recorded by earlierSameRule.
            if (anyState || anyRead) {
                // Picks which of the three first-rule tables this wildcard rule belongs to.
                std::uint32_t &first = !anyState  ? firstReadingAny_[state]
                                       : !anyRead ? firstInAnyState_[read]
                                                  : firstAnyAny;
                if (first == kNone)
                    first = i;
            }
        }
        // These come after the line's ShadowedRule findings; the stable sort below puts them in
        // column order.
        for (Finding f : lineFindings_.on(line)) {
            f.line = line + 1;
            findings_.push_back(f);
        }
    }
    summary_.instructions = instructionStatements_.size();
    addStateFindings();
    // Stable, so findings at the same line and column keep the order they were added in.
    std::stable_sort(findings_.begin(), findings_.end(), [](const Finding &a, const Finding &b) {
        return a.line != b.line ? a.line < b.line : a.begin < b.begin;
    });
}

std::uint32_t Diagnostics::earlierSameRule(std::size_t state, std::int32_t read, std::uint32_t i)
{
    // Stored per instruction, so key() can rebuild any earlier rule's pair.
    exactRead_[i] = read;
    const auto key = [&](std::uint32_t rule) {
        // The state id fills the high 32 bits and the read id the low 32.
        return static_cast<std::uint64_t>(state) << 32 |
               static_cast<std::uint32_t>(exactRead_[rule]);
    };
    std::uint32_t &count = exactCount_[state];
    // Past the threshold the table holds the first rule of each pair; getting i back means none
    // came before it.
    if (count > kScannedRules) {
        const std::uint32_t first = pairs_.findOrAdd(key(i), i);
        return first == i ? kNone : first;
    }

    // The state's rules so far, the latest first.
    std::array<std::uint32_t, kScannedRules> earlier;
    std::uint32_t found = kNone;
    std::size_t n = 0;
    // The chain runs latest first and found is overwritten on each match, so it ends as the
    // earliest match. It holds at most kScannedRules rules, the size of earlier.
    for (std::uint32_t rule = lastExact_[state]; rule != kNone; rule = previousExact_[rule]) {
        earlier[n++] = rule;
        if (exactRead_[rule] == read)
            found = rule;
    }
    previousExact_[i] = lastExact_[state];
    lastExact_[state] = i;
    // On the ninth rule every earlier one is added, oldest first since n counts down, so the table
    // keeps the first rule of each pair.
    if (++count > kScannedRules) {
        // Too many to scan each time: the table takes over, holding the first rule of each pair.
        while (n-- > 0)
            pairs_.findOrAdd(key(earlier[n]), earlier[n]);
        pairs_.findOrAdd(key(i), i);
    }
    return found;
}

void Diagnostics::findReachedStates()
{
    // Without a start state nothing is marked, so every state with rules or entered is reported
    // unreachable.
    reached_.assign(names_.size(), 0);
    toVisit_.clear();
    // Marks each state once, so the walk ends even with cycles.
    const auto visit = [&](std::int32_t state) {
        if (reached_[static_cast<std::size_t>(state)] == 0) {
            reached_[static_cast<std::size_t>(state)] = 1;
            toVisit_.push_back(state);
        }
    };
    if (!startState_)
        return;
    visit(*startState_);
    // A rule in state "*" leads on from any state, and so from the start.
    for (const std::int32_t state : enteredFromAnyState_)
        visit(state);
    // Depth-first walk through the chain of rules out of each reached state.
    while (!toVisit_.empty()) {
        const auto state = static_cast<std::size_t>(toVisit_.back());
        toVisit_.pop_back();
        for (std::uint32_t rule = lastRuleOut_[state]; rule != kNone;
             rule = rulesOut_[rule].previous)
            visit(rulesOut_[rule].next);
    }
}

void Diagnostics::addStateFindings()
{
    // Rebuilds the instruction's line up to its statement end and finds its delimiters again, so
    // the finding marks field 0 (state) or 2 (next state).
    const auto at = [&](std::size_t i, FindingKind kind, std::size_t field, std::size_t detail,
                        std::size_t emptyDetail) {
        const ParsedStatement &st = parsed(statementIndexOf(i));
        const std::size_t line = instructionLines_[i];
        const std::string_view text = std::string_view(text_).substr(lineStarts_[line - 1], st.end);
        Finding f =
            fieldFinding(kind, text, shapeOf(text, st.begin, st.end), field, emptyDetail, detail);
        f.line = line;
        findings_.push_back(f);
    };
    // Instructions exist, but every state field and next field is "*".
    if (summary_.instructions > 0 && !startState_) {
        const ParsedStatement &st = parsed(statementIndexOf(0));
        Finding f = finding(FindingKind::NoState, st.begin, st.end);
        f.line = instructionLines_[0];
        findings_.push_back(f);
    }
    findReachedStates();
    for (std::size_t name = 0; name < firstInState_.size(); ++name) {
        const std::uint32_t inState = firstInState_[name];
        const std::uint32_t entering = firstEntering_[name];
        // A state that has rules but is not reached is marked at its first rule's state field.
        if (reached_[name] == 0 && inState != kNone)
            at(inState, FindingKind::UnreachableState, 0,
               entering == kNone ? kNothingEnters : kEnteredInVain, 0);
        else if (reached_[name] == 0 && entering != kNone)
            at(entering, FindingKind::UnreachableState, 2, kNoRulesEither, kEmptyStateInVain);
        else if (entering != kNone && inState == kNone && !anyStateRule_)
            at(entering, FindingKind::StateWithoutRules, 2, 0, 1);
    }
}

std::vector<Statement> Diagnostics::statementsOn(std::size_t line) const
{
    std::vector<Statement> shown;
    if (line == 0 || line > lineCount())
        return shown;
    // Instruction indices come from a binary search, valid because analyse() appends statement
    // indices in increasing order.
    for (std::size_t s = statements_.firstOf(line - 1); s < statements_.firstOf(line); ++s) {
        const ParsedStatement &st = parsed(s);
        Statement &out = shown.emplace_back();
        out.begin = st.begin;
        out.end = st.end;
        out.tapeLine = st.tapeLine;
        out.ignoredBecause = st.ignoredBecause;
        if (st.instruction)
            out.instruction = static_cast<std::size_t>(
                std::lower_bound(instructionStatements_.begin(), instructionStatements_.end(), s) -
                instructionStatements_.begin());
    }
    return shown;
}

std::string_view Diagnostics::lineText(std::size_t line) const
{
    // line must be between 1 and lineCount(); the text is cut at the first "\r" or "\n".
    const std::string_view rest = std::string_view(text_).substr(lineStarts_[line - 1]);
    return rest.substr(0, std::min(rest.find_first_of("\r\n"), rest.size()));
}

std::span<const Finding> Diagnostics::findingsOn(std::size_t line) const
{
    // Relies on findings_ being sorted by line, as analyse() leaves it.
    const auto first = std::lower_bound(findings_.begin(), findings_.end(), line,
                                        [](const Finding &f, std::size_t l) { return f.line < l; });
    const auto last = std::upper_bound(first, findings_.end(), line,
                                       [](std::size_t l, const Finding &f) { return l < f.line; });
    return {first, last};
}

TIStruzione Diagnostics::instruction(std::size_t i) const
{
    const ParsedStatement &st = parsed(statementIndexOf(i));
    const auto &names = names_.texts();
    const auto name = [&](std::int32_t id) { return names[static_cast<std::size_t>(id)]; };
    // The move becomes a one-character string.
    return {name(st.state), name(st.read), name(st.next), name(st.written),
            std::string(1, st.move)};
}

std::size_t Diagnostics::lineOfInstruction(std::size_t i) const
{
    return instructionLines_[i];
}

} // namespace velmora
