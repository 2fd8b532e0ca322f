#pragma once

#include <QList>
#include <QPlainTextEdit>
#include <QTextBlock>

class QMimeData;

namespace velmora {

// The program editor: a plain-text editor with the line numbers in a gutter at its left, drawn
// in the editor's font, and with the tooltips of the marks laid on its text (the formats of its
// extra selections) shown where the mouse rests. F8 and Shift+F8 ask for the next and the
// previous mark. A line break is always a new numbered line: Shift+Enter and pasted line
// separators break the line as Enter does, which is what the text read back says anyway.
//
// It takes no typing, paste or drop that would make the program larger than a program file may
// be, so that whatever it saves loads again, and says so at the caret instead. Lines long enough
// to be costly keep their layout between paints: Qt otherwise lays out the whole of a line again
// for every paint of it, a blink of the caret included. Such a line also makes the editor wrap
// anywhere, which is linear in the line's length where wrapping at word boundaries is not.
class ProgramEditor final : public QPlainTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgramEditor)

public:
    // A line this long takes about a millisecond to lay out again, and minutes to wrap at word
    // boundaries when it has none.
    static constexpr int kLongLine = 10'000;

    explicit ProgramEditor(QWidget *parent = nullptr);

    // Characters [from, to) of a block that show in the view: a whole line, or the part of a
    // long wrapped line that fits.
    struct ShownPart
    {
        QTextBlock block;
        int from;
        int to;
    };
    // What the view shows now, top to bottom.
    QList<ShownPart> shownParts() const;
    int gutterWidth() const;

    // What the caret shows when a text is refused.
    static QString refusalMessage();

    // Replaces the whole text in one edit that Ctrl+Z takes back, with the cursor and the view at
    // its start, wrapping its lines in the way that stays fast for their length. The edits before
    // it are forgotten, and with them the memory that their undo took.
    void replaceText(const QString &text);

Q_SIGNALS:
    // The view shows other text than before: it was scrolled, resized or laid out anew.
    void viewChanged();
    // F8 asks for the next mark after the cursor, Shift+F8 for the one before it.
    void markRequested(bool backwards);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    class Gutter;

    void followDocument();
    // Puts the text into a new document of its own, without the old one's undo history.
    void startAfresh();
    void paintGutter(QPaintEvent *event);
    void fitGutter();
    void followView(const QRect &rect, int dy);
    // The tooltips of the marks on the character under pos, one a line; empty when none.
    QString toolTipAt(QPoint pos) const;

    // Whether the program still fits once text takes the place of the selection; tells the user
    // when it does not.
    bool admits(const QString &text);
    // A changed line longer than kLongLine keeps its layout, and makes the editor wrap anywhere.
    void fitLongLines(int position, int added);

    Gutter *gutter_;
    int shownGutterWidth_ = -1;
};

} // namespace velmora
