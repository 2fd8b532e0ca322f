#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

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

// Answers the next file dialog as a user would: types answer into its name box and confirms, or
// cancels when answer is empty. A question whether to replace a file gets replaceExisting.
// Records what the dialog offered when it opened.
class FileDialogAnswer final : public QObject
{
    Q_OBJECT

public:
    explicit FileDialogAnswer(QString answer, bool replaceExisting = true);
    bool opened = false;
    bool askedToReplace = false;
    QString offeredName;
    QString offeredFolder;

private:
    QString answer_;
    bool replaceExisting_;
    QTimer poll_;
};

// A new main window, shown on the screen.
// Calls back on every paint of a widget while it lives.
class PaintWatch final : public QObject
{
public:
    PaintWatch(QWidget *widget, std::function<void()> onPaint);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> onPaint_;
};

// A new main window, shown and exposed.
std::unique_ptr<TfrmMain> showMainWindow();
// Puts text into the program editor as if the user had typed it.
void setProgramText(TfrmMain &window, const QString &text);
// Brings page index of pgControllo to the front with a click on its tab.
void clickPage(TfrmMain &window, int index);
// Clicks the named button of the window.
void clickButton(TfrmMain &window, const char *name);

template<typename Widget>
Widget *child(const QWidget &window, const char *name);

} // namespace velmora

#include <QWidget>

namespace velmora {

template<typename Widget>
Widget *child(const QWidget &window, const char *name)
{
    auto *widget = window.findChild<Widget *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no widget named %s", name);
    return widget;
}

} // namespace velmora
