#include "macchina.h"

#include "programtext.h"

namespace velmora {

Macchina::Macchina()
    : pool_(index_)
{}

void Macchina::AzzeraEsecuzione()
{
    istruzioni_.clear();
    stati_.clear();
    simboli_.clear();
    actions_.clear();
    currentState_.reset();
}

void Macchina::CompilaProgramma(std::string_view testo)
{
    AzzeraEsecuzione();
    const std::string text = normalizzaTesto(testo);
    const auto statements = dividiIstruzioni(text);
    LeggiNastroIniziale(statements.front());
    testina_ = 0;

    TIStruzione record;
    for (const auto statement : statements) {
        if (statement.empty())
            continue;
        LeggiIstruzione(statement, record);
        if (!record.StatoCorrente.empty())
            istruzioni_.push_back(record);
    }

    // Each state is looked up once; its index serves as the row of the transition index.
    std::vector<std::int32_t> stateRows;
    stateRows.reserve(istruzioni_.size());
    actions_.reserve(istruzioni_.size());
    for (const auto &ins : istruzioni_) {
        stateRows.push_back(internState(ins.StatoCorrente));
        const std::int32_t next = internState(ins.StatoFuturo);
        AggiungiSimbolo(ins.SimboloLetto);
        AggiungiSimbolo(ins.SimboloScritto);
        const int move = ins.Spostamento == ">" ? 1 : ins.Spostamento == "<" ? kCelleNastro - 1 : 0;
        actions_.push_back({next, SymbolPool::kBlankId, move});
    }
    if (!Stati().empty())
        currentState_ = 0;

    index_.build(istruzioni_, stateRows, stati_.size());
    rebuildPool();
    for (std::size_t i = 0; i < istruzioni_.size(); ++i) {
        // "_" writes a blank, which the action already holds.
        const std::string &written = istruzioni_[i].SimboloScritto;
        if (written != kBlank)
            actions_[i].written = pool_.intern(written, index_);
    }
}

// The pool's columns belong to the index just built; texts that no cell holds any more are
// dropped so that the pool does not grow from compile to compile.
void Macchina::rebuildPool()
{
    SymbolPool fresh(index_);
    for (auto &id : ring_)
        id = fresh.intern(pool_.text(id), index_);
    pool_ = std::move(fresh);
}

void Macchina::LeggiNastroIniziale(std::string_view statement)
{
    const auto body = tapeLineBody(statement);
    if (!body)
        return;
    ring_.fill(SymbolPool::kBlankId);
    int k = 0;
    forEachTapePiece(*body, [&](std::string_view piece) {
        AggiungiSimbolo(piece);
        ring_[ringIndex(k)] = pool_.intern(piece, index_);
        k = (k + 1) % kCelleNastro;
    });
}

void Macchina::AggiungiStato(std::string_view stato)
{
    internState(stato);
}

std::int32_t Macchina::internState(std::string_view stato)
{
    return stato == kJolly ? TransitionIndex::kAnyState : stati_.add(stato);
}

void Macchina::AggiungiSimbolo(std::string_view simbolo)
{
    if (simbolo != kJolly)
        simboli_.add(simbolo);
}

void Macchina::RuotaNastroDestra()
{
    origin_ = origin_ == 0 ? kCelleNastro - 1 : origin_ - 1;
    moveHead(1);
}

void Macchina::RuotaNastroSinistra()
{
    origin_ = origin_ == kCelleNastro - 1 ? 0 : origin_ + 1;
    moveHead(-1);
}

void Macchina::moveHead(int cells)
{
    testina_ = (testina_ + kCelleNastro + cells) % kCelleNastro;
}

void Macchina::setHead(int cell)
{
    if (cell < 0 || cell >= kCelleNastro)
        throw std::out_of_range("cella del nastro inesistente");
    testina_ = cell;
}

void Macchina::selectState(std::optional<std::size_t> state)
{
    if (state && *state >= stati_.size())
        throw std::out_of_range("stato inesistente");
    currentState_ = state;
}

std::size_t Macchina::requireCurrentState() const
{
    if (!currentState_)
        throw MachineError("Nessuno stato corrente: nell'elenco degli stati non è selezionato "
                           "alcuno stato, quindi la macchina non può proseguire.");
    return *currentState_;
}

StepOutcome Macchina::step()
{
    if (istruzioni_.empty())
        return StepOutcome::NoProgram;
    const std::size_t state = requireCurrentState();
    const std::uint32_t match =
        index_.firstMatch(index_.rowOf(state), pool_.stepColumn(cellId(testina_)));
    if (match == TransitionIndex::kNoMatch) {
        inEsecuzione_ = false;
        return StepOutcome::Halted;
    }
    applied_ = match;
    const Action &action = actions_[match];
    if (action.nextState >= 0)
        currentState_ = static_cast<std::size_t>(action.nextState);
    ring_[ringIndex(testina_)] = action.written;
    testina_ += action.move;
    if (testina_ >= kCelleNastro)
        testina_ -= kCelleNastro;
    return StepOutcome::Applied;
}

std::optional<std::size_t> Macchina::EvidenziaIstruzione() const
{
    if (istruzioni_.empty())
        return std::nullopt;
    const std::size_t state = requireCurrentState();
    const std::uint32_t match =
        index_.firstMatch(index_.rowOf(state), pool_.selectionColumn(cellId(testina_)));
    return match == TransitionIndex::kNoMatch ? istruzioni_.size() : std::size_t{match};
}

} // namespace velmora
