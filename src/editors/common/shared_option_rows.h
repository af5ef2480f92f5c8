#pragma once
// The controls and rows the Halk and Dax options pages share, declared once
// and parametrised by a family's traits (its option-box tag rule, its
// version gates, how it codes the numbers and the service password): the
// download numbers and codes, the service password, the clock correction,
// the dialing mode and pulse ratio, the telephone-fault delay, and the
// global time and counting-input grids SG_T and SG_L. A family's page
// declares its own controls beside them. Widget-free.
#include "editors/common/field_rows.h"
#include "editors/common/page_decl.h"

#include <functional>
#include <vector>

namespace zel {

struct PanelFamilyTraits {
    // An option check box's Tag to its bit (a field that is absent when the
    // open data have no such byte).
    std::function<BitRef(int tag)> optionBit;
    // TelDwnlPC decodes with the escaped special keys.
    std::function<bool()> escapedPhoneNumbers;
    // Edit4 packs two digits a byte (else one digit a byte).
    std::function<bool()> packedServicePassword;
    // Gates of RG_PRatio and SpinEdit_kor (empty: always enabled).
    std::function<bool()> pulseRatioGate;
    std::function<bool()> clockCorrectionGate;
    // The keys TelDwnlPC lets in.
    std::function<QChar(QChar)> downloadNumberKeys;
    // The fill writes the download number, the telephone-fault delay and
    // the clock correction back in the controls' form (false: showing the
    // page changes no byte).
    bool fillStoresBack = true;
};

// An option box over the bit its Tag names by the family's rule.
ControlRow OptionBoxRow(const PanelFamilyTraits& family, const QString& box, int tag, std::function<bool()> gate = {});

// The shared controls as declarations (widgets, captions and rows) standing
// in the group `group` of a family's page:
// "Downloading": the numbers EditTelDwnl and TelDwnlPC and the codes Edit2
// and Edit3 with their labels and reveal buttons SpeedButton1, SpeedButton2
// (which show a code only to a user with the codes right).
std::vector<ControlDecl> DownloadingControls(const PanelFamilyTraits& family, const QString& group);
// "Hasło serwisowe": Edit4 and SpeedButton3 (the main user alone sees it).
std::vector<ControlDecl> ServicePasswordControls(const PanelFamilyTraits& family, const QString& group);
// "Korekta zegara": SpinEdit_kor, Lx and the read-only Edit1.
std::vector<ControlDecl> ClockCorrectionControls(const PanelFamilyTraits& family, const QString& group);
// RG_TP and RG_PRatio; "Opóźnienie awarii tel.:" SE_tdel with Label2.
std::vector<ControlDecl> DialingControls(const PanelFamilyTraits& family, const QString& group);
std::vector<ControlDecl> TroubleDelayControls(const QString& group, bool fillStoresBack = true);
// "Parametry globalne": SG_T and SG_L (SG_TMR and its pick list are the
// family's own, declared between them).
ControlDecl GlobalTimesGrid(const QString& group);
ControlDecl CountingInputsGrid(const QString& group);
// The row headings of SG_T.
QStringList GlobalTimeTitles();

// The rows of those controls:
// EditTelDwnl (the panel's number, kept with the data file, never marked)
// and TelDwnlPC (tel_dwnl).
std::vector<ControlRow> DownloadNumberRows(const PanelFamilyTraits& family);
// RG_TP (option byte 2 bit 6) and RG_PRatio (option byte 4 bit 5).
std::vector<ControlRow> DialingRows(const PanelFamilyTraits& family);
// SE_tdel (tawl_min, BCD), SpinEdit_kor with its read-only Edit1 (kor_RTC),
// the communication codes Edit2 and Edit3 (stored only for a user with the
// codes right) and the service password Edit4.
std::vector<ControlRow> ClockAndCodeRows(const PanelFamilyTraits& family);
// The cells of SG_T (global times: seconds, minutes in row 3) and SG_L
// (counting inputs L1..L3: counter limit 0..7, counting time 0..255).
std::vector<GridRows> GlobalParameterGrids();

// Clock correction kor_RTC: bit 7 negative, bits 0..4 two BCD digits 00..19.
int ClockCorrectionValue(uint8_t stored);
uint8_t ClockCorrectionByte(int seconds);

// The two communication codes: six hexadecimal digits, the first of each
// pair in the low nibble. A text of other than 6 characters stores nothing.
QString CommunicationCodeText(const ParamDef& code);
void WriteCommunicationCode(const ParamDef& code, const QString& text);

// The service password haslo_serw: up to 6 digits, packed two a byte
// (first digit high, 0xA no digit) or one digit a byte (10 no digit).
QString ServicePasswordText(bool packed);
void WriteServicePassword(const QString& text, bool packed);

// The words after the global times.
QString UnitSeconds();
QString UnitMinutes();

} // namespace zel
