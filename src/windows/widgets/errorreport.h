#pragma once

#include <functional>

class QString;
class QWidget;

namespace velmora {

// The program's one error report. Every event handler runs its body through reportErrors, so
// an exception never crosses Qt: it is shown in a message dialog and the event loop goes on.
void reportErrors(QWidget *parent, const std::function<void()> &body);
// Shows message in the same dialog.
void reportError(QWidget *parent, const QString &message);

} // namespace velmora
