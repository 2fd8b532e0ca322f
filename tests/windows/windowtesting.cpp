#include "windowtesting.h"

#include "mainform.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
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
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // A file dialog's own questions belong to FileDialogAnswer.
        if (box && !qobject_cast<QFileDialog *>(box->parentWidget())) {
            texts.append(box->text());
            box->done(QMessageBox::Ok);
        }
    });
    poll_.start(10);
}

FileDialogAnswer::FileDialogAnswer(QStringList answers, bool replaceExisting)
    : answers_(std::move(answers))
    , replaceExisting_(replaceExisting)
{
    connect(&poll_, &QTimer::timeout, this, [this] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *question = qobject_cast<QMessageBox *>(modal);
            question && qobject_cast<QFileDialog *>(question->parentWidget())) {
            askedToReplace = true;
            question->button(replaceExisting_ ? QMessageBox::Yes : QMessageBox::No)->click();
            return;
        }
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return;
        if (dialog == current_) {
            // Refusing to replace leaves the dialog open: the user then cancels it.
            if (askedToReplace && !replaceExisting_)
                dialog->reject();
            return;
        }
        current_ = dialog;
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (offeredNames.isEmpty())
            offeredFolder = dialog->directory().absolutePath();
        offeredNames.append(name->text());
        const QString answer = answers_.isEmpty() ? QString() : answers_.takeFirst();
        if (answer.isEmpty()) {
            dialog->reject();
            return;
        }
        name->setText(answer);
        // Confirming may open a question, which this poll must stay free to answer.
        QMetaObject::invokeMethod(
            name, [name] { QTest::keyClick(name, Qt::Key_Return); }, Qt::QueuedConnection);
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
        qFatal("the main window did not appear");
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
