/*
 * Checks the shared parameter records and the tables that the three Build functions make of them.
 * A build refills the one global ParamDictionary with pointers to global records and writes that
 * family's names and locations into them, so a test must build the table it wants before it reads
 * a record's `a` or its index. Some records belong to several families, so a later build
 * overwrites what an earlier one set, while records outside the new table keep their values. The
 * last tests follow a location into the trace lines, PanelData and the range checks.
 */
#include "core/globals.h"
#include "core/link_trace.h"
#include "core/param_dictionary.h"
#include "core/range_error.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace zel;

namespace {

// Compares addresses, not names, since the table holds pointers to the global records. The result
// depends on the last build, and -1 means the record is not in that table.
int IndexOf(const ParamDef& p)
{
    for (size_t i = 0; i < ParamDictionary.size(); ++i)
        if (ParamDictionary[i] == &p) return int(i);
    return -1;
}

} // namespace

TEST(ParamRecords, TwoHundredEightyNineRecordsWithNamesUniqueBeyondCase)
{
    const auto& all = AllParamRecords();
    EXPECT_EQ(int(all.size()), kParamRecordCount);
    // A build can rewrite a name as well as a location (kor_RTC is renamed Kor_RTC for Dax), so
    // the loop below sees the names as the last build left them.
    BuildHalkParamTable();
    BuildZolParamTable();
    BuildDaxParamTable();
    QSet<QString> folded;
    for (const ParamDef* p : all) {
        EXPECT_FALSE(p->name.isEmpty());
        EXPECT_LE(p->name.size(), kParamNameMax);
        // Two names that differ only in case would fold into one entry and leave the set short of
        // the count. SetParamLocation ignores case, so such a pair would be ambiguous to it.
        folded.insert(p->name.toUpper());
    }
    EXPECT_EQ(folded.size(), kParamRecordCount);
}

TEST(ParamRecords, FamilyTablesShareTheirCommonRecords)
{
    BuildHalkParamTable();
    // Copies the pointers, because the next build refills ParamDictionary. The records they point
    // to stay shared.
    const std::vector<ParamDef*> halk = ParamDictionary;
    BuildDaxParamTable();
    const std::vector<ParamDef*> dax = ParamDictionary;
    BuildZolParamTable();
    const std::vector<ParamDef*> zol = ParamDictionary;
    EXPECT_EQ(int(halk.size()), kHalkTableSize);
    EXPECT_EQ(int(zol.size()), kZolTableSize);
    EXPECT_EQ(int(dax.size()), kDaxTableSize);

    const QSet<ParamDef*> h(halk.begin(), halk.end()), d(dax.begin(), dax.end()), z(zol.begin(), zol.end());
    // A set drops duplicates, so a size equal to the table's proves that no record is listed
    // twice.
    EXPECT_EQ(h.size(), kHalkTableSize);
    EXPECT_EQ(d.size(), kDaxTableSize);
    EXPECT_EQ(z.size(), kZolTableSize);
    // intersect() changes the set it is called on, hence the temporary copies of h and d.
    EXPECT_EQ(QSet<ParamDef*>(h).intersect(d).size(), 108);
    EXPECT_EQ(QSet<ParamDef*>(h).intersect(z), QSet<ParamDef*>{&kor_RTC});
    EXPECT_EQ(QSet<ParamDef*>(d).intersect(z), QSet<ParamDef*>{&kor_RTC});
}

TEST(ParamRecords, BuiltInLocationsAndOrderPerFamily)
{
    // One expected entry: the exact spelling of the name, the location and the position in the
    // table. They hold only right after that family's build: kor_RTC is at 15 with index 7 for
    // Halk, 7 with index 2 for Zol and 145 with index 66 for Dax.
    struct Case { ParamDef* p; const char* name; int a; int index; };

    BuildHalkParamTable();
    const Case halk[] = {
        {&wersja_ROM, "wersja_ROM", 0, 0},     {&ee_swtch1, "ee_swtch1", 11, 3},   {&kor_RTC, "kor_RTC", 15, 7},
        {&we_strefy0, "we_strefy0", 24, 15},   {&has_cent, "has_cent", 216, 74},   {&has_komp, "has_komp", 219, 75},
        {&adr_man, "adr_man", 242, 86},        {&_zd_str0, "_zd_str0", 432, 127},  {&nr_tel7, "nr_tel7", 568, 146},
        {&we_blks_s3, "we_blks_s3", 750, 155}, {&_rev_date, "_rev_date", 766, 170},
    };
    for (const Case& c : halk) {
        EXPECT_EQ(c.p->name, QString::fromLatin1(c.name));
        EXPECT_EQ(c.p->a, c.a) << c.name;
        EXPECT_EQ(IndexOf(*c.p), c.index) << c.name;
    }

    BuildZolParamTable();
    const Case zol[] = {
        {&WersjaROM, "WersjaROM", 0, 0},     {&kor_RTC, "Kor_RTC", 7, 2},     {&HasKomp, "HasKomp", 144, 46},
        {&HasCent, "HasCent", 152, 47},      {&IleDzwonk, "IleDzwonk", 15, 9}, {&iOpcjeT1, "iOpcjeT1", 11, 6},
        {&OpisUz1, "OpisUz1", 336, 67},      {&OpisWe0, "OpisWe0", 432, 73},   {&OpisWe4, "OpisWe4", 496, 77},
    };
    for (const Case& c : zol) {
        EXPECT_EQ(c.p->name, QString::fromLatin1(c.name));
        EXPECT_EQ(c.p->a, c.a) << c.name;
        EXPECT_EQ(IndexOf(*c.p), c.index) << c.name;
    }

    BuildDaxParamTable();
    const Case dax[] = {
        {&wersja_ROM, "wersja_ROM", 0, 0},    {&ee_swtch1, "ee_swtch1", 6, 1},     {&we_strefy0, "we_strefy0", 46, 35},
        {&has_cent, "has_cent", 120, 55},     {&has_komp, "has_komp", 123, 56},    {&kor_RTC, "Kor_RTC", 145, 66},
        {&opc_man, "opc_man", 37, 31},        {&_OpcjeSystem5, "_OpcjeSystem5", 150, 69},
        {&nr_tel_s1, "nr_tel_s1", 43776, 70}, {&KK_S2_ST2, "KK_S2_ST2", 44031, 148},
    };
    for (const Case& c : dax) {
        EXPECT_EQ(c.p->name, QString::fromLatin1(c.name));
        EXPECT_EQ(c.p->a, c.a) << c.name;
        EXPECT_EQ(IndexOf(*c.p), c.index) << c.name;
    }
}

TEST(ParamRecords, ARecordOutsideTheTableKeepsItsLastValues)
{
    BuildDaxParamTable();
    // 77 differs from the built-in Dax location 37, so finding 77 later proves that the Halk build
    // did not write to this record.
    opc_man.a = 77;
    BuildHalkParamTable();
    EXPECT_EQ(IndexOf(opc_man), -1);
    EXPECT_EQ(opc_man.a, 77);
    EXPECT_EQ(opc_man.name, QStringLiteral("opc_man"));
    EXPECT_EQ(kor_RTC.name, QStringLiteral("kor_RTC"));
}

TEST(ParamRecords, SetLocationMatchesLettersWithoutRegardToCase)
{
    BuildZolParamTable();
    SetParamLocation(QStringLiteral("KOR_RTC"), 300);
    EXPECT_EQ(kor_RTC.a, 300);
    SetParamLocation(QStringLiteral("hasKOMP"), 12);
    EXPECT_EQ(HasKomp.a, 12);
    SetParamLocation(QStringLiteral("HasKomp "), 13); // a trailing blank is another name
    EXPECT_EQ(HasKomp.a, 12);
    SetParamLocation(QString(), 999); // matches nothing
    // No entry may have received 999; the empty name finds nothing because every record has a
    // name.
    for (const ParamDef* p : ParamDictionary) EXPECT_NE(p->a, 999);
    // A record outside the current table is not touched.
    BuildHalkParamTable();
    SetParamLocation(QStringLiteral("HasKomp"), 99);
    EXPECT_EQ(HasKomp.a, 12);
}

TEST(ParamRecords, DumpListsEveryEntryInTableOrder)
{
    BuildHalkParamTable();
    _rev_date.a = kParamUndefined;
    // This line must be gone after the dump: if it stayed, the memo would hold one line more than
    // the table has entries.
    TraceLine2(QStringLiteral("old line"));
    DumpParamDictionary();
    const QStringList lines = TraceLines(TraceMemo::M2);
    ASSERT_EQ(lines.size(), kHalkTableSize);
    // Names are filled to 13 characters before the colon. Locations print in hexadecimal with two
    // digits when small (11 gives $0B) and four when larger; the undefined location prints as
    // $03FF and is marked with stars.
    EXPECT_EQ(lines[0], QStringLiteral("wersja_ROM    : $00"));
    EXPECT_EQ(lines[3], QStringLiteral("ee_swtch1" "    " " : $0B"));
    EXPECT_EQ(lines[170], QStringLiteral("_rev_date     : $03FF  ******"));
    BuildDaxParamTable();
    EXPECT_EQ(ParamDumpLine(_OpcjeSystem5), QStringLiteral("_OpcjeSystem5 : $96"))
        << "a name of 13 characters gets no filling";
    // A name of 14 characters is neither cut nor filled; it only pushes the colon one place on.
    EXPECT_EQ(ParamDumpLine(_KasAlarmuStr1), QStringLiteral("_KasAlarmuStr1 : $94"));
    EXPECT_EQ(ParamDumpLine(KK_S2_ST2), QStringLiteral("KK_S2_ST2     : $ABFF"));
    ClearTrace(TraceMemo::M2);
}

TEST(ParamRecords, BoundsOfARecordsField)
{
    ResetGlobals();
    BuildHalkParamTable();
    // we_strefy0 is at 24 for Halk, so index 1 must read PanelData[25].
    PanelData[24] = 0x11;
    PanelData[25] = 0x22;
    EXPECT_TRUE(IsParamDefined(we_strefy0));
    EXPECT_EQ(ParamLocation(we_strefy0, 1), 25);
    EXPECT_EQ(ParamByte(we_strefy0, 1), 0x22);

    ParamDef undefined{QStringLiteral("x"), kParamUndefined};
    EXPECT_FALSE(IsParamDefined(undefined));
    EXPECT_THROW(ParamLocation(undefined), RangeError);
    EXPECT_THROW(ParamByte(undefined), RangeError);

    ParamDef last{QStringLiteral("y"), 1022};
    EXPECT_EQ(ParamLocation(last, 1), 1023);
    EXPECT_THROW(ParamLocation(last, 2), RangeError);
    // 1022 - 1000 = 22 would lie inside the image, so the sum alone is not enough: a negative
    // index has to be refused too.
    EXPECT_THROW(ParamLocation(last, -1000), RangeError);

    // nr_tel_s1 gets location 43776, far past the last valid one, 1023, and so counts as undefined
    // although the build gave it a value.
    BuildDaxParamTable(); // monitoring records built in outside the image
    EXPECT_FALSE(IsParamDefined(nr_tel_s1));
    EXPECT_THROW(ParamByte(nr_tel_s1), RangeError);
    ResetGlobals();
}
