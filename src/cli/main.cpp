#include "cli/commands.h"

#include <clocale>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

int main(int argc, char *argv[])
{
    // The system's reasons that have no Italian words of the program's own follow the user's
    // language, as in the window.
    std::setlocale(LC_ALL, "");
    const std::vector<std::string> args(argv + 1, argv + argc);
    const velmora::ProcessContext context{isatty(STDERR_FILENO) == 1, true};
    const int status = velmora::runProva(args, std::cout, std::cerr, context);
    std::cout.flush();
    return std::cout.good() ? status : velmora::kExitUsage;
}
