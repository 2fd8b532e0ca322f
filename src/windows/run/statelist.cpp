/*
 * Keeps a list widget in step with the session's machine: a compile refills the rows with the
 * states' shown names, and a change of state moves the current row to the machine's current state.
 * Those changes run under a signal blocker, so receivers of the list's signals see only the user's
 * own picks. A row number is a state's index, which chosenState and the F9 breakpoint request rely
 * on.
 */
#include "windows/run/statelist.h"

#include "machine/texttable.h"
#include "windows/run/machinesession.h"
#include "windows/widgets/fulltexttooltip.h"
#include "windows/widgets/shownname.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QSignalBlocker>

#include <algorithm>

namespace velmora {

StateList::StateList(QWidget *parent)
    : QListWidget(parent)
{
    setItemDelegate(new FullTextToolTipDelegate(this));
}

void StateList::follow(const MachineSession &session)
{
    session_ = &session;
    connect(session_, &MachineSession::compiled, this, &StateList::showStates);
    connect(session_, &MachineSession::changed, this, [this](MachineSession::Changes what) {
        // Changes of any other kind leave the current row alone.
        if (what & MachineSession::Change::State)
            showCurrentState();
    });
}

std::optional<std::size_t> StateList::chosenState() const
{
    const int row = currentRow();
    return row < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(row));
}

void StateList::keepCurrentSelected()
{
    const int row = currentRow();
    // Nothing to do without a current row or when it is selected already; the blocker keeps the
    // reselection from counting as a choice.
    if (row < 0 || item(row)->isSelected())
        return;
    const QSignalBlocker blocker(this);
    setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void StateList::keyPressEvent(QKeyEvent *event)
{
    // F9 without modifiers is accepted even when no state is chosen, so the list's own key
    // handling never sees it.
    if (event->key() == Qt::Key_F9 && event->modifiers() == Qt::NoModifier) {
        if (const auto state = chosenState())
            Q_EMIT stateBreakpointsWanted(*state);
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

// As wide as the longest name and a little room, at least 50 pixels.
void StateList::fitBeside(const QWidget &label, QWidget &tape, int pageWidth)
{
    const auto longest = static_cast<int>(longestByteLength(session_->machine().Stati()));
    // One X more than the longest name in bytes, in the tape's font: a 9-byte name is measured as
    // 10 X's.
    const int textWidth = QFontMetrics(tape.font()).horizontalAdvance(QString(longest + 1, u'X'));
    // That width plus 20 pixels, at least 50, but at most a third of the page; the third wins when
    // the two clash.
    resize(std::min(std::max(textWidth + 20, 50), pageWidth / 3), height());
    // The tape starts 10 pixels right of whichever ends further right, the label or the list, and
    // stops 3 pixels short of the page's width.
    const int left = 10 + std::max(label.geometry().right(), geometry().right()) + 1;
    QRect place = tape.geometry();
    place.setLeft(left);
    place.setWidth(pageWidth - left - 3);
    tape.setGeometry(place);
}

// Every switch of page compiles again, most often the same program: its states keep their
// items, which a large program takes as long to make as to compile.
void StateList::showStates()
{
    const auto &stati = session_->machine().Stati();
    // Items are rebuilt only when the count or a name differs, so the same program compiled again
    // keeps them.
    if (!shows(stati)) {
        const QSignalBlocker blocker(this);
        clear();
        QStringList names;
        names.reserve(static_cast<qsizetype>(stati.size()));
        for (const auto &state : stati)
            names.append(shownName(state));
        addItems(names);
    }
    showCurrentState();
}

bool StateList::shows(const std::vector<std::string> &stati) const
{
    if (count() != static_cast<int>(stati.size()))
        return false;
    for (int row = 0; row < count(); ++row) {
        if (item(row)->text() != shownName(stati[static_cast<std::size_t>(row)]))
            return false;
    }
    return true;
}

void StateList::showCurrentState()
{
    const auto state = session_->machine().currentState();
    // No current state gives row -1, which leaves the list with no current row.
    const int row = state ? static_cast<int>(*state) : -1;
    if (currentRow() == row)
        return;
    const QSignalBlocker blocker(this);
    setCurrentRow(row);
}

} // namespace velmora
