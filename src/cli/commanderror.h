#pragma once

#include "testcases/messageerror.h"

// The errors that end the command with status 2, each with its message in Italian.
namespace velmora {

// A command line that cannot be run.
class UsageError : public MessageError
{
public:
    using MessageError::MessageError;
};

// A file that was read but cannot serve; the message names it, and may quote its bytes.
class InputError : public MessageError
{
public:
    using MessageError::MessageError;
};

} // namespace velmora
