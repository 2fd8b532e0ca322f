#include "windows/widgets/formdesign.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QHash>
#include <QKeySequence>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVariant>
#include <QVector>
#include <QWidget>

namespace velmora {

namespace {

Qt::Edges parseAnchors(const QString &text)
{
    Qt::Edges edges;
    for (const QString &name : text.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QString edge = name.trimmed();
        if (edge == QLatin1String("left"))
            edges |= Qt::LeftEdge;
        else if (edge == QLatin1String("top"))
            edges |= Qt::TopEdge;
        else if (edge == QLatin1String("right"))
            edges |= Qt::RightEdge;
        else if (edge == QLatin1String("bottom"))
            edges |= Qt::BottomEdge;
    }
    return edges;
}

// Keeps the anchored children of one parent at their distances from its edges. The distances are
// taken when a child is added, and again whenever code has given the child a geometry other
// than the one last set here; a parent shrunk to nothing on the way does not lose them.
class AnchorKeeper final : public QObject
{
public:
    AnchorKeeper(QWidget *parent, QSize size)
        : QObject(parent)
        , parent_(parent)
        , size_(size)
    {
        parent->installEventFilter(this);
    }

    void add(QWidget *child, Qt::Edges edges)
    {
        children_.append({child, edges, {}, {}});
        measure(children_.last());
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent_ && event->type() == QEvent::Resize)
            refit();
        return false;
    }

private:
    struct Anchored
    {
        QPointer<QWidget> widget;
        Qt::Edges edges;
        QMargins distances;
        QRect placed;
    };

    void measure(Anchored &child) const
    {
        const QRect g = child.widget->geometry();
        child.distances = QMargins(g.left(), g.top(), size_.width() - g.x() - g.width(),
                                   size_.height() - g.y() - g.height());
        child.placed = g;
    }

    void refit()
    {
        const QSize size = parent_->size();
        if (size == size_)
            return;
        for (auto &child : children_) {
            if (!child.widget)
                continue;
            if (child.widget->geometry() != child.placed)
                measure(child);
            const QMargins &d = child.distances;
            QRect g = child.placed;
            if (child.edges & Qt::RightEdge) {
                if (child.edges & Qt::LeftEdge)
                    g.setWidth(std::max(0, size.width() - d.left() - d.right()));
                else
                    g.moveLeft(size.width() - d.right() - g.width());
            }
            if (child.edges & Qt::BottomEdge) {
                if (child.edges & Qt::TopEdge)
                    g.setHeight(std::max(0, size.height() - d.top() - d.bottom()));
                else
                    g.moveTop(size.height() - d.bottom() - g.height());
            }
            child.placed = g;
            child.widget->setGeometry(g);
        }
        size_ = size;
    }

    QWidget *parent_;
    QSize size_;
    QVector<Anchored> children_;
};

// Whether a key press that an open popup (a list, a menu) took is still being handled: the list
// of a combo box closes on Esc before the window's shortcuts are tried, which then see the same
// press, and Esc that closes a list would also press "Ferma".
class PopupKeys final : public QObject
{
public:
    static bool pressTakenByPopup()
    {
        static PopupKeys *keys = new PopupKeys(qApp);
        return keys->taken_;
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        const bool press =
            event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
        if (press && QApplication::activePopupWidget() && !taken_) {
            taken_ = true;
            QTimer::singleShot(0, this, [this] { taken_ = false; });
        }
        return false;
    }

private:
    explicit PopupKeys(QObject *parent)
        : QObject(parent)
    {
        qApp->installEventFilter(this);
    }

    bool taken_ = false;
};

// A button's own shortcut would click it only after a pause and drop the keys repeated in the
// meantime; this one clicks at once, every time, unless the press was an open popup's.
void addClickShortcut(QAbstractButton *button, const QKeySequence &keys)
{
    PopupKeys::pressTakenByPopup();
    auto *shortcut = new QShortcut(keys, button);
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        if (!PopupKeys::pressTakenByPopup())
            button->click();
    });
    const QString named = keys.toString(QKeySequence::NativeText);
    const QString tip = button->toolTip();
    button->setToolTip(tip.isEmpty() ? named : QStringLiteral("%1 (%2)").arg(tip, named));
}

// Lets a widget take the wheel only while it has the focus: one notch over an unfocused list
// would otherwise change its item without a word.
class WheelNeedsFocus final : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return event->type() == QEvent::Wheel && !static_cast<QWidget *>(watched)->hasFocus();
    }
};

} // namespace

void applyFormDesign(QWidget *form)
{
    QList<QWidget *> widgets{form};
    widgets += form->findChildren<QWidget *>();

    // Parents come before their children, so a child's own font height wins.
    for (QWidget *widget : std::as_const(widgets)) {
        const QVariant height = widget->property("fontHeight");
        if (height.isValid()) {
            QFont font = widget->font();
            font.setPixelSize(height.toInt());
            widget->setFont(font);
        }
        if (widget->property("autoSize").toBool()) {
            // Anchored on the right alone, a control that sizes itself keeps its right edge, so
            // that it never grows into what stands at its right.
            const int right = widget->geometry().right();
            widget->adjustSize();
            const Qt::Edges edges = parseAnchors(widget->property("anchors").toString());
            if ((edges & Qt::RightEdge) && !(edges & Qt::LeftEdge))
                widget->move(right - widget->width() + 1, widget->y());
        }
        const QVariant designSize = widget->property("designSize");
        if (designSize.isValid())
            widget->resize(designSize.toSize());
        const QVariant keys = widget->property("clickShortcut");
        if (auto *button = qobject_cast<QAbstractButton *>(widget); button && keys.isValid())
            addClickShortcut(button, QKeySequence(keys.toString()));
        if (widget->property("wheelNeedsFocus").toBool())
            widget->installEventFilter(new WheelNeedsFocus(widget));
    }

    QHash<QWidget *, AnchorKeeper *> keepers;
    for (QWidget *widget : std::as_const(widgets)) {
        const Qt::Edges edges = parseAnchors(widget->property("anchors").toString());
        QWidget *parent = widget->parentWidget();
        if (!edges || !parent || widget->isWindow())
            continue;
        AnchorKeeper *&keeper = keepers[parent];
        if (!keeper)
            keeper = new AnchorKeeper(parent, parent->size());
        keeper->add(widget, edges);
    }
}

void centreOnScreen(QWidget *window)
{
    const QRect screen = window->screen()->availableGeometry();
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen.center());
    window->move(frame.topLeft());
}

} // namespace velmora
