/*
 * Re-implements program compilation and stepping in plain string code, as a reference for the
 * machine under test. CompilaProgramma turns every kind of line break into ';', drops spaces and
 * splits the text into statements. It reads a tape only from the first statement, parses
 * instructions, lists states and symbols in order of first appearance, and selects the first
 * state. Passo finds the first instruction matching the selected state and the trimmed current
 * cell, with "*" matching anything, then changes state, writes and moves the head. Rotations shift
 * the cells and the head together.
 */
#include "reference_machine.h"

#include <stdexcept>

namespace velmora {

namespace {

// Scans left to right and replaces non-overlapping occurrences, so replacing "aa" with "x" in
// "aaa" gives "xa".
std::string replaceEvery(const std::string &text, const std::string &from, const std::string &to)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, from.size(), from) == 0) {
            out += to;
            i += from.size();
        } else {
            out += text[i];
            ++i;
        }
    }
    return out;
}

std::string trimmed(const std::string &s)
{
    std::size_t first = 0;
    std::size_t last = s.size();
    // Bytes below 33, which are space and control characters, are stripped from both ends; bytes
    // from 128 up are kept because of the unsigned cast.
    while (first < last && static_cast<unsigned char>(s[first]) < 33)
        ++first;
    while (last > first && static_cast<unsigned char>(s[last - 1]) < 33)
        --last;
    return s.substr(first, last - first);
}

// Both lists skip the wildcard and any text they already hold.
void appendUnlessPresent(std::vector<std::string> &list, const std::string &s)
{
    if (s == "*")
        return;
    for (const auto &entry : list)
        if (entry == s)
            return;
    list.push_back(s);
}

} // namespace

void ReferenceMachine::CompilaProgramma(const std::string &text)
{
    Istruzioni.clear();
    Stati.clear();
    Simboli.clear();
    ItemIndex.reset();

    std::string t = text;
    // Two-byte breaks go first so each becomes one ';'; "\n\r\n" turns into "\n;" and then into
    // ";;".
    t = replaceEvery(t, "\r\n", ";");
    t = replaceEvery(t, "\n\r", ";");
    t = replaceEvery(t, "\r", ";");
    t = replaceEvery(t, "\n", ";");
    // Only spaces are removed; tabs stay part of names.
    t = replaceEvery(t, " ", "");

    // Starting with one empty statement means text without ';' is one statement, and "a;;b" gives
    // "a", "", "b".
    std::vector<std::string> statements(1);
    for (char ch : t) {
        if (ch == ';')
            statements.emplace_back();
        else
            statements.back() += ch;
    }

    // Only the first statement can set the tape; the loop below still parses it as an instruction
    // like every other.
    LeggiNastroIniziale(statements[0]);
    Testina = 0;
    for (const auto &statement : statements) {
        if (statement.empty())
            continue;
        TIStruzione r;
        LeggiIstruzione(statement, r);
        // A failed parse leaves StatoCorrente empty, and so does an empty first field, as in
        // "(,0,A,1,>)"; both are dropped.
        if (!r.StatoCorrente.empty())
            Istruzioni.push_back(r);
    }
    // Tape symbols were added first, so they lead Simboli.
    for (const auto &ins : Istruzioni) {
        AggiungiStato(ins.StatoCorrente);
        AggiungiStato(ins.StatoFuturo);
        AggiungiSimbolo(ins.SimboloLetto);
        AggiungiSimbolo(ins.SimboloScritto);
    }
    // Selects the first listed state, which is the first instruction's current state unless that
    // is "*".
    if (!Stati.empty())
        ItemIndex = 0;
}

void ReferenceMachine::LeggiNastroIniziale(const std::string &statement)
{
    // Without "I=" the tape keeps its previous contents.
    if (statement.size() < 2 || statement[0] != 'I' || statement[1] != '=')
        return;
    std::string rest = statement.substr(2);
    for (auto &cell : Nastro)
        cell.clear();
    int k = 0;
    // A single trailing comma adds no piece because the loop stops when rest is empty; "I=1,,"
    // gives cells "1" and "".
    while (!rest.empty()) {
        std::string piece;
        const auto comma = rest.find(',');
        if (comma != std::string::npos) {
            piece = rest.substr(0, comma);
            rest = rest.substr(comma + 1);
        } else {
            piece = rest;
            rest.clear();
        }
        piece = trimmed(piece);
        AggiungiSimbolo(piece);
        // Pieces past kCells wrap around and overwrite cells from 0.
        Nastro[k % kCells] = piece;
        ++k;
    }
}

void ReferenceMachine::LeggiIstruzione(std::string s, TIStruzione &r)
{
    r.StatoCorrente.clear();
    const auto open = s.find('(');
    if (open == std::string::npos)
        return;
    // Text before the first '(' is ignored.
    s = s.substr(open + 1);
    for (std::string *field :
         {&r.StatoCorrente, &r.SimboloLetto, &r.StatoFuturo, &r.SimboloScritto}) {
        // Each field ends at the next comma, and a missing comma rejects the statement; fields are
        // not trimmed.
        const auto comma = s.find(',');
        if (comma == std::string::npos) {
            r.StatoCorrente.clear();
            return;
        }
        *field = s.substr(0, comma);
        s = s.substr(comma + 1);
    }
    const auto close = s.find(')');
    if (close == std::string::npos) {
        r.StatoCorrente.clear();
        return;
    }
    // Text after the first ')' is ignored; any move other than ">", "<" or "-" becomes "-".
    r.Spostamento = s.substr(0, close);
    if (r.Spostamento != ">" && r.Spostamento != "<" && r.Spostamento != "-")
        r.Spostamento = "-";
}

void ReferenceMachine::AggiungiStato(const std::string &s)
{
    appendUnlessPresent(Stati, s);
}

void ReferenceMachine::AggiungiSimbolo(const std::string &s)
{
    appendUnlessPresent(Simboli, s);
}

void ReferenceMachine::RuotaNastroDestra()
{
    // The head moves with the cells, so it stays on the same content.
    const std::string kept = Nastro[kCells - 1];
    for (int i = kCells - 1; i >= 1; --i)
        Nastro[i] = Nastro[i - 1];
    Nastro[0] = kept;
    Testina = (Testina + 1) % kCells;
}

void ReferenceMachine::RuotaNastroSinistra()
{
    const std::string kept = Nastro[0];
    for (int i = 0; i <= kCells - 2; ++i)
        Nastro[i] = Nastro[i + 1];
    Nastro[kCells - 1] = kept;
    Testina = (Testina - 1 + kCells) % kCells;
}

const std::string &ReferenceMachine::selectedState() const
{
    // Throws when no state is selected or the index is past the list.
    if (!ItemIndex || *ItemIndex >= Stati.size())
        throw std::out_of_range("no state selected");
    return Stati[*ItemIndex];
}

std::optional<std::size_t> ReferenceMachine::firstMatch(const std::string &state,
                                                        const std::string &symbol) const
{
    // Program order decides ties: the first matching instruction wins.
    for (std::size_t i = 0; i < Istruzioni.size(); ++i) {
        const auto &ins = Istruzioni[i];
        if ((ins.StatoCorrente == state || ins.StatoCorrente == "*") &&
            (ins.SimboloLetto == symbol || ins.SimboloLetto == "*"))
            return i;
    }
    return std::nullopt;
}

StepOutcome ReferenceMachine::Passo()
{
    if (Istruzioni.empty())
        return StepOutcome::NoProgram;
    const std::string &s = selectedState();
    // The cell is trimmed, and a blank reads as "_".
    std::string c = trimmed(Nastro[Testina]);
    if (c.empty())
        c = "_";
    const auto match = firstMatch(s, c);
    if (!match) {
        // On a halt the state, tape and head are left unchanged.
        InEsecuzione = false;
        return StepOutcome::Halted;
    }
    Applied = *match;
    const TIStruzione &ins = Istruzioni[*match];
    // A future state of "*" is never in Stati, so the state stays as it was.
    for (std::size_t i = 0; i < Stati.size(); ++i) {
        if (Stati[i] == ins.StatoFuturo) {
            ItemIndex = i;
            break;
        }
    }
    Nastro[Testina] = ins.SimboloScritto;
    // Writing "_" stores the empty blank.
    if (Nastro[Testina] == "_")
        Nastro[Testina] = "";
    if (ins.Spostamento == ">")
        Testina = (Testina + 1) % kCells;
    else if (ins.Spostamento == "<")
        Testina = (Testina + 4999) % kCells;
    return StepOutcome::Applied;
}

std::optional<std::size_t> ReferenceMachine::EvidenziaIstruzione() const
{
    if (Istruzioni.empty())
        return std::nullopt;
    const std::string &s = selectedState();
    // An empty cell reads as "_"; size() stands for no matching instruction.
    const std::string c = Nastro[Testina].empty() ? "_" : Nastro[Testina];
    return firstMatch(s, c).value_or(Istruzioni.size());
}

} // namespace velmora
