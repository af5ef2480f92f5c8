/*
 * Names the numbers by which the event log's texts are found in the string resource. The first
 * three constants are bases of runs: a decoder adds a table index to the base, so the order of the
 * texts inside a run is part of how a record is decoded. The others name single texts, picked by
 * name. The category letter is not part of a decoded event's resource text; the decoders in
 * event_texts.cpp put it in front.
 */
#pragma once
// Numbers of the event log's string resources (resources/strings/events.txt).
#include "core/runtime_text_ids.h"

namespace zel::evstr {

// The three runs lie end to end: 64672 + 13 = 64685, 64685 + 20 = 64705, and 64705 + 45 = 64750,
// which is kEntry. A text added to one run moves everything behind it, and the counts and letter
// tables in event_texts.cpp have to follow.
inline constexpr int kInputEventText = 64672;   // 13 texts
inline constexpr int kUserEventText = 64685;    // 20 texts
inline constexpr int kSystemEventText = 64705;  // 45 texts
// Takes the place of a user number: low nibble 13 in Halk records, 14 in Dax records.
inline constexpr int kEntry = 64750;
inline constexpr int kTimer = 64751;
// Halk shows this for low nibble 15 with texts 0 and 2; with the other texts below 8 the same
// nibble gives kDownloading.
inline constexpr int kQuick = 64752;
inline constexpr int kDownloading = 64753;
// Replaces the input's number and name when a Zol record carries input number 6.
inline constexpr int kFromKeypad = 64754;
// Replaces the user's number and name when a Zol record carries user number 7.
inline constexpr int kServiceUser = 64755;
inline constexpr int kZolInputLetter = 64756;
inline constexpr int kDiscontinuity = 64757;

// Small panel family texts.
inline constexpr int kZAlarmBurglary = 64368;
// ZolLookup picks the family's texts by name, so their order carries no meaning, unlike that of
// the runs above. The number 0 has to stay unused, because ZolLookup returns it for an unknown
// code.
inline constexpr int kZAlarmInterior = 64369;
inline constexpr int kZAlarmEntryExit = 64370;
inline constexpr int kZPanicSilent = 64371;
inline constexpr int kZPanicLoud = 64372;
inline constexpr int kZFire24h = 64373;
inline constexpr int kZTamper24h = 64374;
inline constexpr int kZDetectorTamper = 64375;
// Shared by the restore records of five alarm kinds, so the restored line does not tell which of
// them it ends.
inline constexpr int kZLineRestore = 64376;
inline constexpr int kZPanicRestore = 64377;
inline constexpr int kZDetectorTamperRestore = 64378;
inline constexpr int kZQuickArm = 64379;
inline constexpr int kZDisarm = 64380;
inline constexpr int kZArm = 64381;
inline constexpr int kZDisarmEntry = 64382;
inline constexpr int kZArmEntry = 64383;
inline constexpr int kZAlarmReset = 64384;
inline constexpr int kZDuress = 64385;
inline constexpr int kZThreeCodes = 64386;
inline constexpr int kZMedical = 64387;
inline constexpr int kZKeypadTamper = 64388;
inline constexpr int kZKeypadTamperRestore = 64389;
inline constexpr int kZAcTrouble = 64390;
inline constexpr int kZAcRestore = 64391;
inline constexpr int kZBatteryTrouble = 64392;
inline constexpr int kZBatteryRestore = 64393;
inline constexpr int kZFuseTrouble = 64394;
inline constexpr int kZFuseRestore = 64395;
inline constexpr int kZSirenTrouble = 64396;
inline constexpr int kZSirenRestore = 64397;
inline constexpr int kZBusTrouble = 64398;
inline constexpr int kZBusRestore = 64399;
inline constexpr int kZMonitoringTrouble = 64400;
inline constexpr int kZMonitoringRestore = 64401;
inline constexpr int kZClockSet = 64402;
inline constexpr int kZClockTrouble = 64403;
inline constexpr int kZRestart = 64404;
inline constexpr int kZCallBack = 64405;
inline constexpr int kZDownloadOk = 64406;
inline constexpr int kZDownloadFailed = 64407;
inline constexpr int kZTestTransmission = 64408;
inline constexpr int kZServiceStart = 64409;
inline constexpr int kZServiceEnd = 64410;
inline constexpr int kZPhoneTrouble = 64411;
inline constexpr int kZPhoneRestore = 64412;
inline constexpr int kZFactoryStart = 64413;

// Windows and printout.
inline constexpr int kEvAll = 64414;
inline constexpr int kEvPlace = 64415;
inline constexpr int kEvCaption = 64416;
inline constexpr int kChoose = 64417;
inline constexpr int kPrint = 64418;
inline constexpr int kColDate = 64419;
inline constexpr int kColTime = 64420;
inline constexpr int kColEvents = 64421;
inline constexpr int kSelected = 64422;
inline constexpr int kTypes = 64423;
inline constexpr int kAlarms = 64424;
inline constexpr int kTours = 64425;
inline constexpr int kArming = 64426;
inline constexpr int kTroubles = 64427;
inline constexpr int kFunctions = 64428;
inline constexpr int kSystem = 64429;
inline constexpr int kFromDay = 64430;
inline constexpr int kToDay = 64431;
inline constexpr int kContaining = 64432;
inline constexpr int kAll = 64433;
inline constexpr int kChooseBtn = 64434;
inline constexpr int kCancelAmp = 64435;
inline constexpr int kOnly = 64436;
inline constexpr int kAnd = 64437;
inline constexpr int kExcept = 64438;
inline constexpr int kContainingPl = 64439;
inline constexpr int kContainingPlShort = 64440;
inline constexpr int kPeriod = 64441;
inline constexpr int kDateError = 64442;
inline constexpr int kPrinter = 64443;
inline constexpr int kProperties = 64444;
inline constexpr int kEventsGroup = 64445;
inline constexpr int kAllPl = 64446;
inline constexpr int kToTextFile = 64447;
inline constexpr int kRange = 64448;
inline constexpr int kEverything = 64449;
inline constexpr int kPages = 64450;
inline constexpr int kSelection = 64451;
inline constexpr int kPrintBtn = 64452;
inline constexpr int kCancel = 64453;
inline constexpr int kJobTitle = 64454;
// The page box's captions, shared with the grids' printouts.
inline constexpr int kAlarmSystem = kPrintAlarmSystemText;
// The literal numbers jump from 64454 to 64458 around these three captions, whose values come from
// the included header.
inline constexpr int kPrintDate = kPrintDateText;
inline constexpr int kPage = kPrintPageText;
inline constexpr int kFileTitle = 64458;
inline constexpr int kFileDate = 64459;
inline constexpr int kEndMark = 64460;
inline constexpr int kCountLab = 64461;
inline constexpr int kRangeLab = 64462;
inline constexpr int kHeader = 64463;
inline constexpr int kDetails = 64464;
inline constexpr int kTextFilter = 64465;
inline constexpr int kSaveFailed = 64466;
inline constexpr int kMergeFailed = 64467;
inline constexpr int kPrintFailed = 64468;

} // namespace zel::evstr
