#pragma once

#include <QPlainTextEdit>

namespace velmora {

// The program editor. It takes no typing, paste or drop that would make the program larger than
// a program file may be, so that whatever it saves loads again, and says so at the caret
// instead. Lines long enough to be costly keep their layout between paints: Qt otherwise lays
// out the whole of a line again for every paint of it, a blink of the caret included.
class ProgramEditor final : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit ProgramEditor(QWidget *parent = nullptr);

    // What the caret shows when a text is refused.
    static QString refusalMessage();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // Whether the program still fits once text takes the place of the selection; tells the user
    // when it does not.
    bool admits(const QString &text);
    void keepLongLineLayouts(int position, int added);
};

} // namespace velmora
