#pragma once
// What the main window, the links and the event texts use of the editor and
// module windows.
//
// The Halk, Zol and Dax editors and the GSM module, radio receiver and radio
// base windows are created on demand. Each implements one interface below;
// while a window exists the matching window variable (FormDn, FormZol,
// FormDax, FormRadio, FormTrevo, FormRbz) points at it and it is cleared
// when the window goes away. The window's unit sets the variable in its
// constructor and clears it in its destructor.
//
// The program's shell (src/app/) makes the windows; the links and the core
// reach a window only through its interface here, and only while it exists.
//
// A module window that talks over the link receives the link's bytes as its
// client (comm/link_client.h), registered while it owns the link; the link
// tells it the rest through comm/module_link.h.
#include <QString>
#include <cstdint>
#include <vector>

class QWidget;

namespace zel {

// ---------------------------------------------------------------------------
// LCD keypad image (one KeypadImage block of LcdData)

// Name tables are runs of 16-byte fields without terminator, padded with
// blanks, in the panel character set.
inline constexpr uint16_t LcdUserNamesOffset = 262;
inline constexpr uint16_t LcdZoneNamesOffset = 1094;   // zones A..D
inline constexpr uint16_t LcdInputNamesOffset = 1174;  // 16 inputs
inline constexpr uint16_t LcdOutputNamesOffset = 1430; // outputs
inline constexpr int LcdNameLength = 16;

// Offset of name number n (counted from 1) of the table at tableOffset.
constexpr int LcdNameOffset(uint16_t tableOffset, int n) { return tableOffset + LcdNameLength * (n - 1); }

// Keypad-image address of the LCD keypad transfer in progress; the response
// time-out repeats the current request with it.
extern uint16_t LcdTransferAddress;

// ---------------------------------------------------------------------------
// Common to every on-demand window.

class ServiceWindow {
public:
    virtual ~ServiceWindow() = default;
    // The window itself (an MDI child for the editors).
    virtual QWidget* Widget() = 0;
    virtual bool IsShowing() const = 0;
    // Show it, or bring it to the front.
    virtual void ShowWindow() = 0;
    // Close it; the window frees itself and clears its variable.
    virtual void CloseWindow() = 0;
};

// ---------------------------------------------------------------------------
// Halk editor (TFormDn), PanelType 1..15.

class HalkEditorServices : public ServiceWindow {
public:
    // Refresh the active page from PanelData; the download-code edits follow
    // the logged user's right bit 1 (value 2).
    virtual void PC1Change() = 0;
    // Memo1 := InfoText (ten 51-byte slots for a ".VDF" data file name,
    // else the text from byte 1 up to the first zero, at most 500).
    virtual void ShowInfoText() = 0;
    // InfoText := Memo1 (510 bytes cleared, text from byte 1, at most 500).
    virtual void Memo1Exit() = 0;
    // Empties Memo1 (new data set, file opened).
    virtual void ClearMemo1() = 0;
    // LCD transfer buttons: BitBtn1 "Odczyt", BitBtn2 "Zapis", BitBtn3 "Przerwij".
    virtual void SetBitBtn1Enabled(bool on) = 0;
    virtual void SetBitBtn2Enabled(bool on) = 0;
    virtual void SetBitBtn3Enabled(bool on) = 0;
    // Caption of the LCD keypad page TabSheetLCD.
    virtual QString TabSheetLCDCaption() const = 0;
    // Page builders: each clears FormDrukSG and fills it with one section.
    virtual void PrintPageInfo() = 0;
    virtual void PrintPageOptionsZones() = 0;
    virtual void PrintPageInputsOutputs() = 0;
    virtual void PrintPageMonitoring() = 0;
    virtual void PrintPageNotification() = 0;
    virtual void PrintPageLcd() = 0;
};
extern HalkEditorServices* FormDn;

// ---------------------------------------------------------------------------
// Zol editor (TFormZol), PanelType 80..95.

class ZolEditorServices : public ServiceWindow {
public:
    virtual void PageControl1Change() = 0;
    virtual void FillInfoPage() = 0;
    virtual void Memo1Exit() = 0;
    virtual void ClearMemo1() = 0;
    virtual void PrintInfo() = 0;
    virtual void PrintOptions() = 0; // options with inputs and outputs
    virtual void PrintMonitoring() = 0;
};
extern ZolEditorServices* FormZol;

// ---------------------------------------------------------------------------
// Dax editor (TFormDax), PanelType 96..111.

class DaxEditorServices : public ServiceWindow {
public:
    virtual void PC1Change() = 0;
    virtual void FillInfoPage() = 0;
    virtual void Memo1Exit() = 0;
    virtual void ClearMemo1() = 0;
    virtual void PrintInfo() = 0;
    virtual void PrintOptions() = 0;
    virtual void PrintInOut() = 0;
    virtual void PrintMonitoring() = 0;
    virtual void PrintNotification() = 0;
};
extern DaxEditorServices* FormDax;

// ---------------------------------------------------------------------------
// Radio receiver window (TFormRadio): its own remote table
// (comm/receiver_records.h: records 0..340 and the wizard's two presses).

// One entry of RemoteNameList: the remote's number as decimal text and its
// name, when the dictionary has one.
struct RemoteNameEntry {
    QString number;
    bool hasName = false;
    QString name;
};

class RadioReceiverServices : public ServiceWindow {
public:
    // Four-channel receiver (files ".QV4"), else two-channel (".QV2").
    virtual bool FourChannel() const = 0;
    virtual void SetFourChannel(bool on) = 0;
    // True while no remote-table transfer runs.
    virtual bool Idle() const = 0;
    // Read a receiver file into the window's remote table / write it; false
    // (after a message) when the file cannot be read or written. A file read
    // sets the model by its name's last character ("4": four channels) and
    // is shown in both grids before its message. A file written takes the
    // name the user gave (`typed`) with the extension of the receiver's
    // model in place of his; its message names the file when that differs.
    virtual bool LoadReceiverFile(const QString& path) = 0;
    virtual bool SaveReceiverFile(const QString& path, const QString& typed) = 0;
    virtual void FillRemoteGrid() = 0;
    virtual void FillChannelGrid() = 0;
    virtual void FormShow() = 0;
    virtual void FormClose() = 0;
    virtual void ReceiveReceiverFrame() = 0;
    virtual void RequestRemoteEntry(int entry) = 0;
    virtual std::vector<RemoteNameEntry> RemoteNameList() const = 0;
    // Before the window's list goes (the window closes, or a receiver file
    // is opened over the list): changes the receiver does not hold yet
    // (remotes learned, given other channels or deleted, channel times
    // typed) are asked about once. Yes writes them to the receiver (the
    // times, then the list) and waits for the transfers; No lets them go;
    // Cancel changes nothing. True when the list may go: nothing to ask,
    // written, or No; false when cancelled, or when a write did not
    // complete. The names are no change of this kind: the receiver keeps
    // none, and the name list keeps them when the window closes.
    virtual bool AskBeforeListGoes() = 0;
    // Closes the window after AskBeforeListGoes let its list go, without
    // asking again.
    virtual void CloseAfterAsking() = 0;
};
extern RadioReceiverServices* FormRadio;

// ---------------------------------------------------------------------------
// GSM module window (TFormTrevo), PanelType 244.

// Speed index of the GSM module link (ordinal of the speed table, 4 = 4800).
extern int GsmModuleBaud;

class GsmModuleServices : public ServiceWindow {
public:
    // Version text of the connected module (empty: none identified yet).
    virtual QString ConnectedVersion() const = 0;
    virtual void SetConnectedVersion(const QString& text) = 0;
    // Module version of the open data set (kept in the data file's module
    // tag after "GSM").
    virtual QString DataVersion() const = 0;
    virtual void SetDataVersion(const QString& text) = 0;
    virtual bool LoggedIn() const = 0;
    virtual void SetLoggedIn(bool on) = 0;
    virtual void ApplyModuleVersion(const QString& version) = 0;
    virtual void PageControl1Change() = 0;
    virtual void BBrdClick() = 0;   // "Odczyt"
    virtual void BitBtn3Click() = 0; // "Przerwij"
    virtual void BBwrClick() = 0;   // "Zapis"
    virtual void ReceiveGsmFrames() = 0;
};
extern GsmModuleServices* FormTrevo;

// ---------------------------------------------------------------------------
// Radio base window (TFormRbz), PanelType 225..239.

class RadioBaseServices : public ServiceWindow {
public:
    // Version text of the connected controller ("1.01".."1.05"; empty while
    // none has answered).
    virtual QString ControllerVersion() const = 0;
    // Diagnostic mode streaming signal levels.
    virtual bool LevelMonitoring() const = 0;
    virtual void Button1Click() = 0; // "Odczyt"
    virtual void Button2Click() = 0; // "Przerwij"
    virtual void Button3Click() = 0; // "Zapis"
    virtual void FillDeviceGrid() = 0;
    virtual void FillBaseSettings() = 0;
    virtual void FormShow() = 0;
    virtual void ReceiveBaseFrame() = 0;
};
extern RadioBaseServices* FormRbz;

// Close a window when it exists.
void CloseServiceWindow(ServiceWindow* w);

// The information memo of every panel editor that exists: committed to
// InfoText (Memo1Exit) / emptied (ClearMemo1).
void CommitEditorMemos();
void ClearEditorMemos();
// The open data set's panel editor shows its active page again from the data
// (PC1Change, PageControl1Change): the program changed a value one of its
// fields shows (the phone number asked for a call).
void RefreshEditorPages();

// ---------------------------------------------------------------------------
// Signal-level chart of the radio base (TFormLVLST).

// Level 0..127 -> percent 0..100.
int LevelToPercent(int level);

// Back to no windows (tests).
void ResetEditorServices();

} // namespace zel
