#pragma once

#include "machine/macchina.h"

#include <algorithm>

namespace velmora {

// The cells between which the tape view keeps the head: from low, its margin, up to high, its
// upper bound. A head outside them is brought in by turning the tape, which changes which cell
// is which but never the course of a run.
struct HeadRange
{
    int low = 0;
    int high = 0;

    // Rotations to the right (negative: to the left) that bring a head at cell head between low
    // and high. A head above the middle of the ring is carried on round through cell 0; when
    // high lies below low, the head ends at high. The result is the shorter way round.
    int rotationFor(int head) const
    {
        constexpr int kHalfTape = kTapeCells / 2;
        int right = 0;
        if (head < low)
            right = low - head;
        else if (head > kHalfTape)
            right = kTapeCells - head + low;
        const int raised = (head + right) % kTapeCells;
        int net = right - std::max(raised - high, 0);
        // kTapeCells rotations one way give the tape back unchanged.
        if (net > kHalfTape)
            net -= kTapeCells;
        else if (net <= -kHalfTape)
            net += kTapeCells;
        return net;
    }

    friend bool operator==(const HeadRange &, const HeadRange &) = default;
};

} // namespace velmora
