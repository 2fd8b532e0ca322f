#pragma once

#include <ostream>
#include <span>
#include <string>

// The command velmora-prova: runs, grades and checks program files without the window.
namespace velmora {

// "esegui": the machine halted; "controlla": no program has an error.
inline constexpr int kExitPassed = 0; // every case passed
// "esegui": it did not halt; "controlla": some program has an error.
inline constexpr int kExitFailed = 1; // some case failed
inline constexpr int kExitUsage = 2;  // a wrong command line or a file that cannot be read
// "valuta" was stopped with Ctrl+C; it reported what it had graded. As shells count a process
// that SIGINT ended.
inline constexpr int kExitInterrupted = 130;

// What the command may do with the process it runs in. The defaults suit a caller that runs it
// as a library (the tests, the benchmarks): no progress, and Ctrl+C left as it is.
struct ProcessContext
{
    bool errIsTerminal = false;  // "valuta" shows its progress on err only then
    bool watchInterrupt = false; // "valuta" catches Ctrl+C to report what it graded
};

// Runs the command with the arguments that follow the program's name. Results go to out,
// errors and progress to err. Returns the exit status.
int runProva(std::span<const std::string> args, std::ostream &out, std::ostream &err,
             const ProcessContext &context = {});

} // namespace velmora
