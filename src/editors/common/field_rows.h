#pragma once
// What a page of a panel editor or module window shows, written as rows:
// which control shows which field of which data image through which codec.
// The binder (field_binder.h) fills the controls from the row's image,
// writes every edit back through the bounded access and compares with the
// image's reference copy for ChangedColor; the rows here only say what a
// value means, what it writes and what it depends on, and include no
// widget header.
//
// Every access goes through FieldRef, which names its image (PanelData
// with PanelDataCopy, keypad k of LcdData, a module's table) and bounds
// the location to it: a parameter the open version does not define, or a
// byte outside the image, throws RangeError and nothing is written. An
// image without a reference copy (LcdData) is never marked.
//
// A page declares its rows and hands them to one FieldBinder:
//
//   std::vector<ControlRow> rows = {
//       {"CheckBox1", TaggedFlag([] { return 20; }, HalkOptionBit)},
//       {"RG_PA", MaskedChoice(FieldRef::Param(ee_swtch1), 0x03, {0, 2, 3}), {}, kFillStores},
//       {"SE_dz", NumberBits(FieldRef::Param(ee_ilrng), 0, 0x07, 0xFF, 0xFF), {}, kFillStores},
//       {"CB1", BitFlag(FieldRef::Keypad(selectedKeypad, LcdGotoZonesOffset), 0)},
//   };
//   GridRows inputs{"SG_we",
//                   {{1, 4, 1, 16, BitCells(zoneBitOfCell)},
//                    {9, 9, 1, 16, ValueCells(byteOfRow, DecimalFormat("990", 255, "sek."))}},
//                   "ChListBox"};
//   auto* binder = new FieldBinder(page, rows, {inputs});
//   binder->Fill(); // on every fill of the page
//
// Code goes only where a page does what no row can say (the outputs page's
// trigger buttons, for one).
#include "core/my_tools.h"
#include "core/param_dictionary.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace zel {

// ---------------------------------------------------------------------------
// The image a field lies in, with its optional reference copy for marking.

// The keypad (1..4) a field of LcdData lies in, asked on each use (the
// page's or the dialog's choice).
using KeypadChoice = std::function<int()>;

class FieldImage {
public:
    using Bytes = std::function<std::span<uint8_t>()>;
    using CopyBytes = std::function<std::span<const uint8_t>()>;

    // PanelData, marked against PanelDataCopy.
    FieldImage() = default;
    static FieldImage Panel() { return {}; }
    // Keypad k of LcdData (a number outside 1..4 fails the bound). LcdData
    // has no reference copy: without `copyKeypad` nothing is marked; with
    // it, that keypad's block is the copy (the radio base keeps the names
    // as last read in the second block).
    static FieldImage Keypad(KeypadChoice keypad, KeypadChoice copyKeypad = {});
    // A module's table, with the copy the module keeps (none: never marked).
    static FieldImage Table(Bytes image, CopyBytes copy = {});

    bool IsPanel() const { return !image_; }
    bool HasCopy() const { return IsPanel() || copy_; }
    // The bytes (RangeError when the image is not there).
    std::span<uint8_t> Data() const;
    // The reference copy; the image itself when it has none, so that
    // nothing compares as changed.
    std::span<const uint8_t> Copy() const;

private:
    std::shared_ptr<const Bytes> image_;
    std::shared_ptr<const CopyBytes> copy_;
};

// ---------------------------------------------------------------------------
// A field's place in its image.

class FieldRef {
public:
    // No field: the open version has no such byte (reads nothing, writes nothing).
    FieldRef() = default;
    // A parameter of PanelData (its location in the open version).
    static FieldRef Param(const ParamDef& p, int offset = 0);
    // A fixed location of PanelData.
    static FieldRef Fixed(int location);
    // A fixed location of another image.
    static FieldRef In(FieldImage image, int location);
    // Byte `location` of the chosen keypad's image in LcdData (never marked).
    static FieldRef Keypad(KeypadChoice keypad, int location) { return In(FieldImage::Keypad(std::move(keypad)), location); }
    // A place that depends on the open data (PanelType), found on each use.
    static FieldRef Resolved(std::function<FieldRef()> resolve);

    // The same field `offset` bytes further on.
    FieldRef At(int offset) const;

    // False for "no field"; a parameter the version leaves undefined is
    // present (and throws UndefinedFieldError when used).
    bool Present() const;
    // Location of byte `index` of the field in its image; throws RangeError.
    int Location(int index = 0) const;
    // The image the field lies in (resolved for the open data).
    FieldImage Image() const;

    uint8_t Byte(int index = 0) const;     // the image (PanelData)
    uint8_t CopyByte(int index = 0) const; // its reference copy (PanelDataCopy)
    void SetByte(int index, uint8_t value) const;
    uint16_t Word(int index = 0) const; // two bytes, low byte first
    uint16_t CopyWord(int index = 0) const;
    void SetWord(int index, uint16_t value) const;
    // Any of `count` bytes differs from the reference copy.
    bool BytesChanged(int count) const;

private:
    enum class Kind { None, Param, Fixed, Resolved };
    FieldRef Resolve() const;
    Kind kind_ = Kind::None;
    FieldImage image_;
    const ParamDef* param_ = nullptr;
    int location_ = 0; // the fixed location, or the offset added to the parameter's
    std::shared_ptr<const std::function<FieldRef()>> resolve_;
};

// One bit of a byte (bits 0..7) or of a 16-bit word (bits 0..15).
struct BitRef {
    FieldRef field;
    int bit = 0;
    bool word = false;

    bool Set() const;
    bool CopySet() const;
    void Write(bool on) const;
    bool Changed() const { return Set() != CopySet(); }
};

// ---------------------------------------------------------------------------
// Codecs of single controls (check boxes, radio groups, spin edits, combo
// boxes: IntCodec; edits: TextCodec).

class FieldCodec {
public:
    virtual ~FieldCodec() = default;
    // False when the field does not exist for the open data: the control is
    // neither filled, nor stored, nor marked.
    virtual bool Present() const { return true; }
    // The bits the control edits differ from PanelDataCopy.
    virtual bool Changed() const = 0;
};

class IntCodec : public FieldCodec {
public:
    virtual int Read() const = 0;
    virtual void Write(int value) const = 0;
};

class TextCodec : public FieldCodec {
public:
    virtual QString Read() const = 0;
    virtual void Write(const QString& text) const = 0;
};

using FieldCodecPtr = std::shared_ptr<const FieldCodec>;

// A check box over one bit.
FieldCodecPtr BitFlag(FieldRef field, int bit);
// An option check box whose Tag names its option byte and bit: `place`
// turns a tag into the bit by the family's rule (a field that is absent
// when the open data have no such byte); `tag` gives the box's tag each
// time it is used, since a family may re-tag its boxes by version.
FieldCodecPtr TaggedFlag(std::function<int()> tag, std::function<BitRef(int tag)> place);
// A radio group over masked bits: item i stores values[i]; bits that match
// no item show `fallback`.
FieldCodecPtr MaskedChoice(FieldRef field, uint8_t mask, std::vector<uint8_t> values, int fallback = 0);
// A number in some bits of a byte: shown as (byte & readMask) >> shift;
// stored into the bits of writeMask (value << shift); marked by the bits
// of compareMask.
FieldCodecPtr NumberBits(FieldRef field, int shift, uint8_t readMask, uint8_t writeMask, uint8_t compareMask);
// A whole byte as a plain number.
FieldCodecPtr ByteNumber(FieldRef field);
// A choice coded in the bits of `mask` by the row's own rule: `decode`
// gives the item for the byte, `encode` the bits an item stores; marked by
// the bits of the mask.
FieldCodecPtr DecodedChoice(FieldRef field, uint8_t mask, std::function<int(uint8_t)> decode,
                            std::function<uint8_t(int)> encode);
// A byte that holds two decimal digits as BCD, shown and typed as a decimal
// number (25 is stored as 0x25).
FieldCodecPtr BcdNumber(FieldRef field);
// A time of day "HH:MM" in two BCD bytes from the field (hours first).
FieldCodecPtr BcdTime(FieldRef field);
// A telephone number of 8 bytes, low nibble first; `escaped` says whether
// the open version escapes the special keys.
FieldCodecPtr PhoneNumber(FieldRef field, std::function<bool()> escaped);
// A codec written out by a page: its own read, write and change test.
FieldCodecPtr CustomInt(std::function<int()> read, std::function<void(int)> write, std::function<bool()> changed,
                        std::function<bool()> present = {});
FieldCodecPtr CustomText(std::function<QString()> read, std::function<void(const QString&)> write,
                         std::function<bool()> changed = {}, std::function<bool()> present = {});

// ---------------------------------------------------------------------------
// Cells of string grids. A grid's declaration is a list of cell ranges,
// each with one codec; cells are addressed (column, row) as the grid shows
// them, heading row and column included.

struct GridCell {
    int col = 0;
    int row = 0;
    bool operator==(const GridCell&) const = default;
};

enum class CellKind {
    Text,  // shown only
    Value, // typed in place
    Bit,   // " X" or empty; space and a double click toggle it
};

// The background of a cell that shows no change.
struct CellShade {
    enum Kind { Window, ButtonFace, ButtonHighlight, Colour };
    Kind kind = Window;
    QColor colour;
};

// The longest a cell can show whatever the data, for the width of its
// column: whole texts, and a text of up to `length` characters of
// `alphabet` (a typed name); `beside` pixels more where the cell draws a
// mark right of its text.
struct CellExtent {
    QStringList texts;
    int length = 0;
    QString alphabet;
    int beside = 0;
};

struct CellCodec {
    CellKind kind = CellKind::Text;
    // The cell's text from PanelData (may throw RangeError).
    std::function<QString(GridCell)> text;
    // The field behind the cell differs from PanelDataCopy.
    std::function<bool(GridCell)> changed;
    // What the cell shows when that differs from its text.
    std::function<QString(GridCell)> display;
    // The cell may be selected, typed into or toggled (default: yes).
    std::function<bool(GridCell)> usable;
    // Drawn in the button-face colour with its text hidden.
    std::function<bool(GridCell)> greyed;
    // Text drawn in the button-face colour (a setting that does not apply).
    std::function<bool(GridCell)> dimmed;
    std::function<CellShade(GridCell)> shade;
    // The text's own colour where the cell shows a state (an invalid
    // colour: the window text); greyed and dimmed cells keep theirs.
    std::function<QColor(GridCell)> textColour;
    std::function<bool(GridCell)> bold;
    // Typed cells: the mask in the panel notation (edit_masks.h), the text
    // the editor opens with (default: the cell text), whether a typed text
    // is let in at all, and the store of a typed text.
    std::function<QString(GridCell)> editMask;
    std::function<QString(GridCell, const QString& cellText)> editText;
    std::function<bool(GridCell, const QString& value)> accepts;
    std::function<void(GridCell, const QString& value)> store;
    // A key typed into the cell's editor: the character to insert, or a
    // null QChar to drop the key (default: every key as typed).
    std::function<QChar(GridCell, QChar key)> key;
    // The characters a typed text may hold where the field stores it in a
    // narrower code page or a device's character set (none: any): a text
    // with another character, typed or pasted, is refused as it comes, so
    // the cell never stores a text other than the one it shows.
    std::function<TextChars(GridCell)> chars;
    // Bit cells.
    std::function<void(GridCell)> toggle;
    // Keys typed on the cell while no editor is open (letter keys of mark
    // cells, "+"/"-" of a stepped value, the space of a typed cell): the
    // text the cell takes for the key, given the cell's text now; nullopt
    // when the cell takes no such key (the grid goes on with it, and a bit
    // cell's space toggles). `setText` stores a text the key gave. Typed
    // into the cell's open editor, such a key first ends the editing (what
    // was typed is stored).
    std::function<std::optional<QString>(GridCell, QChar key, const QString& text)> typed;
    std::function<void(GridCell, const QString& text)> setText;
    // Pick lists: the lines, the line to select (default: the number at
    // the start of the cell text), and the store of a chosen line.
    std::function<QStringList(GridCell)> pickItems;
    std::function<int(GridCell, const QString& cellText)> pickIndex;
    std::function<void(GridCell, int index)> pickStore;
    std::function<QString(GridCell)> hint;
    // What the cell can show at its longest besides its pick list's lines
    // (none: only what it shows now widens its column).
    std::function<CellExtent(GridCell)> extent;
};

// A typed key and the text it gives the cell.
struct CellLetter {
    QChar key;    // letters compared without regard to case
    QString text;
};
// The `typed` rule of a table of letters (per cell, so that a version may
// give other letters): a key of the table gives its text; with
// `othersEmpty` every other printable key but the space empties the cell.
std::function<std::optional<QString>(GridCell, QChar, const QString&)>
LetterKeys(std::function<std::vector<CellLetter>(GridCell)> letters, bool othersEmpty = false);

// Flag bits: the cell is " X" when the bit is set.
CellCodec BitCells(std::function<BitRef(GridCell)> locate);

// How a one-byte value is shown, typed and stored.
struct ByteFormat {
    QString mask;                                  // panel notation
    std::function<QString(uint8_t)> show;          // the cell text
    std::function<uint8_t(const QString&)> parse;  // a typed text to the byte
    bool numberEditText = false;                   // edit the number at the start of the text
    std::function<bool(const QString&)> accepts;   // refuse a typed text
    std::function<QStringList()> pickItems;
    std::function<uint8_t(int)> pickValue;         // byte of a chosen line
};
CellCodec ValueCells(std::function<FieldRef(GridCell)> locate, ByteFormat format);

// Decimal 0..max (typed values above are stored as max), a blank and the unit.
ByteFormat DecimalFormat(const QString& mask, unsigned max, const QString& unit = QString());
// Two decimal digits stored as BCD and shown as the byte's two hexadecimal
// digits, a blank and the unit (typed digits are the two BCD digits).
ByteFormat BcdFormat(const QString& mask, const QString& unit = QString());

// Event codes of the monitoring pages, one byte a cell: two hexadecimal
// characters (EventCodeText, low nibble first; Zol: high nibble first),
// plain (a "0" digit as a blank) or, while `dashed` says so, as "x-y".
// Typed keys are upper-cased and only hexadecimal digits let in; a typed
// text is stored by ParseEventCode. Every code grid of the editors is
// declared through this one codec.
struct EventCodeFormat {
    bool zolOrder = false;
    std::function<bool()> dashed;
    // A code of one digit is shown with "+" behind it (the station adds a
    // user's or an input's number).
    std::function<bool(GridCell)> plus;
    // A typed text that stores 0 instead of its code.
    std::function<bool(GridCell, const QString& value)> storesZero;
    // The edit mask (panel notation); empty: ">A-A;1" dashed, ">Aa;; " plain.
    QString mask;
};
CellCodec EventCodeCells(std::function<FieldRef(GridCell)> locate, EventCodeFormat format = {});

// The station marks beside the event codes (" X": the event goes to that
// station): usable only while `inUse` (both stations receive events
// separately), drawn as blank buttons otherwise, on the button-highlight
// colour while in use.
CellCodec StationBitCells(std::function<BitRef(GridCell)> locate, std::function<bool()> inUse);

// A telephone number of 8 bytes in a grid cell, typed in place: the keys of
// the telephone-number edits, at most 16 characters.
CellCodec PhoneNumberCells(std::function<FieldRef(GridCell)> locate, std::function<bool()> escaped);

// Text computed from the image, not edited.
CellCodec TextCells(std::function<QString(GridCell)> text, std::function<bool(GridCell)> changed = {});

// The "n: text" lines of a value table (LineTypeText and the like) for
// the values first..last.
QStringList NumberedItems(int first, int last, const std::function<QString(uint8_t, bool)>& text);


// ---------------------------------------------------------------------------
// The rows of a page: a control or a grid with its codecs and what it
// depends on.

enum ControlRowFlag : unsigned {
    // The fill stores the control's value back: a field holding something
    // the control cannot show is rewritten in the control's form.
    kFillStores = 1,
    // Filled also while the control is disabled (else a disabled control
    // keeps what it showed).
    kFillDisabled = 2,
    // Never marked (codes and passwords).
    kNoMark = 4,
    // Filled again from the image when the control loses the focus (an
    // edit that shows the stored value once the user leaves it).
    kRefillOnExit = 8,
    // The row's gate disables the control in the colours of a field that
    // does not apply (button face, dark text; an edit read-only), as
    // DisableControl draws it, and enables it in the window colours.
    kGateGreys = 16,
};

struct ControlRow {
    QString control;                   // objectName of the control
    FieldCodecPtr codec;
    std::function<bool()> enabled = {}; // version or right gate, applied on every fill
    unsigned flags = 0;
    std::function<void()> after = {};   // what else the page does after a user's edit
    // Controls and grids of the same binder that show something this
    // row's edit changes: filled again from the image after it.
    QStringList refills = {};
    // A caption that follows the data (a keypad's version names the bit
    // differently): set on every fill, before the value (empty: the
    // control keeps its caption).
    std::function<QString()> caption = {};
    // A spin edit's range that follows the data (a version's): set on every
    // fill, before the value, without a store; the printout keeps the value
    // to it (empty: the range the control was made with).
    std::function<std::pair<int, int>()> range = {};
};

struct GridRange {
    int col0, col1, row0, row1;
    CellCodec codec;
};

struct GridRows {
    QString grid;                            // objectName of the TStringGrid
    std::vector<GridRange> ranges;
    QString pickList = {};                   // objectName of its pick list box
    std::function<void(GridCell)> after = {}; // after a user's edit of a cell
    // Controls of the same binder that show something a cell's edit
    // changes: filled again from the image after it.
    QStringList refills = {};
};

} // namespace zel
