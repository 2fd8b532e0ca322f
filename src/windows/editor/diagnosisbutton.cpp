/*
 * Implements the diagnosis strip as a custom-painted button whose text joins an optional notice to
 * the summary. Setting either text rebuilds the label and the tooltip in showTexts. paintEvent
 * draws a flat bevel, then the text elided and inset by one average character width on each side,
 * and a focus frame while the button has focus.
 */
#include "windows/editor/diagnosisbutton.h"

#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace velmora {

namespace {

const QString kHowToUse =
    QStringLiteral("Clic, Invio o F8 nell'editor: il cursore va alla prossima segnalazione; "
                   "Maiusc+F8: alla precedente.");

int padding(const QFontMetrics &metrics)
{
    return metrics.averageCharWidth();
}

} // namespace

DiagnosisButton::DiagnosisButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setAccessibleDescription(kHowToUse);
}

void DiagnosisButton::setSummary(const QString &summary)
{
    summary_ = summary;
    showTexts();
}

void DiagnosisButton::setNotice(const QString &notice)
{
    notice_ = notice;
    showTexts();
}

void DiagnosisButton::showTexts()
{
    // With notice "X" and summary "S", the label reads "⚠ X — S", and the tooltip puts the notice
    // and the summary on lines of their own above the usage hint.
    const QString notice = notice_.isEmpty() ? QString() : QStringLiteral("⚠ ") + notice_;
    setText(notice.isEmpty() ? summary_ : notice + QStringLiteral(" — ") + summary_);
    setToolTip((notice.isEmpty() ? summary_ : notice + QLatin1Char('\n') + summary_) +
               QLatin1Char('\n') + kHowToUse);
    update();
}

QSize DiagnosisButton::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // The whole unelided text plus the inset on both sides, and 6 pixels above the font's height.
    return {metrics.horizontalAdvance(text()) + 2 * padding(metrics), metrics.height() + 6};
}

void DiagnosisButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton button;
    button.initFrom(this);
    button.features = QStyleOptionButton::Flat;
    button.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    painter.drawControl(QStyle::CE_PushButtonBevel, button);

    const int inset = padding(fontMetrics());
    const QRect textRect = rect().adjusted(inset, 0, -inset, 0);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(1, 1, -1, -1);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

void DiagnosisButton::keyPressEvent(QKeyEvent *event)
{
    // Auto-repeats are left to the base class, so holding Enter clicks only once; other keys,
    // Space among them, go there too.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !event->isAutoRepeat()) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace velmora
