/*
 * Tests for the splash window. Shown alone, it is a frameless splash-screen window that stays on
 * top, measures 640×480 device pixels and has its picture filling it. A right click on the picture
 * hides it, and its own timer hides it within six seconds. Given to the main window through
 * setSplash, it is shown with the main window and hidden again later. Closing the main window
 * while the splash is visible must still end the event loop.
 */
#include "support/windowtesting.h"
#include "windows/main/mainform.h"
#include "windows/main/splashform.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

namespace velmora {

class SplashFormTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void isAFramelessPictureOnTopAtItsOwnPixelSize()
    {
        TfrmSplash splash;
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(splash.windowType(), Qt::SplashScreen);
        // The logical size times the pixel ratio gives device pixels, so 320×240 at ratio 2 also
        // passes as 640×480.
        QCOMPARE((QSizeF(splash.size()) * splash.devicePixelRatioF()).toSize(), QSize(640, 480));
        QCOMPARE(child<QLabel>(splash, "imgSplash")->geometry(), splash.rect());
    }

    void aClickClosesItAtOnce()
    {
        TfrmSplash splash;
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        QTest::mouseClick(child<QLabel>(splash, "imgSplash"), Qt::RightButton);
        QVERIFY(!splash.isVisible());
    }

    void itsOwnTimerClosesItOnce()
    {
        TfrmSplash splash;
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        QTRY_VERIFY_WITH_TIMEOUT(!splash.isVisible(), 6000);
    }

    // When the splash's own timer has already fired, the main window's timer closes it.
    void theMainWindowShowsItAndClosesItAgain()
    {
        TfrmMain main;
        TfrmSplash splash;
        main.setSplash(&splash);
        QTest::qWait(3300);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // By now the splash's own timer has fired, so it is visible only because showing the main
        // window showed it.
        QVERIFY(splash.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!splash.isVisible(), 6000);
        QVERIFY(main.isVisible());
    }

    // Runs last: it lets the application's event loop end, as closing the program does.
    void closingTheMainWindowEndsTheProgramWhileTheSplashShows()
    {
        TfrmMain main;
        TfrmSplash splash;
        main.setSplash(&splash);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QVERIFY(splash.isVisible());

        QTimer::singleShot(100, &main, [&] { main.close(); });
        bool stillRunning = false;
        // This is only a fallback. If closing the main window ends exec first, this never fires
        // and stillRunning stays false.
        QTimer::singleShot(2000, &main, [&] {
            stillRunning = true;
            QCoreApplication::quit();
        });
        QApplication::exec();
        QVERIFY(!stillRunning);
    }
};

} // namespace velmora

QTEST_MAIN(velmora::SplashFormTest)
#include "splashform_test.moc"
