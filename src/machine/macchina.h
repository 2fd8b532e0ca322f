#pragma once

#include "istruzione.h"
#include "symbolpool.h"
#include "texttable.h"
#include "transitionindex.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

inline constexpr int kCelleNastro = 5000;

// Raised when the machine is asked for something it cannot do; the text is for the user.
class MachineError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

enum class StepOutcome {
    NoProgram, // no instructions: nothing happened
    Applied,   // an instruction was applied
    Halted,    // no instruction matched: the run flag was cleared
};

// A single-tape Turing machine: the compiled program, the ring of 5000 cells with its head,
// the current state and the run flag. Cells are read back as the texts that were written.
class Macchina
{
public:
    Macchina();

    // Rebuilds the program from its text. Keeps the tape unless the text has a tape line,
    // puts the head on cell 0 and makes the first state current.
    void CompilaProgramma(std::string_view testo);
    // Empties the program, the states and the symbols; no state is current afterwards.
    void AzzeraEsecuzione();
    void LeggiNastroIniziale(std::string_view statement);
    void AggiungiStato(std::string_view stato);
    void AggiungiSimbolo(std::string_view simbolo);

    const std::vector<TIStruzione> &Istruzioni() const { return istruzioni_; }
    const std::vector<std::string> &Stati() const { return stati_.texts(); }
    const std::vector<std::string> &Simboli() const { return simboli_.texts(); }

    const std::string &Cella(int cell) const { return pool_.text(cellId(cell)); }
    int Testina() const { return testina_; }
    void RuotaNastroDestra();
    void RuotaNastroSinistra();
    // Moves the head by cells (negative: to the left) around the ring; |cells| < 5000.
    void moveHead(int cells);
    void setHead(int cell);

    // The current state as an index into Stati(), or none.
    std::optional<std::size_t> currentState() const { return currentState_; }
    void selectState(std::optional<std::size_t> state);
    // The current state's name; throws MachineError when no state is current.
    const std::string &currentStateName() const { return Stati()[requireCurrentState()]; }

    // One step: new state, write, move. Throws MachineError when instructions exist but no
    // state is current, and then changes nothing.
    StepOutcome step();
    // The first instruction that applies now, Istruzioni().size() when none does, or nothing
    // when there are no instructions. Throws MachineError like step().
    std::optional<std::size_t> EvidenziaIstruzione() const;
    // The index of the instruction that the latest applied step used.
    std::size_t appliedInstruction() const { return applied_; }

    bool InEsecuzione() const { return inEsecuzione_; }
    void setInEsecuzione(bool running) { inEsecuzione_ = running; }

private:
    // What an instruction does, in interned form.
    struct Action
    {
        std::int32_t nextState; // index into stati_, or -1 to keep the state
        SymbolPool::Id written;
        int move; // 0, 1 or kCelleNastro - 1
    };

    // Enters stato into stati_ like AggiungiStato; its index there, or -1 for "*".
    std::int32_t internState(std::string_view stato);
    std::size_t requireCurrentState() const;
    std::size_t ringIndex(int cell) const
    {
        const int i = origin_ + cell;
        return static_cast<std::size_t>(i >= kCelleNastro ? i - kCelleNastro : i);
    }
    SymbolPool::Id cellId(int cell) const { return ring_[ringIndex(cell)]; }
    void rebuildPool();

    std::vector<TIStruzione> istruzioni_;
    TextTable stati_;
    TextTable simboli_;

    TransitionIndex index_;
    SymbolPool pool_;
    std::vector<Action> actions_;

    // Cell i of the tape is ring_[(origin_ + i) mod 5000], so a rotation only moves origin_.
    std::array<SymbolPool::Id, kCelleNastro> ring_{};
    int origin_ = 0;
    int testina_ = 0;
    std::optional<std::size_t> currentState_;
    std::size_t applied_ = 0;
    bool inEsecuzione_ = false;
};

} // namespace velmora
