#include "windows/programeditor.h"

#include "files/editortext.h"
#include "files/programfile.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolTip>

namespace velmora {

namespace {

// Laying a line of this many characters out again for a paint takes about a millisecond.
constexpr int kLongLine = 10'000;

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

ProgramEditor::ProgramEditor(QWidget *parent)
    : QPlainTextEdit(parent)
{
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { keepLongLineLayouts(position, added); });
}

QString ProgramEditor::refusalMessage()
{
    return QStringLiteral("Testo non inserito: il programma supererebbe il limite di %1 MB e non "
                          "si potrebbe più caricare")
        .arg(kMaxProgramFileBytes / (1024 * 1024));
}

void ProgramEditor::keyPressEvent(QKeyEvent *event)
{
    const QString typed = typedText(*event);
    if (!typed.isEmpty() && !admits(typed)) {
        event->accept();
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
    if (source->hasText() && !admits(source->text()))
        return;
    QPlainTextEdit::insertFromMimeData(source);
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

void ProgramEditor::keepLongLineLayouts(int position, int added)
{
    const QTextBlock last = document()->findBlock(position + added);
    for (QTextBlock block = document()->findBlock(position); block.isValid();
         block = block.next()) {
        if (block.length() > kLongLine)
            block.layout()->setCacheEnabled(true);
        if (block == last)
            break;
    }
}

} // namespace velmora
