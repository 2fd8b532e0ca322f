// Compiles any text and holds the result to the invariants of the machine's data model, then
// runs a few hundred steps and rotations beside the literal reference machine, then compiles and
// runs its second half over the tape that run left. The diagnostics of the text must agree with
// the compile, also when they are reached by an edit of another text.
#include "diagnostics_check.h"
#include "fuzzcheck.h"
#include "machine/macchina.h"
#include "reference_machine.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace velmora {
namespace {

constexpr int kSteps = 256;

// Compiling removes the separators and the spaces; fields end at a ",".
bool holdsDelimiter(std::string_view s)
{
    return s.find_first_of(" ;\r\n,") != std::string_view::npos;
}

bool trimmed(std::string_view s)
{
    return s.empty() || (static_cast<unsigned char>(s.front()) > 32 &&
                         static_cast<unsigned char>(s.back()) > 32);
}

// Distinct, without "*", and in the order in which the names first appear.
void checkNameList(const std::vector<std::string> &list, const std::vector<std::string> &named,
                   const char *what)
{
    std::vector<std::string> expected;
    std::unordered_set<std::string> seen;
    for (const std::string &name : named) {
        if (name != "*" && seen.insert(name).second)
            expected.push_back(name);
    }
    require(list == expected, what);
}

void checkCompiled(const Macchina &m)
{
    std::vector<std::string> states;
    std::vector<std::string> symbols;
    for (const TIStruzione &i : m.Istruzioni()) {
        require(!i.StatoCorrente.empty(), "every instruction has a current state");
        require(i.Spostamento == ">" || i.Spostamento == "<" || i.Spostamento == "-",
                "every move is >, < or -");
        for (const std::string *field :
             {&i.StatoCorrente, &i.SimboloLetto, &i.StatoFuturo, &i.SimboloScritto})
            require(!holdsDelimiter(*field), "no field holds a separator, space or comma");
        states.push_back(i.StatoCorrente);
        states.push_back(i.StatoFuturo);
        symbols.push_back(i.SimboloLetto);
        symbols.push_back(i.SimboloScritto);
    }
    checkNameList(m.Stati(), states, "Stati: the instructions' states, distinct, no *");

    // Simboli: the tape's symbols, then those of the instructions not already there.
    const std::unordered_set<std::string> listed(m.Simboli().begin(), m.Simboli().end());
    require(listed.size() == m.Simboli().size(), "Simboli is distinct");
    require(!listed.contains("*"), "Simboli holds no *");
    for (const std::string &s : symbols)
        require(s == "*" || listed.contains(s), "Simboli holds every instruction's symbol");
    for (int cell = 0; cell < kTapeCells; ++cell) {
        const std::string &text = m.Cella(cell);
        require(!holdsDelimiter(text) && trimmed(text), "a tape cell holds one trimmed piece");
        require(text.empty() || text == "*" || listed.contains(text),
                "Simboli holds every symbol of the tape");
    }
    require(m.Testina() == 0, "compiling puts the head on cell 0");
    require(m.currentState() == (m.Stati().empty() ? std::nullopt : std::optional<std::size_t>(0)),
            "the first state is current, or none when there are no states");
}

template<typename Operation>
bool throws(Operation &&operation)
{
    try {
        operation();
        return false;
    } catch (const MachineError &) {
        return true;
    } catch (const std::out_of_range &) {
        return true;
    }
}

void checkSameMachine(const Macchina &m, const ReferenceMachine &ref)
{
    require(m.Testina() == ref.Testina, "the head agrees with the reference");
    require(m.currentState() == ref.ItemIndex, "the state agrees with the reference");
    require(m.Testina() >= 0 && m.Testina() < kTapeCells, "the head stays on the ring");
    require(!m.currentState() || *m.currentState() < m.Stati().size(), "the state is listed");
    require(m.InEsecuzione() == ref.InEsecuzione, "the run flag agrees with the reference");
    require(m.Cella(m.Testina()) == ref.Nastro[static_cast<std::size_t>(ref.Testina)],
            "the cell under the head agrees with the reference");
}

void checkDiagnostics(const Macchina &m, const std::string &text)
{
    Diagnostics d;
    d.diagnose(text);
    const std::string disagreement = disagreementWithCompiler(d, m, text);
    require(disagreement.empty(), disagreement.c_str());

    // The middle third taken out, then typed back in, then taken out again.
    const std::string cut = text.substr(0, text.size() / 3) + text.substr(2 * text.size() / 3);
    Diagnostics edited;
    edited.diagnose(cut);
    edited.update(text);
    require(differenceBetween(edited, d).empty(), "an update agrees with a fresh diagnosis");
    d.diagnose(cut);
    edited.update(cut);
    require(differenceBetween(edited, d).empty(), "an update agrees with a fresh diagnosis");
}

void checkSameTape(const Macchina &m, const ReferenceMachine &ref)
{
    for (int cell = 0; cell < kTapeCells; ++cell)
        require(m.Cella(cell) == ref.Nastro[static_cast<std::size_t>(cell)],
                "the tape agrees with the reference");
}

// A bounded run, with rotations now and then, as the tape view makes them.
void runBeside(Macchina &m, ReferenceMachine &ref)
{
    m.setInEsecuzione(true);
    ref.InEsecuzione = true;
    for (int step = 0; step < kSteps; ++step) {
        checkSameMachine(m, ref);
        std::optional<std::size_t> marked;
        std::optional<std::size_t> refMarked;
        const bool markFails = throws([&] { marked = m.EvidenziaIstruzione(); });
        require(markFails == throws([&] { refMarked = ref.EvidenziaIstruzione(); }) &&
                    marked == refMarked,
                "the marked instruction agrees with the reference");
        require(!marked || *marked <= m.Istruzioni().size(), "the marked row exists");
        if (step % 5 == 4) {
            m.RuotaNastroDestra();
            ref.RuotaNastroDestra();
        } else if (step % 7 == 6) {
            m.RuotaNastroSinistra();
            ref.RuotaNastroSinistra();
        }
        StepOutcome outcome{};
        StepOutcome refOutcome{};
        const bool stepFails = throws([&] { outcome = m.step(); });
        require(stepFails == throws([&] { refOutcome = ref.Passo(); }) && outcome == refOutcome,
                "the step agrees with the reference");
        if (stepFails || outcome != StepOutcome::Applied)
            break;
    }
    checkSameMachine(m, ref);
    checkSameTape(m, ref);
}

// Compiles text on both machines, over whatever their tapes hold.
void compileBeside(Macchina &m, ReferenceMachine &ref, const std::string &text, const char *what)
{
    m.CompilaProgramma(text);
    ref.CompilaProgramma(text);
    require(m.Istruzioni() == ref.Istruzioni && m.Stati() == ref.Stati &&
                m.Simboli() == ref.Simboli,
            what);
    checkSameMachine(m, ref);
    checkSameTape(m, ref);
}

} // namespace
} // namespace velmora

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace velmora;
    const std::string text(reinterpret_cast<const char *>(data), size);

    Macchina m;
    m.CompilaProgramma(text);
    checkCompiled(m);
    ReferenceMachine ref;
    ref.CompilaProgramma(text);
    require(m.Istruzioni() == ref.Istruzioni && m.Stati() == ref.Stati &&
                m.Simboli() == ref.Simboli,
            "the program agrees with the reference");
    checkDiagnostics(m, text);

    runBeside(m, ref);

    // Compiling the same text again on the machine that ran restarts it the same way; its second
    // half, kept from being a tape line, compiles and runs over the tape the run left.
    compileBeside(m, ref, text, "a second compile agrees with the reference");
    runBeside(m, ref);
    compileBeside(m, ref, ";" + text.substr(text.size() / 2),
                  "a compile over a used tape agrees with the reference");
    runBeside(m, ref);
    return 0;
}
