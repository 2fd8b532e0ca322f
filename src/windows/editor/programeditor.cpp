#include "windows/editor/programeditor.h"

#include "files/editortext.h"
#include "files/programfile.h"
#include "windows/widgets/freedmemory.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

namespace velmora {

namespace {

// Wrapping at word boundaries takes time quadratic in the length of a line that has none: a
// line of a million letters took minutes to lay out. Wrapping anywhere is linear and looks the
// same for such a line.
bool hasLongLine(const QString &text)
{
    qsizetype start = 0;
    for (qsizetype end; (end = text.indexOf(u'\n', start)) >= 0; start = end + 1) {
        if (end - start > ProgramEditor::kLongLine)
            return true;
    }
    return text.size() - start > ProgramEditor::kLongLine;
}

// Text as the editor holds it once inserted: every line break one "\n".
QString withLineFeeds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// What a key puts into the text; nothing for the keys that delete, move or run a command.
QString typedText(const QKeyEvent &event)
{
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        return QStringLiteral("\n");
    const QString text = event.text();
    return !text.isEmpty() && text.front().isPrint() ? text : QString();
}

} // namespace

// The line numbers: a strip of the editor's frame left of its text, painted by the editor.
class ProgramEditor::Gutter final : public QWidget
{
public:
    explicit Gutter(ProgramEditor *editor)
        : QWidget(editor)
        , editor_(editor)
    {
        setAccessibleName(QStringLiteral("Numeri di riga"));
    }

protected:
    void paintEvent(QPaintEvent *event) override { editor_->paintGutter(event); }

private:
    ProgramEditor *editor_;
};

ProgramEditor::ProgramEditor(QWidget *parent)
    : QPlainTextEdit(parent)
    , gutter_(new Gutter(this))
{
    connect(this, &QPlainTextEdit::blockCountChanged, this, &ProgramEditor::fitGutter);
    connect(this, &QPlainTextEdit::updateRequest, this, &ProgramEditor::followView);
    // The current line's number stands out.
    connect(this, &QPlainTextEdit::cursorPositionChanged, gutter_, qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &ProgramEditor::viewChanged);
    followDocument();
    fitGutter();
}

void ProgramEditor::followDocument()
{
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { fitLongLines(position, added); });
}

// A document never gives back what its undo history took: the text that every edit removed and
// a record per line inserted, for as long as it lives. A program loaded five times held five
// programs' worth after "Pulisci". A new document, holding the text of now outside any undo step,
// lets the replacement be the one step that Ctrl+Z takes back and the old document go.
void ProgramEditor::startAfresh()
{
    QTextDocument *old = document();
    // Qt deletes the first document, which the editor made itself; the later ones are ours.
    const bool ours = old->parent() == this;
    auto *fresh = new QTextDocument(this);
    fresh->setDocumentLayout(new QPlainTextDocumentLayout(fresh));
    fresh->setDefaultFont(old->defaultFont());
    fresh->setDocumentMargin(old->documentMargin());
    fresh->setDefaultTextOption(old->defaultTextOption());
    fresh->setUndoRedoEnabled(false);
    QTextCursor(fresh).insertText(old->toRawText());
    fresh->setUndoRedoEnabled(true);
    setExtraSelections({});
    setDocument(fresh);
    if (ours)
        delete old;
    followDocument();
}

int ProgramEditor::gutterWidth() const
{
    // Room for two digits at least, so that short programs do not shift at line 10.
    int digits = 2;
    for (int n = blockCount(); n >= 100; n /= 10)
        ++digits;
    const QFontMetrics metrics(font());
    const int padding = std::max(2, metrics.averageCharWidth() / 2);
    return padding + digits * metrics.horizontalAdvance(QLatin1Char('9')) + padding;
}

void ProgramEditor::fitGutter()
{
    const int width = gutterWidth();
    if (width != shownGutterWidth_) {
        shownGutterWidth_ = width;
        setViewportMargins(width, 0, 0, 0);
    }
    const QRect frame = contentsRect();
    gutter_->setGeometry(frame.left(), frame.top(), width, frame.height());
}

void ProgramEditor::followView(const QRect &rect, int dy)
{
    if (dy != 0) {
        gutter_->scroll(0, dy);
        emit viewChanged();
    } else {
        gutter_->update(0, rect.y(), gutter_->width(), rect.height());
    }
}

void ProgramEditor::paintGutter(QPaintEvent *event)
{
    QPainter painter(gutter_);
    painter.fillRect(event->rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(gutter_->width() - 1, event->rect().top(), gutter_->width() - 1,
                     event->rect().bottom());

    const int right = gutter_->width() - std::max(2, fontMetrics().averageCharWidth() / 2);
    const int current = textCursor().blockNumber();
    const QColor number = palette().color(QPalette::PlaceholderText);
    const QColor currentNumber = palette().color(QPalette::Text);
    const QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF box = blockBoundingGeometry(block).translated(offset);
        if (box.top() > event->rect().bottom())
            break;
        if (!block.isVisible() || box.bottom() < event->rect().top())
            continue;
        painter.setPen(block.blockNumber() == current ? currentNumber : number);
        painter.drawText(QRectF(0, box.top(), right, fontMetrics().height()),
                         Qt::AlignRight | Qt::AlignTop, QString::number(block.blockNumber() + 1));
    }
}

QList<ProgramEditor::ShownPart> ProgramEditor::shownParts() const
{
    QList<ShownPart> parts;
    const QRect view = viewport()->rect();
    const QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF box = blockBoundingGeometry(block).translated(offset);
        if (box.top() > view.bottom())
            break;
        if (!block.isVisible() || box.bottom() < view.top())
            continue;
        ShownPart part{block, 0, block.length() - 1};
        const QTextLayout *layout = block.layout();
        if (box.height() > view.height() && layout) {
            // A line wrapped into more rows than the view holds: only the rows in view.
            part.from = -1;
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine row = layout->lineAt(i);
                const qreal top = box.top() + layout->position().y() + row.y();
                if (top + row.height() < view.top())
                    continue;
                if (top > view.bottom())
                    break;
                if (part.from < 0)
                    part.from = row.textStart();
                part.to = row.textStart() + row.textLength();
            }
            part.from = std::max(part.from, 0);
        }
        parts.append(part);
    }
    return parts;
}

QString ProgramEditor::toolTipAt(QPoint pos) const
{
    const QTextBlock block = cursorForPosition(pos).block();
    const QTextLayout *layout = block.layout();
    if (!layout)
        return {};
    const QPointF at = QPointF(pos) -
                       blockBoundingGeometry(block).translated(contentOffset()).topLeft() -
                       layout->position();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine row = layout->lineAt(i);
        if (at.y() < row.y() || at.y() >= row.y() + row.height())
            continue;
        if (at.x() < row.x() || at.x() >= row.x() + row.naturalTextWidth())
            return {};
        const int position = block.position() + row.xToCursor(at.x(), QTextLine::CursorOnCharacter);
        QStringList tips;
        for (const QTextEdit::ExtraSelection &mark : extraSelections()) {
            const QString tip = mark.format.toolTip();
            if (!tip.isEmpty() && mark.cursor.selectionStart() <= position &&
                position < mark.cursor.selectionEnd())
                tips.append(tip);
        }
        tips.removeDuplicates();
        return tips.join(QLatin1Char('\n'));
    }
    return {};
}

bool ProgramEditor::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = toolTipAt(help->pos());
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, viewport());
        }
        return true;
    }
    return QPlainTextEdit::viewportEvent(event);
}

void ProgramEditor::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    fitGutter();
    emit viewChanged();
}

void ProgramEditor::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        fitGutter();
        emit viewChanged();
    }
}

void ProgramEditor::keyPressEvent(QKeyEvent *event)
{
    const QString typed = typedText(*event);
    if (!typed.isEmpty() && !admits(typed)) {
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_F8 && (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier) {
        emit markRequested(modifiers == Qt::ShiftModifier);
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::InsertLineSeparator)) {
        QKeyEvent enter(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier,
                        event->text(), event->isAutoRepeat(), event->count());
        QPlainTextEdit::keyPressEvent(&enter);
        event->setAccepted(enter.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ProgramEditor::inputMethodEvent(QInputMethodEvent *event)
{
    if (!event->commitString().isEmpty() && !admits(event->commitString())) {
        QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
        QPlainTextEdit::inputMethodEvent(&withoutCommit);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void ProgramEditor::insertFromMimeData(const QMimeData *source)
{
    if (!source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QString text = source->text();
    if (!text.contains(QChar::LineSeparator)) {
        if (admits(text))
            QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    if (!admits(text))
        return;
    QMimeData lines;
    lines.setText(text);
    QPlainTextEdit::insertFromMimeData(&lines);
}

QString ProgramEditor::refusalMessage()
{
    return QStringLiteral("Testo non inserito: il programma supererebbe il limite di %1 MB e non "
                          "si potrebbe più caricare")
        .arg(kMaxProgramFileBytes / (1024 * 1024));
}

bool ProgramEditor::admits(const QString &text)
{
    const QString inserted = withLineFeeds(text);
    // A character of the editor is at most three bytes of the file, and the last line's break
    // one more: most programs are far from the limit and need no counting.
    const qint64 characters = document()->characterCount() - 1 + inserted.size();
    if (3 * characters + 1 <= kMaxProgramFileBytes)
        return true;
    const QTextCursor cursor = textCursor();
    QString program = toPlainText();
    program.replace(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(),
                    inserted);
    if (programBytes(editorTextToBytes(program)) <= static_cast<std::size_t>(kMaxProgramFileBytes))
        return true;
    QToolTip::showText(viewport()->mapToGlobal(cursorRect().bottomLeft()), refusalMessage(), this);
    return false;
}

// Typing, pasting, undo and redo all change the document, which tells of a change before the
// editor lays it out: in time to wrap a long line the fast way.
// A new text that holds a long line is wrapped anywhere from the start; a long line typed or
// pasted later switches the editor over in fitLongLines.
void ProgramEditor::replaceText(const QString &text)
{
    startAfresh();
    setWordWrapMode(hasLongLine(text) ? QTextOption::WrapAnywhere
                                      : QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Positions are set inside the edit block, where the cursor lays out no line: a selection
    // by movement would lay out the old text with the new wrap mode first.
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.setPosition(document()->characterCount() - 1, QTextCursor::KeepAnchor);
    cursor.insertText(text);
    cursor.setPosition(0);
    cursor.endEditBlock();
    setTextCursor(cursor);
    // The old document, and the room that its successor outgrew, are free now.
    giveBackFreedMemory();
}

void ProgramEditor::fitLongLines(int position, int added)
{
    const QTextBlock last = document()->findBlock(position + added);
    for (QTextBlock block = document()->findBlock(position); block.isValid();
         block = block.next()) {
        if (block.length() - 1 > kLongLine) {
            block.layout()->setCacheEnabled(true);
            if (wordWrapMode() != QTextOption::WrapAnywhere)
                setWordWrapMode(QTextOption::WrapAnywhere);
        }
        if (block == last)
            break;
    }
}

} // namespace velmora
