#pragma once

#include "machine/istruzione.h"
#include "machine/macchina.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// The machine read word for word: a linear scan of the instructions on every step, linear
// membership tests while compiling, and rotations that move all 5000 strings. Slow on purpose;
// the differential test holds the real machine to it.
struct ReferenceMachine
{
    static constexpr int kCells = 5000;

    std::vector<TIStruzione> Istruzioni;
    std::vector<std::string> Stati;
    std::vector<std::string> Simboli;
    std::array<std::string, kCells> Nastro;
    int Testina = 0;
    std::optional<std::size_t> ItemIndex; // the selected state, if any
    bool InEsecuzione = false;
    std::size_t Applied = 0; // the instruction of the latest applied step

    void CompilaProgramma(const std::string &text);
    void LeggiNastroIniziale(const std::string &statement);
    static void LeggiIstruzione(std::string statement, TIStruzione &r);
    void AggiungiStato(const std::string &s);
    void AggiungiSimbolo(const std::string &s);

    void RuotaNastroDestra();
    void RuotaNastroSinistra();

    // Throws std::out_of_range, as reading an unselected state does, when instructions exist
    // and no state is selected.
    StepOutcome Passo();
    // Index of the marked instruction, Istruzioni.size() for the empty last row, or nothing
    // when there are no instructions. Throws like Passo().
    std::optional<std::size_t> EvidenziaIstruzione() const;

private:
    const std::string &selectedState() const;
    std::optional<std::size_t> firstMatch(const std::string &state,
                                          const std::string &symbol) const;
};

} // namespace velmora
