// The Italian texts of the diagnostics: each finding's message and the one-line summary.
#include "machine/diagnostics.h"

#include "machine/macchina.h"

#include <algorithm>

namespace velmora {

namespace {

// Quotes are cut after this many bytes, so that a long statement keeps a tooltip short.
constexpr std::size_t kQuotedBytes = 60;
// The summary names this many lines of a kind, then "…".
constexpr std::size_t kListedLines = 3;

std::string quoted(std::string_view text)
{
    std::string out = "«";
    if (text.size() > kQuotedBytes) {
        std::size_t cut = kQuotedBytes;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut; // not inside a UTF-8 character
        out.append(text.substr(0, cut));
        out += "…";
    } else {
        out.append(text);
    }
    out += "»";
    return out;
}

std::string withoutSpaces(std::string_view text)
{
    std::string out;
    std::copy_if(text.begin(), text.end(), std::back_inserter(out),
                 [](char c) { return c != ' '; });
    return out;
}

std::string counted(std::size_t n, std::string_view one, std::string_view many)
{
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string commasFound(std::size_t n)
{
    if (n == 0)
        return "non c'è nessuna virgola";
    if (n == 1)
        return "c'è una sola virgola";
    return "ci sono solo " + std::to_string(n) + " virgole";
}

const std::string kMoves = "Gli spostamenti sono «>», «<» e «-».";

} // namespace

std::string_view severityName(Severity severity)
{
    switch (severity) {
    case Severity::Error:
        return "errore";
    case Severity::Warning:
        return "avviso";
    case Severity::Information:
        return "nota";
    }
    return {};
}

std::string Diagnostics::message(const Finding &f) const
{
    const std::string_view marked =
        std::string_view(text_).substr(lineStarts_[f.line - 1] + f.begin, f.end - f.begin);
    const std::string q = quoted(marked);
    switch (f.kind) {
    case FindingKind::NoOpenParenthesis:
        return q + " è ignorata: manca la «(» che apre l'istruzione.";
    case FindingKind::TooFewCommas:
        return q + " è ignorata: dopo la «(» " + commasFound(f.detail) +
               ", ne servono 4 per separare i cinque campi.";
    case FindingKind::NoCloseParenthesis:
        return q + " è ignorata: dopo la quarta virgola manca la «)» che chiude l'istruzione.";
    case FindingKind::EmptyState:
        return q + " è ignorata: il primo campo, lo stato corrente, è vuoto.";
    case FindingKind::LateTapeLine:
        return q + " è ignorata: «I=» riempie il nastro solo all'inizio del programma, prima di " +
               "ogni a capo e di ogni «;».";
    case FindingKind::TapeLineAndInstruction:
        return q + " riempie il nastro ed è compilata anche come istruzione, perché dopo una «(» " +
               "ha cinque campi.";
    case FindingKind::TapeWraps:
        return "Il nastro ha " + std::to_string(kTapeCells) + " celle e qui ci sono " +
               std::to_string(f.detail) + " simboli: quelli in più ricominciano dalla cella 0 e " +
               "prendono il posto dei primi.";
    case FindingKind::IgnoredText: {
        std::string text = q + " è ignorato: sta fuori dalle parentesi dell'istruzione.";
        if (marked.find('(') != std::string_view::npos)
            text += " Più istruzioni sulla stessa riga vanno separate con «;».";
        return text;
    }
    case FindingKind::UnknownMove:
        if (f.detail == 1)
            return "Manca lo spostamento, che vale quindi «-»: la testina resta ferma. " + kMoves;
        return "Lo spostamento " + quoted(withoutSpaces(marked)) +
               " non esiste e vale «-»: la testina resta ferma. " + kMoves;
    case FindingKind::TooManyFields:
        return "L'istruzione ha più di cinque campi: lo spostamento va dalla quarta virgola fino " +
               std::string("alla «)», virgole comprese, quindi è ") +
               quoted(withoutSpaces(marked)) +
               ", che non è uno spostamento e vale «-»: la testina resta ferma.";
    case FindingKind::WildcardWritten:
        return "«*» come simbolo scritto non lascia la cella com'è: vi scrive proprio «*».";
    case FindingKind::ShadowedRule:
        return "Regola mai applicabile: la regola alla riga " +
               std::to_string(lineOfInstruction(f.detail)) +
               " vale già in tutti i casi di questa, e si applica sempre la prima che vale.";
    case FindingKind::ReadsEmptySymbol:
        return "Regola mai applicabile: legge il simbolo vuoto, ma nessuna cella si legge così; " +
               std::string("una cella vuota si legge «_».");
    case FindingKind::ReadsPaddedSymbol:
        return "Regola mai applicata da un passo: il simbolo letto " +
               quoted(withoutSpaces(marked)) +
               " comincia o finisce con un carattere di controllo, che il passo toglie dalla " +
               "cella prima di confrontarla.";
    case FindingKind::NoState:
        return "Non c'è uno stato da cui partire: ogni regola ha «*» sia come stato corrente sia " +
               std::string("come stato futuro.");
    case FindingKind::UnreachableState: {
        if (f.detail == kNothingEnters)
            return "Nessuna regola porta nello stato " + quoted(withoutSpaces(marked)) +
                   ", che non è lo stato iniziale: le sue regole valgono solo se lo si sceglie a " +
                   "mano.";
        const std::string &start = names_.texts()[static_cast<std::size_t>(*startState_)];
        std::string text = f.detail == kEmptyStateInVain
                               ? std::string("Lo stato vuoto")
                               : "Lo stato " + quoted(withoutSpaces(marked));
        text += " non si raggiunge dallo stato iniziale";
        if (!start.empty())
            text += " " + quoted(start);
        text += ": le regole che vi portano non si applicano mai o partono da stati che non si " +
                std::string("raggiungono.");
        if (f.detail == kEnteredInVain)
            text += " Le sue regole valgono solo se lo si sceglie a mano.";
        return text;
    }
    case FindingKind::StateWithoutRules:
        return "Nello stato " +
               (f.detail == 1 ? std::string("vuoto") : quoted(withoutSpaces(marked))) +
               " non vale nessuna regola: la macchina si ferma quando ci arriva.";
    }
    return {};
}

std::string summaryText(const Diagnostics &diagnostics)
{
    // The lines that hold findings of a kind, and how many such findings there are.
    struct Group
    {
        std::string_view one;
        std::string_view many;
        bool countLines;
        std::vector<std::size_t> lines;
        std::size_t findings = 0;
    };
    Group ignored{"riga ignorata", "righe ignorate", true, {}};
    Group errors{"errore", "errori", false, {}};
    Group neverApplicable{"regola mai applicabile", "regole mai applicabili", false, {}};
    Group warnings{"avviso", "avvisi", false, {}};
    for (const Finding &f : diagnostics.findings()) {
        Group *group = isIgnoredStatement(f.kind)        ? &ignored
                       : isNeverApplicable(f.kind)       ? &neverApplicable
                       : f.severity == Severity::Error   ? &errors
                       : f.severity == Severity::Warning ? &warnings
                                                         : nullptr;
        if (group == nullptr)
            continue;
        ++group->findings;
        if (group->lines.empty() || group->lines.back() != f.line)
            group->lines.push_back(f.line);
    }

    std::string text = counted(diagnostics.summary().instructions, "istruzione", "istruzioni");
    for (const Group *group : {&ignored, &errors, &neverApplicable, &warnings}) {
        if (group->findings == 0)
            continue;
        text += " · ";
        text += counted(group->countLines ? group->lines.size() : group->findings, group->one,
                        group->many);
        text += " (";
        for (std::size_t i = 0; i < group->lines.size() && i < kListedLines; ++i)
            text += (i > 0 ? ", " : "") + std::to_string(group->lines[i]);
        if (group->lines.size() > kListedLines)
            text += ", …";
        text += ")";
    }
    return text;
}

} // namespace velmora
