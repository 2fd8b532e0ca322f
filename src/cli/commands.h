#pragma once

#include <ostream>
#include <span>
#include <string>

// The command velmora-prova: runs and grades program files without the window.
namespace velmora {

inline constexpr int kExitPassed = 0; // every case passed; "esegui": the machine halted
inline constexpr int kExitFailed = 1; // some case failed; "esegui": it did not halt
inline constexpr int kExitUsage = 2;  // a wrong command line or a file that cannot be read

// Runs the command with the arguments that follow the program's name. Results go to out,
// errors to err. Returns the exit status.
int runProva(std::span<const std::string> args, std::ostream &out, std::ostream &err);

} // namespace velmora
