/*
 * Keeps the user table in memory, converts it to and from its packed record, and answers questions
 * about the logged-in user's rights. At start the stored record fills UserTable, missing entries
 * of user 1 get defaults, and his password becomes DataFileKey. A password change runs the other
 * way: the table first, then the data files when user 1 is concerned, then the stored record, with
 * earlier steps undone when a later one fails.
 */
#include "core/users.h"

#include "core/command_rights.h"
#include "core/data_files.h"
#include "platform/sounds.h"
#include "core/format_profile.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "core/record_scrambler.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "platform/dialogs.h"
#include "platform/registry.h"

#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QCursor>

#include <cstring>

namespace zel {

UserTableType UserTable;

namespace {

const QString kDataValue = QStringLiteral("Data");
// Slot i starts at 4 + 44 * (i - 1): user 1 at 4, user 16 at 664, ending before 708. The time of
// saving fills the last eight bytes, 712 to 719.
constexpr int kSlotsOffset = 4;
constexpr int kSavedAtOffset = 712;

// Writes a length byte and then the text in code page 1250, so the field takes capacity + 1 bytes.
// Longer text is cut and the unused tail is zero.
void PutShortString(uint8_t* at, int capacity, const QString& text)
{
    const QByteArray b = UnicodeToCp1250(text).left(capacity);
    std::memset(at, 0, size_t(capacity) + 1);
    at[0] = uint8_t(b.size());
    std::memcpy(at + 1, b.constData(), size_t(b.size()));
}

QString GetShortString(const uint8_t* at, int capacity)
{
    // A length byte above the capacity is held to it, so that the read can't run on into the next
    // field.
    const int len = std::min<int>(at[0], capacity);
    return Cp1250ToUnicode(QByteArray(reinterpret_cast<const char*>(at + 1), len));
}

void ClearTable(UserTableType& table)
{
    for (ProgramUser& u : table) u = ProgramUser{};
    table[1].Rights = rtAll;
}

// Gives whole days plus the day's fraction: noon on 1 January 1900 is 2.5. Both times are labelled
// UTC so that summer time doesn't shift the difference by an hour.
double DaysSince1899(const QDateTime& t)
{
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    const QDateTime local(t.date(), t.time(), Qt::UTC); // the wall-clock time, as stored
    return double(epoch.msecsTo(local)) / 86400000.0;
}

} // namespace

QString MainUserDefaultName() { return QStringLiteral("Użytkownik Główny"); }

QByteArray PackUserTable(const UserTableType& table, double savedAt)
{
    QByteArray record(kUserTableRecordSize, '\0');
    auto* r = reinterpret_cast<uint8_t*>(record.data());
    for (int i = 1; i <= kUserCount; ++i) {
        uint8_t* slot = r + kSlotsOffset + kUserSlotSize * (i - 1);
        PutShortString(slot, kPasswordLength, table[size_t(i)].Password);
        PutShortString(slot + 17, kUserNameLength, table[size_t(i)].Name);
        // The low byte goes first: rtConfig with rtRead, 0x8004, is stored as 0x04 and then 0x80.
        slot[42] = uint8_t(table[size_t(i)].Rights & 0xFF);
        slot[43] = uint8_t(table[size_t(i)].Rights >> 8);
    }
    static_assert(sizeof(double) == 8);
    std::memcpy(r + kSavedAtOffset, &savedAt, 8);
    PackRecord(r, kUserTableRecordSize, Profile().userTableKey);
    return record;
}

bool UnpackUserTable(const QByteArray& stored, UserTableType& table)
{
    if (stored.size() != kUserTableRecordSize) return false;
    // Unpacking works in place, hence the copy; the table is written only after the size and
    // UnpackRecord have both passed.
    QByteArray record = stored;
    auto* r = reinterpret_cast<uint8_t*>(record.data());
    if (!UnpackRecord(r, kUserTableRecordSize, Profile().userTableKey)) return false;
    for (int i = 1; i <= kUserCount; ++i) {
        const uint8_t* slot = r + kSlotsOffset + kUserSlotSize * (i - 1);
        table[size_t(i)].Password = GetShortString(slot, kPasswordLength);
        table[size_t(i)].Name = GetShortString(slot + 17, kUserNameLength);
        table[size_t(i)].Rights = uint16_t(slot[42] | (slot[43] << 8));
    }
    table[1].Rights = rtAll;
    return true;
}

bool LoadUserTable(UserTableType& table)
{
    ClearTable(table);
    Registry reg;
    if (!reg.ValueExists(kDataValue)) return false;
    // A damaged value leaves the defaults: the main user alone.
    UserTableType read = table;
    if (!UnpackUserTable(reg.ReadBinary(kDataValue), read)) return false;
    table = read;
    return true;
}

bool SaveUserTable(const UserTableType& table, QString* why)
{
    Registry reg;
    reg.WriteBinary(kDataValue, PackUserTable(table, DaysSince1899(QDateTime::currentDateTime())));
    if (reg.Flush()) return true;
    if (why)
        *why = LoadStr(kUsersNotSavedText).arg(QDir::toNativeSeparators(Registry::FilePath()));
    return false;
}

void ApplyMainUserDefaults(UserTableType& table)
{
    if (table[1].Password.isEmpty()) table[1].Password = Profile().defaultMainPassword;
    if (table[1].Name.isEmpty()) table[1].Name = MainUserDefaultName();
    table[1].Rights = rtAll;
}

void LoadUsersAtStart()
{
    // The result isn't needed: after a failure the table holds cleared defaults, which the next
    // call completes. DataFileKey comes last so that it gets the default password when none was
    // stored.
    LoadUserTable(UserTable);
    ApplyMainUserDefaults(UserTable);
    DataFileKey = UserTable[1].Password;
}

int FindUserByPassword(const QString& entry)
{
    if (entry.size() < 3) return -1;
    for (int i = 1; i <= kUserCount; ++i)
        if (!UserTable[size_t(i)].Password.isEmpty() && UserTable[size_t(i)].Password == entry) return i;
    return -1;
}

uint16_t LoggedUserRights()
{
    if (LoggedUser < 1 || LoggedUser > kUserCount) return 0;
    return UserTable[size_t(LoggedUser)].Rights;
}

// Every bit asked for must be held: rights 4 against rtRead | rtWrite (12) leave 4, so the answer
// is false.
bool LoggedUserHas(uint16_t right) { return (LoggedUserRights() & right) == right; }
bool LoggedUserIsMain() { return LoggedUser == 1; }

QString RightName(int bit)
{
    switch (bit) {
    case 1: return QStringLiteral("dostęp do haseł komunikacji");
    case 2: return QStringLiteral("odczyt danych z centrali");
    case 3: return QStringLiteral("zapis/odczyt danych centrali");
    case 4: return QStringLiteral("odczyt pamięci zdarzeń");
    case 5: return QStringLiteral("łączność telefoniczna");
    case 6: return QStringLiteral("zapis danych na dysk");
    case 7: return QStringLiteral("Wydruki").toLower();
    case 15: return QStringLiteral("konfigurowanie portów i modemu");
    default: break;
    }
    if (bit > 15) return QStringLiteral("opcja ") + QString::number(bit);
    return QStringLiteral(" ");
}

bool UserNameHasVisibleText(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 32) return true;
    return false;
}

void ChangePassword()
{
    const bool main = LoggedUserIsMain();
    const QString oldKey = main ? UserTable[1].Password : QString();
    const int user = LoggedUser;
    // A successful AskPassword puts the new password into UserTable before anything is stored, so
    // the old one is kept for restoring.
    const QString oldPassword = user >= 1 && user <= kUserCount ? UserTable[size_t(user)].Password : QString();

    bool changed = false;
    // The logged-in user must first enter his current password. The first new entry is only kept
    // pending, so its result is ignored; the second sets the password and returns -2.
    if (user >= 1 && user <= kUserCount && AskPassword(QString(), 0) == user) {
        AskPassword(LoadStr(kNewPasswordText), 0);
        changed = AskPassword(LoadStr(kPasswordAgainText), user) == -2;
    }
    if (!changed) {
        PlaySoundOrBeep(QStringLiteral("Ding"));
        ShowMessage(MsgKind::Error, LoadStr(kPasswordNotChangedText));
        return;
    }

    const QString newPassword = UserTable[size_t(user)].Password;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // Nothing is kept unless every data file has been re-coded and the new
    // table is stored: a password that opens no file, or files that only a
    // forgotten password opens, would lose the data sets.
    QString why;
    bool stored = true;
    RescrambleResult recode;
    if (main) {
        recode = RescrambleDataFiles(oldKey, newPassword);
        stored = recode.ok;
        if (!stored) why = recode.why;
        else DataFileKey = newPassword;
    }
    // After a failed re-coding nothing is saved and DataFileKey is still the old key. When the
    // save itself fails, the files are coded back and the old key returns; a failed undo adds its
    // reason to the message.
    if (stored) {
        stored = SaveUserTable(UserTable, &why);
        if (!stored && main) {
            QString undoWhy;
            if (!UndoRescramble(recode, &undoWhy)) why += u'\r' + undoWhy;
            DataFileKey = oldKey;
        }
    }
    if (!stored) UserTable[size_t(user)].Password = oldPassword;
    PanelIdList.clear();
    ScanDataDirectory(PanelIdList);
    QGuiApplication::restoreOverrideCursor();
    if (!stored) {
        PlaySoundOrBeep(QStringLiteral("Ding"));
        ShowMessage(MsgKind::Error, LoadStr(kPasswordNotChangedText) + u'\r' + why);
        return;
    }

    ShowMessage(MsgKind::Information, LoadStr(kPasswordChangedText) + u'\r' + LoadStr(kPasswordChangedUserText) +
                                          UserTable[size_t(user)].Name);
}

void ResetUsers()
{
    // User 1 keeps all rights but has no password or name until ApplyMainUserDefaults runs;
    // DataFileKey is not touched.
    ClearTable(UserTable);
    LoggedUser = -1;
}

} // namespace zel
