#include "windowtesting.h"

#include "mainform.h"

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace velmora {

DialogCatcher::DialogCatcher()
{
    connect(&poll_, &QTimer::timeout, this, [this] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            texts.append(box->text());
            box->done(QMessageBox::Ok);
        }
    });
    poll_.start(10);
}

PaintWatch::PaintWatch(QWidget *widget, std::function<void()> onPaint)
    : onPaint_(std::move(onPaint))
{
    widget->installEventFilter(this);
}

bool PaintWatch::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Paint)
        onPaint_();
    return false;
}

std::unique_ptr<TfrmMain> showMainWindow()
{
    auto window = std::make_unique<TfrmMain>();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qFatal("the main window was not exposed");
    return window;
}

void setProgramText(TfrmMain &window, const QString &text)
{
    child<QPlainTextEdit>(window, "txtProgramma")->setPlainText(text);
}

void clickPage(TfrmMain &window, int index)
{
    QTabBar *bar = child<QTabWidget>(window, "pgControllo")->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

void clickButton(TfrmMain &window, const char *name)
{
    QTest::mouseClick(child<QPushButton>(window, name), Qt::LeftButton);
}

} // namespace velmora
