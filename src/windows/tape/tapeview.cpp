/*
 * Draws the session's machine tape as a widget, with TapeLayout for the geometry and caches to
 * avoid redrawing work. follow connects the session's signals to refresh, which asks for the
 * smallest repaint it can; paintEvent then runs DisegnaNastro, which measures, lays the cells out,
 * has the session turn the tape and draws the cells from cached box pictures and shaped text.
 * drawn_ records what each placed cell showed at the latest paint, and refresh compares the
 * machine against it. A font change drops the text caches and the sample width, so the next paint
 * measures again.
 */
#include "windows/tape/tapeview.h"

#include "windows/run/machinesession.h"
#include "windows/widgets/colours.h"
#include "windows/widgets/errorreport.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace velmora {

namespace {

// Room around a cell's box in its picture for the outline, which is centred on the box's edges.
constexpr int kBoxMargin = 3;

QPen outlinePen(int width)
{
    QPen pen(Qt::black, width);
    // Miter joins give the outline square corners.
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

} // namespace

TapeView::TapeView(QWidget *parent)
    : QFrame(parent)
{
    // paintEvent fills the area it paints with color_ itself, so Qt does not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TapeView::follow(MachineSession &session)
{
    // Drops every connection from the previous session to this view, so a second follow leaves the
    // view refreshing for one session only.
    if (session_)
        disconnect(session_, nullptr, this, nullptr);
    session_ = &session;
    connect(session_, &MachineSession::compiled, this, &TapeView::refresh);
    connect(session_, &MachineSession::changed, this, [this](MachineSession::Changes what) {
        using Change = MachineSession::Change;
        // Only changes to the head, the cells or the turn affect what is shown; other changes are
        // ignored.
        if (what & (Change::Head | Change::Cells | Change::Turn))
            refresh();
    });
    update();
}

void TapeView::setColor(const QColor &color)
{
    color_ = color;
    update();
}

std::optional<HeadRange> TapeView::headRange() const
{
    // A hidden or never painted view has no layout that matches what shows.
    if (!isVisible() || layout_.Celle.empty())
        return std::nullopt;
    return layout_.headRange();
}

void TapeView::refresh()
{
    // The whole view is repainted when there is no session, when some text spilled out of its box
    // at the latest paint, or when drawn_ no longer matches the placed cells.
    if (!session_ || textOverflows_ || drawn_.size() != layout_.Celle.size()) {
        update();
        return;
    }
    const Macchina &machine = session_->machine();
    const int head = machine.Testina();
    // A head outside the range means the next paint turns the tape and every cell moves.
    if (layout_.rotationFor(head) != 0) {
        update();
        return;
    }
    bool changed = false;
    for (int i = 0; i < static_cast<int>(drawn_.size()); ++i) {
        const auto &drawn = drawn_[std::size_t(i)];
        const QRect area = cellArea(i);
        // The last cell placed lies below the view.
        if (!rect().intersects(area))
            continue;
        // A cell that was never drawn, or whose symbol or head mark differs from the machine, is
        // repainted on its own.
        if (!drawn || drawn->head != (i == head) || drawn->symbol != machine.Cella(i)) {
            update(area);
            changed = true;
        }
    }
    // Every request is answered with a paint, also when it finds nothing new to show.
    if (!changed && head < static_cast<int>(drawn_.size()))
        update(cellArea(head));
}

void TapeView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        // -1 matches no sample length, so the next measure takes the sample width again in the new
        // font.
        sampleLength_ = -1;
        for (auto &glyphs : glyphs_)
            glyphs.clear();
        update();
    }
    QFrame::changeEvent(event);
}

void TapeView::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), color_);
        if (session_)
            reportErrors(this, [&] { DisegnaNastro(painter, event->region()); });
    }
    // The frame is drawn after the tape so that the border lies on top; the focus rectangle comes
    // last, inset by 1 so that the 2-pixel pen stays inside contentsRect.
    QFrame::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(contentsRect()).adjusted(1, 1, -1, -1));
    }
}

// Lays the cells out, turns the tape until the head lies between the margin and the upper
// bound, then draws the placed cells in the region, the head's in bold on yellow with a thicker
// outline. A paint of part of the view that finds the cells moved or the tape turned asks for
// the whole view to be painted again.
void TapeView::DisegnaNastro(QPainter &painter, const QRegion &region)
{
    // A copy of the latest placement, used to tell whether this layout moved any cell.
    const std::vector<CellRect> before = layout_.Celle;
    measure();
    layout_.layOut(width(), height());
    const Macchina &machine = session_->machine();
    const int turn = layout_.rotationFor(machine.Testina());
    session_->rotateTapeForView(turn);
    // Once cells have moved or the tape has turned, the records no longer describe the screen:
    // they are cleared and the overflow flag is worked out again. A paint that covered only part
    // of the view asks for the rest, which would otherwise show the old tape.
    if (turn != 0 || layout_.Celle != before) {
        drawn_.assign(layout_.Celle.size(), std::nullopt);
        textOverflows_ = false;
        if (!QRegion(rect()).subtracted(region).isEmpty())
            update();
    }

    painter.setPen(outlinePen(2));
    const int x0 = layout_.SpazioOrizzontale;
    // One line across the gap above each new row, from the left margin out past the right edge.
    for (const int y : layout_.rowLines)
        painter.drawLine(x0, y, x0 + width(), y);

    const int head = machine.Testina();
    const int textOffset = layout_.textOffset();
    QFont bold = font();
    bold.setBold(true);
    bool changed = false;
    painter.setFont(font());
    for (int i = 0; i < static_cast<int>(layout_.Celle.size()); ++i) {
        // Skipped cells keep their records from before, or no record after a reset.
        if (!region.intersects(cellArea(i)))
            continue;
        const CellRect &cell = layout_.Celle[std::size_t(i)];
        const bool atHead = i == head;
        const std::string &symbol = machine.Cella(i);
        // The picture is offset by kBoxMargin, so that the outline centred on the box's edges
        // lands on them.
        painter.drawPixmap(cell.Left - kBoxMargin, cell.Top - kBoxMargin, box(atHead));
        if (!symbol.empty()) {
            const Glyph &text = glyph(symbol, atHead);
            if (atHead)
                painter.setFont(bold);
            // Text is placed by its top-left corner and left unclipped, wider than its box or
            // not.
            painter.drawStaticText(cell.Left + (layout_.LarghezzaCella - text.width) / 2,
                                   cell.Top + textOffset, text.text);
            if (atHead)
                painter.setFont(font());
            // Once any text is wider than its cell, refresh repaints the whole view, because that
            // text reaches outside the cell's area.
            textOverflows_ = textOverflows_ || text.width > layout_.LarghezzaCella;
        }
        auto &drawn = drawn_[std::size_t(i)];
        if (!drawn || drawn->head != atHead || drawn->symbol != symbol) {
            drawn = DrawnCell{symbol, atHead};
            changed = true;
        }
    }
    // The accessible description is rebuilt only when some drawn cell changed.
    if (changed)
        describeTape();
}

void TapeView::measure()
{
    const int length = TapeLayout::widthSampleLength(session_->machine().Simboli());
    const QFontMetrics metrics = fontMetrics();
    // The sample width is measured again only when the sample length changes or the font has
    // changed; the text height is always taken from the current font.
    if (length != sampleLength_) {
        sampleLength_ = length;
        sampleWidth_ = metrics.horizontalAdvance(QString(length, u'X'));
    }
    layout_.measure(sampleWidth_, metrics.height());
}

const TapeView::Glyph &TapeView::glyph(const std::string &symbol, bool bold)
{
    // Separate caches for normal and bold text, because both shape and width depend on the weight.
    auto &glyphs = glyphs_[bold ? 1 : 0];
    const auto found = glyphs.find(symbol);
    if (found != glyphs.end())
        return found->second;
    QFont shown = font();
    shown.setBold(bold);
    const QString text = QString::fromStdString(symbol);
    Glyph made;
    made.text.setTextFormat(Qt::PlainText);
    made.text.setText(text);
    made.text.setPerformanceHint(QStaticText::AggressiveCaching);
    // Prepared in the same font the painter uses for this cell, so drawing needs no new shaping.
    made.text.prepare(QTransform(), shown);
    made.width = QFontMetrics(shown).horizontalAdvance(text);
    // References to the values of an unordered_map stay valid when later insertions rehash it, so
    // the returned reference outlives further calls.
    return glyphs.emplace(symbol, std::move(made)).first->second;
}

const QPixmap &TapeView::box(bool head)
{
    QPixmap &picture = boxes_[head ? 1 : 0];
    const QSize size(layout_.LarghezzaCella + 2 * kBoxMargin,
                     layout_.AltezzaCella + 2 * kBoxMargin);
    const qreal ratio = devicePixelRatioF();
    // The picture is reused while the cell size and the pixel ratio are unchanged, and drawn again
    // otherwise.
    if (picture.deviceIndependentSize().toSize() == size && picture.devicePixelRatio() == ratio)
        return picture;
    // Made in device pixels and tagged with the ratio, so it draws at logical size and stays sharp
    // on high-density screens.
    picture = QPixmap(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // The head's outline is 4 pixels wide; kBoxMargin of 3 leaves room for the 2 pixels of it that
    // fall outside the box.
    painter.setPen(outlinePen(head ? 4 : 2));
    painter.setBrush(head ? clYellow : kCellGrey);
    painter.drawRect(kBoxMargin, kBoxMargin, layout_.LarghezzaCella, layout_.AltezzaCella);
    return picture;
}

QRect TapeView::cellArea(int i) const
{
    const CellRect &cell = layout_.Celle[std::size_t(i)];
    // The same rectangle that the cell's box picture covers.
    return QRect(cell.Left - kBoxMargin, cell.Top - kBoxMargin,
                 layout_.LarghezzaCella + 2 * kBoxMargin, layout_.AltezzaCella + 2 * kBoxMargin);
}

void TapeView::describeTape()
{
    std::vector<std::string> visible;
    int head = -1;
    // Stops at the first cell whose top lies at or below the bottom, which drops the cell that
    // opens a row below the view.
    for (std::size_t i = 0; i < drawn_.size() && layout_.Celle[i].Top < height(); ++i) {
        if (drawn_[i] && drawn_[i]->head)
            head = static_cast<int>(i);
        // Cells with no record fall back to the machine's current symbol; the head is marked only
        // if its cell was drawn as the head.
        visible.push_back(drawn_[i] ? drawn_[i]->symbol : session_->machine().Cella(int(i)));
    }
    const QString description = QString::fromStdString(describeCells(visible, head));
    if (description != accessibleDescription())
        setAccessibleDescription(description);
}

void TapeView::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // Only a press on a placed cell is reported; a press anywhere else asks for a repaint.
    if (const auto cell = layout_.cellAt(at.x(), at.y()))
        Q_EMIT cellClicked(*cell);
    else
        update();
}

void TapeView::keyPressEvent(QKeyEvent *event)
{
    // The arrows of the keypad count as well.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (event->key() == Qt::Key_Left && plain)
        Q_EMIT leftPressed();
    else if (event->key() == Qt::Key_Right && plain)
        Q_EMIT rightPressed();
    else
        QFrame::keyPressEvent(event);
}

void TapeView::focusInEvent(QFocusEvent *event)
{
    QFrame::focusInEvent(event);
    // Repaints so that the focus frame appears; losing focus below repaints to remove it.
    update();
}

void TapeView::focusOutEvent(QFocusEvent *event)
{
    QFrame::focusOutEvent(event);
    update();
}

} // namespace velmora
