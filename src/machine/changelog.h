#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace velmora {

// A change to the machine other than a step, with its one argument.
struct Change
{
    enum class Kind : std::uint8_t {
        MoveHead,    // value: cells, negative to the left
        SetHead,     // value: the cell
        RotateTape,  // value: places, negative for RuotaNastroSinistra
        ViewRotate,  // the same, made by the tape view to keep the head in sight
        SelectState, // value: the state's index, or -1 for none
    };

    Kind kind;
    std::int32_t value;

    friend bool operator==(const Change &, const Change &) = default;
};

// Everything done to the machine since a starting point, in order: runs of steps and the
// changes between them. Steps are only counted, since the machine repeats them by itself, and a
// change that follows the same number of steps as the one before it, and is equal to it, only
// counts a repetition: a tape view that turns the tape by one place after every step of a long
// walk costs one record. A position is the number of steps and changes before it.
class ChangeLog
{
public:
    void addSteps(std::uint64_t count);
    void add(Change change);

    // Takes the latest step or change that is not a view rotation off the end, together with
    // the view rotations after it; true when it was a step. There must be one.
    bool removeLast();

    // The position after everything recorded.
    std::uint64_t end() const { return end_; }
    // The records held, each a count of steps followed by a change, possibly repeated.
    std::size_t records() const { return records_.size(); }
    // The position where the record at index starts.
    std::uint64_t recordStart(std::size_t index) const { return records_[index].start; }
    // Drops the records that end at or before position; positions from there on stay as they are.
    void forgetBefore(std::uint64_t position);
    void clear();

    std::size_t memoryBytes() const;

    // Calls visit(steps, change) for what was recorded from position to the end, meaning that
    // many steps and then the change, or no change when it is null; stops when visit returns
    // false.
    template<typename Visit>
    void replay(std::uint64_t from, Visit &&visit) const;

private:
    struct Record
    {
        std::uint64_t start;
        std::uint32_t steps; // before each change
        std::uint32_t repeat;
        std::int32_t value;
        Change::Kind kind;
        bool hasChange; // false: a long run of steps split into records

        Change change() const { return {kind, value}; }
        std::uint64_t length() const { return std::uint64_t{repeat} * span(); }
        std::uint64_t span() const { return std::uint64_t{steps} + (hasChange ? 1 : 0); }
    };
    // Of the memory that HistoryLimits::maxRecords stands for.
    static_assert(sizeof(Record) <= 24);

    void push(std::uint32_t steps, const Change *change);
    // Removes the last repetition of the last record; its steps become pending again.
    void popRepetition();
    std::size_t recordAt(std::uint64_t position) const;

    std::deque<Record> records_;
    std::uint64_t pending_ = 0; // steps after the last record
    std::uint64_t end_ = 0;
};

template<typename Visit>
void ChangeLog::replay(std::uint64_t from, Visit &&visit) const
{
    for (std::size_t i = recordAt(from); i < records_.size(); ++i) {
        const Record &r = records_[i];
        const std::uint64_t offset = from > r.start ? from - r.start : 0;
        std::uint64_t done = offset % r.span();
        const Change change = r.change();
        for (std::uint64_t rep = offset / r.span(); rep < r.repeat; ++rep) {
            if (!visit(r.steps - done, r.hasChange ? &change : nullptr))
                return;
            done = 0;
        }
    }
    const std::uint64_t pendingStart = end_ - pending_;
    const std::uint64_t done = from > pendingStart ? from - pendingStart : 0;
    if (pending_ > done)
        visit(pending_ - done, static_cast<const Change *>(nullptr));
}

} // namespace velmora
