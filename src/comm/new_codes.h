#pragma once
// The new-codes proposal without its dialog (TFormNewPswd,
// comm/new_codes_dialog.h). A read or a write that finds factory codes in
// the image, or a panel identifier another data file already uses, asks for
// it (ProposeNewCodes); the dialog proposes a fresh panel identifier and a
// computer identifier, the user may change them, and "Zapisz" stores them
// into the image and starts the write that takes them to the panel.
// Identifiers are typed as the user reads them (core/identifiers.h): the
// larger families with the two digits of each byte exchanged.
#include <QString>

namespace zel {

// Digits of an identifier of the open data: 16 for Zol (80..95), 6 otherwise.
int NewCodeLength();

struct NewCodesProposal {
    QString panel;              // typed form
    QString computer;           // typed form
    bool computerEditable = true;
};
// What the dialog shows when it opens: a new random panel identifier; the
// image's computer identifier when it is kept (KeepComputerCode) or is not a
// factory default, else the last one typed in (DefaultComputerCode) when it
// is acceptable, else a new random one.
NewCodesProposal ProposeCodes();

// Edit3 changed: a 16-digit computer identifier becomes DefaultComputerCode.
void ComputerCodeTyped(const QString& text);

// "Zapisz": each identifier typed with all its digits is written into the
// image (one typed shorter is left as it was); other families store
// nothing. False, storing nothing, while the logged-in user may not write
// to the panel (the caller says so).
bool StoreNewCodes(const QString& panelTyped, const QString& computerTyped);

} // namespace zel
