#include "machine/texttable.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace velmora
