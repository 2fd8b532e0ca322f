/*
 * Paints the indicator green while the run control reports a run and red otherwise, and gives
 * assistive technology the same state in words.
 */
#include "windows/run/runindicator.h"

#include "windows/run/runcontroller.h"
#include "windows/widgets/colours.h"

namespace velmora {

RunIndicator::RunIndicator(QWidget *parent)
    : ShapeIndicator(parent)
{}

void RunIndicator::follow(const RunController &runs)
{
    connect(&runs, &RunController::indicatorChanged, this, &RunIndicator::showRunning);
    // Takes the present flag at once rather than waiting for the next indicatorChanged.
    showRunning(runs.indicatorGreen());
}

void RunIndicator::showRunning(bool running)
{
    setBrushColor(running ? clGreen : clRed);
    setAccessibleDescription(running ? QStringLiteral("Esecuzione in corso")
                                     : QStringLiteral("Nessuna esecuzione in corso"));
}

} // namespace velmora
