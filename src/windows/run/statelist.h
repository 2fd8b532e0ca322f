#pragma once

#include <QListWidget>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

class MachineSession;

// The list of the machine's states, whose selected item is the current state. It follows the
// session: it is filled anew with each compile and selects the current state as it changes,
// without that counting as a choice of the user's. A name too long for the list is cut with "…"
// and shown whole in its tooltip. F9 on a state asks for the breakpoints of its instructions to be
// set, or taken away.
class StateList final : public QListWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StateList)

public:
    explicit StateList(QWidget *parent = nullptr);

    void follow(const MachineSession &session);
    // The state the user chose: the list's current row, or none.
    std::optional<std::size_t> chosenState() const;
    // A Ctrl+click takes the selection off the current state, which stays current: selects it
    // again, as no choice of the user's.
    void keepCurrentSelected();
    // Takes the width of the longest state name in the tape's font, but never more than a third
    // of the page: a longer name would leave the tape no room, and the list cuts it instead. The
    // tape then takes the rest of the page's width, right of the list and its label.
    void fitBeside(const QWidget &label, QWidget &tape, int pageWidth);

Q_SIGNALS:
    void stateBreakpointsWanted(std::size_t state);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showStates();
    // Whether the items are the names of stati already.
    bool shows(const std::vector<std::string> &stati) const;
    void showCurrentState();

    const MachineSession *session_ = nullptr;
};

} // namespace velmora
