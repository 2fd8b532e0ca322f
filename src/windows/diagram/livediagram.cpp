/*
 * Builds the DOT text of a program's state diagram, together with the numbers that tie the drawing
 * back to the program. liveDiagram first numbers the states through StateNumbers. It then walks
 * the instructions once, grouping them into one edge per distinct pair of current and next state
 * and recording each instruction's place on its edge. Only then does it write the header, the
 * entry arrow, the nodes and the edges, in that order, with ids from nodeId and edgeId that later
 * code looks up in dot's SVG.
 */
#include "windows/diagram/livediagram.h"

#include "export/dotquote.h"

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

namespace velmora {
namespace {

constexpr std::string_view kWildcard = "*";

// The fonts of the picture: any sans-serif face, matched alike by dot and by the renderer.
constexpr std::string_view kHeader = "digraph diagramma\n"
                                     "{\n"
                                     "graph [fontname=\"sans-serif\", rankdir=LR];\n"
                                     "node [fontname=\"sans-serif\", shape=circle];\n"
                                     "edge [fontname=\"sans-serif\"];\n";

// Node numbers of the states; the wildcard state comes after them all.
class StateNumbers
{
public:
    // The keys view the strings inside stati, so stati must outlive the object. A name listed
    // twice keeps its first index, because try_emplace leaves an existing key alone. With stati
    // {"A", "B"}, A is 0, B is 1 and the wildcard is 2.
    explicit StateNumbers(const std::vector<std::string> &stati)
        : any_(stati.size())
    {
        numbers_.reserve(stati.size());
        for (std::size_t i = 0; i < stati.size(); ++i)
            numbers_.try_emplace(stati[i], i);
    }

    std::size_t any() const { return any_; }

    std::size_t of(const std::string &stato) const
    {
        if (stato == kWildcard)
            return any_;
        const auto found = numbers_.find(stato);
        if (found == numbers_.end())
            throw std::invalid_argument("a state of an instruction is not among the states");
        return found->second;
    }

private:
    std::unordered_map<std::string_view, std::size_t> numbers_;
    std::size_t any_;
};

// The wildcard has no stateNodeId of its own: its number equals the state count, so it maps to the
// fixed id instead.
std::string nodeId(std::size_t node, std::size_t any)
{
    return node == any ? std::string(kAnyStateNodeId) : stateNodeId(node);
}

void appendNode(std::string &dot, const std::string &id, std::string_view label,
                std::string_view style)
{
    dot += id;
    dot += " [id=\"";
    dot += id;
    dot += "\", label=";
    QuotedText(dot, Quoting::Label).append(label);
    dot += style;
    dot += "];\n";
}

} // namespace

std::string stateNodeId(std::size_t state)
{
    return "s" + std::to_string(state);
}

std::string edgeId(std::size_t edge)
{
    return "e" + std::to_string(edge);
}

LiveDiagram liveDiagram(const std::vector<TIStruzione> &istruzioni,
                        const std::vector<std::string> &stati)
{
    const StateNumbers numbers(stati);

    // Each edge: its two nodes and its instructions, in program order.
    struct Edge
    {
        std::size_t from;
        std::size_t to;
        std::vector<std::size_t> instructions;
    };
    std::vector<Edge> edges;
    std::unordered_map<std::uint64_t, std::size_t> edgeOfPair;
    // One slot more than the states, so that index any() records instructions that apply in every
    // state.
    std::vector<bool> hasInstructions(stati.size() + 1, false);
    LiveDiagram diagram;
    diagram.places.reserve(istruzioni.size());
    for (std::size_t i = 0; i < istruzioni.size(); ++i) {
        const std::size_t from = numbers.of(istruzioni[i].StatoCorrente);
        const std::size_t to =
            istruzioni[i].StatoFuturo == kWildcard ? from : numbers.of(istruzioni[i].StatoFuturo);
        hasInstructions[from] = true;
        // Both numbers are packed into one key, with from in the high half: from 1 to 0 gives
        // 0x100000000. A pair met for the first time gets the next edge number, so edges are
        // numbered by first appearance.
        const auto [found, added] =
            edgeOfPair.try_emplace((std::uint64_t{from} << 32) | to, edges.size());
        if (added)
            edges.push_back({from, to, {}});
        Edge &edge = edges[found->second];
        // The instruction's line is the count of instructions already on that edge: A to B, A to
        // B, B to A give places {0,0}, {0,1}, {1,0}.
        diagram.places.push_back({found->second, edge.instructions.size()});
        edge.instructions.push_back(i);
    }

    // With an instruction for any state, the machine can go on from every state.
    const bool anyState = hasInstructions[numbers.any()];
    std::string &dot = diagram.dot;
    dot = kHeader;
    // Without states there is no s0 for the entry arrow to point at.
    if (!stati.empty())
        dot += "start [id=\"start\", shape=point, style=invis];\n"
               "start -> s0 [id=\"entry\"];\n";
    for (std::size_t i = 0; i < stati.size(); ++i)
        appendNode(dot, stateNodeId(i), stati[i],
                   anyState || hasInstructions[i] ? "" : ", shape=octagon");
    if (anyState)
        appendNode(dot, kAnyStateNodeId, kWildcard, ", style=dashed");
    for (std::size_t k = 0; k < edges.size(); ++k) {
        dot += nodeId(edges[k].from, numbers.any());
        dot += " -> ";
        dot += nodeId(edges[k].to, numbers.any());
        dot += " [id=\"";
        dot += edgeId(k);
        dot += "\", label=";
        {
            // The braces end label's life before the closing bracket is appended.
            QuotedText label(dot, Quoting::Label);
            for (std::size_t line = 0; line < edges[k].instructions.size(); ++line) {
                if (line > 0)
                    label.lineBreak();
                appendInstructionLabel(label, istruzioni[edges[k].instructions[line]]);
            }
        }
        dot += "];\n";
    }
    dot += "}\n";
    diagram.states = stati.size();
    diagram.edges = edges.size();
    return diagram;
}

} // namespace velmora
