#include "cli/commands.h"

#include <clocale>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char *argv[])
{
    // The system's reasons in file errors follow the user's language, as in the window.
    std::setlocale(LC_ALL, "");
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = velmora::runProva(args, std::cout, std::cerr);
    std::cout.flush();
    return std::cout.good() ? status : velmora::kExitUsage;
}
