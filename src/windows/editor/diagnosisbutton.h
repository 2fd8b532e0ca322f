#pragma once

#include <QAbstractButton>

namespace velmora {

// The one-line summary of what the compiler makes of the program, as a flat button: its text
// left-aligned and cut with "…" when the strip is too narrow (the tooltip holds it whole), and
// pressed by a click, Space or Enter, which the window turns into "go to the next finding".
// Assistive technology reads it as a button named by the summary. A notice about the program,
// such as test cases that could not be loaded with it, goes first, marked as a warning.
class DiagnosisButton final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DiagnosisButton)

public:
    explicit DiagnosisButton(QWidget *parent = nullptr);

    void setSummary(const QString &summary);
    // A notice about the program that goes before the summary until it is set empty.
    void setNotice(const QString &notice);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showTexts();

    QString summary_;
    QString notice_;
};

} // namespace velmora
