#pragma once

#include "windows/diagram/livediagram.h"
#include "windows/widgets/colours.h"

#include <QByteArray>
#include <QColor>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace velmora {

// The colours of the marks: the current state is yellow like the grid's row of the instruction
// that applies, or red like its empty last row when none applies.
inline const QColor kAppliedColour(0x00, 0x50, 0xD0);
inline const QColor kNextColour(0xF0, 0x90, 0x00);

// What the diagram marks while the machine runs.
struct DiagramMarks
{
    std::optional<std::size_t> state;   // the current state, an index into Stati
    bool halted = false;                // no instruction applies in it
    std::optional<std::size_t> applied; // the instruction that the latest step applied
    std::optional<std::size_t> next;    // the instruction that the next step will apply
    friend bool operator==(const DiagramMarks &, const DiagramMarks &) = default;
};

// dot's SVG drawing of a LiveDiagram, kept as a document and recoloured in place: the marks
// change the fill of the current state's node, the stroke of the edges of the applied and the
// next instruction, and the colour of their label lines. The marked groups alone also make a
// small drawing of their own, to draw over the unmarked one.
class DiagramPicture
{
public:
    // Takes dot's drawing of diagram; false, and no drawing, when svg is not well-formed XML.
    bool load(const QByteArray &svg, const LiveDiagram &diagram);
    void clear();
    bool isEmpty() const { return document_.isNull(); }

    // Puts back the colours that the previous marks changed, then applies these.
    void mark(const DiagramMarks &marks);
    // The whole drawing, marks included; empty while there is none.
    QByteArray bytes() const;
    // A drawing of the same size with only what the marks changed: the marked node whole, and
    // each marked edge with only its marked label lines, each over a white copy of the line as
    // dot drew it, so that none of the plain text shows around the bold one.
    QByteArray markedBytes() const;

private:
    // One attribute as it was before a mark changed it.
    struct Saved
    {
        QDomElement element;
        QString name;
        std::optional<QString> value;
    };

    // A group that the marks changed and, for an edge, its marked label lines, each with a
    // detached copy of it as it was.
    struct Marked
    {
        struct Line
        {
            QDomElement shown;
            QDomElement plain;
        };
        Marked(const QDomElement &group, bool edge)
            : group(group)
            , edge(edge)
        {}

        QDomElement group;
        bool edge;
        std::vector<Line> lines;
    };

    void set(QDomElement element, const QString &name, const QString &value);
    void markEdge(const LiveDiagram::Place &place, const QColor &colour, const QString &width);

    QDomDocument document_;
    QDomElement graph_; // the group that holds the nodes and edges
    std::vector<QDomElement> nodes_;
    std::vector<QDomElement> edges_;
    std::vector<LiveDiagram::Place> places_;
    std::vector<Saved> saved_;
    std::vector<Marked> marked_;
};

} // namespace velmora
