#pragma once

#include "machine/istruzione.h"

#include <cstddef>
#include <string>
#include <vector>

namespace velmora {

// The state diagram that the diagram window lays out with dot and then recolours while the
// machine runs. Its nodes and edges carry ids that dot copies into its SVG as the ids of their
// groups, so that they are found without reading their names: state i of the program is node
// stateNodeId(i), the wildcard state "*" (when an instruction applies in any state) is node
// kAnyStateNodeId, and every pair of a state and its next state is one edge edgeId(k), numbered
// in the order the pairs first appear, with one label line per instruction. The start state
// has an arrow coming in from nowhere; a state that the machine can enter but that has no
// instruction, so that the machine always halts there, is an octagon.
struct LiveDiagram
{
    // Where an instruction is drawn: its edge, and the line of that edge's label.
    struct Place
    {
        std::size_t edge = 0;
        std::size_t line = 0;
        friend bool operator==(const Place &, const Place &) = default;
    };

    std::string dot;
    std::size_t states = 0;
    std::size_t edges = 0;
    std::vector<Place> places; // one per instruction, in program order
};

inline constexpr const char *kAnyStateNodeId = "any";
std::string stateNodeId(std::size_t state);
std::string edgeId(std::size_t edge);

// The diagram of the compiled program: its instructions and its states (the machine's Stati,
// in their order; the first is the start state). "*" as next state keeps the state, so it
// draws a loop. Throws std::invalid_argument when an instruction names a state that is not
// among stati.
LiveDiagram liveDiagram(const std::vector<TIStruzione> &istruzioni,
                        const std::vector<std::string> &stati);

} // namespace velmora
