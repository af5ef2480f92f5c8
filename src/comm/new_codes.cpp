/*
 * Chooses the two identifiers to offer for the open image and writes the accepted pair back into
 * it. ProposeCodes reads the image without changing it, and StoreNewCodes alone writes there.
 * ComputerCodeTyped links one use to the next: what it keeps in DefaultComputerCode is what a
 * later ProposeCodes can fall back on.
 */
#include "comm/new_codes.h"

#include "core/command_rights.h"
#include "core/config.h"
#include "core/globals.h"
#include "core/identifiers.h"
#include "core/range_error.h"

namespace zel {

int NewCodeLength() { return IsZolType(PanelType) ? 16 : 6; }

NewCodesProposal ProposeCodes()
{
    const int length = NewCodeLength();
    NewCodesProposal p;
    p.computerEditable = !KeepComputerCode;
    p.panel = SwapIdentifierDigits(RandomIdentifier(length));
    QString image;
    try {
        image = IdentifierText(PanelData, IdentifierKind::Computer);
    } catch (const RangeError&) {
        // no place for it in the open version: nothing of the image is proposed
    }
    // A kept identifier skips the IsIdentifierAllowed check, so even a factory default is proposed
    // unchanged.
    if (KeepComputerCode && !image.isEmpty()) {
        p.computer = IdentifierTextSwapped(PanelData, IdentifierKind::Computer);
    } else if (!image.isEmpty() && IsIdentifierAllowed(image, IdentifierKind::Computer)) {
        p.computer = IdentifierTextSwapped(PanelData, IdentifierKind::Computer);
    } else if (DefaultComputerCode.size() == 16 && IsIdentifierAllowed(DefaultComputerCode, IdentifierKind::Computer)) {
        p.computer = SwapIdentifierDigits(DefaultComputerCode.left(length));
    } else {
        p.computer = SwapIdentifierDigits(RandomIdentifier(length));
    }
    return p;
}

void ComputerCodeTyped(const QString& text)
{
    // Called at each change of the text, so partly typed codes and six-digit ones leave the
    // remembered code alone.
    if (text.size() == 16) DefaultComputerCode = text;
}

bool StoreNewCodes(const QString& panelTyped, const QString& computerTyped)
{
    if (!UserMayRun(UserCommand::Write)) return false;
    const bool larger = IsHalkType(PanelType) || IsDaxType(PanelType);
    if (!larger && !IsZolType(PanelType)) return true;
    const int length = larger ? 6 : 16;
    const auto store = [&](IdentifierKind kind, const QString& typed) {
        if (typed.size() != length) return;
        const QString text = typed.toUpper();
        // For the larger families "1a2b3c" becomes "1A2B3C" and is written as "A1B2C3".
        WriteIdentifier(kind, larger ? SwapIdentifierDigits(text) : text);
    };
    store(IdentifierKind::Panel, panelTyped);
    store(IdentifierKind::Computer, computerTyped);
    return true;
}

} // namespace zel
