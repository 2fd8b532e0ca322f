/*
 * Shared helpers for machine tests. They provide a gtest printer that shows an instruction as its
 * five fields and a readable name for the current state. A tape check scans every cell and reports
 * the first one that differs from the expected map.
 */
#pragma once

#include "machine/macchina.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

namespace velmora {

// Non-blank cells by index; every other cell is expected to be blank.
using Cells = std::map<int, std::string>;

inline void PrintTo(const TIStruzione &ins, std::ostream *os)
{
    *os << "(" << ::testing::PrintToString(ins.StatoCorrente) << ", "
        << ::testing::PrintToString(ins.SimboloLetto) << ", "
        << ::testing::PrintToString(ins.StatoFuturo) << ", "
        << ::testing::PrintToString(ins.SimboloScritto) << ", "
        << ::testing::PrintToString(ins.Spostamento) << ")";
}

inline std::string currentStateName(const Macchina &m)
{
    return m.currentState() ? m.Stati().at(*m.currentState()) : "<none>";
}

inline ::testing::AssertionResult tapeHolds(const Macchina &m, const Cells &expected)
{
    for (int i = 0; i < kTapeCells; ++i) {
        const auto it = expected.find(i);
        // Absent indices expect the empty text, the blank cell.
        const std::string want = it == expected.end() ? std::string{} : it->second;
        if (m.Cella(i) != want)
            return ::testing::AssertionFailure()
                   << "cell " << i << " holds " << ::testing::PrintToString(m.Cella(i))
                   << ", expected " << ::testing::PrintToString(want);
    }
    return ::testing::AssertionSuccess();
}

} // namespace velmora
