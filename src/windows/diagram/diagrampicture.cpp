#include "windows/diagram/diagrampicture.h"

#include <QDomDocument>
#include <QDomElement>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>

namespace velmora {
namespace {

// The depth of dot's nodes and edges: inside the outermost group, inside the svg element.
constexpr int kGroupDepth = 3;

void markEdge(const QDomElement &edge, std::size_t line, const QColor &colour, const QString &width)
{
    const QString name = colour.name();
    std::size_t text = 0;
    for (QDomElement part = edge.firstChildElement(); !part.isNull();
         part = part.nextSiblingElement()) {
        const QString tag = part.tagName();
        if (tag == u"path") {
            part.setAttribute(QStringLiteral("stroke"), name);
            part.setAttribute(QStringLiteral("stroke-width"), width);
        } else if (tag == u"polygon") { // the arrowhead
            part.setAttribute(QStringLiteral("stroke"), name);
            part.setAttribute(QStringLiteral("fill"), name);
        } else if (tag == u"text" && text++ == line) {
            part.setAttribute(QStringLiteral("fill"), name);
            part.setAttribute(QStringLiteral("font-weight"), QStringLiteral("bold"));
        }
    }
}

void markNode(const QDomElement &node, const QColor &colour)
{
    for (QDomElement shape = node.firstChildElement(); !shape.isNull();
         shape = shape.nextSiblingElement()) {
        if (shape.tagName() != u"title" && shape.tagName() != u"text")
            shape.setAttribute(QStringLiteral("fill"), colour.name());
    }
}

} // namespace

DiagramMarks diagramMarks(const Macchina &machine)
{
    DiagramMarks marks;
    marks.applied = machine.appliedInstruction();
    std::optional<std::size_t> next;
    try {
        next = machine.EvidenziaIstruzione();
    } catch (const MachineError &) {
        return marks;
    }
    const std::size_t instructions = machine.Istruzioni().size();
    marks.state = machine.currentState();
    marks.halted = next && *next >= instructions;
    marks.next = next && *next < instructions ? next : std::nullopt;
    return marks;
}

bool DiagramPicture::load(const QByteArray &svg, const LiveDiagram &diagram)
{
    clear();
    QString text = QString::fromUtf8(svg);
    std::vector<Group> groups;
    qsizetype outerGroupOpened = 0;
    // The reader's offsets count the characters of the text, so they index it. The offset
    // after a token is exact; the one before may be past the "<" that the reader looked at.
    QXmlStreamReader reader(text);
    int depth = 0;
    bool inGroup = false;
    while (!reader.atEnd()) {
        const qsizetype before = reader.characterOffset();
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (depth == kGroupDepth - 1 && outerGroupOpened == 0 && reader.name() == u"g")
                outerGroupOpened = reader.characterOffset();
            if (depth == kGroupDepth && outerGroupOpened > 0 && reader.name() == u"g") {
                inGroup = true;
                const qsizetype start = text.indexOf(u"<g", std::max<qsizetype>(0, before - 1));
                groups.push_back(
                    {reader.attributes().value(QStringLiteral("id")).toString(), start, start});
            }
            break;
        case QXmlStreamReader::EndElement:
            if (depth == kGroupDepth && inGroup) {
                groups.back().end = reader.characterOffset();
                inGroup = false;
            }
            --depth;
            break;
        default:
            break;
        }
    }
    if (reader.hasError() || outerGroupOpened == 0)
        return false;

    text_ = std::move(text);
    outerGroupOpened_ = outerGroupOpened;
    for (Group &group : groups) {
        if (!group.id.isEmpty()) {
            groupOfId_.insert(group.id, groups_.size());
            groups_.push_back(std::move(group));
        }
    }
    // A group that dot left out is none, which marks change nothing on.
    const auto groupOf = [this](const std::string &id) -> std::optional<std::size_t> {
        const auto found = groupOfId_.constFind(QString::fromStdString(id));
        return found == groupOfId_.cend() ? std::nullopt : std::optional(*found);
    };
    for (std::size_t i = 0; i < diagram.states; ++i)
        nodes_.push_back(groupOf(stateNodeId(i)));
    for (std::size_t k = 0; k < diagram.edges; ++k)
        edges_.push_back(groupOf(edgeId(k)));
    places_ = diagram.places;
    return true;
}

void DiagramPicture::clear()
{
    text_.clear();
    outerGroupOpened_ = 0;
    groups_.clear();
    groupOfId_.clear();
    nodes_.clear();
    edges_.clear();
    places_.clear();
    marked_.clear();
    cycleMarked_.clear();
    cycleCopies_.clear();
}

QStringList DiagramPicture::groupIds() const
{
    QStringList ids;
    ids.reserve(static_cast<qsizetype>(groups_.size()));
    for (const Group &group : groups_)
        ids.append(group.id);
    return ids;
}

QString DiagramPicture::stateId(std::size_t state) const
{
    return state < nodes_.size() && nodes_[state] ? groups_[*nodes_[state]].id : QString();
}

void DiagramPicture::mark(const DiagramMarks &marks)
{
    marked_.clear();
    const auto edgeOf = [this](std::optional<std::size_t> instruction) {
        return instruction && *instruction < places_.size() ? edges_[places_[*instruction].edge]
                                                            : std::nullopt;
    };
    // The cycle's marks stay the same while the run goes round it: its copies are made once.
    if (marks.cycle != cycleMarked_) {
        cycleCopies_.clear();
        std::map<std::size_t, QDomDocument> copies;
        for (const std::size_t instruction : marks.cycle) {
            if (const auto edge = edgeOf(instruction))
                markEdge(copyOf(copies, *edge), places_[instruction].line, kCycleColour,
                         QStringLiteral("2"));
        }
        for (const auto &[group, copy] : copies)
            cycleCopies_.emplace(group, copy.toString(-1));
        cycleMarked_ = marks.cycle;
    }

    // Each group is copied once, however many marks it takes, over the cycle's marks, and the
    // copies stay in the order the groups are drawn.
    std::map<std::size_t, QDomDocument> copies;
    if (const auto edge = edgeOf(marks.next))
        markEdge(copyOf(copies, *edge), places_[*marks.next].line, kNextColour,
                 QStringLiteral("2"));
    // Drawn over the next one where both share an edge.
    if (const auto edge = edgeOf(marks.applied))
        markEdge(copyOf(copies, *edge), places_[*marks.applied].line, kAppliedColour,
                 QStringLiteral("3"));
    if (marks.state && *marks.state < nodes_.size() && nodes_[*marks.state])
        markNode(copyOf(copies, *nodes_[*marks.state]), marks.halted ? clRed : clYellow);

    std::map<std::size_t, QString> texts = cycleCopies_;
    for (const auto &[group, copy] : copies)
        texts[group] = copy.toString(-1);
    for (auto &[group, text] : texts)
        marked_.push_back({group, std::move(text)});
}

QDomElement DiagramPicture::copyOf(std::map<std::size_t, QDomDocument> &copies,
                                   std::size_t group) const
{
    const auto [copy, added] = copies.try_emplace(group);
    if (added) {
        const auto cycleCopy = cycleCopies_.find(group);
        const Group &source = groups_[group];
        copy->second.setContent(
            cycleCopy != cycleCopies_.end()
                ? cycleCopy->second
                : QStringView(text_).sliced(source.begin, source.end - source.begin).toString());
    }
    return copy->second.documentElement();
}

QStringList DiagramPicture::markedIds() const
{
    QStringList ids;
    for (const Recoloured &marked : marked_)
        ids.append(groups_[marked.group].id);
    return ids;
}

QByteArray DiagramPicture::bytes() const
{
    QString whole;
    qsizetype copied = 0;
    for (const Recoloured &marked : marked_) {
        const Group &group = groups_[marked.group];
        whole += QStringView(text_).sliced(copied, group.begin - copied);
        whole += marked.text;
        copied = group.end;
    }
    whole += QStringView(text_).sliced(copied);
    return whole.toUtf8();
}

QByteArray DiagramPicture::markedBytes() const
{
    if (text_.isEmpty())
        return {};
    QString drawing = QStringView(text_).first(outerGroupOpened_).toString();
    for (const Recoloured &marked : marked_)
        drawing += marked.text;
    drawing += QStringLiteral("</g></svg>");
    return drawing.toUtf8();
}

} // namespace velmora
