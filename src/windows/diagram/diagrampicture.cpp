#include "windows/diagram/diagrampicture.h"

#include <QHash>

#include <algorithm>
#include <ranges>

namespace velmora {
namespace {

// Wide enough to cover the antialiased rim of the plain glyphs at any zoom that shows them.
const QString kKnockoutWidth = QStringLiteral("1.5");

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
        groups.insert(group.attribute(QStringLiteral("id")), group);
    }
    // A group that dot left out stays a null element, which marks change nothing on.
    for (std::size_t i = 0; i < diagram.states; ++i)
        nodes_.push_back(groups.value(QString::fromStdString(stateNodeId(i))));
    for (std::size_t k = 0; k < diagram.edges; ++k)
        edges_.push_back(groups.value(QString::fromStdString(edgeId(k))));
    places_ = diagram.places;
    graph_ = document.documentElement().firstChildElement(QStringLiteral("g"));
    document_ = document;
    return true;
}

void DiagramPicture::clear()
{
    document_.clear();
    graph_.clear();
    nodes_.clear();
    edges_.clear();
    places_.clear();
    saved_.clear();
    marked_.clear();
}

QByteArray DiagramPicture::bytes() const
{
    return document_.toByteArray(-1);
}

QByteArray DiagramPicture::markedBytes() const
{
    if (document_.isNull())
        return {};
    QDomDocument marked;
    QDomNode parent = marked.appendChild(marked.importNode(document_.documentElement(), false));
    if (!graph_.isNull())
        parent = parent.appendChild(marked.importNode(graph_, false));
    for (const Marked &group : marked_) {
        QDomElement copy = marked.importNode(group.group, true).toElement();
        if (group.edge) {
            for (QDomElement text = copy.firstChildElement(QStringLiteral("text")); !text.isNull();
                 text = copy.firstChildElement(QStringLiteral("text")))
                copy.removeChild(text);
            for (const Marked::Line &line : group.lines) {
                QDomElement knockout = marked.importNode(line.plain, true).toElement();
                knockout.setAttribute(QStringLiteral("fill"), QStringLiteral("white"));
                knockout.setAttribute(QStringLiteral("stroke"), QStringLiteral("white"));
                knockout.setAttribute(QStringLiteral("stroke-width"), kKnockoutWidth);
                copy.appendChild(knockout);
                copy.appendChild(marked.importNode(line.shown, true));
            }
        }
        parent.appendChild(copy);
    }
    return marked.toByteArray(-1);
}

void DiagramPicture::mark(const DiagramMarks &marks)
{
    for (Saved &saved : saved_ | std::views::reverse) {
        if (saved.value)
            saved.element.setAttribute(saved.name, *saved.value);
        else
            saved.element.removeAttribute(saved.name);
    }
    saved_.clear();
    marked_.clear();

    if (marks.next && *marks.next < places_.size())
        markEdge(places_[*marks.next], kNextColour, QStringLiteral("2"));
    // Drawn over the next one where both share an edge.
    if (marks.applied && *marks.applied < places_.size())
        markEdge(places_[*marks.applied], kAppliedColour, QStringLiteral("3"));
    if (marks.state && *marks.state < nodes_.size()) {
        const QString fill = (marks.halted ? clRed : clYellow).name();
        const QDomElement &node = nodes_[*marks.state];
        if (!node.isNull())
            marked_.emplace_back(node, false);
        for (const QDomElement &shape : childElements(node)) {
            if (shape.tagName() != u"title" && shape.tagName() != u"text")
                set(shape, QStringLiteral("fill"), fill);
        }
    }
}

void DiagramPicture::markEdge(const LiveDiagram::Place &place, const QColor &colour,
                              const QString &width)
{
    const QString name = colour.name();
    const QDomElement &edge = edges_[place.edge];
    if (edge.isNull())
        return;
    auto marked = std::ranges::find(marked_, edge, &Marked::group);
    if (marked == marked_.end())
        marked = marked_.emplace(marked_.end(), edge, true);
    std::size_t line = 0;
    for (const QDomElement &part : childElements(edge)) {
        const QString tag = part.tagName();
        if (tag == u"path") {
            set(part, QStringLiteral("stroke"), name);
            set(part, QStringLiteral("stroke-width"), width);
        } else if (tag == u"polygon") { // the arrowhead
            set(part, QStringLiteral("stroke"), name);
            set(part, QStringLiteral("fill"), name);
        } else if (tag == u"text" && line++ == place.line) {
            // Applied and next may be the same instruction: its plain copy is taken once.
            if (std::ranges::find(marked->lines, part, &Marked::Line::shown) == marked->lines.end())
                marked->lines.push_back({part, part.cloneNode(true).toElement()});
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
