// The page "Programma": loading, saving and clearing the program, and the examples.
#include "mainform.h"

#include "editortext.h"
#include "errorreport.h"
#include "esempi.h"
#include "filedialog.h"
#include "pathnames.h"
#include "programfile.h"
#include "ui_mainform.h"

#include <QFileInfo>

namespace velmora {

namespace {

const QString kFiltroProgramma = QStringLiteral("Programma Automa|*.vlm");
const QString kEstensioneProgramma = QStringLiteral(".vlm");

} // namespace

void TfrmMain::btnLoadClick()
{
    reportErrors(this, [this] {
        dlgLoad->DefaultExt = kEstensioneProgramma;
        dlgLoad->Filter = kFiltroProgramma;
        if (!dlgLoad->Execute())
            return;
        NomeFile = dlgLoad->FileName;
        ui->txtProgramma->setPlainText(bytesToEditorText(LoadFromFile(NomeFile)));
    });
}

void TfrmMain::btnSaveClick()
{
    reportErrors(this, [this] {
        dlgSave->Filter = kFiltroProgramma;
        dlgSave->DefaultExt = kEstensioneProgramma;
        dlgSave->FileName = NomeFile;
        if (const auto target = chooseSavePath(kEstensioneProgramma))
            SaveToFile(*target, editorTextToBytes(ui->txtProgramma->toPlainText()));
    });
}

// The dialog asks before it replaces the file chosen in it. When the forced extension names
// another file that exists, the dialog opens again on that name, so that it asks about it too.
std::optional<QString> TfrmMain::chooseSavePath(const QString &extension)
{
    if (!dlgSave->Execute())
        return std::nullopt;
    QString target = ChangeFileExt(dlgSave->FileName, extension);
    while (target != dlgSave->FileName && QFileInfo(target).isFile()) {
        dlgSave->FileName = target;
        if (!dlgSave->Execute())
            return std::nullopt;
        target = ChangeFileExt(dlgSave->FileName, extension);
    }
    return target;
}

void TfrmMain::btnResetClick()
{
    ui->txtProgramma->clear();
}

void TfrmMain::cmbEsempiChange()
{
    NomeFile.clear();
    const int index = ui->cmbEsempi->currentIndex();
    if (index == 0)
        ui->txtProgramma->clear();
    else if (index >= 1 && index <= static_cast<int>(kEsempi.size()))
        ui->txtProgramma->setPlainText(
            bytesToEditorText(kEsempi[static_cast<std::size_t>(index - 1)]));
}

} // namespace velmora
