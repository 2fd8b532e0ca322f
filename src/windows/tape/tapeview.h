#pragma once

#include "machine/headrange.h"
#include "windows/tape/tapelayout.h"

#include <QColor>
#include <QFrame>
#include <QPixmap>
#include <QStaticText>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace velmora {

class MachineSession;

// The machine's tape as rows of boxed cells in tape order, the head's cell in bold on yellow.
// Every paint lays the cells out anew in the view's font and size and first turns the tape
// until the head lies in view; the turns go through the session, whose history keeps them. A
// press on a cell, with any button, is reported with the cell; a press elsewhere only repaints.
// With the focus it draws a frame inside its border and reports the arrow keys Left and Right.
// The view tells assistive technology which symbols show and where the head is.
//
// A paint draws what it did before from caches: the symbols' shaped text and the boxes of the
// cells are made once per font and cell size, and refresh() repaints only the cells that
// changed while the tape does not slide.
class TapeView final : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)

public:
    explicit TapeView(QWidget *parent = nullptr);

    // Shows and turns the tape of the session's machine, followed as it changes; until then the
    // view shows its colour.
    void follow(MachineSession &session);
    // Where the latest paint placed the cells.
    const TapeLayout &layout() const { return layout_; }
    // The cells between which the view keeps the head, while it shows and has been painted.
    std::optional<HeadRange> headRange() const;

    // Asks for a paint of what changed since the latest one: the whole view when the tape is
    // about to slide or the cells to change size, otherwise only the cells whose symbol or head
    // changed, or the head's cell when none did.
    void refresh();

    QColor color() const { return color_; }
    void setColor(const QColor &color);

Q_SIGNALS:
    void cellClicked(int cell);
    void leftPressed();
    void rightPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // A symbol's text, shaped once, and its width.
    struct Glyph
    {
        QStaticText text;
        int width = 0;
    };
    // What a paint drew in a cell.
    struct DrawnCell
    {
        std::string symbol;
        bool head = false;
        friend bool operator==(const DrawnCell &, const DrawnCell &) = default;
    };

    void DisegnaNastro(QPainter &painter, const QRegion &region);
    void measure();
    const Glyph &glyph(const std::string &symbol, bool bold);
    const QPixmap &box(bool head);
    // The pixels that drawing cell i touches, its text included.
    QRect cellArea(int i) const;
    void describeTape();

    MachineSession *session_ = nullptr;
    TapeLayout layout_;
    QColor color_ = Qt::white;

    // Per font: the width of the sample string that sizes the cells, and the shaped symbols.
    int sampleLength_ = -1;
    int sampleWidth_ = 0;
    std::unordered_map<std::string, Glyph> glyphs_[2]; // normal, bold
    // Per cell size: an ordinary cell and the head's cell as drawn, with their outlines.
    QPixmap boxes_[2];
    // What the latest paint showed.
    std::vector<std::optional<DrawnCell>> drawn_;
    bool textOverflows_ = false;
};

} // namespace velmora
