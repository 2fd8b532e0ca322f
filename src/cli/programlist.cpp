#include "cli/programlist.h"

#include "cli/commanderror.h"
#include "files/fileerror.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace velmora {

namespace {

namespace fs = std::filesystem;

bool isHidden(const fs::path &path)
{
    return path.filename().native().starts_with('.');
}

bool hasProgramExtension(const fs::path &path)
{
    std::string extension = path.extension().native();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".vlm";
}

bool isProgram(const fs::directory_entry &entry)
{
    std::error_code error;
    return entry.is_regular_file(error) && hasProgramExtension(entry.path());
}

[[noreturn]] void unreadableFolder(const std::string &folder, const std::error_code &error)
{
    throw InputError(
        folder + ": impossibile leggere la cartella: " +
        italianReason(FileError::Action::Read, qt_error_string(error.value())).toStdString());
}

std::string asFolderName(std::string name)
{
    if (!name.ends_with('/'))
        name += '/';
    return name;
}

std::vector<ProgramSource> folderSources(const std::string &folder)
{
    const fs::path root(folder);
    std::vector<ProgramSource> sources;
    std::error_code error;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (isHidden(it->path()))
            it.disable_recursion_pending();
        else if (isProgram(*it))
            sources.push_back(
                {it->path().lexically_relative(root).generic_string(), it->path().native()});
    }
    if (error)
        unreadableFolder(folder, error);

    const auto holdsPrograms = [&](const std::string &name) {
        return std::any_of(sources.begin(), sources.end(),
                           [&](const ProgramSource &s) { return s.name.starts_with(name); });
    };
    bool subfolders = false;
    std::vector<ProgramSource> empty;
    for (const fs::directory_entry &entry : fs::directory_iterator(root, error)) {
        if (isHidden(entry.path()) || !entry.is_directory(error))
            continue;
        subfolders = true;
        const std::string name = asFolderName(entry.path().filename().generic_string());
        if (!holdsPrograms(name))
            empty.push_back({name, std::nullopt});
    }
    if (sources.empty() && !subfolders)
        empty.push_back({asFolderName(folder), std::nullopt});
    sources.insert(sources.end(), empty.begin(), empty.end());
    std::sort(sources.begin(), sources.end(),
              [](const ProgramSource &a, const ProgramSource &b) { return a.name < b.name; });
    return sources;
}

} // namespace

std::vector<ProgramSource> programSources(std::span<const std::string> operands)
{
    std::vector<ProgramSource> sources;
    for (const std::string &operand : operands) {
        // A class is a thousand operands like these: asking the system about each costs more
        // than the rest of reading their names.
        std::error_code error;
        if (!hasProgramExtension(operand) && fs::is_directory(operand, error)) {
            const auto found = folderSources(operand);
            sources.insert(sources.end(), found.begin(), found.end());
        } else {
            sources.push_back({operand, operand});
        }
    }
    return sources;
}

} // namespace velmora
