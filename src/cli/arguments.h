#pragma once

#include "cli/commanderror.h"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The command line of a subcommand: its options, each with or without a value, and the
// operands around them.
namespace velmora {

struct OptionDefinition
{
    std::string_view name;     // "--passi" or "-j"
    std::string_view argument; // what the value is called in the help, empty for a flag
    std::string_view help;
};

class Arguments
{
public:
    // Options may stand anywhere; "--name=value", "--name value", "-jN" and "-j N" are read
    // alike, and "--" ends the options. Throws UsageError for an unknown, repeated or
    // incomplete option.
    Arguments(std::span<const std::string> args, std::span<const OptionDefinition> definitions);

    const std::vector<std::string> &operands() const { return operands_; }
    bool has(std::string_view option) const { return values_.contains(std::string(option)); }
    std::optional<std::string> value(std::string_view option) const;

private:
    std::vector<std::string> operands_;
    std::map<std::string, std::string> values_;
};

} // namespace velmora
