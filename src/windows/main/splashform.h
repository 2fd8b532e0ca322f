#pragma once

#include <QWidget>

#include <memory>

class Ui_TfrmSplash;
namespace Ui {
class TfrmSplash;
}

namespace velmora {

class FormTimer;

// The title picture shown over the main window at start-up. It hides itself after three
// seconds or at a click; the main window may hide it as well.
class TfrmSplash final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmSplash)

public:
    explicit TfrmSplash(QWidget *parent = nullptr);
    ~TfrmSplash() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    friend class ::Ui_TfrmSplash;

    void imgSplashClick();
    void tmrSplashTimer();

    std::unique_ptr<Ui::TfrmSplash> ui_;
    FormTimer *tmrSplash;
};

} // namespace velmora
