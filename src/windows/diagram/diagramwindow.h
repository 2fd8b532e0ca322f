#pragma once

#include "export/dotrenderer.h"
#include "windows/diagram/diagrampicture.h"
#include "windows/diagram/diagramscene.h"
#include "windows/diagram/livediagram.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

class Ui_TfrmDiagramma;
namespace Ui {
class TfrmDiagramma;
}

namespace velmora {

class CycleInstructions;
class DotLayout;
class FileDialog;
class MachineSession;

// The state diagram of the session's program in a window of its own, laid out by dot once per
// program and recoloured as the machine runs: the current state, the instruction just applied
// and, more faintly, the one that applies next, and once the run is known to repeat itself, the
// instructions of its cycle. It follows the session; while it is hidden it only takes note.
class TfrmDiagramma final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmDiagramma)

public:
    explicit TfrmDiagramma(std::chrono::seconds dotTimeLimit = kDotTimeLimit,
                           QWidget *parent = nullptr);
    ~TfrmDiagramma() override;

    // Shows the session's program from now on, and its machine's marks as it runs.
    void follow(const MachineSession &session);

    // The drawing as it is shown, marks included, as SVG; empty while there is none.
    QByteArray shownSvg() const { return picture_.bytes(); }

    // Puts the window, the first time it opens, beside mainWindow (a frame's rectangle) where
    // the screen has room: right of it, else left of it, over it only when neither side has.
    void placeBeside(const QRect &mainWindow);

protected:
    // Also measures how long the window takes to paint and show the changes of a recolour; the
    // first paint of a new drawing, which draws all of it, does not count.
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Also stops dot: a layout that takes long must not outlive the window that waits for it.
    void closeEvent(QCloseEvent *event) override;

private:
    friend class ::Ui_TfrmDiagramma;

    void btnSalvaImmagineClick();

    // A new compile: the diagram is laid out anew, unless it is the one shown.
    void showProgram();
    void startLayout();
    // Stops dot, if it is at work, and the show of its progress.
    void stopLayout();
    void layoutFinished(const RenderOutcome &outcome, const QByteArray &svg);
    void showMessage(const QString &text);
    void showElapsed();
    // Recolours the drawing soon when the machine's marks are not those drawn: at most once per
    // frame of the screen, and seldom enough that recolouring takes a small share of a run at
    // full speed.
    void scheduleRefresh();
    void refresh();
    // The marks of the machine as it stands, with its cycle's instructions once they are known.
    DiagramMarks currentMarks() const;
    // Where the current state lies in the drawing, or the first state before the machine says.
    QRectF currentArea() const;
    QByteArray pngBytes();

    std::unique_ptr<Ui::TfrmDiagramma> ui_;
    const MachineSession *session_ = nullptr;
    DotLayout *layout_;
    CycleInstructions *cycle_;
    std::unique_ptr<FileDialog> dlgSave_;
    // The drawing with its marks as text, for saving and for the marked groups that drawing_
    // shows in place of the plain ones.
    DiagramPicture picture_;
    DiagramScene drawing_;
    LiveDiagram diagram_;
    // A diagram waits for dot until the window shows.
    bool layoutPending_ = false;
    bool programPending_ = false; // a compile came while the window was hidden
    bool placed_ = false;
    // The marks drawn, which the machine's are compared with.
    std::optional<DiagramMarks> shownMarks_;
    QTimer refreshTimer_;
    QElapsedTimer sinceRefresh_;
    std::chrono::nanoseconds refreshCost_{0};
    std::chrono::nanoseconds updateCost_{0};
    bool recolourUnpainted_ = false;
    QTimer elapsedTimer_;
    QElapsedTimer layoutClock_;
};

} // namespace velmora
