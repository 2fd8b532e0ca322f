#pragma once

#include <exception>
#include <string>
#include <utility>

namespace velmora {

// An error whose message is kept whole, with its length: a message may quote what a file holds,
// a NUL byte included, where a C string would end.
class MessageError : public std::exception
{
public:
    explicit MessageError(std::string message)
        : message_(std::move(message))
    {}

    const std::string &message() const { return message_; }
    // Only up to a NUL byte: read message() instead.
    const char *what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

} // namespace velmora
