#pragma once
// Numbers of the string resources that the program's windows build their
// run-time texts from (texts the Parts give no number of their own), so that
// a language module translates them as it does every numbered string. The
// Polish texts are in resources/strings/runtime_texts.txt.
namespace zel {

// The panel editors, their printouts and the password dialog (Polish texts
// in resources/strings/editor_texts.txt).
// The units after a value and in an edit mask.
constexpr int kUnitSecondsText = 64050; // "sek."
constexpr int kUnitMinutesText = 64051; // "min."
constexpr int kUnitHoursText = 64052;   // "godz."
constexpr int kUnitDaysText = 64053;    // "dni"
constexpr int kUnitMillisecondsText = 64057; // "ms." (an input's sensitivity, an expander input's response)
// The box at the top of every printed page, the grids' and the event
// list's: its captions (Polish texts in resources/strings/events.txt).
constexpr int kPrintAlarmSystemText = 64455; // "System alarmowy:"
constexpr int kPrintDateText = 64456;        // "Data wydruku:"
constexpr int kPrintPageText = 64457;        // "Strona: " (+ the page's number)
// A check box in a printout, and the printouts' zone heading.
constexpr int kPrintYesText = 64054;
constexpr int kPrintNoText = 64055;
constexpr int kPrintZoneText = 64056;
// The password dialog: its caption, prompts, button and welcome, and the
// messages of the password change.
constexpr int kPasswordCaptionText = 64060;
constexpr int kLoginPromptText = 64061;
constexpr int kPasswordOkText = 64062;
constexpr int kWelcomeText = 64063;
constexpr int kNewPasswordText = 64064;
constexpr int kPasswordAgainText = 64065;
constexpr int kPasswordChangedText = 64066;
constexpr int kPasswordChangedUserText = 64067; // + the user's name
constexpr int kPasswordNotChangedText = 64068;
// The program users window's title row.
constexpr int kUsersTitleText = 64069;
// The hints of an input's option bits, bit 7 first (+ 0..7), and the Zol
// inputs' own option hints.
constexpr int kInputOptionHintText = 64070;
constexpr int kZolExitAlarmHintText = 64078;
constexpr int kZolNoExitBlockHintText = 64079;
constexpr int kZolOut1HintText = 64080;
// The Zol format 13 without acknowledgements: its tail.
constexpr int kZolUnacknowledgedText = 64081;
// The Halk keypad's option captions that follow its version.
constexpr int kLcdSoundsText = 64082;
constexpr int kLcdLouderText = 64083;
constexpr int kLcdHigherToneText = 64084;
constexpr int kLcdSteadyBacklightText = 64085;
constexpr int kLcdLongBacklightText = 64086;
// An output triggered by everything (the outputs grid's trigger column).
constexpr int kTriggerEverythingText = 64087;
// The pager type of a user's own pager.
constexpr int kUserPagerText = 64088;
// The Dax monitoring printout's code headings.
constexpr int kPrintInputCodesText = 64089;
constexpr int kPrintZoneCodesText = 64090;
constexpr int kPrintSystemCodesText = 64091;
// The Dax options page's hints: the UA format and the clock correction.
constexpr int kDaxUaFormatHintText = 64092;
constexpr int kDaxClockCorrectionHintText = 64093;
// The GSM module's notification attempts and confirmations (hints).
constexpr int kGsmAttemptsHintText = 64094;
constexpr int kGsmConfirmHintText = 64095;
constexpr int kGsmSmsUnconfirmedHintText = 64096;
// The notification pages: a number's message and its zone columns' hint.
constexpr int kPhoneSynthesiserText = 64097;
constexpr int kPhonePagerMessageText = 64098;
constexpr int kPhoneZoneHintText = 64099; // + " " + the zone's letter
// The call-in choice's heading (a panel, the radio base).
constexpr int kCallInPanelText = 64100;
constexpr int kCallInDeviceText = 64101;
// The Halk keypad window's caption: + the zone's number and name.
constexpr int kKeypadZoneCaptionText = 64102;
// The RS-232 connection dialog's caption for a Halk panel.
constexpr int kRsConnectHalkText = 64103;
// The modem session window: its captions and the texts of its closing
// button, by the session's state.
constexpr int kSessionInitCaptionText = 64104;
constexpr int kSessionReadyCaptionText = 64105;
constexpr int kSessionConnectedCaptionText = 64106; // also + ": " + the time connected
constexpr int kSessionEndingCaptionText = 64107;
constexpr int kSessionSuspendingCaptionText = 64108;
constexpr int kSessionCloseText = 64109;
constexpr int kSessionHangUpText = 64110;
constexpr int kSessionAbortText = 64111;
constexpr int kSessionEndText = 64112;
// The RS-232 connection dialog's instructions: a Halk panel step by step
// (its first step three numbered lines and the confirmation), a Dax panel.
constexpr int kRsHalkPowerOffText = 64113;
constexpr int kRsHalkBatteryText = 64114;
constexpr int kRsHalkJumperOnText = 64115;
constexpr int kRsHalkConfirmText = 64116;
constexpr int kRsHalkPowerOnText = 64117;
constexpr int kRsHalkWaitingText = 64118;
constexpr int kRsHalkSignalText = 64119;
constexpr int kRsHalkJumperOffText = 64120;
constexpr int kRsHalkConnectedText = 64121;
constexpr int kRsDaxCableText = 64122;
constexpr int kRsDaxServiceText = 64123;
// The GSM module's output commands from version 4.09, each followed by
// the output's number.
constexpr int kGsmOutputOnText = 64124;
constexpr int kGsmOutputOffText = 64125;
// The ends of an LCD keypad's transfer: %1 the keypad's number.
constexpr int kLcdKeypadReadText = 64126;
constexpr int kLcdKeypadWrittenText = 64127;

// The modem session window (Polish texts in resources/strings/session_texts.txt):
// the modem line, its log and the texts of its boxes.
constexpr int kSessionModemText = 64192;          // StaticText1 at creation
constexpr int kSessionModemLineText = 64193;      // %1 the modem's name, %2 its port
constexpr int kModemInitialisedText = 64194;
constexpr int kModemWrongCommandText = 64195;
constexpr int kModemNoAnswerText = 64196;
constexpr int kSessionRingingText = 64197;
constexpr int kSessionAnsweringText = 64198;
constexpr int kSessionDialledText = 64199;
constexpr int kSessionCarrierText = 64200;
constexpr int kSessionJumperOffText = 64201;
// The modem's reports of a failed call (+ the modem's word).
constexpr int kDialBusyText = 64202;
constexpr int kDialNoToneText = 64203;
constexpr int kDialNoAnswerText = 64204;
constexpr int kNoPanelSignalText = 64205;         // also no carrier after the answer
constexpr int kSessionHungUpText = 64206;
constexpr int kNoPanelHeaderText = 64207;
constexpr int kSessionModemStartText = 64208;
constexpr int kSessionLocalServiceText = 64209;   // + " 112" or " 77"
constexpr int kSessionDaxPowerOnText = 64210;
constexpr int kSessionCallingText = 64211;        // %1 the phone number (double call)
constexpr int kSessionHangUpAfterText = 64212;    // %1 the panel's ring count
constexpr int kSessionDiallingText = 64213;       // %1 the phone number
constexpr int kSessionFirstCallEndText = 64214;
constexpr int kSessionPauseText = 64215;          // %1 seconds
constexpr int kSessionSuspendedText = 64216;
constexpr int kSessionTimeText = 64217;
constexpr int kSessionPressCallRemoteText = 64218;
constexpr int kSessionWireModemText = 64219;
constexpr int kSessionServiceModeText = 64220;
constexpr int kSessionPressCallText = 64221;
constexpr int kSessionMainsOffText = 64222;
constexpr int kSessionBatteryText = 64223;
constexpr int kSessionJumperOnText = 64224;
constexpr int kPanelSilentText = 64225;
constexpr int kSessionDisconnectSentText = 64226;
constexpr int kSessionSuspendSentText = 64227;
constexpr int kSessionConnectedText = 64228;
constexpr int kSessionCallBackText = 64229;
constexpr int kSessionWaitText = 64230;
constexpr int kSessionEndedText = 64231;
constexpr int kPhoneNumberCaptionText = 64232;
constexpr int kPhoneNumberPromptText = 64233;
constexpr int kModemNotReadyText = 64234;
// The warning when a call cannot start, by the modem's state (0, 1, 2, 3,
// 6 to 10 and 12 in this order); any other state: kModemStateCodeText.
constexpr int kModemStateWarningText = 64235;
constexpr int kModemStateCodeText = 64245;        // %1 the state
constexpr int kWrongHeaderText = 64246;           // after "Zol - " or "Dax/Halk - "
constexpr int kSessionStartText = 64247;
constexpr int kZolRefusalText = 64248;
// The read and write sessions' log.
constexpr int kLogReadStartText = 64249;
constexpr int kLogEventReadStartText = 64250;
constexpr int kLogStoppedText = 64251;
constexpr int kLogWriteStartText = 64252;
constexpr int kLogWritingText = 64253;
constexpr int kLogVerifyingText = 64254;
constexpr int kLogWriteEndText = 64255;
constexpr int kLogReadingText = 64260;
constexpr int kLogReadingEventsText = 64261;
constexpr int kLogRepeatText = 64262;
constexpr int kLogRepeatingText = 64263;
constexpr int kLogManyErrorsText = 64264;
constexpr int kLogNoAnswerText = 64265;
constexpr int kLogClearingEventsText = 64266;
constexpr int kLogEventAddressText = 64267;       // %1 the stored address
// No answer to the start frames.
constexpr int kNoPanelReplyText = 64268;

// Message boxes and deferred messages (Polish texts in
// resources/strings/message_texts.txt).
// The panel handshake.
constexpr int kCallerText = 64966;                // %1 the family, or empty
constexpr int kCallerNewerText = 64967;           // %1 the last version served
constexpr int kVersionUnservedText = 64968;
constexpr int kNoFurtherLinkText = 64969;
constexpr int kLatestVersionsText = 64970;
constexpr int kUseSiblingProgramText = 64971;
constexpr int kCallerVersionText = 64972;         // %1 the version
constexpr int kCallerNotInFolderText = 64973;
constexpr int kCallerSameIdText = 64974;
constexpr int kCallerIdRightText = 64975;
constexpr int kCallerOpenCancelledText = 64976;
constexpr int kZolArmedText = 64977;
constexpr int kZolWrongCodesText = 64978;
constexpr int kDaxLocalText = 64979;
constexpr int kWrongComputerCodeText = 64980;
constexpr int kCommunicationErrorText = 64981;    // %1 the panel's error code
constexpr int kCheckComputerCodeText = 64982;
// The ends of the panels' sessions.
constexpr int kPanelNoAnswerText = 64983;
constexpr int kPanelReadText = 64984;
constexpr int kPanelWrittenText = 64985;
constexpr int kEventListReadText = 64986;
constexpr int kEventMemoryEmptyText = 64988;
constexpr int kEventMemoryFullText = 64989;
constexpr int kEventsNotStoredText = 64990;       // %1 the event file
constexpr int kReadEventsNotStoredText = 64991;   // %1 the event file
constexpr int kWriteAllText = 64992;
constexpr int kSameDataText = 64993;
constexpr int kEventEndNotFoundText = 64994;
constexpr int kEventListUnchangedText = 64995;
constexpr int kEventFileNotStoredText = 64996;    // %1 the event file
constexpr int kWriteAbandonedText = 64997;
constexpr int kReadAbandonedText = 64998;
constexpr int kNoDefinitionText = 64999;          // %1 the type in hex
// The links' ports.
constexpr int kPortUnpluggedText = 65000;         // %1 the device
constexpr int kNoModemPortText = 65001;           // %1 the configuration window, %2 its menu
constexpr int kNoRsPortText = 65002;              // the same
constexpr int kPortClosedText = 65003;            // %1 the port, %2 its command, %3 the menu
constexpr int kPortClosedFieldText = 65505;       // %1 the port (its command is closed: the status bar's field opens it)
constexpr int kPortNotOpenedText = 65004;         // %1 the port, %2 the setting refused
constexpr int kPortUnavailableText = 65005;       // %1 the port
constexpr int kNoStopBits15Text = 65006;
constexpr int kNoDataBits4Text = 65007;
// The radio receiver's link.
constexpr int kReceiverReadText = 65008;
constexpr int kReceiverTransferEndText = 65009;
constexpr int kReceiverTimesNotWrittenText = 65010;
constexpr int kReceiverRemoteNotWrittenText = 65011; // %1 the remote's number
constexpr int kReceiverOtherModelText = 65012;    // %1 the list's channels, %2 the receiver's
constexpr int kReceiverListEmptyText = 65013;
constexpr int kReceiverListUnchangedText = 65014;
// The commands.
constexpr int kNoRightText = 65015;
constexpr int kPrinterRefusedText = 65016;
constexpr int kPrintFailedText = 65017;
constexpr int kNothingChosenText = 65018;
constexpr int kNothingToPrintText = 65019;
constexpr int kReplaceFileText = 65020;           // %1 the file
constexpr int kEventFileNotCopiedText = 65021;    // + " "target": reason."
constexpr int kGiveFileNameText = 65022;
constexpr int kModuleWindowMissingText = 65023;   // %1 the command
constexpr int kSaveReadDataText = 65024;
constexpr int kSaveBeforeEventsText = 65025;
constexpr int kStartServiceFunctionText = 65026;  // %1 the function
constexpr int kReadInSessionText = 65027;         // %1 the family, %2 where to connect
constexpr int kWriteInSessionText = 65028;        // the same
constexpr int kThroughModemText = 65029;          // %1 the communication menu, %2 its modem item
constexpr int kLocallyOrText = 65030;             // %1 the menu, %2 its submenu, %3 the item, %4 the modem's way
constexpr int kLcdKeypadModemText = 65031;
constexpr int kHelpFileMissingText = 65032;       // + " "path"."
// The data files, the users and the configuration.
constexpr int kFileNotFoundText = 65033;          // + " "" + the path + ""."
constexpr int kFileNotOpenedText = 65034;
constexpr int kFileReadErrorText = 65035;
constexpr int kFileWriteErrorText = 65036;
constexpr int kFileNotRestoredText = 65037;
constexpr int kDataUnreadableText = 65038;
constexpr int kSaveChangesText = 65039;           // %1 the file
constexpr int kNoPermissionText = 65040;
constexpr int kReadOnlyDiskText = 65041;
constexpr int kDiskFullText = 65042;
// The other reasons of a file error (FileErrorReason of core/file_errors.h).
constexpr int kFolderReadOnlyText = 64550;
constexpr int kFileReadOnlyText = 64551;
constexpr int kDiskQuotaText = 64552;
constexpr int kIsAFolderText = 64553;
constexpr int kPathNotAFolderText = 64554;
constexpr int kFolderMissingText = 64555;
constexpr int kNameTooLongText = 64556;
constexpr int kDiskIoErrorText = 64557;
constexpr int kSystemErrorText = 64558;      // %1 the error number
constexpr int kNameNotAllowedText = 64559;
constexpr int kFileBusyText = 64560;
// A save whose target is a folder.
constexpr int kTargetIsAFolderText = 64561;  // %1 the path
constexpr int kFileMissingText = 64562;
constexpr int kFileTooBigText = 64563;
// A definition file whose lines are no panel definition.
constexpr int kNotADefinitionFileText = 64565;
constexpr int kPasswordNoKeyText = 65043;
constexpr int kUsersNotSavedText = 65044;         // %1 the settings file
constexpr int kWrongDataFolderText = 65045;       // %1 the text typed
// The monitoring data import.
constexpr int kImportQuestionText = 65046;        // then CR, 65047, CR, 65048
constexpr int kImportDeletesText = 65047;
constexpr int kContinueText = 65048;
constexpr int kImportDialogText = 65049;
constexpr int kImportNothingText = 65051;
constexpr int kImportDoneText = 65052;

// The box that refuses a second copy of the program: its title.
constexpr int kSecondCopyCaptionText = 65296; // "Informacja"
// The hex view's caption.
constexpr int kHexViewCaptionText = 65297; // "Dane"
// The transfer gauge's text while a read or a write runs.
constexpr int kGaugeReadText = 65298;  // "Odczyt: "
constexpr int kGaugeWriteText = 65299; // "Zapis: "
// The status bar's port field.
constexpr int kNoPortText = 65300;  // "Brak portu"
constexpr int kModemOnText = 65301; // "Modem na " + the modem port's name

// The information page's label column.
constexpr int kInfoNameText = 65302;
constexpr int kInfoOwnerText = 65303;
constexpr int kInfoAddressText = 65304;
constexpr int kInfoNotesText = 65305;

// The About window's version line: + the program's version.
constexpr int kAboutVersionText = 65306;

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
constexpr int kChartWriteErrorText = 65370;   // + " "path": reason."
constexpr int kChartSavedToText = 65371;
constexpr int kModuleDataNotReadText = 65372; // also the monitoring import's
constexpr int kChartOnChartText = 65373;
constexpr int kChartHoursText = 65374;
constexpr int kChartMinutesText = 65375;
constexpr int kChartSecondsText = 65376;
// A file of the level chart or of the radio receiver window that could not
// be read: + " "path": reason.".
constexpr int kFileDataNotReadText = 64564;

// The radio receiver window's message boxes.
constexpr int kReceiverFileReadText = 65381;
constexpr int kReceiverNotSavedText = 65382;  // + " "path": reason."
constexpr int kReceiverSavedText = 65383;
constexpr int kReceiverDeleteRemoteText = 65384; // + "\"" + name + "\"?"
constexpr int kReceiverChangesText = 65385;      // before the window's list goes
constexpr int kReceiverSavedAsText = 65388;      // %1 the file written, named for the receiver's model
// Why a receiver file was not read.
constexpr int kReceiverFileSizeText = 65386;      // %1 the file's size, %2 a receiver file's
constexpr int kReceiverRecordDamagedText = 65387; // %1 the record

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

// A write that a lost port or a silent device cut off: added to the port's
// or the time-out's message, by the device written to.
constexpr int kWriteCutPanelText = 64570;
constexpr int kWriteCutGsmText = 64571;
constexpr int kWriteCutReceiverText = 64572;
constexpr int kWriteCutLcdText = 64573;
// A read that a lost port cut off, added to the port's message.
constexpr int kReadCutText = 64574;

// The session window after its modem's port went away.
constexpr int kSessionModemLostCaptionText = 64575;
constexpr int kSessionModemLostText = 64576;   // %1 the port
constexpr int kSessionCallBrokenText = 64577;
constexpr int kSessionModemBackText = 64578;

// A session ended because its panel refuses its frames (with the reason the
// panel gives), and the question before a command replaces the data set a
// session runs on.
constexpr int kSessionRefusedText = 64590;
constexpr int kSessionOnOpenDataText = 64592;
constexpr int kEndSessionForDataText = 64593;

} // namespace zel
