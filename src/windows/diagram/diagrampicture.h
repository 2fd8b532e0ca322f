#pragma once

#include "machine/macchina.h"
#include "windows/diagram/livediagram.h"
#include "windows/widgets/colours.h"

#include <QByteArray>
#include <QColor>
#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <map>
#include <optional>
#include <vector>

namespace velmora {

// The colours of the marks: the current state is yellow like the grid's row of the instruction
// that applies, or red like its empty last row when none applies.
inline const QColor kAppliedColour(0x00, 0x50, 0xD0);
inline const QColor kNextColour(0xF0, 0x90, 0x00);
inline const QColor kCycleColour(0xA0, 0x20, 0xC0);

// What the diagram marks while the machine runs.
struct DiagramMarks
{
    std::optional<std::size_t> state;   // the current state, an index into Stati
    bool halted = false;                // no instruction applies in it
    std::optional<std::size_t> applied; // the instruction that the latest step applied
    std::optional<std::size_t> next;    // the instruction that the next step will apply
    // The instructions that the run's cycle applies, once it is known, in program order.
    std::vector<std::size_t> cycle;
    friend bool operator==(const DiagramMarks &, const DiagramMarks &) = default;
};

// The marks of the machine as it stands. Without a current state only the applied instruction
// is marked; the main window tells why nothing else is.
DiagramMarks diagramMarks(const Macchina &machine);

// dot's SVG drawing of a LiveDiagram as text, with the place of each of its groups (dot's nodes
// and edges), so that the marks recolour copies of the few groups they change and never the
// whole document: the fill of the current state's node, and the stroke of the edges of the
// applied and the next instruction and of the cycle's instructions with the colour of their
// label lines.
class DiagramPicture
{
public:
    // Takes dot's drawing of diagram; false, and no drawing, when svg is not well-formed XML or
    // has no outermost group.
    bool load(const QByteArray &svg, const LiveDiagram &diagram);
    void clear();
    bool isEmpty() const { return text_.isEmpty(); }

    // The ids of the groups inside the outermost group, in the order they are drawn.
    QStringList groupIds() const;
    // The id of the group of state's node; empty when dot drew none.
    QString stateId(std::size_t state) const;

    // Recolours for these marks; the colours of the previous ones go.
    void mark(const DiagramMarks &marks);
    // The ids of the groups that the marks recolour, in the order they are drawn.
    QStringList markedIds() const;
    // The whole drawing, marks included; empty while there is none.
    QByteArray bytes() const;
    // A drawing with the same view box and outermost group that holds only the recoloured
    // groups.
    QByteArray markedBytes() const;

private:
    struct Group
    {
        QString id;
        qsizetype begin; // in text_, from "<g" to the end of "</g>"
        qsizetype end;
    };
    struct Recoloured
    {
        std::size_t group;
        QString text;
    };

    // A copy of group to mark, made once per mark(): from the cycle's marked copy when it has
    // one, else from the drawing.
    QDomElement copyOf(std::map<std::size_t, QDomDocument> &copies, std::size_t group) const;

    QString text_;
    qsizetype outerGroupOpened_ = 0; // where the outermost group's first child may start
    std::vector<Group> groups_;
    QHash<QString, std::size_t> groupOfId_;
    std::vector<std::optional<std::size_t>> nodes_; // the group of each state, or none
    std::vector<std::optional<std::size_t>> edges_; // the group of each edge of the diagram
    std::vector<LiveDiagram::Place> places_;
    std::vector<Recoloured> marked_;             // in the order they are drawn
    std::vector<std::size_t> cycleMarked_;       // the cycle's instructions marked last
    std::map<std::size_t, QString> cycleCopies_; // their groups, marked, by group
};

} // namespace velmora
