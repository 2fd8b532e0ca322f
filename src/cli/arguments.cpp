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
            throw UsageError("opzione sconosciuta «" + name + "»");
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
