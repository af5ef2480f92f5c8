/*
 * Keeps one pointer for each on-demand window and forwards requests to the windows that exist; a
 * null pointer means no window, and the request is skipped. Memo requests go to each existing
 * panel editor, a page refresh only to the editor of the open data set's family.
 */
#include "core/editor_services.h"

#include "core/globals.h"
#include "core/panel_families.h"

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
    // The window frees itself on closing, so the caller must not use w afterwards.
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
    // Only the editor of the open data set's family: an editor of another
    // family still built would fill its page from data not its own.
    const PanelFamilyRow* family = FamilyOf(PanelType);
    if (!family) return;
    switch (family->key) {
    case FamilyKey::Halk:
        if (FormDn) FormDn->PC1Change();
        break;
    case FamilyKey::Zol:
        if (FormZol) FormZol->PageControl1Change();
        break;
    case FamilyKey::Dax:
        if (FormDax) FormDax->PC1Change();
        break;
    default: break;
    }
}

int LevelToPercent(int level)
{
    // Levels up to 20 give 0 and levels from 60 give 100. Between them the division drops the
    // remainder: 21 gives 42, then 20 / 8 = 2; 40 gives 50.
    int b = level >= 20 ? 2 * level : 40;
    b = std::min(b, 120);
    return (b - 40) * 10 / 8;
}

void ResetEditorServices()
{
    // Only the variables go back to their starting values; no window is closed or freed here.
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
