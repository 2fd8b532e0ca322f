/*
 * Keeps the editor's diagnostics current without blocking typing, and shows them as marks, as a
 * summary and as jumps between findings. Each edit bumps edits_ and restarts the single-shot
 * pause_. When the timer fires, diagnoseInBackground copies the text and runs diagnose on a
 * one-thread pool, and finishInBackground, called back on the object's thread, shows the result
 * only if no newer edit came in. job_ numbers the runs, so a result overtaken by refresh, which
 * diagnoses synchronously, is dropped. Because the worker writes diagnostics_, marks and jumps
 * read it only while upToDate holds.
 */
#include "windows/editor/programdiagnosis.h"

#include "files/editortext.h"
#include "windows/editor/diagnosisbutton.h"
#include "windows/editor/programeditor.h"

#include <QToolTip>

#include <algorithm>
#include <utility>
#include <vector>

namespace velmora {

namespace {

// Told apart by their shape first: a tinted background, a wavy line, a dotted line; the colours
// (from a palette that people with any kind of colour blindness tell apart) only add to it.
const QColor kErrorTint(255, 213, 194);
const QColor kWarningLine(213, 94, 0);
const QColor kNoteLine(86, 180, 233);

QString messageOf(const Diagnostics &diagnostics, const Finding &finding)
{
    QString kind = QString::fromUtf8(severityName(finding.severity));
    kind[0] = kind[0].toUpper();
    return kind + QStringLiteral(": ") + QString::fromStdString(diagnostics.message(finding));
}

QTextCharFormat markFormat(const Diagnostics &diagnostics, const Finding &finding)
{
    QTextCharFormat format;
    switch (finding.severity) {
    case Severity::Error:
        format.setBackground(kErrorTint);
        break;
    case Severity::Warning:
        format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        format.setUnderlineColor(kWarningLine);
        break;
    case Severity::Information:
        format.setUnderlineStyle(QTextCharFormat::DotLine);
        format.setUnderlineColor(kNoteLine);
        break;
    }
    format.setToolTip(messageOf(diagnostics, finding));
    return format;
}

QTextCursor selection(const QTextBlock &block, qsizetype from, qsizetype to)
{
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + static_cast<int>(from));
    cursor.setPosition(block.position() + static_cast<int>(to), QTextCursor::KeepAnchor);
    return cursor;
}

} // namespace

ProgramDiagnosis::ProgramDiagnosis(ProgramEditor *editor, DiagnosisButton *summary)
    : editor_(editor)
    , summary_(summary)
{
    // One thread, so diagnose never runs twice at once on diagnostics_.
    worker_.setMaxThreadCount(1);
    pause_.setSingleShot(true);
    pause_.setInterval(kPauseMs);
    connect(&pause_, &QTimer::timeout, this, &ProgramDiagnosis::diagnoseInBackground);
    // Every edit restarts the wait, so diagnosis starts only after kPauseMs without typing.
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
        ++edits_;
        pause_.start();
    });
    connect(editor_, &ProgramEditor::viewChanged, this, &ProgramDiagnosis::markShownText);
    connect(editor_, &ProgramEditor::markRequested, this, &ProgramDiagnosis::goToFinding);
    connect(summary_, &DiagnosisButton::clicked, this, [this] { goToFinding(false); });
    refresh();
}

std::string ProgramDiagnosis::diagnose(const QString &text)
{
    diagnostics_.update(editorTextToBytes(text));
    return summaryText(diagnostics_);
}

void ProgramDiagnosis::diagnoseInBackground()
{
    pause_.stop();
    // A run is already going, so one more is queued to follow it, however many times this is
    // reached in the meantime.
    if (running_) {
        again_ = true;
        return;
    }
    running_ = true;
    const int job = ++job_;
    const std::uint64_t edit = edits_;
    // The text is read here, on the object's thread, and handed to the worker by value.
    worker_.start([this, job, edit, text = editor_->toPlainText()] {
        std::string summary = diagnose(text);
        QMetaObject::invokeMethod(
            this,
            [this, job, edit, summary = std::move(summary)] {
                finishInBackground(job, edit, summary);
            },
            Qt::QueuedConnection);
    });
}

void ProgramDiagnosis::finishInBackground(int job, std::uint64_t edit, const std::string &summary)
{
    if (job != job_)
        return; // refresh() came in between and took its place
    running_ = false;
    // This is the edit count captured when the run started. If edits came after it, upToDate stays
    // false and the summary is not shown, which leaves it to the pending timer or the queued run.
    diagnosedEdit_ = edit;
    if (again_) {
        again_ = false;
        diagnoseInBackground();
    } else if (upToDate()) {
        show(summary);
    }
}

void ProgramDiagnosis::refresh()
{
    pause_.stop();
    // Waits for a running worker so that it no longer writes diagnostics_. Raising job_ then drops
    // that worker's queued result, which would otherwise arrive after this newer one.
    worker_.waitForDone();
    running_ = false;
    again_ = false;
    ++job_;
    diagnosedEdit_ = edits_;
    show(diagnose(editor_->toPlainText()));
}

bool ProgramDiagnosis::upToDate() const
{
    return !running_ && diagnosedEdit_ == edits_;
}

void ProgramDiagnosis::show(const std::string &summary)
{
    summary_->setSummary(QString::fromStdString(summary));
    markShownText();
    emit shown();
}

void ProgramDiagnosis::markShownText()
{
    // Until the text is diagnosed again, the marks already there move with it.
    if (!upToDate())
        return;
    QList<QTextEdit::ExtraSelection> marks;
    std::vector<const Finding *> inView;
    std::vector<std::size_t> offsets;
    for (const ProgramEditor::ShownPart &part : editor_->shownParts()) {
        const auto findings =
            diagnostics_.findingsOn(static_cast<std::size_t>(part.block.blockNumber()) + 1);
        if (findings.empty())
            continue;
        const QString text = part.block.text();
        EditorTextColumns columns(text);
        const std::size_t from = columns.byteOffset(part.from);
        const std::size_t to = columns.byteOffset(part.to);
        inView.clear();
        offsets.clear();
        for (const Finding &f : findings) {
            // Ranges are half-open: a finding from 3 to 7 reaches a shown part from 5 to 9, but
            // one ending at 5 does not.
            if (f.end > from && f.begin < to) {
                inView.push_back(&f);
                offsets.push_back(f.begin);
                offsets.push_back(f.end);
            }
        }
        // Each line is walked once, for all the columns its findings need, in ascending order.
        std::sort(offsets.begin(), offsets.end());
        offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
        std::vector<qsizetype> positions;
        positions.reserve(offsets.size());
        for (const std::size_t offset : offsets)
            positions.push_back(columns.position(offset));
        // Every offset asked for was put into offsets, so lower_bound lands on it exactly:
        // findings from 3 to 7 and from 5 to 7 give offsets 3, 5, 7, and 5 finds positions[1].
        const auto positionOf = [&](std::size_t offset) {
            return positions[static_cast<std::size_t>(
                std::lower_bound(offsets.begin(), offsets.end(), offset) - offsets.begin())];
        };
        for (const Finding *f : inView)
            marks.append({selection(part.block, positionOf(f->begin), positionOf(f->end)),
                          markFormat(diagnostics_, *f)});
    }
    editor_->setExtraSelections(marks);
}

void ProgramDiagnosis::goToFinding(bool backwards)
{
    // refresh waits for the worker, so the search below runs on findings for the current text.
    if (!upToDate())
        refresh();
    const std::vector<Finding> &findings = diagnostics_.findings();
    if (findings.empty())
        return;
    const QTextCursor cursor = editor_->textCursor();
    const std::size_t line = static_cast<std::size_t>(cursor.blockNumber()) + 1;
    const std::size_t column =
        EditorTextColumns(cursor.block().text()).byteOffset(cursor.positionInBlock());
    // Findings come ordered by line and column.
    const auto at = std::pair(line, column);
    const Finding *target = nullptr;
    if (backwards) {
        const auto notBefore =
            std::partition_point(findings.begin(), findings.end(),
                                 [&](const Finding &f) { return std::pair(f.line, f.begin) < at; });
        // The last finding before the cursor, wrapping round to the last finding when none comes
        // before it.
        target = notBefore == findings.begin() ? &findings.back() : &*std::prev(notBefore);
    } else {
        const auto after =
            std::partition_point(findings.begin(), findings.end(), [&](const Finding &f) {
                return std::pair(f.line, f.begin) <= at;
            });
        target = after == findings.end() ? &findings.front() : &*after;
    }

    const QTextBlock block =
        editor_->document()->findBlockByNumber(static_cast<int>(target->line) - 1);
    // A finding on a line past the document's end leaves the cursor where it is.
    if (!block.isValid())
        return;
    const QString text = block.text();
    QTextCursor moved(block);
    // The finding's begin is a byte offset, so it is converted to a character position within the
    // line.
    moved.setPosition(block.position() +
                      static_cast<int>(EditorTextColumns(text).position(target->begin)));
    editor_->setTextCursor(moved);
    editor_->setFocus();
    QToolTip::showText(editor_->viewport()->mapToGlobal(editor_->cursorRect().bottomLeft()),
                       messageOf(diagnostics_, *target), editor_->viewport());
}

} // namespace velmora
