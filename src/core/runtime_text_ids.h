#pragma once
// Numbers of the string resources that the program's windows build their
// run-time texts from (texts the Parts give no number of their own), so that
// a language module translates them as it does every numbered string. The
// Polish texts are in resources/strings/runtime_texts.txt.
namespace zel {

// The status bar's port field.
constexpr int kNoPortText = 65300;  // "Brak portu"
constexpr int kModemOnText = 65301; // "Modem na " + the modem port's name

// The information page's label column.
constexpr int kInfoNameText = 65302;
constexpr int kInfoOwnerText = 65303;
constexpr int kInfoAddressText = 65304;
constexpr int kInfoNotesText = 65305;

// The GSM module window: its status strip, the version-dependent caption of CheckBox11 and the modem format lists.
constexpr int kGsmNoConnectionText = 65310;
constexpr int kGsmModuleVersionText = 65311;
constexpr int kGsmCheckingCodeText = 65312;
constexpr int kGsmVersionUnsupportedText = 65313;
constexpr int kGsmConnectedText = 65314;
constexpr int kGsmFullNumberText = 65315;
constexpr int kGsmSimPinText = 65316;
constexpr int kGsmAutoFormatText = 65317;

// The radio base window: connection line, jamming and synchronisation lines, bus address and supply voltage.
constexpr int kBaseNotConnectedText = 65320;
constexpr int kBaseConnectedText = 65321;
constexpr int kBaseVersionUnsupportedText = 65322;
constexpr int kBaseJammingNowText = 65323;
constexpr int kBaseJammingWasText = 65324;
constexpr int kBaseNoJammingText = 65325;
constexpr int kBaseSyncRunningText = 65326;
constexpr int kBaseSyncDoneText = 65327;
constexpr int kBaseSyncProblemText = 65328;
constexpr int kBaseSyncFailedText = 65329;
constexpr int kBaseAddressText = 65330;
constexpr int kBaseSupplyText = 65331;

// The level chart's live tab and status.
constexpr int kChartLiveLevelText = 65335;

// The new device dialog's prompt line.
constexpr int kNewDeviceTypeSerialText = 65340;
constexpr int kNewDeviceNoRoomText = 65341;
constexpr int kNewDeviceTamperText = 65342;
constexpr int kNewDeviceSerialMismatchText = 65343;
constexpr int kNewDeviceRegisteredText = 65344;

} // namespace zel
