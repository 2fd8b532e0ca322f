#pragma once

#include <QApplication>
#include <QScopeGuard>

namespace velmora {

// Shows the wait cursor until the guard that it returns goes, while the window waits for work
// that a large program keeps busy for a while.
[[nodiscard]] inline auto waitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return qScopeGuard([] { QApplication::restoreOverrideCursor(); });
}

} // namespace velmora
