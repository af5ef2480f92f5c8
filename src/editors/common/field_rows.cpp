/*
 * Gives uniform access to single bytes, words and bits of a data image and turns them into values
 * for controls and texts for grid cells. An image supplies the live bytes and a reference copy, a
 * field reference adds a location that is worked out anew at each access, and the codecs and cell
 * closures translate what lies there. Byte, word and bit access goes through FieldRef::Location,
 * which throws a range error for an absent field or a place outside the image. Stores under a mask
 * read the byte first and put it back with its other bits kept. Change marks come from comparing
 * the live bytes, or the text decoded from them, with the reference copy.
 */
#include "editors/common/field_rows.h"

#include "core/event_code_codecs.h"
#include "core/field_codecs.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "core/range_error.h"
#include "editors/common/lcd_image.h"

#include <algorithm>

namespace zel {

// --- FieldImage --------------------------------------------------------

FieldImage FieldImage::Keypad(KeypadChoice keypad, KeypadChoice copyKeypad)
{
    FieldImage i;
    // The keypad choice runs at each access, so fields built on this image follow the keypad
    // chosen at that moment. For the same reason a span from Data() should not be kept across a
    // change of keypad.
    i.image_ = std::make_shared<const Bytes>([keypad] { return LcdImage(keypad()); });
    if (copyKeypad)
        i.copy_ = std::make_shared<const CopyBytes>([copyKeypad]() -> std::span<const uint8_t> {
            return LcdImage(copyKeypad());
        });
    return i;
}

FieldImage FieldImage::Table(Bytes image, CopyBytes copy)
{
    FieldImage i;
    i.image_ = std::make_shared<const Bytes>(std::move(image));
    // An empty function must not be wrapped: Copy() tests only the pointer, and calling an empty
    // std::function throws.
    if (copy) i.copy_ = std::make_shared<const CopyBytes>(std::move(copy));
    return i;
}

// A default-made image has no function of its own and stands for the panel data.
std::span<uint8_t> FieldImage::Data() const { return image_ ? (*image_)() : std::span<uint8_t>(PanelData); }

// Three cases: the panel data have their own copy, an image with a copy function calls it, and an
// image without one answers with its live bytes. In the last case each comparison finds equality,
// so such fields do not show as changed.
std::span<const uint8_t> FieldImage::Copy() const
{
    if (!image_) return PanelDataCopy;
    if (!copy_) return Data();
    return (*copy_)();
}

// --- FieldRef ----------------------------------------------------------

FieldRef FieldRef::Param(const ParamDef& p, int offset)
{
    FieldRef f;
    f.kind_ = Kind::Param;
    // Only the address is kept, so the definition must outlive this reference and each codec or
    // cell closure that captures it.
    f.param_ = &p;
    f.location_ = offset;
    return f;
}

FieldRef FieldRef::Fixed(int location)
{
    FieldRef f;
    f.kind_ = Kind::Fixed;
    f.location_ = location;
    return f;
}

// Same location as Fixed, but counted from the start of the given image instead of the panel data.
FieldRef FieldRef::In(FieldImage image, int location)
{
    FieldRef f = Fixed(location);
    f.image_ = std::move(image);
    return f;
}

// The function runs again at each access, so the field can move with the data it depends on. It
// may return a reference of kind None to say that the field is absent at present.
FieldRef FieldRef::Resolved(std::function<FieldRef()> resolve)
{
    FieldRef f;
    f.kind_ = Kind::Resolved;
    f.resolve_ = std::make_shared<const std::function<FieldRef()>>(std::move(resolve));
    return f;
}

FieldRef FieldRef::Resolve() const
{
    // A resolved reference uses its own location_ only as the offset gathered by At(): At(2) on a
    // reference whose function yields location 16 ends at 18. The image is the one of the returned
    // reference. Just one step is taken, so the function must return a direct field; one that
    // again needs resolving makes Location throw.
    if (kind_ != Kind::Resolved) return *this;
    FieldRef r = (*resolve_)();
    return r.kind_ == Kind::None ? r : r.At(location_);
}

FieldRef FieldRef::At(int offset) const
{
    FieldRef f = *this;
    if (f.kind_ != Kind::None) f.location_ += offset;
    return f;
}

// Looks at the kind alone. A field whose location lies outside the image still counts as present
// and throws when it is read, which keeps an undefined field apart from a bound failure.
bool FieldRef::Present() const { return Resolve().kind_ != Kind::None; }

int FieldRef::Location(int index) const
{
    const FieldRef r = Resolve();
    // Summed in 64 bits, so that a large offset or index cannot wrap round to a location that
    // passes the test below.
    long long at = 0;
    switch (r.kind_) {
    case Kind::None: ThrowRange("the open data have no such field");
    case Kind::Param: at = ParamLocation(*r.param_, 0) + (long long)r.location_ + index; break;
    case Kind::Fixed: at = (long long)r.location_ + index; break;
    case Kind::Resolved: ThrowRange("field not resolved");
    }
    // The bound is the size of the live image at this moment; the reference copy has its own test
    // in CopyAt.
    if (at < 0 || at >= (long long)r.image_.Data().size()) ThrowRange("field outside the data image");
    return int(at);
}

FieldImage FieldRef::Image() const { return Resolve().image_; }

namespace {

// Byte `at` of a copy that may be shorter than its image.
uint8_t CopyAt(std::span<const uint8_t> copy, int at)
{
    // Only the upper end needs a test, as Location has already refused negative places.
    if (at >= int(copy.size())) ThrowRange("field outside the reference copy");
    return copy[size_t(at)];
}

} // namespace

uint8_t FieldRef::Byte(int index) const
{
    // Location and Image each resolve the reference, so a resolving function runs twice for one
    // access and must give the same answer both times; otherwise the tested place and the accessed
    // image would not belong together.
    const int at = Location(index);
    return Image().Data()[size_t(at)];
}

uint8_t FieldRef::CopyByte(int index) const
{
    // The place must lie in the live image and in the copy as well. A field past the end of a
    // shorter copy throws instead of passing as unchanged.
    const int at = Location(index);
    return CopyAt(Image().Copy(), at);
}

void FieldRef::SetByte(int index, uint8_t value) const
{
    const int at = Location(index);
    Image().Data()[size_t(at)] = value;
}

// Low byte first: the bytes 0x34, 0x12 give 0x1234.
uint16_t FieldRef::Word(int index) const { return uint16_t(Byte(index) | (Byte(index + 1) << 8)); }
uint16_t FieldRef::CopyWord(int index) const { return uint16_t(CopyByte(index) | (CopyByte(index + 1) << 8)); }

void FieldRef::SetWord(int index, uint16_t value) const
{
    const int low = Location(index);
    const int high = Location(index + 1); // both bytes inside before either is written
    const std::span<uint8_t> image = Image().Data();
    image[size_t(low)] = uint8_t(value & 0xFF);
    image[size_t(high)] = uint8_t(value >> 8);
}

bool FieldRef::BytesChanged(int count) const
{
    // Stops at the first difference, so a later byte outside the image throws only if all bytes
    // before it are equal. A count of 0 gives false.
    for (int i = 0; i < count; ++i)
        if (Byte(i) != CopyByte(i)) return true;
    return false;
}

// --- BitRef ------------------------------------------------------------

bool BitRef::Set() const { return ((word ? field.Word() : field.Byte()) >> bit) & 1; }
// Bits count from the lowest. In a word, bits 8 to 15 lie in the second byte, so bit 9 is bit 1 of
// the byte at index 1.
bool BitRef::CopySet() const { return ((word ? field.CopyWord() : field.CopyByte()) >> bit) & 1; }

// Reads, changes one bit and stores, so the neighbouring flags keep their values: switching bit 3
// on turns 0x41 into 0x49, switching it off again restores 0x41.
void BitRef::Write(bool on) const
{
    if (word) {
        const uint16_t mask = uint16_t(1u << bit);
        const uint16_t w = field.Word();
        field.SetWord(0, on ? uint16_t(w | mask) : uint16_t(w & ~mask));
    } else {
        const uint8_t mask = uint8_t(1u << bit);
        const uint8_t b = field.Byte();
        field.SetByte(0, on ? uint8_t(b | mask) : uint8_t(b & ~mask));
    }
}

// --- control codecs ----------------------------------------------------

namespace {

// One bit of a single byte as 0 or 1; any non-zero value written sets it. The bit number must be 0
// to 7, because the reference is built with word false.
class BitFlagCodec : public IntCodec {
public:
    BitFlagCodec(FieldRef f, int bit) : bit_{std::move(f), bit, false} {}
    bool Present() const override { return bit_.field.Present(); }
    int Read() const override { return bit_.Set() ? 1 : 0; }
    void Write(int v) const override { bit_.Write(v != 0); }
    bool Changed() const override { return bit_.Changed(); }

private:
    BitRef bit_;
};

// A flag whose place depends on other data. The tag is read and the place looked up again in each
// call, so after the tag changes the same codec reads and writes the new place. A place with an
// absent field makes the codec absent too.
class TaggedFlagCodec : public IntCodec {
public:
    TaggedFlagCodec(std::function<int()> tag, std::function<BitRef(int)> place)
        : tag_(std::move(tag)), place_(std::move(place))
    {
    }
    bool Present() const override { return Bit().field.Present(); }
    int Read() const override { return Bit().Set() ? 1 : 0; }
    void Write(int v) const override { Bit().Write(v != 0); }
    bool Changed() const override { return Bit().Changed(); }

private:
    BitRef Bit() const { return place_(tag_()); }
    std::function<int()> tag_;
    std::function<BitRef(int)> place_;
};

// The item number is the position of the masked bits in values_, which holds them in place, not
// shifted down. With mask 0x30 and values 0x00, 0x10, 0x30, the byte 0x95 reads as item 1, and
// writing item 2 makes it 0xB5. Of equal values the first is found, and a value with bits outside
// the mask is not found at all.
class MaskedChoiceCodec : public IntCodec {
public:
    MaskedChoiceCodec(FieldRef f, uint8_t mask, std::vector<uint8_t> values, int fallback)
        : f_(std::move(f)), mask_(mask), values_(std::move(values)), fallback_(fallback)
    {
    }
    bool Present() const override { return f_.Present(); }
    int Read() const override
    {
        const uint8_t bits = f_.Byte() & mask_;
        const auto it = std::find(values_.begin(), values_.end(), bits);
        // Bits that match no listed value show as the fallback item; reading leaves the byte as it
        // is, so the unknown pattern stays until an item is written.
        return it == values_.end() ? fallback_ : int(it - values_.begin());
    }
    void Write(int item) const override
    {
        // An index past the list is ignored in the same way, without an error.
        if (item < 0 || item >= int(values_.size())) return; // no item chosen
        f_.SetByte(0, uint8_t((f_.Byte() & ~mask_) | (values_[size_t(item)] & mask_)));
    }
    // Compares the bits, not the items, so two different unknown patterns that both read as the
    // fallback still count as a change.
    bool Changed() const override { return (f_.Byte() & mask_) != (f_.CopyByte() & mask_); }

private:
    FieldRef f_;
    uint8_t mask_;
    std::vector<uint8_t> values_;
    int fallback_;
};

// For choices that a plain list of values cannot describe. decode receives the whole byte,
// including bits outside the mask, while the result of encode is cut to the mask before it is
// stored. There is no upper test of the item here, so encode must cope with each item its control
// offers.
class DecodedChoiceCodec : public IntCodec {
public:
    DecodedChoiceCodec(FieldRef f, uint8_t mask, std::function<int(uint8_t)> decode, std::function<uint8_t(int)> encode)
        : f_(std::move(f)), mask_(mask), decode_(std::move(decode)), encode_(std::move(encode))
    {
    }
    bool Present() const override { return f_.Present(); }
    int Read() const override { return decode_(f_.Byte()); }
    void Write(int item) const override
    {
        if (item < 0) return; // no item chosen
        f_.SetByte(0, uint8_t((f_.Byte() & ~mask_) | (encode_(item) & mask_)));
    }
    bool Changed() const override { return (f_.Byte() & mask_) != (f_.CopyByte() & mask_); }

private:
    FieldRef f_;
    uint8_t mask_;
    std::function<int(uint8_t)> decode_;
    std::function<uint8_t(int)> encode_;
};

// A number in part of a byte, with separate masks for reading, storing and comparing. The masks
// apply to the byte in place, before the shift down. With shift 4 and all masks 0x70, the byte
// 0x5A reads as 5 and writing 7 makes it 0x7A; writing 8 gives 0x80, which lies outside the mask
// and throws.
class NumberBitsCodec : public IntCodec {
public:
    NumberBitsCodec(FieldRef f, int shift, uint8_t readMask, uint8_t writeMask, uint8_t compareMask)
        : f_(std::move(f)), shift_(shift), read_(readMask), write_(writeMask), compare_(compareMask)
    {
    }
    bool Present() const override { return f_.Present(); }
    int Read() const override { return (f_.Byte() & read_) >> shift_; }
    void Write(int v) const override
    {
        const unsigned shifted = unsigned(v) << shift_;
        // Tested before the store, so a refused value leaves the byte untouched and does not spill
        // into neighbouring bits.
        if (v < 0 || (shifted & ~unsigned(write_)) != 0) ThrowRange("value does not fit its field");
        f_.SetByte(0, uint8_t((f_.Byte() & ~write_) | shifted));
    }
    bool Changed() const override { return (f_.Byte() & compare_) != (f_.CopyByte() & compare_); }

private:
    FieldRef f_;
    int shift_;
    uint8_t read_, write_, compare_;
};

// Converts through text: the decimal digits of the number are taken as hex digits, so 59 is stored
// as 0x59 and read back as 59. 100 would become 0x100 and throws.
class BcdNumberCodec : public IntCodec {
public:
    explicit BcdNumberCodec(FieldRef f) : f_(std::move(f)) {}
    bool Present() const override { return f_.Present(); }
    int Read() const override { return int(NumberValue(HexText(f_.Byte()))); }
    void Write(int v) const override
    {
        if (v < 0) ThrowRange("negative value");
        const uint32_t b = HexValue(QString::number(v));
        if (b > 0xFF) ThrowRange("value does not fit its byte");
        f_.SetByte(0, uint8_t(b));
    }
    bool Changed() const override { return f_.Byte() != f_.CopyByte(); }

private:
    FieldRef f_;
};

// The number text of the 8 bytes of a telephone-number field in an image.
QString PhoneNumberOf(const FieldRef& f, std::span<const uint8_t> image, bool escaped)
{
    const int at = f.Location();
    // Called only for its bound test: the last byte of the number must lie in the image too before
    // the text is decoded.
    f.Location(kPhoneNumberBytes - 1);
    return escaped ? PhoneNumberTextEscaped(image, at) : PhoneNumberText(image, at);
}

// The escaped question is asked at each decoding, and without a function the answer is no.
class PhoneNumberCodec : public TextCodec {
public:
    PhoneNumberCodec(FieldRef f, std::function<bool()> escaped) : f_(std::move(f)), escaped_(std::move(escaped)) {}
    bool Present() const override { return f_.Present(); }
    QString Read() const override { return Decode(f_.Image().Data()); }
    void Write(const QString& text) const override
    {
        const int at = f_.Location();
        // The result is not needed; the call throws if the end of the field lies outside, before
        // anything is written.
        f_.Location(kPhoneNumberBytes - 1);
        WritePhoneNumber(text, f_.Image().Data(), at);
    }
    // Compares the decoded numbers, not the bytes, so different bytes that decode to the same text
    // are no change. Both sides use the same escaped setting.
    bool Changed() const override { return Decode(f_.Image().Data()) != Decode(f_.Image().Copy()); }

private:
    QString Decode(std::span<const uint8_t> image) const { return PhoneNumberOf(f_, image, escaped_ && escaped_()); }
    FieldRef f_;
    std::function<bool()> escaped_;
};

// Leaves the work to the caller's functions. read and write must be set, since they are called
// untested; without changed the value counts as unchanged, and without present it counts as
// present.
class CustomIntCodec : public IntCodec {
public:
    CustomIntCodec(std::function<int()> r, std::function<void(int)> w, std::function<bool()> c,
                   std::function<bool()> p)
        : read_(std::move(r)), write_(std::move(w)), changed_(std::move(c)), present_(std::move(p))
    {
    }
    bool Present() const override { return !present_ || present_(); }
    int Read() const override { return read_(); }
    void Write(int v) const override { write_(v); }
    bool Changed() const override { return changed_ && changed_(); }

private:
    std::function<int()> read_;
    std::function<void(int)> write_;
    std::function<bool()> changed_, present_;
};

// The text counterpart of CustomIntCodec, with the same rule on which functions may be empty.
class CustomTextCodec : public TextCodec {
public:
    CustomTextCodec(std::function<QString()> r, std::function<void(const QString&)> w, std::function<bool()> c,
                    std::function<bool()> p)
        : read_(std::move(r)), write_(std::move(w)), changed_(std::move(c)), present_(std::move(p))
    {
    }
    bool Present() const override { return !present_ || present_(); }
    QString Read() const override { return read_(); }
    void Write(const QString& t) const override { write_(t); }
    bool Changed() const override { return changed_ && changed_(); }

private:
    std::function<QString()> read_;
    std::function<void(const QString&)> write_;
    std::function<bool()> changed_, present_;
};

} // namespace

FieldCodecPtr BitFlag(FieldRef field, int bit) { return std::make_shared<BitFlagCodec>(std::move(field), bit); }

FieldCodecPtr TaggedFlag(std::function<int()> tag, std::function<BitRef(int tag)> place)
{
    return std::make_shared<TaggedFlagCodec>(std::move(tag), std::move(place));
}

FieldCodecPtr MaskedChoice(FieldRef field, uint8_t mask, std::vector<uint8_t> values, int fallback)
{
    return std::make_shared<MaskedChoiceCodec>(std::move(field), mask, std::move(values), fallback);
}

FieldCodecPtr DecodedChoice(FieldRef field, uint8_t mask, std::function<int(uint8_t)> decode,
                            std::function<uint8_t(int)> encode)
{
    return std::make_shared<DecodedChoiceCodec>(std::move(field), mask, std::move(decode), std::move(encode));
}

FieldCodecPtr NumberBits(FieldRef field, int shift, uint8_t readMask, uint8_t writeMask, uint8_t compareMask)
{
    return std::make_shared<NumberBitsCodec>(std::move(field), shift, readMask, writeMask, compareMask);
}

// The full byte, 0 to 255; 256 has a bit outside the mask 0xFF and throws.
FieldCodecPtr ByteNumber(FieldRef field) { return NumberBits(std::move(field), 0, 0xFF, 0xFF, 0xFF); }

FieldCodecPtr BcdNumber(FieldRef field) { return std::make_shared<BcdNumberCodec>(std::move(field)); }

FieldCodecPtr BcdTime(FieldRef field)
{
    // Only the location is passed on to BcdTimeText and WriteBcdTime, so they learn nothing of an
    // image set with FieldRef::In. The change test does use the field's own image and copy, over
    // both bytes.
    return CustomText([field] { return BcdTimeText(field.Location()); },
                      [field](const QString& t) {
                          field.Location(1); // the minutes' byte lies in the image too
                          WriteBcdTime(field.Location(), t);
                      },
                      [field] { return field.BytesChanged(2); });
}

FieldCodecPtr PhoneNumber(FieldRef field, std::function<bool()> escaped)
{
    return std::make_shared<PhoneNumberCodec>(std::move(field), std::move(escaped));
}

FieldCodecPtr CustomInt(std::function<int()> read, std::function<void(int)> write, std::function<bool()> changed,
                        std::function<bool()> present)
{
    return std::make_shared<CustomIntCodec>(std::move(read), std::move(write), std::move(changed),
                                            std::move(present));
}

FieldCodecPtr CustomText(std::function<QString()> read, std::function<void(const QString&)> write,
                         std::function<bool()> changed, std::function<bool()> present)
{
    return std::make_shared<CustomTextCodec>(std::move(read), std::move(write), std::move(changed),
                                             std::move(present));
}

// --- grid cells --------------------------------------------------------

std::function<std::optional<QString>(GridCell, QChar, const QString&)>
LetterKeys(std::function<std::vector<CellLetter>(GridCell)> letters, bool othersEmpty)
{
    // The letters are asked for at each key, so they can differ from cell to cell. Case does not
    // matter, and the first matching letter wins.
    return [letters = std::move(letters), othersEmpty](GridCell g, QChar key, const QString&) -> std::optional<QString> {
        for (const CellLetter& l : letters(g))
            if (l.key.toUpper() == key.toUpper()) return l.text;
        // Other printable keys empty the cell if othersEmpty is set. Space and the control
        // characters below 32, such as Backspace (8) and Enter (13), give no value at all, which
        // is different from an empty text.
        if (othersEmpty && key != u' ' && key.unicode() >= 32) return QString();
        return std::nullopt;
    };
}

// Each closure holds its own copy of locate and calls it per cell, so the codec stores no state of
// the cells.
CellCodec BitCells(std::function<BitRef(GridCell)> locate)
{
    CellCodec c;
    c.kind = CellKind::Bit;
    c.text = [locate](GridCell g) { return locate(g).Set() ? kFlagCellText : QString(); };
    c.changed = [locate](GridCell g) { return locate(g).Changed(); };
    c.toggle = [locate](GridCell g) {
        // Located once, so the bit that is read and the bit that is written come from the same
        // lookup.
        const BitRef b = locate(g);
        b.Write(!b.Set());
    };
    return c;
}

// Builds a cell from a byte and its format. The closures copy the functions they need, so the
// format need not outlive the call; editText, accepts and the pick functions stay unset where the
// format does not ask for them.
CellCodec ValueCells(std::function<FieldRef(GridCell)> locate, ByteFormat format)
{
    CellCodec c;
    c.kind = CellKind::Value;
    c.text = [locate, show = format.show](GridCell g) { return show(locate(g).Byte()); };
    // Compares the bytes, so a change is marked even if both values show the same text.
    c.changed = [locate](GridCell g) {
        const FieldRef f = locate(g);
        return f.Byte() != f.CopyByte();
    };
    c.editMask = [mask = format.mask](GridCell) { return mask; };
    // The shown text may carry a unit, so it goes through NumberValue to start the editor with the
    // number alone.
    if (format.numberEditText)
        c.editText = [](GridCell, const QString& cellText) { return QString::number(NumberValue(cellText)); };
    if (format.accepts) c.accepts = [accepts = format.accepts](GridCell, const QString& v) { return accepts(v); };
    c.store = [locate, parse = format.parse](GridCell g, const QString& v) { locate(g).SetByte(0, parse(v)); };
    if (format.pickItems) {
        c.pickItems = [items = format.pickItems](GridCell) { return items(); };
        c.pickStore = [locate, value = format.pickValue](GridCell g, int index) {
            // Without pickValue the line number itself is the value: the fourth line, index 3,
            // stores 3.
            locate(g).SetByte(0, value ? value(index) : uint8_t(index));
        };
    }
    return c;
}

// max must not exceed 255, since the result is cut to a byte. It limits only what is typed; a
// larger byte already in the data is shown as it is.
ByteFormat DecimalFormat(const QString& mask, unsigned max, const QString& unit)
{
    ByteFormat f;
    f.mask = mask;
    f.show = [unit](uint8_t b) { return unit.isEmpty() ? QString::number(b) : QString::number(b) + u' ' + unit; };
    // Too large a number is lowered to max, not refused: with max 99, 250 stores 99. The limit
    // comes before the cast, which would otherwise turn 256 into 0.
    f.parse = [max](const QString& t) { return uint8_t(std::min(NumberValue(t), uint32_t(max))); };
    f.numberEditText = true;
    return f;
}

ByteFormat BcdFormat(const QString& mask, const QString& unit)
{
    ByteFormat f;
    f.mask = mask;
    f.show = [unit](uint8_t b) { return unit.isEmpty() ? HexText(b) : HexText(b) + u' ' + unit; };
    // The typed digits are taken as hex digits, so 45 stores 0x45, and 100 becomes 0x100 and is
    // lowered to 0x99. The limit looks at the whole value, not at each digit, so it is the mask
    // that must keep letters out.
    f.parse = [](const QString& t) { return uint8_t(std::min(HexValue(t), uint32_t(0x99))); };
    f.numberEditText = true;
    return f;
}

namespace {

// Lower-case letters fail, so the caller raises the key first.
bool IsUpperHexDigit(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); }

} // namespace

// The digit order is fixed when the codec is made, while the dashed setting is asked again at each
// use, so a codec built once follows a later change of it.
CellCodec EventCodeCells(std::function<FieldRef(GridCell)> locate, EventCodeFormat format)
{
    auto dashed = [d = format.dashed] { return d && d(); };
    const bool zol = format.zolOrder;
    CellCodec c;
    c.kind = CellKind::Value;
    c.text = [locate, dashed, zol](GridCell g) {
        const uint8_t b = locate(g).Byte();
        return zol ? EventCodeTextZol(b, dashed()) : EventCodeText(b, dashed());
    };
    c.changed = [locate](GridCell g) {
        const FieldRef f = locate(g);
        return f.Byte() != f.CopyByte();
    };
    if (format.plus) {
        // Adds the plus sign only to what is displayed; c.text stays without it. The sign is added
        // only if one character is left after trimming; longer codes are shown unchanged.
        c.display = [text = c.text, plus = format.plus](GridCell g) {
            const QString t = text(g);
            if (!plus(g)) return t;
            QString digit = t;
            // Trims its argument in place, hence the separate copy: t must keep its spaces for the
            // case that it is returned.
            TrimSpaces(digit);
            return digit.size() == 1 ? digit + u'+' : t;
        };
    }
    c.editMask = [dashed, mask = format.mask](GridCell) {
        // A mask given by the format goes before the dashed setting.
        if (!mask.isEmpty()) return mask;
        return dashed() ? QStringLiteral(">A-A;1") : QStringLiteral(">Aa;; ");
    };
    c.key = [](GridCell, QChar k) {
        const QChar u = k.toUpper();
        return IsUpperHexDigit(u) ? u : QChar();
    };
    c.store = [locate, zol, zero = format.storesZero](GridCell g, const QString& v) {
        // Asked before parsing, so a text that the format takes as zero does not reach the parser.
        if (zero && zero(g, v)) {
            locate(g).SetByte(0, 0);
            return;
        }
        const uint16_t code = zol ? ParseEventCodeZol(v) : ParseEventCode(v);
        // The parser returns 16 bits; without this test the cast below would drop the upper byte
        // and store another code.
        if (code > 0xFF) ThrowRange("event code does not fit its byte");
        locate(g).SetByte(0, uint8_t(code));
    };
    return c;
}

// Bit cells that depend on one condition: usable and greyed are always opposite answers of inUse,
// so a cell cannot be both. inUse is called untested and must be set.
CellCodec StationBitCells(std::function<BitRef(GridCell)> locate, std::function<bool()> inUse)
{
    CellCodec c = BitCells(std::move(locate));
    c.usable = [inUse](GridCell) { return inUse(); };
    c.greyed = [inUse](GridCell) { return !inUse(); };
    c.shade = [](GridCell) { return CellShade{CellShade::ButtonHighlight, {}}; };
    return c;
}

// Shares PhoneNumberOf with PhoneNumberCodec, so a grid cell and a control decode the same field
// alike and agree on what counts as changed.
CellCodec PhoneNumberCells(std::function<FieldRef(GridCell)> locate, std::function<bool()> escaped)
{
    auto isEscaped = [escaped] { return escaped && escaped(); };
    CellCodec c;
    c.kind = CellKind::Value;
    c.text = [locate, isEscaped](GridCell g) {
        const FieldRef f = locate(g);
        return PhoneNumberOf(f, f.Image().Data(), isEscaped());
    };
    c.changed = [locate, isEscaped](GridCell g) {
        const FieldRef f = locate(g);
        return PhoneNumberOf(f, f.Image().Data(), isEscaped()) != PhoneNumberOf(f, f.Image().Copy(), isEscaped());
    };
    c.key = [](GridCell, QChar k) { return IsPhoneNumberKey(k) ? k : QChar(); };
    // Two characters per byte, so the 8 bytes of a number take up to 16; a longer text is turned
    // down here before it reaches the store.
    c.accepts = [](GridCell, const QString& v) { return v.size() <= 2 * kPhoneNumberBytes; };
    c.store = [locate](GridCell g, const QString& v) {
        const FieldRef f = locate(g);
        const int at = f.Location();
        // As in PhoneNumberCodec, the end of the field is tested before the first byte is written.
        f.Location(kPhoneNumberBytes - 1);
        WritePhoneNumber(v, f.Image().Data(), at);
    };
    return c;
}

// Sets no store and no toggle, so the codec offers no way to write the data.
CellCodec TextCells(std::function<QString(GridCell)> text, std::function<bool(GridCell)> changed)
{
    CellCodec c;
    c.kind = CellKind::Text;
    c.text = std::move(text);
    c.changed = std::move(changed);
    return c;
}

QStringList NumberedItems(int first, int last, const std::function<QString(uint8_t, bool)>& text)
{
    QStringList items;
    // last is included, and a first above last gives an empty list. The counter is an int because
    // a uint8_t would wrap at 255 and the loop would not end. Line r stands for the value first +
    // r, which matters when a picked index is turned back into a value.
    for (int i = first; i <= last; ++i) items << text(uint8_t(i), true);
    return items;
}

} // namespace zel
