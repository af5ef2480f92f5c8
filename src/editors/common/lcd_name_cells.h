#pragma once
// Name cells of the keypad images: a grid column whose cells each show one
// 16-character name of a name table, typed in place. The Halk keypad page,
// the Dax names page and the radio base's device names are the same cells
// over their own image (a keypad of LcdData, never marked; or a block with
// its reference copy, marked by the name's 16 bytes). Widget-free.
#include "core/editor_services.h"
#include "editors/common/field_rows.h"
#include "editors/common/lcd_image.h"

#include <functional>

namespace zel {

// How the name bytes are coded: LcdNameText / WriteLcdName (the keypads'
// character set by the edition rule), or NameFieldText / WriteNameField.
enum class NameCoding { Lcd, Plain };

// Name `number(cell)` of the table at `base(cell)` in the image.
CellCodec NameCells(FieldImage image, std::function<int(GridCell)> base, std::function<int(GridCell)> number,
                    NameCoding coding = NameCoding::Lcd);

// A grid whose column 1, rows 1..count, shows name `number(row)` of the
// table at `base(row)`.
GridRows NameGrid(const QString& grid, int count, FieldImage image, std::function<int(int row)> base,
                  std::function<int(int row)> number, NameCoding coding = NameCoding::Lcd);
// The same for name `row` of one table.
GridRows NameTableGrid(const QString& grid, int count, FieldImage image, int table,
                       NameCoding coding = NameCoding::Lcd);

// Edit mask of the name cells: up to 16 characters of any kind.
QString LcdNameEditMask();
inline constexpr int kNameLength = 16;
// The letters and digits a name can hold (those of Windows-1250, the page
// names are kept in on the program's side).
QString NameLetters();

} // namespace zel
