#pragma once
// The monitoring stations sub-page and the Telim sub-page of the Halk
// editor as rows: the station phone numbers, formats, station mode,
// monitoring options, event identifiers (SG_ID), the radio monitoring
// group, the Telim prefixes and the 16 Telim message slots, each sub-page
// one declaration. Widget-free.
#include "editors/common/page_decl.h"

namespace zel {

// Station mode, bits 0-1 of opcje_mon: 1 station 1 only, 2 station 2 only,
// 0 either, 3 both (each event to the stations its marks name).
int HalkStationMode();
bool HalkStationsSeparate();

// The transmission format lists: for i = 0..15 the value's two
// hexadecimal digits, ": " and its name; versions above 5 add item 16 for
// 141 (Telim without tone).
QStringList HalkFormatItems();
// The item of a stored format (-1: none of the list), the value of an item.
int HalkFormatItem(uint8_t value);
uint8_t HalkFormatValue(int item);

// Identifier k (1..6) of station s (1, 2): four hexadecimal characters,
// the two digits of each byte exchanged. A typed text of two characters or
// fewer stores nothing, three get a "0" in front.
QString HalkIdentifierText(int station, int k);
void WriteHalkIdentifier(int station, int k, const QString& text);

// A Telim slot byte (its code character with the nibbles exchanged) and
// the message line of a slot (-1 when it holds none of the 24 codes).
int TelimSlotMessage(int slot);
// The code a message line ends with, as stored in a slot.
uint8_t TelimSlotByteOf(int messageIndex);
// The two-line hint of a dashed event code "x-y": the Telim channel and
// the message in slot y; empty for any other text.
QString TelimCodeHint(const QString& codeText);

// The key rules of the sub-pages' edits.
QChar HexKey(QChar key);    // upper-cased hexadecimal digits only
QChar PrefixKey(QChar key); // upper-cased; ":".."@" and "G".."z" become a blank

// Radio test period (hours, minutes) and the test transmission period
// (days, hours, minutes) as the edits show them: the bytes' hexadecimal
// digits joined; typed digits are padded in front with "0".
QString HalkRadioTestPeriodText();
void WriteHalkRadioTestPeriod(const QString& digits);

GridRows HalkIdentifierGrid();

// "Stacje i opcje": the two stations (number, format), the station mode
// RGStacje, the monitoring options with CheckBox20 of the options table,
// SG_ID, the radio monitoring group GroupBox16 (CB_vis, address, test
// period), the Telim prefixes and the import button BitBtn7. The format
// lists and the radio group follow the version (the page's fill).
PageDecl HalkStationsPageDecl();
// "Telim": the 16 slots, each a message list ComboBox1..16 (Tag: the
// slot) and its code edit Edit5..20, in two columns of eight.
PageDecl HalkTelimPageDecl();

QStringList HalkIdentifierRowTitles();

} // namespace zel
