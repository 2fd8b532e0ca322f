/*
 * Holds dot's SVG as a DOM document and recolours parts of it to show where a running machine is.
 * load parses the SVG and looks up each state's and each edge's group by the ids liveDiagram gave
 * them. mark changes attributes on those groups through set, which saves every old value, so the
 * next mark call puts everything back before applying the new marks. bytes gives the marked
 * document back for drawing.
 */
#include "windows/diagrampicture.h"

#include <QHash>

#include <ranges>

namespace velmora {
namespace {

std::vector<QDomElement> childElements(const QDomElement &parent)
{
    std::vector<QDomElement> children;
    for (QDomElement child = parent.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        children.push_back(child);
    return children;
}

} // namespace

bool DiagramPicture::load(const QByteArray &svg, const LiveDiagram &diagram)
{
    clear();
    QDomDocument document;
    if (!document.setContent(svg))
        return false;
    QHash<QString, QDomElement> groups;
    const QDomNodeList all = document.elementsByTagName(QStringLiteral("g"));
    for (int i = 0; i < all.size(); ++i) {
        const QDomElement group = all.item(i).toElement();
        // Every g element is keyed by its id: groups without one share the empty key, and a later
        // group with the same id replaces an earlier one.
        groups.insert(group.attribute(QStringLiteral("id")), group);
    }
    // A group that dot left out stays a null element, which marks change nothing on.
    for (std::size_t i = 0; i < diagram.states; ++i)
        nodes_.push_back(groups.value(QString::fromStdString(stateNodeId(i))));
    for (std::size_t k = 0; k < diagram.edges; ++k)
        edges_.push_back(groups.value(QString::fromStdString(edgeId(k))));
    places_ = diagram.places;
    document_ = document;
    return true;
}

void DiagramPicture::clear()
{
    document_.clear();
    nodes_.clear();
    edges_.clear();
    places_.clear();
    saved_.clear();
}

QByteArray DiagramPicture::bytes() const
{
    // An indent of -1 writes the document without added line breaks or indentation.
    return document_.toByteArray(-1);
}

void DiagramPicture::mark(const DiagramMarks &marks)
{
    // Undone newest first, so an attribute set twice ends at the value it had before either
    // change.
    for (Saved &saved : saved_ | std::views::reverse) {
        if (saved.value)
            saved.element.setAttribute(saved.name, *saved.value);
        else
            saved.element.removeAttribute(saved.name);
    }
    saved_.clear();

    if (marks.next && *marks.next < places_.size())
        markEdge(places_[*marks.next], kNextColour, QStringLiteral("2"));
    // Drawn over the next one where both share an edge.
    if (marks.applied && *marks.applied < places_.size())
        markEdge(places_[*marks.applied], kAppliedColour, QStringLiteral("3"));
    if (marks.state && *marks.state < nodes_.size()) {
        const QString fill = (marks.halted ? clRed : clYellow).name();
        // The title and text children are left alone, so only the shape is filled and the state's
        // name keeps its colour.
        for (const QDomElement &shape : childElements(nodes_[*marks.state])) {
            if (shape.tagName() != u"title" && shape.tagName() != u"text")
                set(shape, QStringLiteral("fill"), fill);
        }
    }
}

void DiagramPicture::markEdge(const LiveDiagram::Place &place, const QColor &colour,
                              const QString &width)
{
    const QString name = colour.name();
    std::size_t line = 0;
    // Every path and polygon of the edge takes the colour. Only the text child whose position
    // among the edge's texts equals place.line is highlighted, and line counts text children
    // alone, because the increment runs only when the tag is text.
    for (const QDomElement &part : childElements(edges_[place.edge])) {
        const QString tag = part.tagName();
        if (tag == u"path") {
            set(part, QStringLiteral("stroke"), name);
            set(part, QStringLiteral("stroke-width"), width);
        } else if (tag == u"polygon") { // the arrowhead
            set(part, QStringLiteral("stroke"), name);
            set(part, QStringLiteral("fill"), name);
        } else if (tag == u"text" && line++ == place.line) {
            set(part, QStringLiteral("fill"), name);
            set(part, QStringLiteral("font-weight"), QStringLiteral("bold"));
        }
    }
}

void DiagramPicture::set(QDomElement element, const QString &name, const QString &value)
{
    saved_.push_back(
        {element, name,
         element.hasAttribute(name) ? std::optional(element.attribute(name)) : std::nullopt});
    element.setAttribute(name, value);
}

} // namespace velmora
