/*
 * Checks the table of program users: its defaults, its scrambled form in the registry value
 * "Data", the search by password and the rights of the logged user. SaveUserTable packs the global
 * UserTable into one record of 720 bytes, and LoadUserTable unpacks it and reports whether it was
 * valid. LoadUsersAtStart falls back to the main user with the default password when there is no
 * valid table, and it also sets DataFileKey. Users are numbered from 1, the main user, to 16.
 */
#include "core/format_profile.h"
#include "core/globals.h"
#include "core/record_scrambler.h"
#include "core/users.h"
#include "core/link_trace.h"
#include "platform/registry.h"

#include <QFile>
#include "test_support.h"
#include <gtest/gtest.h>

#include <cstring>

using namespace zel;

namespace {

// Each test starts without a registry file and with reset globals and users, and leaves neither
// behind for the next.
class UsersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A "Data" value left by an earlier run would let LoadUserTable succeed where a first
        // start is expected.
        QFile::remove(Registry::FilePath());
        ResetGlobals();
        ResetUsers();
    }
    void TearDown() override
    {
        QFile::remove(Registry::FilePath());
        test::ResetSharedState();
    }
};

} // namespace

TEST_F(UsersTest, FirstStartHasOnlyTheMainUserWithTheDefaults)
{
    // With no stored value the load reports failure; the defaults checked below come from
    // LoadUsersAtStart.
    EXPECT_FALSE(LoadUserTable(UserTable));
    LoadUsersAtStart();
    EXPECT_EQ(UserTable[1].Password, Profile().defaultMainPassword);
    EXPECT_EQ(UserTable[1].Name, QStringLiteral("Użytkownik Główny"));
    EXPECT_EQ(UserTable[1].Rights, 0xFFFF);
    EXPECT_EQ(DataFileKey, Profile().defaultMainPassword);
    for (int i = 2; i <= kUserCount; ++i) {
        EXPECT_TRUE(UserTable[size_t(i)].Password.isEmpty());
        EXPECT_EQ(UserTable[size_t(i)].Rights, 0);
    }
}

TEST_F(UsersTest, TableRoundTripThroughTheDataValue)
{
    UserTable[1].Password = QStringLiteral("główne1");
    UserTable[1].Name = QStringLiteral("Szef");
    UserTable[1].Rights = 0; // the main user holds every right whatever is stored
    // A password of 16 characters, to check that a long one comes back uncut.
    UserTable[2] = ProgramUser{QStringLiteral("1234567890abcdef"), QStringLiteral("Instalator Łukasz"), uint16_t(rtRead | rtSave)};
    // The last user, with a long name and only the highest right bit, tests the far end of the
    // table and the high byte of the rights.
    UserTable[16] = ProgramUser{QStringLiteral("ostatni"), QString(24, u'x'), 0x8000};
    SaveUserTable(UserTable);

    {
        Registry reg;
        const QByteArray stored = reg.ReadBinary(QStringLiteral("Data"));
        // The 16 users end at 4 + 16 * 44 = 708, and the time of saving takes the eight bytes from
        // 712 to 719.
        ASSERT_EQ(stored.size(), 720);
        // Scrambled: no password or name in the clear.
        EXPECT_FALSE(stored.contains("ostatni"));
        EXPECT_FALSE(stored.contains("Szef"));
        // The plain layout: users at 4 + 44 (i - 1), time of saving at 712.
        QByteArray plain = stored;
        ASSERT_TRUE(UnpackRecord(reinterpret_cast<uint8_t*>(plain.data()), 720, Profile().userTableKey));
        // User 2 starts at 4 + 44 = 48 with a length byte, here 16, and then the characters. The
        // literal is split because the hexadecimal escape would otherwise swallow the digits that
        // follow it.
        EXPECT_EQ(plain.mid(4 + 44, 17), QByteArray("\x10" "1234567890abcdef"));
        // The name has 17 characters and its length byte says 17, so the letter Ł takes a single
        // byte in the stored form.
        EXPECT_EQ(uint8_t(plain[4 + 44 + 17]), 17);
        EXPECT_EQ(uint8_t(plain[4 + 44 + 42]), rtRead | rtSave);
        // The rights are stored low byte first: 0x8000 puts 0x80 into the second byte of the pair,
        // at offset 43 of the entry of user 16.
        EXPECT_EQ(uint8_t(plain[4 + 15 * 44 + 43]), 0x80);
        double savedAt = 0;
        std::memcpy(&savedAt, plain.constData() + 712, 8);
        EXPECT_GT(savedAt, 45000.0); // a date after 2023
    }

    // Empties the table, so that the values checked next can only come from the registry.
    ResetUsers();
    ASSERT_TRUE(LoadUserTable(UserTable));
    EXPECT_EQ(UserTable[1].Password, QStringLiteral("główne1"));
    EXPECT_EQ(UserTable[1].Rights, 0xFFFF);
    EXPECT_EQ(UserTable[2].Name, QStringLiteral("Instalator Łukasz"));
    EXPECT_EQ(UserTable[2].Rights, rtRead | rtSave);
    EXPECT_EQ(UserTable[16].Password, QStringLiteral("ostatni"));
    EXPECT_EQ(UserTable[16].Name, QString(24, u'x'));
    EXPECT_EQ(UserTable[16].Rights, 0x8000);
    EXPECT_TRUE(UserTable[3].Password.isEmpty());
}

TEST_F(UsersTest, DamagedDataValueLeavesTheMainUserAlone)
{
    UserTable[2] = ProgramUser{QStringLiteral("haslo2"), QStringLiteral("Drugi"), rtRead};
    SaveUserTable(UserTable);
    QByteArray stored = Registry().ReadBinary(QStringLiteral("Data"));

    // The first entry keeps the right length, so only the check inside the record can refuse it;
    // the others have a wrong length.
    const QByteArray damaged[] = {
        [&] { QByteArray b = stored; b[100] = char(b[100] ^ 0x01); return b; }(), // one bit changed
        stored.left(719),                                                          // too short
        stored + QByteArray(1, '\0'),                                             // too long
        QByteArray("not a table"),
    };
    for (const QByteArray& b : damaged) {
        Registry().WriteBinary(QStringLiteral("Data"), b);
        ResetUsers();
        EXPECT_FALSE(LoadUserTable(UserTable));
        LoadUsersAtStart();
        EXPECT_EQ(UserTable[1].Password, Profile().defaultMainPassword);
        // User 2 was in the saved table, but nothing of a damaged table is taken over, not even
        // entries that the damage did not reach.
        EXPECT_TRUE(UserTable[2].Password.isEmpty());
        EXPECT_EQ(DataFileKey, Profile().defaultMainPassword);
    }
}

TEST_F(UsersTest, PasswordSearchAndRights)
{
    ApplyMainUserDefaults(UserTable);
    UserTable[3] = ProgramUser{QStringLiteral("wspolne"), QStringLiteral("Trzeci"), rtRead};
    UserTable[5] = ProgramUser{QStringLiteral("wspolne"), QStringLiteral("Piąty"), rtAll};
    UserTable[6] = ProgramUser{QStringLiteral("ab"), QStringLiteral("Krótki"), rtAll};
    EXPECT_EQ(FindUserByPassword(QStringLiteral("wspolne")), 3); // the lower index wins
    EXPECT_EQ(FindUserByPassword(QStringLiteral("WSPOLNE")), -1); // exact, with case
    EXPECT_EQ(FindUserByPassword(QStringLiteral("ab")), -1);      // under three characters
    EXPECT_EQ(FindUserByPassword(Profile().defaultMainPassword), 1);
    // Unused entries have an empty password, so without the minimum length an empty input would
    // match one of them.
    EXPECT_EQ(FindUserByPassword(QString()), -1);

    EXPECT_EQ(LoggedUserRights(), 0); // before the login
    LoggedUser = 3;
    EXPECT_TRUE(LoggedUserHas(rtRead));
    EXPECT_FALSE(LoggedUserHas(rtWrite));
    // One past the last user: the rights are zero, and no entry beyond the table may be read.
    LoggedUser = 17;
    EXPECT_EQ(LoggedUserRights(), 0);
}

TEST_F(UsersTest, RightNames)
{
    EXPECT_EQ(RightName(1), QStringLiteral("dostęp do haseł komunikacji"));
    EXPECT_EQ(RightName(7), QStringLiteral("wydruki"));
    EXPECT_EQ(RightName(15), QStringLiteral("konfigurowanie portów i modemu"));
    // Numbers that have no right assigned give a single blank, not an empty string, while 16 gets
    // a text made from its number.
    EXPECT_EQ(RightName(0), QStringLiteral(" "));
    EXPECT_EQ(RightName(9), QStringLiteral(" "));
    EXPECT_EQ(RightName(16), QStringLiteral("opcja 16"));
    EXPECT_FALSE(UserNameHasVisibleText(QStringLiteral("   ")));
    EXPECT_TRUE(UserNameHasVisibleText(QStringLiteral(" a")));
    // A control character does not count as visible, but the letter after it does. The literal is
    // split so that the letter is not read as part of the escape.
    EXPECT_TRUE(UserNameHasVisibleText(QStringLiteral("\x01" "a")));
    EXPECT_FALSE(UserNameHasVisibleText(QString()));
}
