/*
 * Lays out the session's program with dot and recolours the drawing as the machine runs. A compile
 * reaches showProgram, which turns the program into a LiveDiagram and starts DotLayout only while
 * the window shows. layoutFinished loads dot's SVG into both picture_, the text that carries the
 * marks, and drawing_, the scene the view shows. Machine changes and found cycles go to
 * scheduleRefresh, which spaces calls to refresh by their measured cost. refresh marks picture_,
 * hands the recoloured groups to drawing_ and keeps the current state in view, and event() times
 * the paint that follows so that the next spacing counts it.
 */
#include "windows/diagram/diagramwindow.h"

#include "export/exportlog.h"
#include "files/programfile.h"
#include "ui_diagramwindow.h"
#include "windows/diagram/cycleinstructions.h"
#include "windows/diagram/dotlayout.h"
#include "windows/diagram/windowplacement.h"
#include "windows/run/machinesession.h"
#include "windows/widgets/errorreport.h"
#include "windows/widgets/filedialog.h"
#include "windows/widgets/formdesign.h"
#include "windows/widgets/screenframe.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <stdexcept>

namespace velmora {
namespace {

using std::chrono::nanoseconds;

// Recolouring takes about 1 / (1 + kRefreshSpacing) of a run at full speed: after a recolour
// that took t, painting included, the next waits at least kRefreshSpacing × t. The share is
// kept well below a tenth, which the shared measuring machines make swing by several points.
constexpr int kRefreshSpacing = 30;
// The longest side of a saved PNG picture, in pixels.
constexpr double kMaxPngSide = 8192;

} // namespace

TfrmDiagramma::TfrmDiagramma(std::chrono::seconds dotTimeLimit, QWidget *parent)
    : QWidget(parent)
    , ui_(std::make_unique<Ui::TfrmDiagramma>())
    , layout_(new DotLayout(dotTimeLimit, this))
    , cycle_(new CycleInstructions(this))
    , dlgSave_(std::make_unique<FileDialog>(FileDialog::Kind::Save, this))
{
    ui_->setupUi(this);
    applyFormDesign(this);
    ui_->prgDot->hide();
    ui_->btnSalvaImmagine->setEnabled(false);
    // While the timer is armed, further changes schedule nothing: refresh reads the marks as they
    // stand when it fires.
    refreshTimer_.setSingleShot(true);
    connect(&refreshTimer_, &QTimer::timeout, this, &TfrmDiagramma::refresh);
    elapsedTimer_.setInterval(1000);
    connect(&elapsedTimer_, &QTimer::timeout, this, &TfrmDiagramma::showElapsed);
    connect(layout_, &DotLayout::finished, this, &TfrmDiagramma::layoutFinished);
    connect(cycle_, &CycleInstructions::found, this, &TfrmDiagramma::scheduleRefresh);
    sinceRefresh_.start();
}

TfrmDiagramma::~TfrmDiagramma() = default;

void TfrmDiagramma::follow(const MachineSession &session)
{
    // Only this window's connections to the previous session go, so that session's signals stop
    // reaching it.
    if (session_)
        disconnect(session_, nullptr, this, nullptr);
    session_ = &session;
    connect(session_, &MachineSession::compiled, this, &TfrmDiagramma::showProgram);
    connect(session_, &MachineSession::changed, this, &TfrmDiagramma::scheduleRefresh);
    // showProgram reads session_, so it comes after session_ is set.
    showProgram();
}

void TfrmDiagramma::showProgram()
{
    cycle_->follow(session_->history(), isVisible());
    // Hidden, the window makes no diagram: that of a large program costs more time and memory
    // than its compile. The show makes it.
    programPending_ = !isVisible();
    // programPending_ stays set, so that showEvent calls showProgram again.
    if (programPending_)
        return;
    const Macchina &machine = session_->machine();
    LiveDiagram diagram = liveDiagram(machine.Istruzioni(), machine.Stati());
    // Every change of page compiles; the same program keeps its drawing.
    const bool same = diagram.dot == diagram_.dot &&
                      (!picture_.isEmpty() || layout_->running() || layoutPending_);
    diagram_ = std::move(diagram);
    if (same) {
        scheduleRefresh();
        return;
    }
    // Stopping dot first keeps the old run from reporting a drawing for the new program; resetting
    // shownMarks_ makes the next refresh mark the new drawing.
    stopLayout();
    picture_.clear();
    drawing_.clearDrawing();
    shownMarks_.reset();
    ui_->btnSalvaImmagine->setEnabled(false);
    if (machine.Istruzioni().empty()) {
        layoutPending_ = false;
        showMessage(QStringLiteral("Il programma non ha istruzioni: il diagramma è vuoto."));
        return;
    }
    layoutPending_ = true;
    showMessage({});
    if (isVisible())
        startLayout();
}

bool TfrmDiagramma::event(QEvent *event)
{
    // Only the update that follows a recolour is timed; every other event passes straight through.
    if (event->type() != QEvent::UpdateRequest || !recolourUnpainted_)
        return QWidget::event(event);
    QElapsedTimer clock;
    clock.start();
    const bool handled = QWidget::event(event);
    // refresh adds this to its own time for the spacing of the next one.
    updateCost_ = nanoseconds(clock.nsecsElapsed());
    recolourUnpainted_ = false;
    return handled;
}

void TfrmDiagramma::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A compile that came while hidden is handled first; then a layout that it or closeEvent left
    // waiting starts, and otherwise the marks are brought up to date.
    if (programPending_)
        showProgram();
    if (layoutPending_)
        startLayout();
    else
        scheduleRefresh();
}

void TfrmDiagramma::closeEvent(QCloseEvent *event)
{
    // A layout cut short by the close is kept pending, so that the next show starts it again.
    if (layout_->running()) {
        stopLayout();
        showMessage({});
        layoutPending_ = true;
    }
    refreshTimer_.stop();
    QWidget::closeEvent(event);
}

void TfrmDiagramma::startLayout()
{
    layoutPending_ = false;
    layout_->start(diagram_.dot);
    layoutClock_.start();
    ui_->prgDot->show();
    // Shown at once, so that the message does not wait for the timer's first second.
    showElapsed();
    elapsedTimer_.start();
}

void TfrmDiagramma::showElapsed()
{
    // Whole seconds: 2500 ms shows as 2 s.
    showMessage(
        QStringLiteral("dot sta disponendo il diagramma… %1 s").arg(layoutClock_.elapsed() / 1000));
}

void TfrmDiagramma::stopLayout()
{
    layout_->stop();
    elapsedTimer_.stop();
    ui_->prgDot->hide();
}

void TfrmDiagramma::layoutFinished(const RenderOutcome &outcome, const QByteArray &svg)
{
    stopLayout();
    // A failure or time-out is only reported; the previous drawing was cleared when the layout
    // began.
    if (outcome.result != RenderOutcome::Result::Produced) {
        showMessage(exportlog::rendered(outcome));
        return;
    }
    // Both must read the SVG, and the scene shows the groups that picture_ found. When either
    // fails, the picture is cleared and the failure is reported as dot's.
    if (!picture_.load(svg, diagram_) || !drawing_.load(svg, picture_.groupIds())) {
        picture_.clear();
        RenderOutcome unreadable = outcome;
        unreadable.result = RenderOutcome::Result::DotFailed;
        unreadable.failure = QStringLiteral("disegno SVG non leggibile");
        showMessage(exportlog::rendered(unreadable));
        return;
    }
    showMessage({});
    shownMarks_.reset();
    // The first paint draws the whole drawing: it tells nothing of what a recolour costs.
    updateCost_ = {};
    refresh();
    recolourUnpainted_ = false;
    // Shown after refresh, so that a view kept at the user's zoom centres on the state area that
    // refresh gave it.
    ui_->pnlDiagramma->showDrawing(drawing_);
    ui_->btnSalvaImmagine->setEnabled(true);
}

void TfrmDiagramma::showMessage(const QString &text)
{
    ui_->lblMessaggio->setText(text);
}

void TfrmDiagramma::scheduleRefresh()
{
    if (!session_)
        return;
    // A cycle's instructions are looked for only while the window shows; a cycle that ends is
    // forgotten at once.
    cycle_->follow(session_->history(), isVisible());
    if (!isVisible() || picture_.isEmpty() || refreshTimer_.isActive() ||
        shownMarks_ == currentMarks())
        return;
    // Example: a last refresh cost of 2 ms gives a spacing of 60 ms, unless a screen frame is
    // longer. If 20 ms have passed since it, the timer waits 40 ms; if 100 ms have passed, it
    // fires at once. The cast to milliseconds truncates.
    const nanoseconds spacing = std::max(screenFrame(*this), refreshCost_ * kRefreshSpacing);
    const nanoseconds waited(sinceRefresh_.nsecsElapsed());
    refreshTimer_.start(std::chrono::duration_cast<std::chrono::milliseconds>(
        std::max(nanoseconds(0), spacing - waited)));
}

void TfrmDiagramma::refresh()
{
    const DiagramMarks marks = currentMarks();
    // refresh also runs directly from layoutFinished, so it checks on its own.
    if (picture_.isEmpty() || shownMarks_ == marks)
        return;
    QElapsedTimer clock;
    clock.start();
    picture_.mark(marks);
    drawing_.showMarked(picture_.markedBytes(), picture_.markedIds());
    shownMarks_ = marks;
    // currentArea reads shownMarks_, so this call comes after shownMarks_ is set.
    ui_->pnlDiagramma->showCurrent(currentArea());
    recolourUnpainted_ = true;
    // The window paints the new colours later; its last update stands for that one.
    refreshCost_ = nanoseconds(clock.nsecsElapsed()) + updateCost_;
    sinceRefresh_.restart();
}

void TfrmDiagramma::btnSalvaImmagineClick()
{
    // pngBytes throws when the picture cannot be encoded.
    reportErrors(this, [this] {
        if (picture_.isEmpty())
            return;
        dlgSave_->Filter = QStringLiteral("Disegno SVG|*.svg|Immagine PNG|*.png");
        dlgSave_->DefaultExt = QStringLiteral(".svg");
        if (dlgSave_->FileName.isEmpty())
            dlgSave_->FileName = QStringLiteral("diagramma");
        // A name without the extension of a picture takes that of the filter chosen.
        const auto path = dlgSave_->ExecuteSave([this](const QString &chosen) {
            const QString suffix = QFileInfo(chosen).suffix().toLower();
            if (suffix == u"png" || suffix == u"svg")
                return chosen;
            return chosen +
                   (dlgSave_->FilterIndex == 2 ? QStringLiteral(".png") : QStringLiteral(".svg"));
        });
        if (!path)
            return;
        // The format follows the final suffix, whatever its case.
        const bool png = QFileInfo(*path).suffix().toLower() == u"png";
        const QByteArray bytes = png ? pngBytes() : picture_.bytes();
        saveFileBytes(*path,
                      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    });
}

DiagramMarks TfrmDiagramma::currentMarks() const
{
    DiagramMarks marks = diagramMarks(session_->machine());
    marks.cycle = cycle_->instructions();
    return marks;
}

QRectF TfrmDiagramma::currentArea() const
{
    // With no marks or no current state, the first state is used. When dot drew no node for it,
    // the area is empty and showCurrent moves nothing.
    const auto state = shownMarks_ ? shownMarks_->state : std::nullopt;
    return drawing_.areaOf(picture_.stateId(state.value_or(0)));
}

void TfrmDiagramma::placeBeside(const QRect &mainWindow)
{
    // Only the first call places the window; later ones leave the user's placement.
    if (placed_)
        return;
    placed_ = true;
    const QScreen *screen = QGuiApplication::screenAt(mainWindow.center());
    if (!screen)
        screen = this->screen();
    // velmora::placeBeside works with frame rectangles, while move() takes the frame's corner and
    // resize() the inner size, so the decoration's size is added to the minimum width and taken
    // off the result.
    const QSize frame = frameGeometry().size() - size();
    const QRect placed =
        velmora::placeBeside(mainWindow, frameGeometry().size(), minimumWidth() + frame.width(),
                             screen->availableGeometry());
    move(placed.topLeft());
    resize(placed.size() - frame);
}

// The whole drawing at the zoom shown, but never smaller than its own size.
QByteArray TfrmDiagramma::pngBytes()
{
    const QRectF bounds = drawing_.sceneRect();
    // The zoom shown, but at least 1 and at most what keeps the longest side within kMaxPngSide. A
    // 2000×500 scene at zoom 0.5 gives scale 1 and 2000×500 pixels; at zoom 8 it gives min(8,
    // 4.096) and 8192×2048 pixels.
    const double scale = std::min(std::max(1.0, ui_->pnlDiagramma->zoom()),
                                  kMaxPngSide / std::max(bounds.width(), bounds.height()));
    QImage image((bounds.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // The whole scene rectangle is mapped onto the whole image, whatever part the view shows.
    drawing_.render(&painter, QRectF(image.rect()), bounds);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The throw leaves the save before any file is written.
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error("Impossibile creare l'immagine PNG del diagramma.");
    return bytes;
}

} // namespace velmora
