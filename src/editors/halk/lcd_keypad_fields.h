#pragma once
// The LCD keypad page of the Halk editor, its raw page and the input display
// dialog as rows: which control or grid cell shows which byte of the
// selected keypad's image (FieldRef::Keypad over LcdData, layout
// editors/common/lcd_image.h), through the kit's shared codecs, and what an
// edit writes there. LcdData has no reference copy, so the binder's
// marking finds nothing changed. Widget-free.
#include "editors/common/field_rows.h"
#include "editors/common/page_decl.h"

#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace zel {

// ---- State messages (SGkom) -------------------------------------------------
inline constexpr int kLcdMessageRows = 17;
// Row (1..17) -> image offset of the state message; any other row maps to 4.
int LcdMessageOffset(int row);
// Row -> name of the panel state; any other row "System w stanie normalnym".
QString LcdMessageName(int row);

// ---- Options ------------------------------------------------------------------
struct LcdOptionBox {
    const char* name;   // objectName
    uint16_t offset;    // image byte
    int bit;            // the box's Tag
    const char* caption;
};
// CB1..CB4 (byte 212), CB8, CB9, CB10, CB5 (216), CB7, CB6 (217).
const std::vector<LcdOptionBox>& LcdOptionBoxes();
// The captions of CB6 and CB7 by the keypad's version.
QString LcdCb6Caption(bool version3);
QString LcdCb7Caption(bool version3);

// RG5, the LCD backlight: the item shown for byte 217, and the bits 2..5
// an item stores.
int LcdBacklightItem(uint8_t b217);
uint8_t LcdBacklightBits(int item);

struct LcdRadioGroup {
    const char* name;
    QString caption;
    QStringList items;
};
// RG1 .. RG5 in order.
std::vector<LcdRadioGroup> LcdRadioGroups();

// The options sub-page "    Opcje    " (TabSheet6) over the selected
// keypad: CB1..CB4 in "Obsługa innych stref", CB5..CB10 in "Opcje",
// RG1..RG5, and the input display button BitBtn5. The radio groups store
// the item they show when the page is filled (a value an item cannot show
// is rewritten in the item's form); CB6 and CB7 take their captions by
// the keypad's version on every fill. `messageModeEdited` runs after a
// user's choice in RG1.
PageDecl LcdOptionsPage(KeypadChoice keypad, std::function<void()> messageModeEdited = {});
// Its rows (CB1..CB10, RG1..RG5).
std::vector<ControlRow> LcdOptionRows(KeypadChoice keypad);

// ---- Names ------------------------------------------------------------------------
// SGwe (input names), SGstr (zone names), SGwy (output names), SGkom (state
// messages), each text in column 1 of rows 1..
std::vector<GridRows> LcdNameGrids(KeypadChoice keypad);
// SGU1 .. SGU4: user names 13 × (z − 1) + r of zone z, rows 1..13.
std::vector<GridRows> LcdUserGrids(KeypadChoice keypad);
// The row labels of the user grids: " M", " 1" .. " 9", "10", "11", "12".
QString LcdUserRowLabel(int row);
// The sub-page "Nazwy i komunikaty" (TabSheet4) over the selected keypad:
// SGwe, SGstr above SGwy, SGkom, each with its headings and row labels.
PageDecl LcdNamesPage(KeypadChoice keypad);
// The sub-page "Nazwy Użytkowników" (TabSheet5): the headings "Strefa 1" ..
// "Strefa 4" (StaticText1 .. StaticText4) over SGU1 .. SGU4.
PageDecl LcdUsersPage(KeypadChoice keypad);

// ---- Raw page ---------------------------------------------------------------------
// SG1: rows 1..128 of 16 bytes in hexadecimal, column 17 their printable text.
GridRows LcdRawGrid(KeypadChoice keypad);
// The service page "_LCD_" (HalkLcdRawPage): the keypad tabs TC1
// (" LCD 1 " .. " LCD 4 ") over SG1 in bold Courier, filling the page.
PageDecl LcdRawPage(KeypadChoice keypad);

// ---- Input display dialog ------------------------------------------------------
// StringGrid1 (inputs of each zone's keypad-style display, bit cells),
// StringGrid2 (the six state symbols), StringGrid3 (inputs shown per zone in
// the panel-style display, 0..12), StringGrid4 (the symbols of states 0 and 1).
// An emptied symbol cell stores nothing.
std::vector<GridRows> LcdInputDisplayGrids(KeypadChoice keypad);
// The labels of StringGrid2's rows 1..6.
QStringList LcdInputStateNames();

} // namespace zel
