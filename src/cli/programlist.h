#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

// The programs that the command line names, files and folders alike.
namespace velmora {

// A program to grade: the name the results give it and the file to read. A folder that holds
// no program has no file: it is graded as "nessun programma".
struct ProgramSource
{
    std::string name;
    std::optional<std::string> file;

    friend bool operator==(const ProgramSource &, const ProgramSource &) = default;
};

// A file operand, and any operand that ends in ".vlm", stands for itself, named as given. A
// folder stands for every ".vlm" file below it (the extension in any case), at any depth,
// named by its path below the folder and sorted by it; hidden files and folders (their names
// begin with ".") do not count. A folder without any program is one source named after it,
// with a "/" at the end, and so is each folder directly inside it without any: a course's
// download holds one folder per student. Throws InputError when a folder cannot be read.
std::vector<ProgramSource> programSources(std::span<const std::string> operands);

} // namespace velmora
