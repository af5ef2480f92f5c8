// The new-codes proposal and its storing: the identifier lengths of the
// families, the computer identifier kept, refused or remembered, entries
// too short to store, the write right, and the dialog's fields.
#include "comm/new_codes.h"
#include "comm/new_codes_dialog.h"
#include "core/config.h"
#include "core/data_files.h"
#include "core/globals.h"
#include "core/identifiers.h"
#include "core/link_trace.h"
#include "core/param_dictionary.h"
#include "core/users.h"
#include "test_support.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace zel {
namespace {

class NewCodes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        ResetConfig();
        PanelIdList.clear();
        savedUsers = UserTable;
        LoggedUser = 1;
        UserTable[1].Rights = 0xFFFF;
    }
    void TearDown() override
    {
        UserTable = savedUsers;
        PanelIdList.clear();
        ResetConfig();
        ResetGlobals();
    }
    static void Halk(const char* computer)
    {
        BuildHalkParamTable();
        PanelType = 4;
        WriteIdentifier(IdentifierKind::Computer, QString::fromLatin1(computer));
    }
    UserTableType savedUsers{};
};

TEST_F(NewCodes, TheProposalOfEachFamily)
{
    // Halk: six digits, typed with the digits of each byte exchanged; the
    // image's own computer identifier when it is no factory default.
    Halk("123456");
    NewCodesProposal p = ProposeCodes();
    EXPECT_EQ(NewCodeLength(), 6);
    EXPECT_EQ(p.panel.size(), 6);
    EXPECT_TRUE(IsIdentifierAllowed(SwapIdentifierDigits(p.panel), IdentifierKind::Panel));
    EXPECT_EQ(p.computer, QStringLiteral("214365"));
    EXPECT_TRUE(p.computerEditable);

    // A factory computer identifier: the last one typed in, else a new one.
    Halk("B2D4F1");
    DefaultComputerCode = QStringLiteral("A1B2C3D4E5F60718");
    EXPECT_EQ(ProposeCodes().computer, QStringLiteral("1A2B3C"));
    DefaultComputerCode = QStringLiteral("E7A9C5D4E5F60718"); // a factory one itself
    p = ProposeCodes();
    EXPECT_NE(p.computer, QStringLiteral("7E9A5C"));
    EXPECT_TRUE(IsIdentifierAllowed(SwapIdentifierDigits(p.computer), IdentifierKind::Computer));
    // Kept: the image's, whatever it is, and not to be edited.
    KeepComputerCode = true;
    p = ProposeCodes();
    EXPECT_EQ(p.computer, QStringLiteral("2B4D1F"));
    EXPECT_FALSE(p.computerEditable);
    KeepComputerCode = false;

    // Zol: sixteen digits as stored.
    BuildZolParamTable();
    PanelType = 80;
    WriteIdentifier(IdentifierKind::Computer, QStringLiteral("0011223344556677"));
    p = ProposeCodes();
    EXPECT_EQ(NewCodeLength(), 16);
    EXPECT_EQ(p.panel.size(), 16);
    EXPECT_EQ(p.computer, QStringLiteral("0011223344556677"));
}

TEST_F(NewCodes, StoringAndTheDialog)
{
    Halk("123456");
    ASSERT_TRUE(StoreNewCodes(QStringLiteral("a1b2c3"), QStringLiteral("D4E5")));
    EXPECT_EQ(IdentifierText(PanelData, IdentifierKind::Panel), QStringLiteral("1A2B3C"));
    EXPECT_EQ(IdentifierText(PanelData, IdentifierKind::Computer), QStringLiteral("123456")) << "too short: kept";

    // Without the write right nothing is stored.
    UserTable[1].Rights = 4;
    EXPECT_FALSE(StoreNewCodes(QStringLiteral("665544"), QStringLiteral("332211")));
    EXPECT_EQ(IdentifierText(PanelData, IdentifierKind::Panel), QStringLiteral("1A2B3C"));
    UserTable[1].Rights = 0xFFFF;

    // The dialog: limits, the hidden computer identifier, the one typed in
    // remembered (never traced), "Anuluj" changing nothing.
    ClearTrace();
    TFormNewPswd dialog;
    ProposeNewCodes = true;
    dialog.show();
    EXPECT_FALSE(ProposeNewCodes) << "shown once per request";
    EXPECT_EQ(dialog.Edit2->maxLength(), 6);
    EXPECT_EQ(dialog.Edit3->echoMode(), QLineEdit::Password);
    BuildZolParamTable();
    PanelType = 80;
    dialog.FormShow();
    EXPECT_EQ(dialog.Edit3->maxLength(), 16);
    dialog.Edit3->setText(QStringLiteral("8899AABBCCDDEEFF"));
    EXPECT_EQ(DefaultComputerCode, QStringLiteral("8899AABBCCDDEEFF"));
    dialog.Edit2->setText(QStringLiteral("zz12"));
    EXPECT_FALSE(dialog.Edit2->hasAcceptableInput()) << "only hexadecimal digits";
    const auto image = PanelData;
    KeepComputerCode = true;
    dialog.findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(PanelData, image);
    EXPECT_FALSE(KeepComputerCode) << "closing clears it";
    EXPECT_FALSE(TraceLines().join(u'\n').contains(QStringLiteral("8899AABB")));
}

} // namespace
} // namespace zel
