#include "core/editor_services.h"

#include <algorithm>

namespace zel {

uint16_t LcdTransferAddress = 0;
int GsmModuleBaud = 4;

HalkEditorServices* FormDn = nullptr;
ZolEditorServices* FormZol = nullptr;
DaxEditorServices* FormDax = nullptr;
RadioReceiverServices* FormRadio = nullptr;
GsmModuleServices* FormTrevo = nullptr;
RadioBaseServices* FormRbz = nullptr;

void CloseServiceWindow(ServiceWindow* w)
{
    if (w)
        w->CloseWindow();
}

void CommitEditorMemos()
{
    if (FormDn) FormDn->Memo1Exit();
    if (FormZol) FormZol->Memo1Exit();
    if (FormDax) FormDax->Memo1Exit();
}

void ClearEditorMemos()
{
    if (FormDn) FormDn->ClearMemo1();
    if (FormZol) FormZol->ClearMemo1();
    if (FormDax) FormDax->ClearMemo1();
}

void RefreshEditorPages()
{
    if (FormDn) FormDn->PC1Change();
    if (FormZol) FormZol->PageControl1Change();
    if (FormDax) FormDax->PC1Change();
}

int LevelToPercent(int level)
{
    int b = level >= 20 ? 2 * level : 40;
    b = std::min(b, 120);
    return (b - 40) * 10 / 8;
}

void ResetEditorServices()
{
    FormDn = nullptr;
    FormZol = nullptr;
    FormDax = nullptr;
    FormRadio = nullptr;
    FormTrevo = nullptr;
    FormRbz = nullptr;
    LcdTransferAddress = 0;
    GsmModuleBaud = 4;
}

} // namespace zel
