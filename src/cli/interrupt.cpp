#include "cli/interrupt.h"

namespace velmora {

namespace {

// A signal handler reaches nothing but globals. A lock-free atomic store is all it does, which
// is safe in a handler; the handler makes no call and no output.
std::atomic<bool> interruptSeen = false;
static_assert(std::atomic<bool>::is_always_lock_free);

void onInterrupt(int)
{
    interruptSeen.store(true, std::memory_order_relaxed);
}

} // namespace

InterruptWatch::InterruptWatch()
{
    interruptSeen.store(false);
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // Calls that the signal interrupts, a file's read among them, go on as if it had not come.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, &previous_);
}

InterruptWatch::~InterruptWatch()
{
    sigaction(SIGINT, &previous_, nullptr);
}

const std::atomic<bool> &InterruptWatch::interrupted() const
{
    return interruptSeen;
}

} // namespace velmora
