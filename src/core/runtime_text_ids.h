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
constexpr int kGsmReadAfterLoginText = 65318; // the question after the login over open data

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
constexpr int kNewDeviceReadText = 65345;

// The radio base window's message boxes (joined by two carriage returns as
// the window shows them) and its caption.
constexpr int kBaseWrongIdText = 65350;
constexpr int kBaseNoFurtherLinkText = 65351;
constexpr int kBaseWriteImpossibleText = 65352;
constexpr int kBaseConnectionLostText = 65353;
constexpr int kBaseReadAbortedText = 65354;
constexpr int kBaseWriteAbortedText = 65355;
constexpr int kBaseDataChangedText = 65356;
constexpr int kBaseReadFromDeviceText = 65357;
constexpr int kBaseReadRunningText = 65358;
constexpr int kBaseNothingReadText = 65359;
constexpr int kBaseNothingChangedText = 65360;
constexpr int kBaseWriteAllText = 65361;
constexpr int kBaseTransferRunningText = 65362;
constexpr int kBaseDeleteImpossibleText = 65363;
constexpr int kBaseDeleteDeviceText = 65364; // + slot number + ": \"" + name + "\"?"
constexpr int kBaseCaptionText = 65365;

// The level chart's message boxes and its history status line.
constexpr int kChartWriteErrorText = 65370;
constexpr int kChartSavedToText = 65371;
constexpr int kModuleDataNotReadText = 65372; // also the radio receiver window's
constexpr int kChartOnChartText = 65373;
constexpr int kChartHoursText = 65374;
constexpr int kChartMinutesText = 65375;
constexpr int kChartSecondsText = 65376;

// The radio receiver window's message boxes.
constexpr int kReceiverFileReadText = 65381;
constexpr int kReceiverNotSavedText = 65382;
constexpr int kReceiverSavedText = 65383;
constexpr int kReceiverDeleteRemoteText = 65384; // + "\"" + name + "\"?"

// The radio base's device grid SG_cz: the headings of columns 0..12, the
// state texts and the device type names (types 1..7 and 10).
constexpr int kDeviceGridHeadingText = 65390; // + column
constexpr int kDeviceAlwaysActiveText = 65405;
constexpr int kDeviceActiveText = 65406;
constexpr int kDevicePassiveText = 65407;
constexpr int kDeviceTamperText = 65408;
constexpr int kDeviceTamperWasText = 65409;
constexpr int kDeviceLowBatteryText = 65410;
constexpr int kDeviceLowSupplyWasText = 65411;
constexpr int kDeviceNoCommunicationText = 65412;
constexpr int kDeviceAbsentText = 65413;
constexpr int kDeviceAbsentWasText = 65414;
constexpr int kDeviceNcInputText = 65415;
constexpr int kDeviceOpticalText = 65416;
constexpr int kDeviceTypeNameText = 65420; // + type 1..7; type 10 is kDeviceTypeNameText + 8
// The top line's device count.
constexpr int kDeviceCountInRangeText = 65435;
constexpr int kDeviceCountLoggedText = 65436;
constexpr int kDeviceCountOccupancyText = 65437;
// The configuration column's drawn texts (its hint).
constexpr int kConfigSensitivityText = 65440; // ": czułość "
constexpr int kConfigLevelText = 65441;       // + 0..2: low, medium, high
constexpr int kConfigModeText = 65444;        // ": tryb "
constexpr int kConfigSoundText = 65445;
constexpr int kConfigTimeText = 65446;
constexpr int kConfigMinutesText = 65447;


// The GSM module link's transfer messages.
constexpr int kGsmNoAnswerReadText = 65450;
constexpr int kGsmNoAnswerWriteText = 65451;
constexpr int kGsmVersionMismatchText = 65452;
constexpr int kGsmUnknownVersionText = 65453;
constexpr int kGsmReopenedReadText = 65454;
constexpr int kGsmReopenedWriteText = 65455;

// The radio receiver's remote list: the notes and the channel offsets
// (four-channel offsets 0..3, two-channel offsets 0..1).
constexpr int kRemoteNewNoteText = 65460;
constexpr int kRemoteDeletedNoteText = 65461;
constexpr int kRemoteChangedNoteText = 65462;
constexpr int kRemoteLowBatteryNoteText = 65463;
constexpr int kFourChannelOffsetText = 65464; // + offset
constexpr int kTwoChannelOffsetText = 65468; // + offset

// The remote learning wizard's messages and channel items (four-channel
// 0..3, two-channel 0..1).
constexpr int kLearnPressText = 65470;
constexpr int kLearnNoAnswerText = 65471;
constexpr int kLearnPressAgainText = 65472;
constexpr int kLearnNoCodeText = 65473;
constexpr int kLearnCodesDifferText = 65474;
constexpr int kLearnAlreadyListedText = 65475;
constexpr int kLearnMemoryFullText = 65476;
constexpr int kLearnStoredText = 65477;
constexpr int kLearnFourChannelItemText = 65478; // + offset
constexpr int kLearnTwoChannelItemText = 65482; // + offset

} // namespace zel
