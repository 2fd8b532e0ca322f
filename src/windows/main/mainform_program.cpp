// The page "Programma": loading, saving and clearing the program, and the examples.
#include "windows/main/mainform.h"

#include "files/editortext.h"
#include "files/pathnames.h"
#include "files/programfile.h"
#include "machine/examples.h"
#include "ui_mainform.h"
#include "windows/widgets/errorreport.h"
#include "windows/widgets/filedialog.h"
#include "windows/editor/programeditor.h"
#include "windows/testcases/testcasespage.h"

#include <QFileInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace velmora {

namespace {

const QString kProgramFilter = QStringLiteral("Programma Automa|*.vlm");
const QString kProgramExtension = QStringLiteral(".vlm");

// Wrapping at word boundaries takes time quadratic in the length of a line that has none: a
// line of a million letters took minutes to lay out. Wrapping anywhere is linear and looks the
// same for such a line, so a new text that holds a long line is shown wrapped anywhere from the
// start. A long line typed or pasted later switches the editor over itself.
bool hasLongLine(const QString &text)
{
    constexpr qsizetype kLongLine = ProgramEditor::kLongLine;
    qsizetype start = 0;
    for (qsizetype end; (end = text.indexOf(u'\n', start)) >= 0; start = end + 1) {
        if (end - start > kLongLine)
            return true;
    }
    return text.size() - start > kLongLine;
}

} // namespace

void TfrmMain::showProgramText(const QString &text)
{
    ui_->txtProgramma->setWordWrapMode(
        hasLongLine(text) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Positions are set inside the edit block, where the cursor lays out no line: a selection
    // by movement would lay out the old text with the new wrap mode first.
    QTextDocument *document = ui_->txtProgramma->document();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.setPosition(document->characterCount() - 1, QTextCursor::KeepAnchor);
    cursor.insertText(text);
    // As after a newly set text: the cursor and the view at its start.
    cursor.setPosition(0);
    cursor.endEditBlock();
    ui_->txtProgramma->setTextCursor(cursor);
}

void TfrmMain::btnLoadClick()
{
    reportErrors(this, [this] {
        dlgLoad->DefaultExt = kProgramExtension;
        dlgLoad->Filter = kProgramFilter;
        if (!dlgLoad->Execute())
            return;
        NomeFile = dlgLoad->FileName;
        showProgramText(bytesToEditorText(LoadFromFile(NomeFile)));
        ui_->pgProve->loadCasesBeside(NomeFile);
    });
}

void TfrmMain::btnSaveClick()
{
    reportErrors(this, [this] {
        dlgSave->Filter = kProgramFilter;
        dlgSave->DefaultExt = kProgramExtension;
        dlgSave->FileName = NomeFile;
        if (const auto target = chooseSavePath(kProgramExtension))
            SaveToFile(*target, editorTextToBytes(ui_->txtProgramma->toPlainText()));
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

std::optional<QString> TfrmMain::chooseExportPath(const QString &filter, const QString &extension)
{
    dlgSave->Filter = filter;
    dlgSave->DefaultExt = extension;
    dlgSave->FileName = ChangeFileExt(ExtractFileName(NomeFile), QString());
    return chooseSavePath(extension);
}

void TfrmMain::btnResetClick()
{
    showProgramText(QString());
}

void TfrmMain::cmbEsempiChange()
{
    NomeFile.clear();
    const int index = ui_->cmbEsempi->currentIndex();
    if (index == 0)
        showProgramText(QString());
    else if (index >= 1 && index <= static_cast<int>(kExamples.size()))
        showProgramText(bytesToEditorText(kExamples[static_cast<std::size_t>(index - 1)]));
}

} // namespace velmora
