// The page "Programma": loading, saving and clearing the program, and the examples.
#include "windows/main/mainform.h"

#include "files/editortext.h"
#include "files/pathnames.h"
#include "files/programfile.h"
#include "machine/examples.h"
#include "ui_mainform.h"
#include "windows/editor/programeditor.h"
#include "windows/testcases/testcasespage.h"
#include "windows/widgets/errorreport.h"
#include "windows/widgets/filedialog.h"

namespace velmora {

namespace {

// Both file dialogs take the filter as a description and a pattern separated by a bar; load and
// save share it.
const QString kProgramFilter = QStringLiteral("Programma Automa|*.vlm");
const QString kProgramExtension = QStringLiteral(".vlm");

} // namespace

void TfrmMain::btnLoadClick()
{
    reportErrors(this, [this] {
        dlgLoad->DefaultExt = kProgramExtension;
        dlgLoad->Filter = kProgramFilter;
        if (!dlgLoad->Execute())
            return;
        // Remembered so that saving and the exports offer this file's name.
        NomeFile = dlgLoad->FileName;
        ui_->txtProgramma->replaceText(bytesToEditorText(LoadFromFile(NomeFile)));
        // The test cases are looked for beside the program file, once the program text is in the
        // editor.
        ui_->pgProve->loadCasesBeside(NomeFile);
    });
}

void TfrmMain::btnSaveClick()
{
    reportErrors(this, [this] {
        dlgSave->Filter = kProgramFilter;
        dlgSave->DefaultExt = kProgramExtension;
        // Offers the loaded file's name, which is empty after an example is picked.
        dlgSave->FileName = NomeFile;
        // The lambda forces ".vlm" onto whatever path is chosen; a cancel gives nothing, and
        // nothing is written.
        const auto target = dlgSave->ExecuteSave(
            [](const QString &chosen) { return ChangeFileExt(chosen, kProgramExtension); });
        if (target)
            SaveToFile(*target, editorTextToBytes(ui_->txtProgramma->toPlainText()));
    });
}

std::optional<QString> TfrmMain::chooseExportPath(const QString &filter, const QString &extension)
{
    dlgSave->Filter = filter;
    dlgSave->DefaultExt = extension;
    // Offers the program's bare name, without folder or extension: a program loaded as somma.vlm
    // offers "somma".
    dlgSave->FileName = ChangeFileExt(ExtractFileName(NomeFile), QString());
    return dlgSave->ExecuteSave(
        [&extension](const QString &chosen) { return ChangeFileExt(chosen, extension); });
}

void TfrmMain::btnResetClick()
{
    ui_->txtProgramma->replaceText(QString());
}

void TfrmMain::cmbEsempiChange()
{
    // An example has no file, so saving and exporting stop offering the name of the last loaded
    // one.
    NomeFile.clear();
    const int index = ui_->cmbEsempi->currentIndex();
    // Index 0 empties the editor, and index i from 1 to the count shows kExamples[i - 1], so index
    // 2 shows the second example; any other index leaves the text as it is.
    if (index == 0)
        ui_->txtProgramma->replaceText(QString());
    else if (index >= 1 && index <= static_cast<int>(kExamples.size()))
        ui_->txtProgramma->replaceText(
            bytesToEditorText(kExamples[static_cast<std::size_t>(index - 1)]));
}

} // namespace velmora
