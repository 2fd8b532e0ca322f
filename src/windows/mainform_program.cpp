// The page "Programma": loading, saving and clearing the program, and the examples.
#include "mainform.h"

#include "editortext.h"
#include "errorreport.h"
#include "esempi.h"
#include "filedialog.h"
#include "pathnames.h"
#include "programfile.h"
#include "ui_mainform.h"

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
        if (!dlgSave->Execute())
            return;
        SaveToFile(ChangeFileExt(dlgSave->FileName, kEstensioneProgramma),
                   editorTextToBytes(ui->txtProgramma->toPlainText()));
    });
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
