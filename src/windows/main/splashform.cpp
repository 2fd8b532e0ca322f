#include "windows/main/splashform.h"

#include "ui_splashform.h"
#include "windows/run/formtimer.h"
#include "windows/widgets/devicesize.h"
#include "windows/widgets/formdesign.h"

namespace velmora {

namespace {

const QSize kPictureSize(640, 480);

} // namespace

TfrmSplash::TfrmSplash(QWidget *parent)
    : QWidget(parent)
    , ui_(std::make_unique<Ui::TfrmSplash>())
    , tmrSplash(new FormTimer(3000, true, this))
{
    ui_->setupUi(this);
    applyFormDesign(this);
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Closing the title picture must never end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    connect(tmrSplash, &FormTimer::timeout, this, &TfrmSplash::tmrSplashTimer);
}

TfrmSplash::~TfrmSplash() = default;

// The picture keeps its own pixels on every screen: the window is sized in device pixels.
void TfrmSplash::showEvent(QShowEvent *event)
{
    const qreal ratio = devicePixelRatioF();
    QPixmap picture = ui_->imgSplash->pixmap();
    picture.setDevicePixelRatio(ratio);
    ui_->imgSplash->setPixmap(picture);
    setFixedSize((QSizeF(kPictureSize) / ratio).toSize());
    centreOnScreen(this);
    QWidget::showEvent(event);
    // Once the window is on the screen, also where no whole logical size gives the picture's.
    QMetaObject::invokeMethod(
        this, [this] { fitDeviceSize(this, kPictureSize); }, Qt::QueuedConnection);
}

void TfrmSplash::imgSplashClick()
{
    close();
}

void TfrmSplash::tmrSplashTimer()
{
    tmrSplash->setEnabled(false);
    close();
}

} // namespace velmora
