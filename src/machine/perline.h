#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

namespace velmora {

// Elements [from, to) of v become those of fresh; elements that keep their place are
// overwritten rather than moved.
template<typename T>
void splice(std::vector<T> &v, std::size_t from, std::size_t to, std::span<const T> fresh)
{
    const std::size_t common = std::min(to - from, fresh.size());
    std::copy_n(fresh.begin(), common, v.begin() + static_cast<std::ptrdiff_t>(from));
    const auto at = v.begin() + static_cast<std::ptrdiff_t>(from + common);
    if (fresh.size() > common)
        v.insert(at, fresh.begin() + static_cast<std::ptrdiff_t>(common), fresh.end());
    else
        v.erase(at, v.begin() + static_cast<std::ptrdiff_t>(to));
}

// Items of a kind for each line of a text, stored one line after the other, so that a run of
// lines can be replaced without touching the items of the others.
template<typename T>
class PerLine
{
public:
    PerLine() { clear(); }

    // No lines at all.
    void clear()
    {
        items_.clear();
        first_.assign(1, 0);
    }
    // Adds an item to the line being built; endLine() closes that line.
    void add(T item) { items_.push_back(std::move(item)); }
    void endLine() { first_.push_back(items_.size()); }

    // The index into items() of the first item of a line, counted from 0.
    std::size_t firstOf(std::size_t line) const { return first_[line]; }
    std::span<const T> on(std::size_t line) const
    {
        return {items_.data() + first_[line], first_[line + 1] - first_[line]};
    }
    const std::vector<T> &items() const { return items_; }

    // Lines [from, to) become the lines of fresh.
    void replaceLines(std::size_t from, std::size_t to, const PerLine &fresh)
    {
        const std::size_t itemFrom = first_[from];
        const std::size_t itemTo = first_[to];
        splice(items_, itemFrom, itemTo, std::span<const T>(fresh.items_));
        const std::size_t freshLines = fresh.first_.size() - 1;
        splice(first_, from + 1, to + 1, std::span<const std::size_t>(fresh.first_).subspan(1));
        for (std::size_t i = from + 1; i <= from + freshLines; ++i)
            first_[i] += itemFrom;
        for (std::size_t i = from + freshLines + 1; i < first_.size(); ++i)
            first_[i] = first_[i] - itemTo + itemFrom + fresh.items_.size();
    }

private:
    std::vector<T> items_;
    std::vector<std::size_t> first_; // one more than there are lines
};

} // namespace velmora
