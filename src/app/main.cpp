#include "windows/main/mainform.h"
#include "windows/main/splashform.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    // Lets Wayland compositors match the window to the installed desktop entry and its icon.
    QApplication::setDesktopFileName(QStringLiteral(VELMORA_APP_ID));
    // The windows speak Italian, so Qt's own dialogs and buttons should too.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    // Every size the resources hold; each file's own size tells the icon where it fits.
    QIcon icon;
    const QDir pictures(QStringLiteral(":/velmora"));
    for (const QString &name : pictures.entryList({QStringLiteral("icon-*.png")}))
        icon.addFile(pictures.filePath(name));
    QApplication::setWindowIcon(icon);

    velmora::TfrmMain frmMain;
    velmora::TfrmSplash frmSplash;
    frmMain.setSplash(&frmSplash);
    frmMain.show();
    return app.exec();
}
