#pragma once

#include <atomic>

#include <signal.h>

namespace velmora {

// Ctrl+C while it lives sets a flag instead of ending the process, so that the grading can stop
// between two slices of its runs and report what it graded. It catches only the first Ctrl+C:
// the next one ends the process at once, as usual. One at a time.
class InterruptWatch
{
public:
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch &) = delete;
    InterruptWatch &operator=(const InterruptWatch &) = delete;

    // Set by the signal handler; read from any thread.
    const std::atomic<bool> &interrupted() const;

private:
    struct sigaction previous_ = {};
};

} // namespace velmora
