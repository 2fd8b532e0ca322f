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

// Runs the command with the arguments that follow the program's name. Results go to out,
// errors to err. Returns the exit status.
int runProva(std::span<const std::string> args, std::ostream &out, std::ostream &err);

} // namespace velmora
