#include "machine/changelog.h"

#include <algorithm>
#include <limits>

namespace velmora {

namespace {

constexpr std::uint64_t kMaxCount = std::numeric_limits<std::uint32_t>::max();

} // namespace

void ChangeLog::addSteps(std::uint64_t count)
{
    pending_ += count;
    end_ += count;
    while (pending_ > kMaxCount)
        push(static_cast<std::uint32_t>(kMaxCount), nullptr);
}

void ChangeLog::add(Change change)
{
    push(static_cast<std::uint32_t>(pending_), &change);
    ++end_;
}

// Takes steps off pending_ and records them, followed by change when there is one.
void ChangeLog::push(std::uint32_t steps, const Change *change)
{
    pending_ -= steps;
    if (!records_.empty()) {
        Record &last = records_.back();
        const bool same = change ? last.hasChange && last.change() == *change : !last.hasChange;
        if (same && last.steps == steps && last.repeat < kMaxCount) {
            ++last.repeat;
            return;
        }
    }
    const std::uint64_t start = end_ - pending_ - steps;
    records_.push_back({start, steps, 1, change ? change->value : 0,
                        change ? change->kind : Change::Kind{}, change != nullptr});
}

bool ChangeLog::removeLast()
{
    // View rotations belong to the step or change before them.
    while (pending_ == 0 && !records_.empty() &&
           (!records_.back().hasChange || records_.back().kind == Change::Kind::ViewRotate))
        popRepetition();
    if (pending_ > 0) {
        --pending_;
        --end_;
        return true;
    }
    popRepetition();
    return false;
}

void ChangeLog::popRepetition()
{
    Record &last = records_.back();
    pending_ = last.steps;
    if (last.hasChange)
        --end_;
    if (--last.repeat == 0)
        records_.pop_back();
}

std::size_t ChangeLog::recordAt(std::uint64_t position) const
{
    auto it = std::upper_bound(records_.begin(), records_.end(), position,
                               [](std::uint64_t p, const Record &r) { return p < r.start; });
    if (it != records_.begin() && std::prev(it)->start + std::prev(it)->length() > position)
        --it;
    return static_cast<std::size_t>(it - records_.begin());
}

void ChangeLog::forgetBefore(std::uint64_t position)
{
    while (!records_.empty() && records_.front().start + records_.front().length() <= position)
        records_.pop_front();
}

void ChangeLog::clear()
{
    records_.clear();
    pending_ = 0;
    end_ = 0;
}

std::size_t ChangeLog::memoryBytes() const
{
    return records_.size() * sizeof(Record);
}

} // namespace velmora
