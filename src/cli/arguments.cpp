#include "cli/arguments.h"

#include <algorithm>

namespace velmora {

namespace {

const OptionSpec *findSpec(std::span<const OptionSpec> specs, std::string_view name)
{
    const auto it = std::find_if(specs.begin(), specs.end(),
                                 [&](const OptionSpec &s) { return s.name == name; });
    return it == specs.end() ? nullptr : &*it;
}

} // namespace

Arguments::Arguments(std::span<const std::string> args, std::span<const OptionSpec> specs)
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
        const OptionSpec *spec = findSpec(specs, name);
        if (!spec)
            throw UsageError("opzione sconosciuta «" + name + "»");
        if (values_.contains(name))
            throw UsageError("l'opzione «" + name + "» compare più di una volta");
        std::optional<std::string> value;
        if (nameEnd < arg.size())
            value = arg.substr(isLong ? nameEnd + 1 : nameEnd);
        if (spec->argument.empty()) {
            if (value)
                throw UsageError("l'opzione «" + name + "» non vuole un valore");
            value.emplace();
        } else if (!value) {
            if (++i == args.size())
                throw UsageError("l'opzione «" + name +
                                 "» vuole un valore: " + std::string(spec->argument));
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
