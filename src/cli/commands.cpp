#include "cli/commands.h"

#include "cli/arguments.h"
#include "cli/findingsreport.h"
#include "cli/gradereport.h"
#include "cli/grading.h"
#include "cli/textformats.h"
#include "files/fileerror.h"
#include "files/programfile.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <thread>

namespace velmora {

namespace {

constexpr std::string_view kProgram = "velmora-prova";

// A file that was read but cannot serve; the message names it.
class InputError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct Command
{
    std::string_view name;
    std::string_view operands;
    std::string_view summary;
    std::span<const OptionDefinition> options;
    int (*run)(const Arguments &args, std::ostream &out, std::ostream &err);
};

std::uint64_t stepLimit(const Arguments &args)
{
    const auto text = args.value("--passi");
    if (!text)
        return kDefaultStepLimit;
    const auto limit = parseStepLimit(*text);
    if (!limit)
        throw UsageError("«--passi» vuole un numero intero di passi, scritto con le sole cifre");
    return *limit;
}

constexpr std::array<OptionDefinition, 3> kEseguiOptions{{
    {"--ingresso", "NASTRO", "il nastro di partenza, scritto come dopo «I=» (es. 1,0,1)"},
    {"--passi", "N", "il limite di passi (predefinito 1000000)"},
    {"--json", "", "il risultato in JSON"},
}};

int esegui(const Arguments &args, std::ostream &out, std::ostream &)
{
    if (args.operands().size() != 1)
        throw UsageError("«esegui» vuole un programma, e uno solo");
    const std::string &file = args.operands().front();
    const std::uint64_t limit = stepLimit(args);
    const auto input = args.value("--ingresso");
    if (input) {
        if (const auto problem = inputProblem(*input))
            throw UsageError(*problem);
    }
    BoundedRun run(loadProgram(file), limit, input);
    run.advance(std::numeric_limits<std::uint64_t>::max());
    const RunOutcome outcome = run.outcome();

    if (args.has("--json")) {
        JsonWriter json(out);
        json.beginObject();
        json.member("file", file);
        json.member("passi", std::uint64_t{outcome.steps});
        json.member("fine", runEndText(outcome.end));
        json.member("stato", outcome.state);
        json.member("nastro", outcome.tape);
        json.member("testina", std::int64_t{outcome.head});
        json.endObject();
    } else {
        out << "Passi: " << outcome.steps << "\nFermata: ";
        switch (outcome.end) {
        case RunEnd::Halted:
            out << "sì";
            break;
        case RunEnd::StepLimit:
            out << "no, raggiunto il limite di " << stepsText(limit);
            break;
        case RunEnd::NoState:
            out << "no, " << kNoStateText;
            break;
        }
        out << "\nStato: " << terminalText(shownState(outcome.state))
            << "\nNastro: " << terminalText(shownTapeText(outcome.tape))
            << "\nTestina: " << outcome.head << "\n";
    }
    return outcome.end == RunEnd::Halted ? kExitPassed : kExitFailed;
}

constexpr std::array<OptionDefinition, 4> kValutaOptions{{
    {"--passi", "N", "il limite delle prove senza «passi» (predefinito 1000000)"},
    {"--json", "", "i risultati in JSON"},
    {"--csv", "", "una riga per programma e prova, in CSV"},
    {"-j", "N", "quanti programmi controllare insieme (predefinito: uno per core)"},
}};

unsigned jobCount(const Arguments &args)
{
    const auto text = args.value("-j");
    if (!text)
        return std::max(std::thread::hardware_concurrency(), 1u);
    const auto jobs = parseStepLimit(*text);
    if (!jobs || *jobs == 0 || *jobs > 1024)
        throw UsageError("«-j» vuole un numero di programmi da 1 a 1024");
    return static_cast<unsigned>(*jobs);
}

std::vector<TestCase> readCases(const std::string &file)
{
    std::vector<TestCase> cases;
    try {
        cases = readTestFile(LoadFromFile(QFile::decodeName(file.c_str())));
    } catch (const TestFileError &e) {
        throw InputError(file + ":" + std::to_string(e.line()) + ": " + e.reason());
    }
    if (cases.empty())
        throw InputError(file + ": il file non contiene nessuna prova");
    return cases;
}

int valuta(const Arguments &args, std::ostream &out, std::ostream &)
{
    if (args.operands().size() < 2)
        throw UsageError("«valuta» vuole un file di prove e almeno un programma");
    if (args.has("--json") && args.has("--csv"))
        throw UsageError("«--json» e «--csv» non vanno insieme");
    const std::uint64_t limit = stepLimit(args);
    const unsigned jobs = jobCount(args);
    const std::string &testFile = args.operands().front();
    const std::vector<TestCase> cases = readCases(testFile);
    const std::vector<std::string> files(args.operands().begin() + 1, args.operands().end());
    const std::vector<ProgramGrade> grades = gradePrograms(cases, files, limit, jobs);

    const GradeReport report{testFile, cases, grades};
    if (args.has("--json"))
        writeJson(out, report);
    else if (args.has("--csv"))
        writeCsv(out, report);
    else
        writeTable(out, report);
    const bool allPassed = std::all_of(grades.begin(), grades.end(), [&](const ProgramGrade &g) {
        return !g.error && g.passed() == cases.size();
    });
    return allPassed ? kExitPassed : kExitFailed;
}

constexpr std::array<OptionDefinition, 1> kControllaOptions{{
    {"--json", "", "le segnalazioni in JSON"},
}};

// Every file is read and told, also after one that cannot be read.
int controlla(const Arguments &args, std::ostream &out, std::ostream &err)
{
    if (args.operands().empty())
        throw UsageError("«controlla» vuole almeno un programma");
    std::optional<JsonWriter> json;
    if (args.has("--json")) {
        json.emplace(out);
        json->beginObject();
        json->key("programmi");
        json->beginArray();
    }
    int status = kExitPassed;
    Diagnostics diagnostics;
    for (const std::string &file : args.operands()) {
        std::optional<std::string> error;
        try {
            diagnostics.diagnose(LoadFromFile(QFile::decodeName(file.c_str())));
        } catch (const FileError &e) {
            error = e.what();
            status = kExitUsage;
        }
        if (!error && status == kExitPassed &&
            std::any_of(diagnostics.findings().begin(), diagnostics.findings().end(),
                        [](const Finding &f) { return f.severity == Severity::Error; }))
            status = kExitFailed;
        if (json)
            writeFindingsJson(*json, file, error, diagnostics);
        else if (error)
            err << kProgram << ": " << terminalText(*error) << "\n";
        else
            writeFindingLines(out, file, diagnostics);
    }
    if (json) {
        json->endArray();
        json->endObject();
    }
    return status;
}

constexpr std::array<Command, 3> kCommands{{
    {"esegui", "PROGRAMMA.vlm",
     "Esegue un programma sul suo nastro o su quello dato, fino a quando nessuna istruzione si\n"
     "  applica o al limite di passi, e mostra i passi applicati, se la macchina si è fermata,\n"
     "  lo stato finale, il nastro finale e la cella della testina (0 è la prima del nastro\n"
     "  di partenza).",
     kEseguiOptions, esegui},
    {"valuta", "PROVE.vlmt PROGRAMMA.vlm...",
     "Controlla ogni programma con ogni prova del file di prove e mostra una tabella dei\n"
     "  programmi e delle prove, poi il motivo di ogni prova non superata. I programmi sono\n"
     "  controllati in parallelo.",
     kValutaOptions, valuta},
    {"controlla", "PROGRAMMA.vlm...",
     "Dice che cosa il compilatore fa di ogni programma: le istruzioni ignorate e perché, le\n"
     "  regole che non si applicano mai, gli stati senza regole o che nessuna regola raggiunge.\n"
     "  Una riga per segnalazione, «FILE:RIGA:COLONNA: tipo: messaggio», che gli editor sanno\n"
     "  seguire; il tipo è errore, avviso o nota, la colonna conta i caratteri da 1.",
     kControllaOptions, controlla},
}};

void writeHelp(std::ostream &out)
{
    out << "Uso: " << kProgram << " COMANDO ARGOMENTI... [OPZIONI]\n\n"
        << "Esegue i programmi di Velmora (.vlm) senza finestra, li controlla con un file di\n"
           "prove (.vlmt) e dice che cosa il compilatore fa del loro testo.\n";
    for (const Command &command : kCommands) {
        out << "\n"
            << kProgram << " " << command.name << " " << command.operands << " [OPZIONI]\n  "
            << command.summary << "\n";
        std::size_t width = 0;
        for (const auto &option : command.options)
            width = std::max(width, option.name.size() + 1 + option.argument.size());
        for (const auto &option : command.options) {
            std::string usage(option.name);
            if (!option.argument.empty())
                usage.append(" ").append(option.argument);
            out << "    " << usage << std::string(width + 2 - usage.size(), ' ') << option.help
                << "\n";
        }
    }
    out << "\nOpzioni generali:\n"
           "    -h, --help  mostra questo aiuto\n"
           "    --version   mostra la versione\n\n"
           "Stato di uscita: 0 se ogni prova è superata (esegui: se la macchina si è fermata;\n"
           "controlla: se nessun programma ha errori), 1 se qualche prova non lo è o un\n"
           "programma non si può leggere (esegui: se non si è fermata; controlla: se qualche\n"
           "programma ha errori), 2 per un comando sbagliato o un file che non si può usare.\n\n"
           "Il manuale: man "
        << kProgram << "\n";
}

std::string commandNames()
{
    std::string names;
    for (const Command &command : kCommands)
        names.append(names.empty() ? "" : ", ").append(command.name);
    return names;
}

int dispatch(std::span<const std::string> args, std::ostream &out, std::ostream &err)
{
    const auto optionsEnd = std::find(args.begin(), args.end(), "--");
    for (auto it = args.begin(); it != optionsEnd; ++it) {
        if (*it == "-h" || *it == "--help") {
            writeHelp(out);
            return kExitPassed;
        }
        if (*it == "--version") {
            out << kProgram << " " << VELMORA_VERSION << "\n";
            return kExitPassed;
        }
    }
    if (args.empty())
        throw UsageError("manca il comando: " + commandNames());
    const auto command = std::find_if(kCommands.begin(), kCommands.end(),
                                      [&](const Command &c) { return c.name == args.front(); });
    if (command == kCommands.end())
        throw UsageError("comando sconosciuto «" + args.front() + "»: i comandi sono " +
                         commandNames());
    return command->run(Arguments(args.subspan(1), command->options), out, err);
}

} // namespace

int runProva(std::span<const std::string> args, std::ostream &out, std::ostream &err)
{
    try {
        return dispatch(args, out, err);
    } catch (const UsageError &e) {
        err << kProgram << ": " << terminalText(e.what()) << "\nPer l'aiuto: " << kProgram
            << " --help\n";
    } catch (const FileError &e) {
        err << kProgram << ": " << terminalText(e.what()) << "\n";
    } catch (const InputError &e) {
        err << terminalText(e.what()) << "\n";
    }
    return kExitUsage;
}

} // namespace velmora
