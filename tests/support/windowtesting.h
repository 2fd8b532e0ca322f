#pragma once

#include "support/child.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstddef>
#include <functional>
#include <memory>

class QFileDialog;
class QTableView;
class QWidget;

namespace velmora {

class TfrmMain;

// Answers every error dialog that opens while it lives: records its text and closes it.
class DialogCatcher final : public QObject
{
    Q_OBJECT

public:
    DialogCatcher();
    QStringList texts;

private:
    QTimer poll_;
};

// Answers the file dialogs that open while it lives as a user would: types the next of answers
// into the name box and confirms, or cancels when that answer is empty or none is left. A
// question whether to replace a file gets replaceExisting. A dialog that stays open after a
// confirmation (it opened a folder that was typed, or a replacement was refused) gets the next
// answer in turn. Records what each dialog offered and where each refusal left it.
class FileDialogAnswer final : public QObject
{
    Q_OBJECT

public:
    explicit FileDialogAnswer(QStringList answers, bool replaceExisting = true);
    explicit FileDialogAnswer(const QString &answer, bool replaceExisting = true)
        : FileDialogAnswer(QStringList{answer}, replaceExisting)
    {}

    bool opened() const { return !offeredNames.isEmpty(); }
    QString offeredName() const { return offeredNames.value(0); }
    QStringList offeredNames;
    QString offeredFolder; // of the first dialog
    bool askedToReplace = false;
    QStringList foldersAfterRefusal; // the folder shown by a dialog that stayed open

private:
    void answer(QFileDialog *dialog);

    QStringList answers_;
    bool replaceExisting_;
    QPointer<QFileDialog> current_;
    bool confirming_ = false;
    QTimer poll_;
};

// Calls back on every paint of a widget while it lives.
class PaintWatch final : public QObject
{
public:
    PaintWatch(QWidget *widget, std::function<void()> onPaint);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> onPaint_;
};

// The text of the built-in example index (from 0: "Bit di Parità", "Incrementa", "Somma",
// "Compattatore").
QString exampleText(std::size_t index);

// Types text into a cell of table as a user does: F2, the value there replaced, Enter; then
// checks that the table's model took it.
void typeCell(QTableView *table, int row, int column, const QString &text);

// A new main window, shown and exposed.
std::unique_ptr<TfrmMain> showMainWindow();
// Puts text into the program editor as if the user had typed it.
void setProgramText(TfrmMain &window, const QString &text);
// Brings page index of pgControllo to the front with a click on its tab.
void clickPage(TfrmMain &window, int index);
// Clicks the named button of the window.
void clickButton(TfrmMain &window, const char *name);

} // namespace velmora
