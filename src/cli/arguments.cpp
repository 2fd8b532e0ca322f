#include "cli/arguments.h"

#include <algorithm>

namespace velmora {

namespace {

const OptionDefinition *findDefinition(std::span<const OptionDefinition> definitions,
                                       std::string_view name)
{
    const auto it =
        std::find_if(definitions.begin(), definitions.end(),
                     [&](const OptionDefinition &definition) { return definition.name == name; });
    return it == definitions.end() ? nullptr : &*it;
}

// An argument that looks like a file's name rather than an option gets the way to give such a
// file. word is the argument without the value of a long option.
std::string unknownOption(const std::string &arg, const std::string &name, std::string_view word)
{
    std::string message = "opzione sconosciuta «" + name + "»";
    if (word.find_first_of("./") != std::string_view::npos)
        message += "; se «" + arg +
                   "» è un file, va scritto dopo «--», che chiude le opzioni: … -- " + arg;
    return message;
}

} // namespace

Arguments::Arguments(std::span<const std::string> args,
                     std::span<const OptionDefinition> definitions)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg == "--") {
            operands_.insert(operands_.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                             args.end());
            break;
        }
        if (arg.size() < 2 || arg[0] != '-') {
            operands_.push_back(arg);
            continue;
        }
        // "--name=value" for long options, "-jN" for short ones.
        const bool isLong = arg.starts_with("--");
        const std::size_t nameEnd = isLong ? arg.find('=') : 2;
        const std::string name = arg.substr(0, nameEnd);
        const OptionDefinition *definition = findDefinition(definitions, name);
        if (!definition)
            throw UsageError(unknownOption(arg, name, isLong ? name : arg));
        if (values_.contains(name))
            throw UsageError("l'opzione «" + name + "» compare più di una volta");
        std::optional<std::string> value;
        if (nameEnd < arg.size())
            value = arg.substr(isLong ? nameEnd + 1 : nameEnd);
        if (definition->argument.empty()) {
            if (value)
                throw UsageError("l'opzione «" + name + "» non vuole un valore");
            value.emplace();
        } else if (!value) {
            if (++i == args.size())
                throw UsageError("l'opzione «" + name +
                                 "» vuole un valore: " + std::string(definition->argument));
            value = args[i];
        }
        values_.emplace(name, std::move(*value));
    }
}

std::optional<std::string> Arguments::value(std::string_view option) const
{
    const auto it = values_.find(std::string(option));
    if (it == values_.end())
        return std::nullopt;
    return it->second;
}

} // namespace velmora
