// The radio base's device table without its grid: the configuration codecs
// of every device type, link quality, free slots, registration into slots,
// deletion of a device's slots, usable outputs and the device count line.
#include "modules/radio_device_table.h"

#include "comm/radio_base_link.h"
#include "core/field_codecs.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace zel;

namespace {

// Each test starts from the all-zero image made here, where no slot is in use, puts devices into
// it and passes it to the table's functions. No window, grid or link takes part, and no image
// outlives its test, so the tests can run in any order. A device is a run of neighbouring slots:
// the first carries the type and the following ones type 0, which is how lookup, registration and
// deletion tell where it begins and ends.
BaseImage Empty() { return BaseImage{}; }

// Slots count from 1, so the type table is indexed with slot - 1. The serial goes in low byte
// first and keeps all 24 bits; a caller that wants a continuing slot must cut it to 20 bits itself
// and pass type 0. Configuration, filter and output bytes stay as they were.
void Put(BaseImage& image, int slot, uint32_t serial, int type)
{
    const int o = DeviceRecordOffset(slot);
    image[o] = uint8_t(serial);
    image[o + 1] = uint8_t(serial >> 8);
    image[o + 2] = uint8_t(serial >> 16);
    image[RadioBaseMap::Types + slot - 1] = uint8_t(type);
}

TEST(RadioDeviceTable, ConfigurationCodecsByType)
{
    struct Case {
        int type;
        uint8_t byte;
        const char* cell;
        const char* drawn;
        const char* mask;
    };
    // A sounder keeps its time less one in bits 0-1 and its sound less one from bit 2: 0x06 is
    // sound 1 + 1 and time 2 + 1, "2-3". A signaller's sound is stored as shown, with the optical
    // flag in bit 4: 0x18 gives time 0 + 1, sound 2, flag 1, "1-2-1". Bit 7 is not shown, so 0x81
    // reads as sensitivity 2.
    const Case cases[] = {
        {1, 0x81, "2", "2: czułość średnia", "9"},
        {1, 0x05, "3", "3: czułość wysoka", "9"},   // above 2 counts as 2
        {7, 0x01, "1", "1: tryb 1", "9"},
        {6, 0x06, "2-3", "2-3: Dźwięk 2 - Czas 6min.", "0-0"},
        {6, 0x04, "2-1", "2-1: Dźwięk 2 - Czas 1min.", "0-0"},
        {10, 0x18, "1-2-1", "1-2-1:Czas1 min. - Dźwięk 2 +opt.", "9-9-9"},
        {10, 0x05, "2-1-0", "2-1-0:Czas 3min. - Dźwięk 1", "9-9-9"},
        {9, 0x33, "51", "51", ""},
        {2, 0x33, "-", "-", ""},
    };
    // The kind comes from the slot's type in the image, while the byte is passed on its own, so
    // the image's configuration field stays zero here.
    for (const Case& c : cases) {
        BaseImage image = Empty();
        Put(image, 3, 1000, c.type);
        const ConfigKind kind = SlotConfigKind(image, 3);
        EXPECT_EQ(ConfigCellText(kind, c.byte), QString::fromUtf8(c.cell)) << c.type << " " << int(c.byte);
        EXPECT_EQ(ConfigDrawnText(kind, c.byte), QString::fromUtf8(c.drawn)) << c.type << " " << int(c.byte);
        EXPECT_EQ(ConfigEditMask(kind), QString::fromLatin1(c.mask));
    }
    // The second slot of a signaller is shown as one.
    BaseImage image = Empty();
    Put(image, 3, 1000, 10);
    Put(image, 4, 1000, 0);
    EXPECT_EQ(SlotConfigKind(image, 4), ConfigKind::Signaller);
}

// Bit 7 is not part of what the user types, so the old byte's bit must survive the edit: "3" over
// 0x80 stores 2 with the bit kept, 0x82.
TEST(RadioDeviceTable, TypedConfigurationsKeepBitSeven)
{
    struct Case {
        ConfigKind kind;
        const char* text;
        uint8_t old, stored;
    };
    const Case cases[] = {
        {ConfigKind::Sensitivity, "3", 0x80, 0x82},
        {ConfigKind::Sensitivity, "0", 0x01, 0x00},
        {ConfigKind::Mode, "7", 0x80, 0x82},
        {ConfigKind::Sounder, "2-3", 0x80, 0x86},
        {ConfigKind::Sounder, "9-9", 0x00, 0x0F},
        {ConfigKind::Signaller, "1-2-1", 0x00, 0x18},
        {ConfigKind::Signaller, "4-3-5", 0x80, 0x80 | 0x1F},
        {ConfigKind::ExpanderInput, "3-0450", 0x00, 104},
        {ConfigKind::ExpanderInput, "7-20", 0x00, 0},
        {ConfigKind::Plain, "99", 0x12, 0x12},
        {ConfigKind::None, "1", 0x12, 0x12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConfigFromText(c.kind, QString::fromLatin1(c.text), c.old), c.stored) << c.text;
}

// The first slot's 0xF1E240 and the others' 0x01E240 agree only in their low 20 bits, so comparing
// whole serials would leave slots 46 to 48 without their expander.
TEST(RadioDeviceTable, ExpanderInputsAreFoundOnTheTwentyBitsEverySlotHolds)
{
    BaseImage image = Empty();
    Put(image, 45, 0xF1E240, 5); // the first slot keeps 24 bits
    for (int s = 46; s <= 48; ++s) Put(image, s, 0x01E240, 0);
    for (int s = 45; s <= 48; ++s) EXPECT_EQ(SlotConfigKind(image, s), ConfigKind::ExpanderInput) << s;
    EXPECT_EQ(ConfigCellText(ConfigKind::ExpanderInput, 0x47), QStringLiteral("2-300"));
    EXPECT_EQ(ConfigDrawnText(ConfigKind::ExpanderInput, 0x47), QStringLiteral("2: NO - 300ms."));
    // A time between two entries is accepted: 450 goes to entry 8, which is 500 ms. Times past
    // either end take the first or the last entry, so the index fits the five bits below the line
    // number.
    EXPECT_EQ(ResponseTimeIndex(450), 8);
    EXPECT_EQ(ResponseTimeIndex(9999), 31);
    EXPECT_EQ(ResponseTimeIndex(0), 0);
}

// The result is a percentage, or 255 when none can be given; callers have to test for 255 before
// using it as a number. The current time is a parameter, which keeps the results independent of
// the clock.
TEST(RadioDeviceTable, LinkQualityFromTheCounterAndTheTestTime)
{
    const QDateTime now(QDate(2026, 5, 6), QTime(12, 0));
    EXPECT_EQ(LinkQuality(10, 12, now.addSecs(-7200), now), 93);
    EXPECT_EQ(LinkQuality(0, 12, now.addSecs(-7200), now), 100);
    EXPECT_EQ(LinkQuality(150, 12, now.addSecs(-7200), now), 255) << "counter above n";
    EXPECT_EQ(LinkQuality(10, 12, QDateTime(), now), 255) << "no test start";
    EXPECT_EQ(LinkQuality(255, 12, now.addSecs(-7200), now), 255);
    EXPECT_EQ(LinkQuality(0, 12, now.addSecs(60), now), 255) << "start in the future";
    EXPECT_EQ(LinkQuality(0, 12, now.addSecs(-200), now), 255) << "n below 5";
    // The stored start, and no date when byte 247 is above 0x40.
    BaseImage image = Empty();
    // The start time has no seconds, so the equality below says nothing about whether seconds are
    // stored.
    SetLinkTestStart(image, now);
    EXPECT_EQ(LinkTestStart(image), now);
    // Only this byte changes after a good date was stored, so it alone is enough to make the date
    // invalid.
    image[247] = 0x41;
    EXPECT_FALSE(LinkTestStart(image).isValid());
}

// The search returns the first slot of the lowest run long enough for the type: two slots for type
// 10, four for type 5, one for type 1.
TEST(RadioDeviceTable, FreeSlotsForEachSize)
{
    BaseImage image = Empty();
    for (int s = 1; s <= 6; ++s) Put(image, s, 100 + s, 1);
    EXPECT_EQ(FreeSlot(image, 10), 7);
    // Slot 7 is now a gap of one: a signaller must skip it and start at 9, while a single-slot
    // device still gets 7.
    Put(image, 8, 200, 1);
    EXPECT_EQ(FreeSlot(image, 10), 9);
    EXPECT_EQ(FreeSlot(image, 1), 7);
    for (int s = 9; s <= 44; ++s) Put(image, s, 300 + s, 1);
    EXPECT_EQ(FreeSlot(image, 5), 45) << "four in a row, the last 48";
    // Free are now 7, 45, 47 and 48. That is four slots, but not in a row, so the expander gets
    // none.
    Put(image, 46, 999, 1);
    EXPECT_EQ(FreeSlot(image, 5), kNoSlot);
    for (int s = 7; s <= 47; ++s) Put(image, s, 500 + s, 1);
    EXPECT_EQ(FreeSlot(image, 1), 48);
    Put(image, 48, 777, 1);
    EXPECT_EQ(FreeSlot(image, 1), kNoSlot);
    // A full table never names a slot "none".
    EXPECT_EQ(DefaultDeviceName(kNoSlot), QStringLiteral("Urządzenie    "));
    EXPECT_EQ(DefaultDeviceName(5), QStringLiteral("Urządzenie    5"));
}

// Serials that differ only above bit 19 count as the same device, because a continuing slot could
// not tell them apart: 0x312345 occupies 0x12345.
TEST(RadioDeviceTable, SerialsAreRegisteredOnTheirTwentyBits)
{
    BaseImage image = Empty();
    Put(image, 1, 0x312345, 1);
    EXPECT_FALSE(IsSerialFree(image, 0x12345));
    EXPECT_TRUE(IsSerialFree(image, 0x12346));
    EXPECT_TRUE(IsSerialFree(image, 1048576 + 5)) << "a typed number above 20 bits matches no device of 5";
}

// Registration writes defaults for each slot, not just the first, and the slot must come from the
// free-slot search for the same type so that the whole run is free.
TEST(RadioDeviceTable, RegistrationFillsEverySlotOfTheType)
{
    BaseImage image = Empty();
    std::array<uint8_t, 2048> names{};
    for (int s = 1; s <= 6; ++s) Put(image, s, 100 + s, 1);
    const int slot = FreeSlot(image, 10);
    RegisterDevice(image, names, slot, 0xA12345, 10, QStringLiteral("Sygnalizator gar"), 3, 2);
    EXPECT_EQ(slot, 7);
    EXPECT_EQ(SlotSerial(image, 7), 0xA12345u);
    EXPECT_EQ(SlotSerial(image, 8), 0x012345u) << "the further slot keeps 20 bits";
    EXPECT_EQ(image[RadioBaseMap::Types + 6], 10);
    EXPECT_EQ(image[RadioBaseMap::Types + 7], 0);
    // Read as signaller settings, the two defaults are 4 = "1-1-0" and 24 = "1-2-1".
    EXPECT_EQ(image[RadioBaseMap::Config + 6], 4);
    EXPECT_EQ(image[RadioBaseMap::Config + 7], 24);
    EXPECT_EQ(image[RadioBaseMap::Filters + 6], 20);
    EXPECT_EQ(image[RadioBaseMap::Filters + 7], 20);
    // The outputs given as 3 and 2 are stored counting from 0, as 2 and 1.
    EXPECT_EQ(image[DeviceRecordOffset(7) + 3], 2);
    EXPECT_EQ(image[DeviceRecordOffset(7) + 4], 1);
    // The given name fills the 16 characters of the first slot only; the second gets a generated
    // name with its own slot number.
    EXPECT_EQ(NameFieldText(names, 0, 7), QStringLiteral("Sygnalizator gar"));
    EXPECT_EQ(NameFieldText(names, 0, 8), QStringLiteral("Sygnalizator  8 "));
}

TEST(RadioDeviceTable, DeletionClearsTheDeviceItsSlotsAndNothingElse)
{
    BaseImage image = Empty();
    std::array<uint8_t, 2048> names{};
    Put(image, 44, 0x00BEEF, 1);
    Put(image, 45, 0xF1E240, 5);
    for (int s = 46; s <= 48; ++s) Put(image, s, 0x01E240, 0);
    // The first slot of the expander: all four go.
    BaseImage a = image;
    EXPECT_EQ(DeleteDevice(a, names, 45), (std::vector<int>{45, 46, 47, 48}));
    for (int s = 45; s <= 48; ++s) EXPECT_FALSE(SlotUsed(a, s)) << s;
    EXPECT_TRUE(SlotUsed(a, 44));
    // A continuing slot finds the first one although it keeps 24 bits.
    BaseImage b = image;
    EXPECT_EQ(DeleteDevice(b, names, 47), (std::vector<int>{45, 46, 47, 48}));
    EXPECT_TRUE(SlotUsed(b, 44));
    // A device next to one of the same serial's low bits loses only its own slots.
    BaseImage c = Empty();
    // Three slots with equal serials: only the type separates the devices. Slot 2 has type 0 and
    // belongs to slot 1, while slot 3 has a type and so ends the run.
    Put(c, 1, 0x000500, 3);
    Put(c, 2, 0x000500, 0);
    Put(c, 3, 0x000500, 1); // another device: a type of its own
    EXPECT_EQ(DeleteDevice(c, names, 2), (std::vector<int>{1, 2}));
    EXPECT_TRUE(SlotUsed(c, 3));
}

TEST(RadioDeviceTable, OutputsAndInputsByBusMode)
{
    EXPECT_EQ(OutputCount(0), 8);
    EXPECT_EQ(OutputCount(3), 32);
    EXPECT_EQ(OutputCount(7), 16);
    EXPECT_EQ(OutputCount(12), 32);
    EXPECT_EQ(OutputCount(15), 8);
    EXPECT_EQ(InputCount(2), 12);
    EXPECT_EQ(InputCount(9), 4);
    std::vector<int> usable;
    // k counts from 0 and the collected numbers from 1. In bus mode 7 the count is 16, yet 9 to 12
    // are a gap, so the count alone must not be taken to mean that an output can be used.
    for (int k = 0; k < 48; ++k)
        if (OutputUsable(7, k)) usable.push_back(k + 1);
    EXPECT_EQ(usable, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 13, 14, 15, 16}));
    for (int k = 0; k < 48; ++k) EXPECT_FALSE(OutputUsable(10, k));
}

TEST(RadioDeviceTable, DeviceCountLine)
{
    // The devices in range are 120 + 30 = 150. In the next call the third argument, being nonzero,
    // takes the place of the 120: 40 + 5 = 45.
    EXPECT_EQ(DeviceCountLine(120, 0, 0, 30, 2),
              QStringLiteral(" Wszystkie czujki w zasięgu: 150 / Czujki zalogowane: 30 / Zajętośc: 33% "));
    EXPECT_EQ(DeviceCountLine(120, 0, 40, 5, 2).section(u'/', 0, 0), QStringLiteral(" Wszystkie czujki w zasięgu: 45 "));
    EXPECT_TRUE(DeviceCountLine(0, 100, 0, 50, 2).endsWith(QStringLiteral("50% ")));
}

TEST(RadioDeviceTable, TypeNames)
{
    // Type 0 is shown as a caret because it marks a slot that continues the device above; a number
    // without a name, such as 8, gives question marks instead of failing.
    EXPECT_EQ(RadioDeviceTypeName(0), QStringLiteral("^"));
    EXPECT_EQ(RadioDeviceTypeName(3), QStringLiteral("Magreta (kontaktron)"));
    EXPECT_EQ(RadioDeviceTypeName(8), QStringLiteral("???"));
    EXPECT_EQ(SlotsOfType(5), 4);
    EXPECT_EQ(SlotsOfType(6), 2);
    EXPECT_EQ(SlotsOfType(2), 1);
}

} // namespace
