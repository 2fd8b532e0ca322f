#include "machine/texttable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>

namespace velmora {
namespace {

std::string nth(int i)
{
    // The empty text first, then texts of mixed lengths, short and long.
    return i == 0 ? std::string()
                  : std::string(static_cast<std::size_t>(i % 23), 'x') + "#" + std::to_string(i);
}

TEST(TextTable, KeepsFirstEntryOrderAcrossGrowth)
{
    constexpr int kCount = 5000;
    TextTable table;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < kCount; ++i)
            ASSERT_EQ(table.add(nth(i)), i) << "text " << i;
        for (int i = kCount - 1; i >= 0; --i) {
            EXPECT_EQ(table.add(nth(i)), i);
            EXPECT_EQ(table.find(nth(i)), i);
        }
        ASSERT_EQ(table.size(), std::size_t{kCount});
        for (int i = 0; i < kCount; ++i)
            ASSERT_EQ(table.texts()[static_cast<std::size_t>(i)], nth(i));
        EXPECT_EQ(table.find("absent"), TextTable::kAbsent);
        EXPECT_EQ(table.find(nth(1) + " "), TextTable::kAbsent);

        table.clear();
        EXPECT_EQ(table.size(), 0u);
        EXPECT_EQ(table.find(nth(1)), TextTable::kAbsent);
    }
}

// Texts added and removed at random, many more times than the table ever holds at once, so that
// removals move entries back across the end of the slots and every freed position is taken
// again.
TEST(TextTable, RemovedTextsFreeTheirPositions)
{
    constexpr int kTexts = 300;
    std::mt19937 random(7);
    TextTable table;
    std::map<std::string, std::int32_t> held;
    std::size_t peak = 0;
    for (int round = 0; round < 20000; ++round) {
        const std::string text = nth(static_cast<int>(random() % kTexts));
        const auto it = held.find(text);
        if (it != held.end() && random() % 2 == 0) {
            table.remove(it->second);
            held.erase(it);
            ASSERT_EQ(table.find(text), TextTable::kAbsent) << text;
        } else {
            const std::int32_t position = table.add(text);
            ASSERT_EQ(held.try_emplace(text, position).first->second, position) << text;
        }
        peak = std::max(peak, held.size());
        ASSERT_EQ(table.count(), held.size());
        if (round % 97 == 0) {
            for (const auto &[t, position] : held) {
                ASSERT_EQ(table.find(t), position) << t;
                ASSERT_EQ(table.texts()[static_cast<std::size_t>(position)], t);
            }
        }
    }
    EXPECT_EQ(table.size(), peak);
}

} // namespace
} // namespace velmora
