#pragma once

#include "machine/diagnostics.h"

#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <cstdint>
#include <string>

namespace velmora {

class DiagnosisButton;
class ProgramEditor;

// Tells the student, while the program is being written, what the compiler makes of it: the
// findings in view are marked in the editor, each with its message as the tooltip, and the
// summary shows on its button. The marks are the editor's extra selections, so they touch
// neither the text, nor its undo history, nor the cursor; only the text in view is marked.
//
// A short pause after the last change, the text is diagnosed again on a thread of its own, so
// that typing never waits for it: the window takes a copy of the text, the thread reads again
// only the lines that changed, and the results are shown if the text is still the one copied.
// Only one thread touches the diagnostics at a time: the window reads them only while no
// diagnosis is running and they belong to the text in the editor.
class ProgramDiagnosis final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgramDiagnosis)

public:
    static constexpr int kPauseMs = 300;

    ProgramDiagnosis(ProgramEditor *editor, DiagnosisButton *summary);

    // What the end of a pause does: copies the text and diagnoses it in the background.
    void diagnoseInBackground();
    // Diagnoses the editor's text as it is now, on this thread, and shows the results.
    void refresh();
    // Moves the editor's cursor to the start of the first finding after it (backwards: before
    // it), going round from the end to the start, and shows the finding's message there.
    void goToFinding(bool backwards);

Q_SIGNALS:
    // The summary and the marks show the diagnosis of the text in the editor.
    void shown();

private:
    // Brings the diagnostics up to text and gives the summary; on whichever thread runs it.
    std::string diagnose(const QString &text);
    void finishInBackground(int job, std::uint64_t edit, const std::string &summary);
    void show(const std::string &summary);
    bool upToDate() const;
    void markShownText();

    ProgramEditor *editor_;
    DiagnosisButton *summary_;
    QTimer pause_;
    Diagnostics diagnostics_;
    std::uint64_t edits_ = 0;         // changes of the editor's text so far
    std::uint64_t diagnosedEdit_ = 0; // the change after which diagnostics_'s text was taken
    int job_ = 0;                     // the latest diagnosis started; older results are dropped
    bool running_ = false;            // a diagnosis is running in the background
    bool again_ = false;              // the text changed while it ran and must be diagnosed again
    // Last, so that it is destroyed first: waits for a diagnosis that is still running.
    QThreadPool worker_;
};

} // namespace velmora
