#include "support/windowtesting.h"

#include "machine/examples.h"
#include "windows/main/mainform.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace velmora {

namespace {

QLineEdit *fileNameBox(QFileDialog *dialog)
{
    return dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
}

} // namespace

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
        if (!dialog || confirming_)
            return;
        if (dialog == current_) {
            foldersAfterRefusal.append(dialog->directory().absolutePath());
        } else {
            current_ = dialog;
            if (offeredNames.isEmpty())
                offeredFolder = dialog->directory().absolutePath();
            offeredNames.append(fileNameBox(dialog)->text());
        }
        answer(dialog);
    });
    poll_.start(10);
}

void FileDialogAnswer::answer(QFileDialog *dialog)
{
    const QString typed = answers_.isEmpty() ? QString() : answers_.takeFirst();
    if (typed.isEmpty()) {
        dialog->reject();
        return;
    }
    QLineEdit *name = fileNameBox(dialog);
    // Typing into the focused box unselects the file that the dialog selected at its start, which
    // would otherwise be taken instead of the typed name.
    QApplication::setActiveWindow(dialog);
    name->setFocus();
    name->setText(typed);
    // Confirming may open a question, which this poll must stay free to answer; the dialog is
    // still open when the key has been handled only if it refused the name.
    confirming_ = true;
    QMetaObject::invokeMethod(
        name,
        [this, name] {
            QTest::keyClick(name, Qt::Key_Return);
            confirming_ = false;
        },
        Qt::QueuedConnection);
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

QString exampleText(std::size_t index)
{
    const std::string_view text = kExamples.at(index);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void typeCell(QTableView *table, int row, int column, const QString &text)
{
    const QModelIndex index = table->model()->index(row, column);
    table->setFocus();
    table->setCurrentIndex(index);
    QTest::keyClick(table, Qt::Key_F2);
    const auto editing = [table] {
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        return editor && editor->parentWidget() == table->viewport() ? editor : nullptr;
    };
    QLineEdit *editor = editing();
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view takes the editor's text once the key has been handled.
    QTRY_VERIFY(!editing());
    QCOMPARE(table->model()->data(index, Qt::EditRole).toString(), text);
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
