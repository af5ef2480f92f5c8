#pragma once
// Program users: a table of up to sixteen users, each with a password, a
// name and right bits, stored scrambled as the "Data" value of the
// configuration key. User 1 is the main user: he holds every right and his
// password is the key of the data files.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace zel {

inline constexpr int kUserCount = 16;
inline constexpr int kPasswordLength = 16;
inline constexpr int kUserNameLength = 24;
inline constexpr int kUserTableRecordSize = 720;
inline constexpr int kUserSlotSize = 44;

// Right bits of a user.
enum UserRight : uint16_t {
    rtCodes = 2,          // bit 1: the panel communication codes
    rtRead = 4,           // bit 2: read data from the panel
    rtWrite = 8,          // bit 3: write data to the panel
    rtEvents = 16,        // bit 4: read the event memory
    rtPhone = 32,         // bit 5: telephone link
    rtSave = 64,          // bit 6: save data to disk
    rtPrint = 128,        // bit 7: printouts
    rtConfig = 32768,     // bit 15: port and modem configuration
    rtAll = 0xFFFF,
};

struct ProgramUser {
    QString Password;     // at most 16 characters; empty: no such user
    QString Name;         // at most 24 characters
    uint16_t Rights = 0;
};

// Users 1..16 (index 0 is not used).
using UserTableType = std::array<ProgramUser, kUserCount + 1>;
extern UserTableType UserTable;

// The name the main user has while none is stored.
QString MainUserDefaultName();

// Fills users 1..16 from the stored "Data" value. Returns false when the
// value is missing or damaged; the table then holds the defaults: only the
// main user, with every right (his password and name still empty).
bool LoadUserTable(UserTableType& table);
// Stores users 1..16 and the time of saving as "Data". False when the
// settings file could not be written; *why then says so.
bool SaveUserTable(const UserTableType& table, QString* why = nullptr);
// The stored record and back (the record is 720 bytes, packed).
QByteArray PackUserTable(const UserTableType& table, double savedAt);
bool UnpackUserTable(const QByteArray& record, UserTableType& table);
// Gives the main user his default password and name when they are empty
// and every right.
void ApplyMainUserDefaults(UserTableType& table);

// Start of the program: load the table, apply the main user's defaults,
// DataFileKey := the main password, and let the data files ask the logged
// user's save right.
void LoadUsersAtStart();

// Index 1..16 of the first user whose password is the entry (at least three
// characters, exact comparison), -1 when there is none.
int FindUserByPassword(const QString& entry);

// The right bits of the logged-in user; 0 before the login or for an
// index outside the table.
uint16_t LoggedUserRights();
bool LoggedUserHas(uint16_t right);
bool LoggedUserIsMain();

// Caption of a right bit's check box; a blank for bits without meaning,
// "opcja " + the number for bits above 15.
QString RightName(int bit);

// True when the text holds a character of code 32 or more that is not a blank.
bool UserNameHasVisibleText(const QString& text);

// The password dialog (login or a new password): see the login dialog.
// Login (empty prompt): index 1..16 of the user, or -1. New password: -1
// on the first entry (kept pending), -2 when a second entry equals the
// pending one (then it is the given user's password).
int AskPassword(const QString& prompt, int user);

// The "Zmiana hasła" command of the main window.
void ChangePassword();

// Back to the state of a fresh start (tests).
void ResetUsers();

} // namespace zel
