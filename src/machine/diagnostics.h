#pragma once

#include "machine/istruzione.h"
#include "machine/pairtable.h"
#include "machine/perline.h"
#include "machine/texttable.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the compiler makes of a program text, told line by line for the editor: which statement
// became which instruction, which were skipped and why, and what compiles but will not do what
// it seems to say. The compile itself is not touched; these functions read the text the same
// way and agree with it instruction for instruction.
//
// Lines are counted as the editor counts them: a line ends at "\r\n", at a "\r" not followed by
// "\n", or at a "\n", and a break at the very end starts one more, empty, line. Lines are
// numbered from 1. Columns are byte offsets into the line's UTF-8 text, from 0, with the end
// exclusive; the window maps them to characters.
namespace velmora {

enum class Severity : std::uint8_t { Error, Warning, Information };

enum class FindingKind : std::uint8_t {
    // A statement that compiles to nothing, for the reason its name gives. These five come
    // first, which isIgnoredStatement relies on.
    NoOpenParenthesis,
    TooFewCommas, // fewer than four "," after the "("
    NoCloseParenthesis,
    EmptyState,
    LateTapeLine, // "I=" on any statement but the first
    // A statement that compiles, but not quite as written.
    TapeLineAndInstruction, // the first statement fills the tape and is an instruction too
    TapeWraps,              // more tape symbols than cells: the last ones overwrite the first
    IgnoredText,            // text before the "(" or after the ")"
    UnknownMove,            // counts as "-"
    TooManyFields,          // a fifth "," makes the rest part of the move, which counts as "-"
    WildcardWritten,        // "*" is written as it stands
    // A rule that never applies.
    ShadowedRule,      // an earlier rule matches every state and symbol it matches
    ReadsEmptySymbol,  // no cell reads as the empty text: a blank reads "_"
    ReadsPaddedSymbol, // the step trims the cell first, so it never reads such a symbol
    // The states.
    NoState,           // every rule has "*" as both states: there is no state to start in
    UnreachableState,  // no path of rules that can apply leads to it from the start state
    StateWithoutRules, // entered, but nothing applies there: the machine halts
};

Severity severityOf(FindingKind kind);
// "errore", "avviso" or "nota".
std::string_view severityName(Severity severity);
// Statements that compile to nothing.
bool isIgnoredStatement(FindingKind kind);
// Rules that compile but can never apply.
bool isNeverApplicable(FindingKind kind);

// One non-empty statement of a line. Its columns run from its first to its last byte that is
// not a space, so they quote it as the user wrote it.
struct Statement
{
    std::size_t begin = 0;
    std::size_t end = 0;
    bool tapeLine = false;
    // The index into Istruzioni of the instruction it compiled to.
    std::optional<std::size_t> instruction;
    // Why it compiled to nothing; one of the kinds for which isIgnoredStatement holds.
    std::optional<FindingKind> ignoredBecause;

    friend bool operator==(const Statement &, const Statement &) = default;
};

// Never an empty span: where a field is missing, the span is the delimiter that follows it.
struct Finding
{
    std::size_t line = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
    FindingKind kind{};
    Severity severity{};
    // ShadowedRule: the instruction that covers this one. TooFewCommas: the "," found after the
    // "(". TapeWraps: the symbols of the tape line. UnknownMove and StateWithoutRules: 1 when
    // the field is empty. UnreachableState: one of the UnreachableDetail values. Otherwise 0.
    std::size_t detail = 0;

    friend bool operator==(const Finding &, const Finding &) = default;
};

// Why a state cannot be reached, and where its finding stands.
enum UnreachableDetail : std::size_t {
    kNothingEnters = 0,    // no rule enters it; the finding marks its first rule's state
    kEnteredInVain = 1,    // rules enter it, but none on a path from the start state
    kNoRulesEither = 2,    // as kEnteredInVain, and it has no rules: the finding marks the next
                           // state of the first rule that enters it
    kEmptyStateInVain = 3, // as kNoRulesEither, for the state with the empty name
};

struct DiagnosisSummary
{
    std::size_t instructions = 0;
    std::size_t ignoredStatements = 0;
    std::size_t states = 0;  // the entries of Stati
    std::size_t symbols = 0; // the entries of Simboli

    friend bool operator==(const DiagnosisSummary &, const DiagnosisSummary &) = default;
};

// The diagnosis of one text, at first the empty one. The window keeps one and calls update()
// with each new text: only the lines that changed are read again, and what depends on the whole
// program is worked out afresh from what the lines hold, which costs far less than reading them.
// A program written on one long line gains nothing from this.
class Diagnostics
{
public:
    Diagnostics();

    // Diagnoses text from scratch.
    void diagnose(std::string_view text);
    // Diagnoses text, reading again only the lines from the first to the last byte in which it
    // differs from the text diagnosed last. Gives what diagnose(text) gives. A text far smaller
    // than the largest one diagnosed is read whole, into tables of its own size.
    void update(std::string_view text);

    std::size_t lineCount() const { return lineStarts_.size(); }
    // The bytes of a line (1 to lineCount()), without its break.
    std::string_view lineText(std::size_t line) const;
    // The non-empty statements of a line, in order; none for a line that does not exist.
    std::vector<Statement> statementsOn(std::size_t line) const;
    // Every finding, ordered by line and column.
    const std::vector<Finding> &findings() const { return findings_; }
    // The findings of a line, ordered by column.
    std::span<const Finding> findingsOn(std::size_t line) const;
    const DiagnosisSummary &summary() const { return summary_; }

    // Instruction i, below summary().instructions, as the compiler builds it.
    TIStruzione instruction(std::size_t i) const;
    // The 1-based line of instruction i.
    std::size_t lineOfInstruction(std::size_t i) const;

    // The Italian message of a finding of this diagnosis.
    std::string message(const Finding &finding) const;

    // How many distinct texts of fields and tape symbols the diagnosis holds: those that the
    // lines of its text use, and "*" and the empty text. Edits do not add to it for good.
    std::size_t heldNames() const { return names_.count(); }

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    // A statement as read, with its fields' texts as positions in names_.
    struct ParsedStatement
    {
        std::size_t begin = 0;
        std::size_t end = 0;
        std::optional<FindingKind> ignoredBecause;
        bool tapeLine = false;
        bool instruction = false;
        bool neverApplies = false; // a finding of its own already says so
        char move = '-';
        std::int32_t state = 0;
        std::int32_t read = 0;
        std::int32_t next = 0;
        std::int32_t written = 0;
    };

    // What reading some lines gives, before it takes the place of the lines they replace.
    struct Lines
    {
        std::vector<std::size_t> starts;
        PerLine<ParsedStatement> statements;
        PerLine<Finding> findings; // line numbers are set by analyse()
    };

    // Bytes of text whose tables are kept whatever the text diagnosed next: a few thousand lines.
    static constexpr std::size_t kRoomKept = std::size_t{1} << 16;

    void reset();
    void readLine(std::string_view line, bool first);
    void readStatement(std::string_view line, std::size_t begin, std::size_t end, bool first);
    void readTapeLine(std::string_view statement);
    // The bytes [begin, end) of line without spaces, as the compiler reads them.
    std::string_view normalised(std::string_view line, std::size_t begin, std::size_t end);
    std::int32_t intern(std::string_view line, std::size_t begin, std::size_t end);
    // A name is dropped when no statement of the text and no tape symbol uses it any more.
    void holdName(std::int32_t name);
    void releaseName(std::int32_t name);
    void releaseNames(const ParsedStatement &statement);
    void analyse();
    // The first rule before rule i in the same state, neither "*", that reads the same symbol.
    std::uint32_t earlierSameRule(std::size_t state, std::int32_t read, std::uint32_t i);
    // Marks in reached_ the states that a path of rules that can apply leads to from the start.
    void findReachedStates();
    void addStateFindings();
    std::size_t statementIndexOf(std::size_t instruction) const
    {
        return instructionStatements_[instruction];
    }
    const ParsedStatement &parsed(std::size_t statement) const
    {
        return statements_.items()[statement];
    }

    std::string text_;
    std::vector<std::size_t> lineStarts_;
    PerLine<ParsedStatement> statements_;
    PerLine<Finding> lineFindings_;
    Lines fresh_;

    // Every text that a field of an instruction or a tape symbol holds, with how many of them
    // hold it; "*" and the empty text are always held.
    TextTable names_;
    std::vector<std::uint32_t> nameUses_;
    std::int32_t wildcard_ = 0;
    std::int32_t emptyName_ = 0;
    std::vector<std::int32_t> tapeSymbols_;
    std::vector<std::int32_t> replacedTapeSymbols_; // released once the new ones are held
    std::string scratch_;
    std::int32_t previousState_ = 0; // the names of the instruction read last
    std::int32_t previousNext_ = 0;

    std::vector<std::size_t> instructionStatements_;
    std::vector<std::size_t> instructionLines_;
    std::vector<Finding> findings_;
    DiagnosisSummary summary_;

    // Per name, for analyse(): the first instruction in that state, the first that enters it,
    // the first in that state that reads "*", the first in state "*" that reads it; and whether
    // it was counted as a state and as a symbol.
    std::vector<std::uint32_t> firstInState_;
    std::vector<std::uint32_t> firstEntering_;
    std::vector<std::uint32_t> firstReadingAny_;
    std::vector<std::uint32_t> firstInAnyState_;
    std::vector<std::uint8_t> counted_;
    // The rules that can apply and enter a named state: per state the latest, linked to the one
    // before it in the same state; and the states entered by those in state "*", which lead on
    // from every state.
    struct RuleOut
    {
        std::uint32_t previous;
        std::int32_t next;
    };
    std::vector<std::uint32_t> lastRuleOut_; // per name
    std::vector<RuleOut> rulesOut_;          // per instruction
    std::vector<std::int32_t> enteredFromAnyState_;
    std::vector<std::uint8_t> reached_; // per name
    std::vector<std::int32_t> toVisit_;
    // Rules whose state and symbol are both named are compared within their state: by a scan
    // of the state's earlier rules, linked from the latest, while there are few of them, and
    // through the table once the state has more than kScannedRules.
    static constexpr std::uint32_t kScannedRules = 8;
    std::vector<std::uint32_t> lastExact_;     // per name
    std::vector<std::uint32_t> exactCount_;    // per name
    std::vector<std::uint32_t> previousExact_; // per instruction
    std::vector<std::int32_t> exactRead_;      // per instruction
    PairTable pairs_;
    std::optional<std::int32_t> startState_;
    bool anyStateRule_ = false;
};

// The one-line summary for the status strip, for example
// "18 istruzioni · 2 righe ignorate (3, 7) · 1 regola mai applicabile (12)": the instructions,
// then the lines with ignored statements, the other errors, the rules that never apply and the
// other warnings, each with its first lines. Notes are left out; with nothing else to report it
// is the instruction count alone.
std::string summaryText(const Diagnostics &diagnostics);

} // namespace velmora
