// Matching of the directory list against a calling or just-read panel.
#include "core/call_in_choice.h"

#include <gtest/gtest.h>

using namespace zel;

namespace {

// The fields are joined without separators, so a reader can split an entry only by position: two
// characters of type, sixteen of panel code, sixteen of computer code, then the file name from
// offset 34 on. A code of another length would shift the fields after it.
QString Entry(const char* type, const char* panel, const char* computer, const char* file)
{
    return QString::fromLatin1(type) + QString::fromLatin1(panel) + QString::fromLatin1(computer)
           + QString::fromLatin1(file);
}

// The expected indices below are positions in this list, so a new entry belongs at the end. The
// type is hexadecimal text: "50" is type 80 and "E1" is 225.
const QStringList kList = {
    Entry("04", "12AB34FFFFFFFFFF", "56CD78EEEEEEEEEE", "Bank.C04"),
    Entry("04", "0012AB34FFFFFFFF", "56CD78EEEEEEEEEE", "Shifted.C04"), // same digits one byte later
    Entry("04", "12AB34000000FFFF", "999999EEEEEEEEEE", "apteka.C04"),
    Entry("50", "0123456789ABCDEF", "FEDCBA9876543210", "Zol.C50"),
    Entry("04", "12AB34AAAAAAAAAA", "56CD78EEEEEEEEEE", "Alfa.C04"),
    Entry("E1", "1122334455667788", "1122334455667788", "Baza.CE1"),
};

} // namespace

TEST(CallInChoice, EntryFields)
{
    const QString e = kList[0];
    EXPECT_EQ(IdListEntryType(e), QStringLiteral("04"));
    EXPECT_EQ(IdListEntryPanelCode(e), QStringLiteral("12AB34FFFFFFFFFF"));
    EXPECT_EQ(IdListEntryComputerCode(e), QStringLiteral("56CD78EEEEEEEEEE"));
    EXPECT_EQ(IdListEntryFileName(e), QStringLiteral("Bank.C04"));
}

TEST(CallInChoice, MatchingTable)
{
    struct Case {
        const char* what;
        uint8_t type;
        QString panel, computer;
        QStringList names;
        std::vector<int> indices;
    };
    // Only the digits asked for are compared: 12AB34 finds entries 0, 2 and 4 whatever follows it,
    // and the computer code 56CD78 then drops entry 2, which holds 999999. Names come without
    // extension and sorted regardless of case, so apteka stands between Alfa and Bank.
    const std::vector<Case> cases = {
        {"six digits, any computer", 4, QStringLiteral("12AB34"), QString(),
         {QStringLiteral("Alfa"), QStringLiteral("apteka"), QStringLiteral("Bank")}, {4, 2, 0}},
        {"with computer code", 4, QStringLiteral("12AB34"), QStringLiteral("56CD78"),
         {QStringLiteral("Alfa"), QStringLiteral("Bank")}, {4, 0}},
        {"empty panel code matches nothing", 4, QString(), QStringLiteral("56CD78"), {}, {}},
        {"no entry of the type", 98, QStringLiteral("12AB34"), QString(), {}, {}},
        {"sixteen digits of Zol", 80, QStringLiteral("0123456789ABCDEF"), QStringLiteral("FEDCBA9876543210"),
         {QStringLiteral("Zol")}, {3}},
        {"sixteen digits, one differs", 80, QStringLiteral("0123456789ABCDEE"), QString(), {}, {}},
        {"radio controller as both codes", 225, QStringLiteral("1122334455667788"),
         QStringLiteral("1122334455667788"), {QStringLiteral("Baza")}, {5}},
    };
    for (const auto& c : cases) {
        MatchingFiles m;
        // Old content proves that MatchIdList replaces both lists even when nothing matches; if it
        // appended, "stale" and 99 would turn up in the comparison.
        m.names << QStringLiteral("stale");
        m.indices.push_back(99);
        MatchIdList(kList, c.type, c.panel, c.computer, m);
        EXPECT_EQ(m.names, c.names) << c.what;
        EXPECT_EQ(m.indices, c.indices) << c.what;
    }
    MatchingFiles none;
    MatchIdList({}, 4, QStringLiteral("12AB34"), QString(), none);
    EXPECT_EQ(none.Count(), 0);
}

TEST(CallInChoice, FoundOrderBecomesAlphabetical)
{
    // B is found at 0 and A at 1. Sorting has to move each index with its name, which gives 1, 0;
    // otherwise A would point at the entry of B.
    const QStringList list = {Entry("04", "AAAAAA0000000000", "BBBBBB0000000000", "B.C04"),
                              Entry("04", "AAAAAA0000000000", "BBBBBB0000000000", "A.C04")};
    MatchingFiles m;
    MatchIdList(list, 4, QStringLiteral("AAAAAA"), QString(), m);
    EXPECT_EQ(m.names, QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(m.indices, std::vector<int>({1, 0}));
}

TEST(CallInChoice, HeadingNamesTheRadioBaseOnlyForItsType)
{
    EXPECT_EQ(CallInHeading(225), QStringLiteral("Odebrano zgłoszenie urządzenia:"));
    // 226 directly follows 225 and still gets the panel heading, so a test for "225 and above"
    // would fail here.
    for (uint8_t t : {uint8_t(4), uint8_t(80), uint8_t(98), uint8_t(226), uint8_t(244)})
        EXPECT_EQ(CallInHeading(t), QStringLiteral("Odebrano zgłoszenie centrali:")) << int(t);
}
